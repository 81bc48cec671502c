#include "engine/io/PropertyNode.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Orv2 {

namespace {

// By address, without a temporary smart pointer that could free an unheld property.
SmartPtr<AbstractProperty>* FindChild(PropertyNode::ChildList& children,
                                      AbstractProperty const* property)
{
    for (auto& child : children)
        if (child.Get() == property)
            return &child;
    return children.end();
}

// Walks that may run other code (factory functions, templates) work on a copy, so
// changes to the node cannot pull the map out from under them.
PropertyNode::ChildList InNameOrder(PropertyNode::ChildMap const& children)
{
    PropertyNode::ChildList list;
    for (auto const& entry : children)
        list.push_back(entry.second);
    return list;
}

// A refused property that nothing else holds goes, as its holder would have let it go.
void Drop(AbstractProperty* property)
{
    if (property && property->GetRefCount() == 0)
        SmartPtr<AbstractProperty> const unheld(property);
}

// A name and the position it came at, ordered by name, then position. The name's first
// sixteen bytes, as two numbers that order as the bytes do, settle most comparisons
// without reading the name again.
class NameOrder {
public:
    NameOrder() = default;
    NameOrder(std::string const& name, int position) : m_Name(&name), m_Position(position)
    {
        std::size_t const size = std::min<std::size_t>(name.size(), 2 * sizeof(std::uint64_t));
        for (std::size_t i = 0; i < size; ++i) {
            std::uint64_t const byte = static_cast<unsigned char>(name[i]);
            if (i < sizeof(std::uint64_t))
                m_High |= byte << (8 * (sizeof(std::uint64_t) - 1 - i));
            else
                m_Low |= byte << (8 * (2 * sizeof(std::uint64_t) - 1 - i));
        }
    }

    bool operator<(NameOrder const& other) const
    {
        if (m_High != other.m_High)
            return m_High < other.m_High;
        if (m_Low != other.m_Low)
            return m_Low < other.m_Low;
        int const order = m_Name->compare(*other.m_Name);
        return order < 0 || (order == 0 && m_Position < other.m_Position);
    }
    bool SameName(NameOrder const& other) const
    {
        return m_High == other.m_High && m_Low == other.m_Low && *m_Name == *other.m_Name;
    }

    std::string const& Name() const { return *m_Name; }
    int Position() const { return m_Position; }
    void Forget() { m_Name = nullptr; }
    bool Forgotten() const { return m_Name == nullptr; }

private:
    std::uint64_t m_High = 0;
    std::uint64_t m_Low = 0;
    std::string const* m_Name = nullptr;
    int m_Position = 0;
};

// A caller borrows the value an insertion returns, as the node holds it; the dummy holds
// nothing, so what it makes is kept for the program's life instead of dangling or leaking.
// Writing into a dummy is a caller's slip, so few of these ever pile up.
PropertyValue* KeptForTheProgram(PropertyValue* value)
{
    static std::mutex s_Mutex;
    static OrvVector<SmartPtr<PropertyValue>> s_Kept;
    std::lock_guard<std::mutex> const lock(s_Mutex);
    s_Kept.push_back(value);
    return value;
}

} // namespace

PropertyNode::PropertyNode(std::string const& name, std::string const& type)
    : AbstractProperty(name, type)
{
    m_Kind = PROPERTY_KIND_NODE;
}

AbstractProperty* PropertyNode::InsertProperty(AbstractProperty* property)
{
    Link(nullptr, property);
    return property;
}

AbstractProperty* PropertyNode::InsertPropertyBefore(AbstractProperty* before, AbstractProperty* property)
{
    if (before)
        Link(before, property);
    return property;
}

PropertyNode::ChildMap::iterator PropertyNode::FindName(std::string const& name)
{
    return std::lower_bound(m_Children.begin(), m_Children.end(), name,
                            [](NamedChild const& entry, std::string const& key) { return entry.first < key; });
}

PropertyNode::ChildMap::const_iterator PropertyNode::FindName(std::string const& name) const
{
    return const_cast<PropertyNode*>(this)->FindName(name);
}

