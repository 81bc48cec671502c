#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Orv2 {

/// How the saves of the user's files (the players, the best times, the settings) end, so
/// that a save that fails reaches the player and not only the diagnostics. A file is failing
/// from a failed save until a save of it succeeds. A folder is to be told of when a save into
/// it fails while no other file in it is failing: a stretch of failures in one folder is told
/// once, and again only after every file that failed there has been saved since. A folder
/// whose failing files are all saved before it is told of is no longer to be told of.
/// Saves end on any thread, the background saver's too; the game takes what to tell on its
/// main thread, where it shows its own message box.
class SaveFailures {
public:
    /// The process's record, never destroyed: saves may end on the saver's thread at exit.
    static SaveFailures& Instance();

    SaveFailures() = default;
    SaveFailures(SaveFailures const&) = delete;
    SaveFailures& operator=(SaveFailures const&) = delete;

    /// Notes how a save of the file ended; answers saved.
    bool Note(std::string const& file, bool saved);
    /// Whether a folder is to be told of.
    bool HasFoldersToTell() const;
    /// The folders to tell of, in the order their stretches began; each is given once.
    std::vector<std::string> TakeFoldersToTell();
    /// Forgets every failing file and every folder still to tell of.
    void Forget();

private:
    mutable std::mutex m_Mutex;
    std::set<std::string> m_Failing;
    std::vector<std::string> m_ToTell;
};

} // namespace Orv2
