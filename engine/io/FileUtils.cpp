#include "engine/io/FileUtils.h"

#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/framework/Application.h"
#include "engine/io/FileArchive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orv2 {

namespace {

constexpr mode_t FOLDER_PERMISSIONS = 0700;
constexpr mode_t FILE_PERMISSIONS = 0600;

// Room for the engine's suffixes (".plr.!", a temporary or ".4.bad" ending) on a
// name under the usual 255-byte limit of one file name.
constexpr std::size_t MAX_VALID_FILE_NAME = 200;

constexpr char ENCRYPTED_SUFFIX[] = ".!";
constexpr char TEMPORARY_SUFFIX[] = ".tmp";
constexpr char DAMAGED_SUFFIX[] = ".bad";
// A copy being kept, under a name mkstemp makes unique, until it takes its kept name.
constexpr char PENDING_SUFFIX[] = ".bad.XXXXXX";
constexpr char COMPANY_FOLDER[] = "/Quillmont";
constexpr char GENERATED_FOLDER[] = "_temp";

// The longest name of one file the usual file systems take.
constexpr std::size_t MAX_NAME_BYTES = 255;

// Marks a name that was cut to make room for a suffix, with what tells it from others cut
// alike: a hash of the whole name (FNV-1a).
std::string CutMark(std::string const& name)
{
    std::uint32_t hash = 2166136261u;
    for (char const c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(hash));
    return mark;
}

// The name beside path that is path's own followed by the suffix. Where that would pass
// the longest name a folder takes, path's name is cut (never inside a UTF-8 sequence) and
// marked, so that the names of two files cut alike never meet.
std::string NameBeside(std::string const& path, std::string const& suffix)
{
    std::string::size_type const separator = path.find_last_of('/');
    std::size_t const start = separator == std::string::npos ? 0 : separator + 1;
    std::string const name = path.substr(start);
    if (name.size() + suffix.size() <= MAX_NAME_BYTES)
        return path + suffix;
    std::string const mark = CutMark(name);
    std::size_t keep = MAX_NAME_BYTES - std::min(MAX_NAME_BYTES, suffix.size() + mark.size());
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return path.substr(0, start) + name.substr(0, keep) + mark + suffix;
}

bool IsEscapedSymbol(unsigned char c)
{
    return std::strchr("*+#:?[]|<>/\\\"", c) != nullptr && c != '\0';
}

bool IsFolder(std::string const& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string::size_type LastSeparator(std::string const& path)
{
    return path.find_last_of("/\\");
}

std::string HomeFolder()
{
    if (char const* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> scratch(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// The XDG base folder for user data; a relative $XDG_DATA_HOME is ignored, as
// the base-directory rules say.
std::string UserDataFolder()
{
    if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return xdg;
    std::string const home = HomeFolder();
    return home.empty() ? home : home + "/.local/share";
}

// The cached folders follow their inputs, so a process that changes the game
// identifier or the environment (the tests do) never sees a stale folder.
struct CachedFolder {
    std::string key;
    std::string path;
    bool computed = false;

    bool IsCurrent(std::string const& newKey) const { return computed && key == newKey; }
    std::string const& Set(std::string const& newKey, std::string newPath)
    {
        key = newKey;
        path = std::move(newPath);
        computed = true;
        if (!path.empty())
            CreatePath(path);
        return path;
    }
};

// Removes the tree without following links. For a kept copy, whose device is given, a
// folder its owner closed is opened to them first, and nothing on another disk (one
// mounted in it) is touched.
bool RemoveTree(int parent, char const* name, dev_t const* device = nullptr)
{
    struct stat info {};
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (device && info.st_dev != *device) {
        errno = EXDEV;
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        return unlinkat(parent, name, 0) == 0;
    if (device && (info.st_mode & FOLDER_PERMISSIONS) != FOLDER_PERMISSIONS)
        fchmodat(parent, name, (info.st_mode & 07777) | FOLDER_PERMISSIONS, AT_SYMLINK_NOFOLLOW);

    int const folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return false;
    }
    bool removed = true;
    while (dirent const* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        removed = RemoveTree(dirfd(listing), entry->d_name, device) && removed;
    }
    closedir(listing);
    return removed && unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// A named pipe, a device or a folder placed where a file is expected would block
// the open or the read, or yield no bytes: only regular files are opened. The open
// does not wait for a pipe's writer, and the check is made on what was opened.
FILE* OpenForReading(char const* path, char const* mode)
{
    bool const update = std::strchr(mode, '+') != nullptr;
    int const descriptor = open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        errno = EINVAL;
        return nullptr;
    }
    int const flags = fcntl(descriptor, F_GETFL);
    FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                     ? nullptr
                     : fdopen(descriptor, update ? "r+" : "r");
    if (!file)
        close(descriptor);
    return file;
}

bool IsRegularFile(std::string const& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CopyStream(FILE* source, FILE* target)
{
    char chunk[65536];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, source)) > 0;) {
        if (std::fwrite(chunk, 1, count, target) != count)
            return false;
    }
    return !std::ferror(source);
}

// The bytes of from, followed through a link, into the open file, and on to the disk.
bool CopyIntoDescriptor(std::string const& from, int target)
{
    FILE* const source = FOpen(from, "rb");
    if (!source)
        return false;
    char chunk[65536];
    bool copied = true;
    for (std::size_t count; copied && (count = std::fread(chunk, 1, sizeof chunk, source)) > 0;)
        copied = WriteAll(target, chunk, count);
    if (copied && std::ferror(source)) {
        copied = false;
        errno = EIO;
    }
    int const error = errno;
    FClose(source);
    errno = error;
    return copied && fsync(target) == 0;
}

// A file that other names share (a backup tree made with hard links) is no file of ours
// alone: what is kept of it is a copy of its own.
bool IsSharedFile(struct stat const& info)
{
    return !S_ISDIR(info.st_mode) && info.st_nlink > 1;
}

bool IsSharedFile(std::string const& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && IsSharedFile(info);
}

// Renames the folder at from to a new name that mkdtemp makes of the template in name.
// A folder is renamed only over an empty one.
bool RenameFolderToNew(std::string const& from, std::string& name)
{
    if (!mkdtemp(name.data()))
        return false;
    if (rename(from.c_str(), name.c_str()) == 0)
        return true;
    int const error = errno;
    rmdir(name.c_str());
    errno = error;
    return false;
}

// The copy being kept, made under a new name beside path before any kept copy makes
// room for it; pending gets the name. A copy is written in full; a file moved takes
// the name, unless other names share it, which leaves it and writes a copy instead
// (unlinkPath says so: its name goes once the copy is kept). The name is taken at
// once, as a folder for a folder moved.
bool MakePendingCopy(std::string const& path, bool copy, std::string& pending, bool& unlinkPath)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    unlinkPath = !copy && S_ISREG(info.st_mode) && IsSharedFile(info);
    bool const duplicate = copy || unlinkPath;
    std::string name = NameBeside(path, PENDING_SUFFIX);
    if (!duplicate && S_ISDIR(info.st_mode)) {
        if (!RenameFolderToNew(path, name))
            return false;
        pending = name;
        return true;
    }
    int const descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool made = !duplicate || CopyIntoDescriptor(path, descriptor);
    int error = errno;
    if (close(descriptor) != 0 && made) {
        made = false;
        error = errno;
    }
    if (made && !duplicate && rename(path.c_str(), name.c_str()) != 0) {
        made = false;
        error = errno;
    }
    if (!made) {
        unlink(name.c_str());
        errno = error;
        return false;
    }
    pending = name;
    return true;
}

// Puts what MakePendingCopy made back as it was: a copy goes, a file moved takes its
// name again. errno is kept.
void DropPendingCopy(std::string const& path, bool copy, bool unlinkPath, std::string const& pending)
{
    int const error = errno;
    if (copy || unlinkPath)
        unlink(pending.c_str());
    else
        rename(pending.c_str(), path.c_str());
    errno = error;
}

// A kept copy is the user's alone: a folder stays open to its owner, a file or a pipe is
// theirs to read and write. A link is left as it is, so that what it points to, which
// is no file of ours, is never changed; nor is a device touched, nor a file that other
// names share.
void MakeKeptCopyPrivate(std::string const& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || IsSharedFile(info))
        return;
    bool const folder = S_ISDIR(info.st_mode);
    if (!folder && !S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return;
    mode_t const mode = folder ? FOLDER_PERMISSIONS : FILE_PERMISSIONS;
    int const flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    int const descriptor = open(path.c_str(), flags);
    if (descriptor >= 0) {
        struct stat opened {};
        if (fstat(descriptor, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
            !IsSharedFile(opened))
            fchmod(descriptor, mode);
        close(descriptor);
        return;
    }
    // A copy its owner may not read: changed by name, never through a link.
    fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW);
}

bool SyncFolderOf(std::string const& file)
{
    std::string folder = GetDirectoryOnly(file);
    if (folder.empty())
        folder = !file.empty() && (file[0] == '/' || file[0] == '\\') ? "/" : ".";
    int const descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool const synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// Frees the oldest kept copy's name, whatever the copy is. What can't be removed (a
// folder with a disk mounted in it, or with what its owner may not remove) leaves the
// names of the kept copies for a name of its own beside them.
bool DropOldestCopy(std::string const& path, std::string const& oldest)
{
    struct stat info {};
    if (lstat(oldest.c_str(), &info) != 0)
        return errno == ENOENT;
    if (RemoveTree(AT_FDCWD, oldest.c_str(), &info.st_dev))
        return true;
    std::string aside = NameBeside(path, PENDING_SUFFIX);
    return S_ISDIR(info.st_mode) && RenameFolderToNew(oldest, aside);
}

/// Whether two regular files hold the same bytes; false when either can't be read.
bool SameBytes(std::string const& a, std::string const& b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (stat(a.c_str(), &infoA) != 0 || stat(b.c_str(), &infoB) != 0 || infoA.st_size != infoB.st_size)
        return false;
    FILE* const fileA = FOpen(a, "rb");
    FILE* const fileB = fileA ? FOpen(b, "rb") : nullptr;
    bool same = fileA && fileB;
    char chunkA[16384];
    char chunkB[sizeof chunkA];
    while (same) {
        std::size_t const count = std::fread(chunkA, 1, sizeof chunkA, fileA);
        same = std::fread(chunkB, 1, sizeof chunkB, fileB) == count && std::memcmp(chunkA, chunkB, count) == 0 &&
               !std::ferror(fileA) && !std::ferror(fileB);
        if (count == 0)
            break;
    }
    if (fileA)
        FClose(fileA);
    if (fileB)
        FClose(fileB);
    return same;
}

} // namespace

std::string MakeValidPath(std::string const& path)
{
    if (path.empty())
        return path;
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    for (std::string::size_type at = result.find("./"); at != std::string::npos; at = result.find("./", at))
        result.erase(at, 2);
    return result;
}

std::string MakeStandardFileName(std::string const& path)
{
    std::string result = MakeValidPath(path);
    if (!result.empty() && result.front() == '/')
        result.erase(0, 1);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string MakeValidFileName(std::string const& name, bool allowSpace)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(name.size());
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        auto const c = static_cast<unsigned char>(name[i]);
        // A '.' after a '.' is escaped too, so no ".." can reach a path.
        bool const escape = ((c == '.' || c == ' ') && i == 0) || c < 0x20 ||
                            (c >= 0x7F && c <= 0xBF) || (c == ' ' && !allowSpace) ||
                            IsEscapedSymbol(c) || (c == '.' && !result.empty() && result.back() == '.');
        std::size_t const width = escape ? 3 : 1;
        if (result.size() + width > MAX_VALID_FILE_NAME)
            break;
        if (escape) {
            result += '#';
            result += digits[c >> 4];
            result += digits[c & 0xF];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

std::string GetExtension(std::string const& name)
{
    std::string::size_type const dot = name.rfind('.');
    if (dot == std::string::npos)
        return name;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string GetDirectoryOnly(std::string const& path)
{
    std::string::size_type const separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string RemoveExtension(std::string const& name)
{
    return name.substr(0, name.rfind('.'));
}

std::string ShortenPath(std::string const& path)
{
    std::string::size_type const last = LastSeparator(path);
    if (last == std::string::npos || last == 0)
        return path;
    std::string::size_type const parent = path.find_last_of("/\\", last - 1);
    return parent == std::string::npos ? path : path.substr(parent + 1);
}

std::string GetEncryptFileName(std::string const& name, BitFlags_t<eArchiveType>& type)
{
    FileArchive::GetCurrentArchiveType(type);
    return type.IsFlagSet(ARCHIVETYPE_ENCRYPT) ? name + ENCRYPTED_SUFFIX : name;
}

std::string GetEncryptFileName(std::string const& name, BitFlags_t<eArchiveType> const& type)
{
    BitFlags_t<eArchiveType> resolved = type;
    return GetEncryptFileName(name, resolved);
}

FILE* FOpen(char const* path, char const* mode)
{
    if (!path || !mode)
        return nullptr;
    if (mode[0] == 'r')
        return OpenForReading(path, mode);
    if (mode[0] != 'w' && mode[0] != 'a')
        return std::fopen(path, mode);

    // Through open(2), so that a new file is never readable by others, not even
    // between its creation and the permission change after a save.
    bool const update = std::strchr(mode, '+') != nullptr;
    int flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC;
    flags |= mode[0] == 'w' ? O_TRUNC : O_APPEND;
    if (std::strchr(mode, 'x'))
        flags |= O_EXCL;
    int const descriptor = open(path, flags, FILE_PERMISSIONS);
    if (descriptor < 0)
        return nullptr;
    char const streamMode[] = {mode[0], update ? '+' : '\0', '\0'};
    FILE* file = fdopen(descriptor, streamMode);
    if (!file)
        close(descriptor);
    return file;
}

FILE* FOpen(std::string const& path, char const* mode)
{
    return FOpen(path.c_str(), mode);
}

int FClose(FILE* file)
{
    return file ? std::fclose(file) : EOF;
}

bool PathExists(std::string const& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool FileExists(std::string const& path)
{
    if (PathExists(path))
        return true;
    std::string const work = GetWorkPath();
    return !path.empty() && !work.empty() && PathExists(work + "/" + path);
}

long GetFileSize(std::string const& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), R_OK) != 0)
        return 0;
    return static_cast<long>(info.st_size);
}

bool DeleteFile(std::string const& path)
{
    return !path.empty() && unlink(path.c_str()) == 0;
}

bool RemoveDir(std::string const& path)
{
    std::string target = path;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    std::string::size_type const separator = target.rfind('/');
    std::string const last = separator == std::string::npos ? target : target.substr(separator + 1);
    if (target.empty() || last == "." || last == ".." || target == "/")
        return false;
    return RemoveTree(AT_FDCWD, target.c_str());
}

bool CopyFile(std::string const& from, std::string const& to)
{
    FILE* source = FOpen(from, "rb");
    if (!source)
        return false;
    FILE* target = FOpen(to, "wb");
    if (!target) {
        FClose(source);
        return false;
    }
    bool const copied = CopyStream(source, target);
    FClose(source);
    return FClose(target) == 0 && copied;
}

std::string KeptDamagedFileName(std::string const& path, int index)
{
    return NameBeside(path, index == 0 ? std::string(DAMAGED_SUFFIX) : "." + std::to_string(index) + DAMAGED_SUFFIX);
}

bool KeepDamagedFile(std::string const& path, bool copy, std::string& kept)
{
    // lstat: a link takes its name too, and is moved rather than followed.
    std::vector<std::string> taken;
    for (int index = 0; index < MAX_KEPT_DAMAGED_FILES; ++index) {
        std::string const name = KeptDamagedFileName(path, index);
        struct stat info {};
        if (lstat(name.c_str(), &info) == 0)
            taken.push_back(name);
    }
    // The same bytes kept again (a file copied aside at every start until a save replaces
    // it) would only push the oldest copy out. A link moved aside is no copy of bytes, nor
    // is a copy that other names share ours to make private.
    if (!taken.empty() && IsRegularFile(taken.back()) && !IsSharedFile(taken.back()) &&
        (copy || IsRegularFile(path)) && SameBytes(path, taken.back())) {
        kept = taken.back();
        // Its bytes are kept already: only its name goes, whatever other names it has.
        if (!copy && unlink(path.c_str()) != 0)
            return false;
        MakeKeptCopyPrivate(kept);
        return true;
    }
    // Nothing kept goes before the new copy exists: on a full disk, the copies stay.
    std::string pending;
    bool unlinkPath = false;
    if (!MakePendingCopy(path, copy, pending, unlinkPath))
        return false;
    std::size_t first = 0;
    if (taken.size() >= static_cast<std::size_t>(MAX_KEPT_DAMAGED_FILES)) {
        if (!DropOldestCopy(path, taken.front())) {
            DropPendingCopy(path, copy, unlinkPath, pending);
            return false;
        }
        first = 1;
    }
    // Closing the gaps keeps the order of the names the order of the copies.
    int next = 0;
    for (std::size_t i = first; i < taken.size(); ++i, ++next) {
        std::string const name = KeptDamagedFileName(path, next);
        if (taken[i] != name && rename(taken[i].c_str(), name.c_str()) != 0) {
            DropPendingCopy(path, copy, unlinkPath, pending);
            return false;
        }
    }
    kept = KeptDamagedFileName(path, next);
    if (rename(pending.c_str(), kept.c_str()) != 0) {
        DropPendingCopy(path, copy, unlinkPath, pending);
        return false;
    }
    if (unlinkPath)
        unlink(path.c_str());
    MakeKeptCopyPrivate(kept);
    return true;
}

std::string FileIdentity(std::string const& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::string();
    return Utils::Printf("%lu:%lu:%lld:%lld.%09ld", static_cast<unsigned long>(info.st_dev),
                         static_cast<unsigned long>(info.st_ino), static_cast<long long>(info.st_size),
                         static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
}

std::string FileToReplace(std::string const& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* const resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string const file = resolved;
    std::free(resolved);
    return IsRegularFile(file) ? file : path;
}

bool ReplaceFile(std::string const& name, std::string const& bytes)
{
    std::string const target = FileToReplace(name);
    std::string const temporary = NameBeside(target, TEMPORARY_SUFFIX);
    // Left behind by a save that was cut short.
    unlink(temporary.c_str());
    int const descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_PERMISSIONS);
    if (descriptor < 0) {
        Platform::OutputDebugStringFormat("The file '%s' can't be created: %s.\n", temporary.c_str(),
                                          std::strerror(errno));
        return false;
    }
    bool written = WriteAll(descriptor, bytes.data(), bytes.size()) && fsync(descriptor) == 0;
    int error = errno;
    written = close(descriptor) == 0 && written;
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        Platform::OutputDebugStringFormat("The file '%s' can't be written: %s.\n", target.c_str(),
                                          std::strerror(error));
        unlink(temporary.c_str());
        return false;
    }
    if (!SyncFolderOf(target))
        Platform::OutputDebugStringFormat("The folder of '%s' can't be synchronised.\n", target.c_str());
    return true;
}

bool GrantAllFilePermissions(std::string const& path)
{
    return chmod(path.c_str(), FILE_PERMISSIONS) == 0;
}

bool CreatePath(std::string const& path)
{
    if (path.empty())
        return false;
    if (PathExists(path))
        return true;
    // Top down, each missing parent first; iterative so that no path can exhaust the stack.
    for (std::string::size_type at = path.find_first_of("/\\", 1); at != std::string::npos;
         at = path.find_first_of("/\\", at + 1)) {
        std::string const parent = path.substr(0, at);
        if (!PathExists(parent))
            mkdir(parent.c_str(), FOLDER_PERMISSIONS);
    }
    if (mkdir(path.c_str(), FOLDER_PERMISSIONS) == 0)
        return true;
    return errno == EEXIST && IsFolder(path);
}

std::string GetWorkPath()
{
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool SetWorkPath(std::string const& path)
{
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::string PathWithTilde(std::string const& path)
{
    std::string home = HomeFolder();
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    if (home.empty() || home == "/" || path.compare(0, home.size(), home) != 0)
        return path;
    if (path.size() == home.size() || path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

std::string GetApplicationDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t const length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string const executable(buffer.data(), static_cast<std::size_t>(length));
            return executable.substr(0, executable.rfind('/')) + "/data";
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetApplicationPath()
{
    return std::string();
}

std::string const& GetApplicationDataPath()
{
    static CachedFolder cache;
    std::string const base = UserDataFolder();
    if (cache.IsCurrent(base))
        return cache.path;
    if (base.empty())
        return cache.Set(base, std::string());
    CreatePath(base);
    return cache.Set(base, base + COMPANY_FOLDER);
}

std::string const& GetSavedDataPath()
{
    static CachedFolder cache;
    std::string const& data = GetApplicationDataPath();
    std::string const key = data + '\0' + Application::g_GameID;
    if (cache.IsCurrent(key))
        return cache.path;
    return cache.Set(key, data.empty() ? std::string() : data + "/" + Application::g_GameID);
}

std::string const& GetGeneratedFilesPath()
{
    static CachedFolder cache;
    std::string const& saved = GetSavedDataPath();
    if (cache.IsCurrent(saved))
        return cache.path;
    return cache.Set(saved, saved.empty() ? std::string(GENERATED_FOLDER) : saved + "/" + GENERATED_FOLDER);
}

std::string const& GetDesktopPath()
{
    static CachedFolder cache;
    std::string const home = HomeFolder();
    if (cache.IsCurrent(home))
        return cache.path;
    // Not created: the desktop is the user's, not ours.
    cache.key = home;
    cache.path = home.empty() ? home : home + "/Desktop";
    cache.computed = true;
    return cache.path;
}

bool WriteAll(int descriptor, char const* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t const written = write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace Orv2
