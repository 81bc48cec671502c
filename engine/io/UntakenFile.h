#pragma once

#include <string>

namespace Orv2 {

class AbstractProperty;

/// A user's file (the players list, the best times) that was read but that its manager
/// can't take whole, so that the next save would drop part of it: a copy is kept beside
/// it (KeepDamagedFile) before anything replaces it. While the copy can't be made, no
/// save may replace the file. Main thread only.
class UntakenFile {
public:
    /// How closely the tree a save would write must hold the tree that was read.
    enum eMatch {
        MATCH_KEYS,  ///< names, kinds, node types and the elements of vectors
        MATCH_TEXTS, ///< all that, and the text of every value
    };

    /// Whether written holds everything read holds: the same kind, name and node type,
    /// every child of a node under its name, the elements of a vector in their order (an
    /// element of written may be passed over only for a name read does not give it next)
    /// and, with MATCH_TEXTS, each value's text, except values named looseText, which a
    /// load resets on purpose. Written may hold more.
    static bool IsHeldWhole(AbstractProperty const* read, AbstractProperty const* written, eMatch match,
                            std::string const& looseText = std::string());

    /// Copies the file at path beside it now, or at the next Settle when it can't be yet.
    /// what names the file in the diagnostics.
    void Keep(std::string const& path, std::string const& what);
    /// True when no copy is left to make (making it now when one is); false, with a
    /// diagnostic, while the file can't be kept: it must not be replaced then.
    bool Settle();

private:
    std::string m_Path;
    std::string m_What;
};

} // namespace Orv2
