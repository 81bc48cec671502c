/*
 * Fills one program-wide table of named values and answers lookups in it, with a separate map for
 * each type. While data is parsed, the factory function of a type files the property's value under
 * its name through StoreValue; the getters later search the map of their own type, so a number
 * stored as an integer is not found by GetFloat. Everything goes through g_Instance, and a lookup
 * without it gives zero, false, null or an empty text.
 */
#include "engine/io/BasicProperties.h"

#include "engine/core/Platform.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

// These namespace-scope objects tie each type keyword to its function during static
// initialisation, so no set-up call has to name them.
ObjectInitializer const g_IntegerInitializer(XML_INTEGER, &BasicProperties::OnInteger);
ObjectInitializer const g_DoubleInitializer(XML_DOUBLE, &BasicProperties::OnDouble);
ObjectInitializer const g_FloatInitializer(XML_FLOAT, &BasicProperties::OnFloat);
ObjectInitializer const g_BooleanInitializer(XML_BOOLEAN, &BasicProperties::OnBoolean);
ObjectInitializer const g_StringInitializer(XML_STRING, &BasicProperties::OnString);
ObjectInitializer const g_NodeInitializer(XML_NODE, &BasicProperties::OnNode);
ObjectInitializer const g_VectorInitializer(XML_VECTOR, &BasicProperties::OnVector);

// The manifest makes the table before any data is parsed; until then values are dropped.
template <class Store>
BaseObject* StoreValue(AbstractProperty* property, Store store)
{
    // The lambdas passed in are written inside member functions, which lets them reach the private
    // maps that this free function could not touch itself.
    if (property && BasicProperties::g_Instance)
        store(*BasicProperties::g_Instance, property);
    return nullptr;
}

} // namespace

BaseObject* BasicProperties::OnInteger(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        // The value type of the target map selects the conversion asked of the property.
        table.m_Integers[p->GetName()] = *p;
    });
}

BaseObject* BasicProperties::OnDouble(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        table.m_Doubles[p->GetName()] = *p;
    });
}

BaseObject* BasicProperties::OnFloat(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        table.m_Floats[p->GetName()] = *p;
    });
}

BaseObject* BasicProperties::OnBoolean(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        table.m_Booleans[p->GetName()] = *p;
    });
}

BaseObject* BasicProperties::OnString(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        table.m_Strings[p->GetName()] = p->ToValue()->ToString();
    });
}

BaseObject* BasicProperties::OnNode(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        // The map holds a counted reference, so the node can outlive the tree it was parsed from.
        table.m_Nodes[p->GetName()] = p->ToNode();
    });
}

BaseObject* BasicProperties::OnVector(AbstractProperty* property)
{
    return StoreValue(property, [](BasicProperties& table, AbstractProperty* p) {
        table.m_Vectors[p->GetName()] = p->ToVector();
    });
}

std::string const& BasicProperties::GetString(std::string const& key)
{
    static std::string const s_Empty;
    BasicProperties* const table = g_Instance;
    if (!table)
        return s_Empty;
    auto const found = table->m_Strings.find(key);
    if (found != table->m_Strings.end())
        return found->second;
    // Indexing adds an empty entry when the suffixed key is missing too, which gives the returned
    // reference something lasting to point at. A lookup can therefore change the table.
    return table->m_Strings[key + "_" + Platform::GetPlatformIdentifier()];
}

bool BasicProperties::HasString(std::string const& key)
{
    return g_Instance && g_Instance->m_Strings.count(key) != 0;
}

int BasicProperties::GetInteger(std::string const& key)
{
    if (!g_Instance)
        return 0;
    // Unlike indexing, find leaves the table unchanged when the key is missing.
    auto const found = g_Instance->m_Integers.find(key);
    return found != g_Instance->m_Integers.end() ? found->second : 0;
}

float BasicProperties::GetFloat(std::string const& key)
{
    if (!g_Instance)
        return 0.0f;
    auto const found = g_Instance->m_Floats.find(key);
    return found != g_Instance->m_Floats.end() ? found->second : 0.0f;
}

PropertyNode* BasicProperties::GetNode(std::string const& key)
{
    if (!g_Instance)
        return nullptr;
    // The pointer is borrowed: the table keeps its count, and a later node of the same name takes
    // its place.
    auto const found = g_Instance->m_Nodes.find(key);
    return found != g_Instance->m_Nodes.end() ? found->second.Get() : nullptr;
}

} // namespace Orv2

namespace Utils {

std::string GetDigitGroupingSymbol(std::string const& key)
{
    std::string const& symbol = Orv2::BasicProperties::GetString(key);
    // "_" stands for the en space, which data files cannot keep as plain white space.
    return symbol == "_" ? std::string("\xE2\x80\x82") : symbol;
}

} // namespace Utils