bool PropertyNode::MayTake(AbstractProperty* property) const
{
    if (!property || IsDummy())
        return false;
    if (WouldCycle(property)) {
        Platform::OutputDebugStringFormat("PropertyNode '%s': '%s' not inserted into itself.\n",
                                          m_Name.c_str(), property->GetName().c_str());
        return false;
    }
    return true;
}

void PropertyNode::Link(AbstractProperty* before, AbstractProperty* property)
{
    if (!MayTake(property))
        return;
    // Held across the removal: property may be the very child it replaces.
    SmartPtr<AbstractProperty> const child(property);
    std::string const& name = property->GetName();
    // Names that arrive in order (a clone, a saved file read back) only ever append.
    auto slot = m_Children.empty() || m_Children.back().first < name ? m_Children.end() : FindName(name);
    if (slot != m_Children.end() && slot->first == name) {
        SmartPtr<AbstractProperty> const replaced(slot->second);
        slot->second = property;
        // By identity, not by name: a consumed "setup" child of the same name stays listed.
        auto* listed = FindChild(m_Order, replaced);
        if (listed != m_Order.end())
            m_Order.erase(listed, listed + 1);
    } else {
        m_Children.insert(slot, NamedChild{name, property});
    }
    auto* position = before ? FindChild(m_Order, before) : m_Order.end();
    m_Order.insert(position, &child, &child + 1);
}

void PropertyNode::InsertProperties(AbstractProperty* const* properties, int count, int room)
{
    int const more = std::max(count, 0) + std::max(room, 0);
    if (IsDummy()) {
        for (int i = 0; i < count; ++i)
            Drop(properties[i]);
        return;
    }
    if (more <= 0)
        return;
    std::size_t const held = m_Children.size();
    m_Children.reserve(held + static_cast<std::size_t>(more));
    // A node read from a file gets its children at once: room for exactly those, where
    // the growth rule would start at sixteen.
    if (m_Order.capacity() == 0)
        m_Order.ResizeBuffer(more);
    // Null slots assigned in place: one reference taken per child, no temporaries.
    int listed = m_Order.size();
    m_Order.resize(listed + count);
    for (int i = 0; i < count; ++i) {
        AbstractProperty* const property = properties[i];
        if (!MayTake(property)) {
            Drop(property);
            continue;
        }
        m_Children.push_back(NamedChild{property->GetName(), property});
        m_Order[listed++] = property;
    }
    m_Order.resize(listed);
    auto const byName = [](NamedChild const& a, NamedChild const& b) { return a.first < b.first; };
    auto const added = m_Children.begin() + static_cast<std::ptrdiff_t>(held);
    // Stable throughout, so that of equal names the one inserted last stands last. A few
    // new names find their places one by one; many are sorted and merged.
    constexpr std::ptrdiff_t FEW = 16;
    bool repeated = false;
    if (m_Children.end() - added <= FEW) {
        for (auto next = added; next != m_Children.end(); ++next) {
            if (next == m_Children.begin())
                continue;
            auto place = next;
            if (byName(*next, *(next - 1))) {
                NamedChild moving(std::move(*next));
                for (; place != m_Children.begin() && byName(moving, *(place - 1)); --place)
                    *place = std::move(*(place - 1));
                *place = std::move(moving);
            }
            repeated = repeated || (place != m_Children.begin() && (place - 1)->first == place->first);
        }
    } else {
        repeated = true;
        if (!std::is_sorted(added, m_Children.end(), byName))
            std::stable_sort(added, m_Children.end(), byName);
        if (added != m_Children.begin() && byName(*added, *(added - 1)))
            std::inplace_merge(m_Children.begin(), added, m_Children.end(), byName);
    }

    // Of each run of equal names the last child stays; the others were replaced, and each
    // replacement takes the earliest listing of the child it replaced, as one at a time would.
    if (!repeated)
        return;
    std::unordered_map<AbstractProperty const*, int> replaced;
    auto kept = m_Children.begin();
    for (auto entry = m_Children.begin(); entry != m_Children.end(); ++entry) {
        if (entry + 1 != m_Children.end() && entry[1].first == entry->first) {
            ++replaced[entry->second];
            continue;
        }
        if (kept != entry)
            *kept = std::move(*entry);
        ++kept;
    }
    if (replaced.empty())
        return;
    // The replaced children are still listed, so the order holds them until it is rebuilt.
    ChildList order;
    order.ReserveBuffer(m_Order.size());
    for (auto const& child : m_Order) {
        auto const found = replaced.find(child.Get());
        if (found != replaced.end() && found->second > 0)
            --found->second;
        else
            order.push_back(child);
    }
    m_Children.erase(kept, m_Children.end());
    m_Order = order;
}

