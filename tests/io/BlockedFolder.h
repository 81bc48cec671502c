#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

// A folder the game saves into, made unwritable until Unblock or the end of the scope: a
// plain file put where it stands (what it held waits beside it), or its write permission
// taken away. The superuser writes into a read-only folder all the same: that way is
// offered to other users only.
class BlockedFolder {
public:
    enum eWay {
        FILE_IN_ITS_PLACE,
        READ_ONLY,
    };

    /// The ways that stop the user the tests run as.
    static std::vector<eWay> Ways()
    {
        if (geteuid() == 0)
            return {FILE_IN_ITS_PLACE};
        return {FILE_IN_ITS_PLACE, READ_ONLY};
    }
    static char const* Name(eWay way) { return way == READ_ONLY ? "a read-only folder" : "a file in its place"; }

    BlockedFolder(std::string folder, eWay way) : m_Folder(std::move(folder)), m_Way(way) { Block(); }
    ~BlockedFolder() { Unblock(); }
    BlockedFolder(BlockedFolder const&) = delete;
    BlockedFolder& operator=(BlockedFolder const&) = delete;

    void Block()
    {
        namespace fs = std::filesystem;
        if (m_Blocked)
            return;
        m_Blocked = true;
        std::error_code error;
        if (m_Way == READ_ONLY) {
            fs::create_directories(m_Folder, error);
            fs::permissions(m_Folder, fs::perms::owner_read | fs::perms::owner_exec, error);
            return;
        }
        m_Moved = fs::exists(fs::symlink_status(m_Folder));
        if (m_Moved)
            fs::rename(m_Folder, Aside(), error);
        fs::create_directories(fs::path(m_Folder).parent_path(), error);
        std::ofstream(m_Folder) << "in the way";
    }

    void Unblock()
    {
        namespace fs = std::filesystem;
        if (!m_Blocked)
            return;
        m_Blocked = false;
        std::error_code error;
        if (m_Way == READ_ONLY) {
            fs::permissions(m_Folder, fs::perms::owner_all, error);
            return;
        }
        fs::remove(m_Folder, error);
        if (m_Moved)
            fs::rename(Aside(), m_Folder, error);
    }

private:
    std::string Aside() const { return m_Folder + ".blocked"; }

    std::string m_Folder;
    eWay m_Way;
    bool m_Blocked = false;
    bool m_Moved = false;
};
