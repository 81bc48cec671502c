/*
 * Keeps symbolic links in the output folder in step with the files of a source folder. Run first
 * clears links whose source file is gone, then walks the source tree and has LinkFile make or
 * correct one link per regular file. A failed link is logged and remembered while the walk goes
 * on.
 */
#include "tools/content/DataMirror.h"

#include <system_error>
#include <utility>

namespace Varnel5Content {

namespace fs = std::filesystem;

namespace {

// Compares the paths as text, without touching the disk: "/a/b/c" under "/a/b" leaves "c", while
// "/a/x" leaves "../x" and is refused.
bool IsUnder(fs::path const& path, fs::path const& folder)
{
    auto const relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

// The source is made absolute because a relative link target would be resolved from the link's own
// folder. RemoveStaleLinks and LinkFile also compare stored targets with this form.
DataMirror::DataMirror(fs::path source, fs::path out, std::ostream& log)
    : m_Source(fs::absolute(std::move(source)).lexically_normal()), m_Out(std::move(out)), m_Log(log)
{
}

bool DataMirror::Run()
{
    // Comes first because an old link may stand where a folder is now needed, as when the source
    // file "a" has become a folder "a".
    RemoveStaleLinks();
    std::error_code error;
    if (!fs::is_directory(m_Source, error)) {
        return true;
    }
    bool ok = true;
    fs::recursive_directory_iterator const end;
    for (auto it = fs::recursive_directory_iterator(m_Source, error); !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            ok = LinkFile(it->path()) && ok;
        }
    }
    if (error) {
        m_Log << "content: can't read " << m_Source << ": " << error.message() << '\n';
        return false;
    }
    return ok;
}

bool DataMirror::LinkFile(fs::path const& file)
{
    fs::path const link = m_Out / file.lexically_relative(m_Source);
    std::error_code error;
    // Tested before exists(), which follows links and would report a dangling one as absent.
    if (fs::is_symlink(link, error)) {
        if (fs::read_symlink(link, error) == file) {
            return true;
        }
        fs::remove(link, error);
    } else if (fs::exists(link, error)) {
        m_Log << "content: " << link << " is generated and hand-written at once\n";
        return false;
    }
    fs::create_directories(link.parent_path(), error);
    fs::create_symlink(file, link, error);
    if (error) {
        m_Log << "content: can't link " << link << ": " << error.message() << '\n';
        return false;
    }
    ++m_Linked;
    return true;
}

void DataMirror::RemoveStaleLinks()
{
    std::error_code error;
    if (!fs::is_directory(m_Out, error)) {
        return;
    }
    fs::recursive_directory_iterator const end;
    for (auto it = fs::recursive_directory_iterator(m_Out, error); !error && it != end; it.increment(error)) {
        if (!it->is_symlink(error)) {
            continue;
        }
        fs::path const target = fs::read_symlink(it->path(), error);
        // Links of our own making only: a hand-written file that was removed or renamed.
        if (!error && IsUnder(target, m_Source) && !fs::is_regular_file(target, error)) {
            fs::remove(it->path(), error);
            ++m_Removed;
        }
        // An error with one link must not end the walk, whose condition tests this same variable.
        error.clear();
    }
}

} // namespace Varnel5Content