void PropertyNode::AdoptChildren(AbstractProperty* const* children, int count)
{
    if (!m_Order.empty() || !m_Children.empty() || IsDummy()) {
        InsertProperties(children, count);
        return;
    }
    if (count <= 0)
        return;
    // Positions in name order; of equal names the later stands later.
    constexpr int FEW = 32;
    NameOrder few[FEW];
    std::vector<NameOrder> many;
    NameOrder* sorted = few;
    if (count > FEW) {
        many.resize(static_cast<std::size_t>(count));
        sorted = many.data();
    }
    for (int i = 0; i < count; ++i)
        sorted[i] = NameOrder(children[i]->GetName(), i);
    if (count > FEW) {
        std::sort(sorted, sorted + count);
    } else {
        for (int i = 1; i < count; ++i) {
            NameOrder const moving = sorted[i];
            int place = i;
            for (; place > 0 && moving < sorted[place - 1]; --place)
                sorted[place] = sorted[place - 1];
            sorted[place] = moving;
        }
    }
    // Of a run of equal names the last stays, as one insertion after another would leave it.
    bool replaced = false;
    m_Children.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (i + 1 < count && sorted[i + 1].SameName(sorted[i])) {
            replaced = true;
            sorted[i].Forget();
            continue;
        }
        m_Children.push_back(NamedChild{sorted[i].Name(), children[sorted[i].Position()]});
    }
    m_Order.ResizeBuffer(count);
    if (!replaced) {
        m_Order.resize(count);
        for (int i = 0; i < count; ++i)
            m_Order[i] = children[i];
        return;
    }
    std::vector<bool> dropped(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i)
        if (sorted[i].Forgotten())
            dropped[static_cast<std::size_t>(sorted[i].Position())] = true;
    for (int i = 0; i < count; ++i)
        if (!dropped[static_cast<std::size_t>(i)])
            m_Order.push_back(children[i]);
    // Only now: the same property may stand in the batch twice, kept once.
    for (int i = 0; i < count; ++i)
        if (dropped[static_cast<std::size_t>(i)])
            Drop(children[i]);
}

PropertyValue* PropertyNode::InsertBoolean(std::string const& name, bool value, bool untyped)
{
    auto* boolean = new PropertyValue(name, untyped ? std::string() : std::string(XML_BOOLEAN),
                                      std::string(value ? XML_TRUE : XML_FALSE));
    if (IsDummy())
        return KeptForTheProgram(boolean);
    SmartPtr<PropertyValue> const hold(boolean);
    InsertProperty(boolean);
    return boolean;
}

void PropertyNode::RemoveProperty(std::string const& name)
{
    auto const found = FindName(name);
    if (found == m_Children.end() || found->first != name)
        return;
    SmartPtr<AbstractProperty> const child = found->second;
    m_Children.erase(found);
    // By identity, not by name: a consumed "setup" child of the same name stays listed.
    auto* listed = FindChild(m_Order, child);
    if (listed != m_Order.end())
        m_Order.erase(listed, listed + 1);
}

void PropertyNode::RemoveProperty(AbstractProperty* property)
{
    if (!property)
        return;
    for (auto entry = m_Children.begin(); entry != m_Children.end(); ++entry) {
        if (entry->second == property) {
            SmartPtr<AbstractProperty> const child = entry->second;
            m_Children.erase(entry);
            auto* listed = FindChild(m_Order, child);
            if (listed != m_Order.end())
                m_Order.erase(listed, listed + 1);
            return;
        }
    }
}

