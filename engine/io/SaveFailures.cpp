/*
 * Turns the results of single saves into one notice per folder and stretch of failures. Note
 * updates the failing files and the folders to tell of under one lock; TakeFoldersToTell empties
 * the list for its caller.
 */
#include "engine/io/SaveFailures.h"

#include "engine/io/FileUtils.h"

#include <algorithm>

namespace Orv2 {

SaveFailures& SaveFailures::Instance()
{
    static SaveFailures* const failures = new SaveFailures;
    return *failures;
}

bool SaveFailures::Note(std::string const& file, bool saved)
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    std::string const folder = GetDirectoryOnly(file);
    auto const failingIn = [this, &folder] {
        return std::any_of(m_Failing.begin(), m_Failing.end(),
                           [&folder](std::string const& other) { return GetDirectoryOnly(other) == folder; });
    };
    if (saved) {
        // Erased first, so that failingIn looks at the other files alone.
        if (m_Failing.erase(file) != 0 && !failingIn())
            m_ToTell.erase(std::remove(m_ToTell.begin(), m_ToTell.end(), folder), m_ToTell.end());
        return saved;
    }
    if (m_Failing.count(file) != 0)
        return saved;
    // Asked before the insert, or the file would count as an earlier failure itself. If a/x fails
    // and then a/y, their folder is listed once, by a/x.
    bool const told = failingIn();
    m_Failing.insert(file);
    if (!told)
        m_ToTell.push_back(folder);
    return saved;
}

bool SaveFailures::HasFoldersToTell() const
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    return !m_ToTell.empty();
}

std::vector<std::string> SaveFailures::TakeFoldersToTell()
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    std::vector<std::string> folders;
    folders.swap(m_ToTell);
    return folders;
}

void SaveFailures::Forget()
{
    std::lock_guard<std::mutex> const lock(m_Mutex);
    m_Failing.clear();
    m_ToTell.clear();
}

} // namespace Orv2
