/*
 * Decides whether a tree about to be written still holds all of a tree that was read, and sees to
 * it that a file which would lose something is copied before it is replaced. The comparison walks
 * both trees together, recursing through nodes and vectors, and stops at the first part not held.
 * Keep records a path and tries the copy at once; the path then stands for a copy still owed,
 * until Settle clears it.
 */
#include "engine/io/UntakenFile.h"

#include "engine/core/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <cerrno>
#include <cstring>

namespace Orv2 {

namespace {

bool IsVectorHeld(PropertyVector const* read, PropertyVector const* written, UntakenFile::eMatch match,
                  std::string const& looseText)
{
    auto const& wanted = read->GetElements();
    auto const& offered = written->GetElements();
    int next = 0;
    // One pass in which next never goes back, so the order must agree: read A, C is held by
    // written A, B, C, but not by C, A. The first element with the wanted name has to match; later
    // ones of that name are not tried.
    for (auto const& element : wanted) {
        // Named elements (the tables of the best times) may stand among others the file
        // did not hold; unnamed ones (entries, players) are held at their place.
        while (next < offered.size() && offered[next]->GetName() != element->GetName())
            ++next;
        if (next == offered.size() || !UntakenFile::IsHeldWhole(element, offered[next], match, looseText))
            return false;
        ++next;
    }
    return true;
}

} // namespace

bool UntakenFile::IsHeldWhole(AbstractProperty const* read, AbstractProperty const* written, eMatch match,
                              std::string const& looseText)
{
    if (!read || read->IsComment())
        return true;
    // Equal kinds are settled here, so the conversions of written below can follow the kind of
    // read. This also catches the null that a lookup by name gives for a missing child.
    if (!written || written->GetKind() != read->GetKind() || written->GetName() != read->GetName())
        return false;
    if (read->IsValue()) {
        return match == MATCH_KEYS || read->GetName() == looseText ||
               read->ToValue()->ToString() == written->ToValue()->ToString();
    }
    if (read->IsVector())
        return IsVectorHeld(read->ToVector(), written->ToVector(), match, looseText);
    if (written->GetType() != read->GetType())
        return false;
    PropertyNode const* const holder = written->ToNode();
    // Children are looked up by name, so unlike the elements of a vector they may stand in another
    // order.
    for (auto const& child : read->ToNode()->GetChildren()) {
        if (!IsHeldWhole(child, holder->GetProperty(child->GetName()), match, looseText))
            return false;
    }
    return true;
}

void UntakenFile::Keep(std::string const& path, std::string const& what)
{
    m_Path = path;
    m_What = what;
    Settle();
}

bool UntakenFile::Settle()
{
    if (m_Path.empty())
        return true;
    // Gone meanwhile: nothing is left that a save could replace.
    if (!PathExists(m_Path)) {
        m_Path.clear();
        return true;
    }
    std::string copy;
    // On failure m_Path stays set, so the next Settle tries again and keeps answering false until
    // a copy succeeds or the file is gone.
    if (!KeepDamagedFile(m_Path, true, copy)) {
        Platform::OutputDebugStringFormat("The %s file '%s' can't be taken whole, nor kept beside it: %s. It is "
                                          "not replaced.\n", m_What.c_str(), m_Path.c_str(), std::strerror(errno));
        return false;
    }
    Platform::OutputDebugStringFormat("The %s file '%s' can't be taken whole; it was kept as '%s'.\n",
                                      m_What.c_str(), m_Path.c_str(), copy.c_str());
    m_Path.clear();
    return true;
}

} // namespace Orv2