void PropertyNode::Clear()
{
    m_Children.clear();
    m_Order.clear();
}

PropertyNode* PropertyNode::Clone() const
{
    auto* clone = new PropertyNode(m_Name, m_Type);
    for (auto const& child : m_Order)
        clone->InsertProperty(child->Clone());
    return clone;
}

void PropertyNode::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this || IsDummy() || !source->IsNode())
        return;
    auto const* node = static_cast<PropertyNode const*>(source);
    std::unordered_set<AbstractProperty const*> refused;
    for (auto const& child : node->m_Order) {
        if (WouldCycle(child)) {
            refused.insert(child);
            Platform::OutputDebugStringFormat("PropertyNode '%s': '%s' not copied into itself.\n",
                                              m_Name.c_str(), child->GetName().c_str());
        }
    }
    AbstractProperty::CopyFrom(source);
    // Built aside first: the source's children may be held only by this node's containers.
    ChildMap children;
    ChildList order;
    children.reserve(node->m_Children.size());
    for (auto const& entry : node->m_Children)
        if (!refused.count(entry.second))
            children.push_back(entry);
    for (auto const& child : node->m_Order)
        if (!refused.count(child))
            order.push_back(child);
    m_Children.swap(children);
    m_Order = order;
}

void PropertyNode::Setup()
{
    SetupVisit visited;
    SetupWalk(visited);
}

void PropertyNode::SetupWalk(SetupVisit& visited)
{
    if (!visited.insert(this).second)
        return;
    auto const found = FindName(PROP_SETUP);
    if (found != m_Children.end() && found->first == PROP_SETUP) {
        std::string const templateName = found->second->ToValue()->ToString();
        m_Children.erase(found);
        if (!templateName.empty() && !MergeTemplate(templateName))
            return;
    }
    for (auto const& child : InNameOrder(m_Children))
        SetupChild(child, visited);
}

bool PropertyNode::MergeTemplate(std::string const& templateName)
{
    PropertyNode* const pattern = BasicProperties::GetNode(templateName);
    if (!pattern)
        return false;
    if (pattern == this)
        return true;
    SmartPtr<PropertyNode> const hold(pattern);
    for (auto const& entry : pattern->m_Children) {
        if (!HasProperty(entry.first))
            InsertProperty(entry.second);
    }
    return true;
}

bool PropertyNode::HasProperty(std::string const& name) const
{
    auto const found = FindName(name);
    return found != m_Children.end() && found->first == name;
}

AbstractProperty* PropertyNode::GetProperty(std::string const& name) const
{
    auto const found = FindName(name);
    return found != m_Children.end() && found->first == name ? found->second : nullptr;
}

PropertyValue* PropertyNode::GetValue(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToValue() : dummyPropertyValue();
}

PropertyNode* PropertyNode::GetNode(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToNode() : dummyPropertyNode();
}

PropertyVector* PropertyNode::GetVector(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToVector() : dummyPropertyVector();
}

std::string PropertyNode::GetPropString(std::string const& name) const
{
    return GetValue(name)->ToString();
}

bool PropertyNode::GetPropBool(std::string const& name) const
{
    return GetValue(name)->ToBoolean();
}

void PropertyNode::Parse()
{
    for (auto const& child : InNameOrder(m_Children))
        ParseObject(child);
}

void PropertyNode::ParseObject(AbstractProperty* property)
{
    if (!property || property->IsComment())
        return;
    // Taken and given back at once: an object that nothing else holds goes again here.
    SmartPtr<BaseObject> const object(ObjectFactory::Instance()->CreateObject(property));
}

PropertyNode* dummyPropertyNode()
{
    // The reference taken here is never given back, so no holder's Release can
    // destroy the dummy.
    static PropertyNode* const s_Dummy = [] {
        auto* dummy = new PropertyNode("DUMMY_NODE", std::string());
        dummy->AddRef();
        dummy->MarkAsDummy();
        return dummy;
    }();
    return s_Dummy;
}

} // namespace Orv2
