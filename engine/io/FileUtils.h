#pragma once

#include "engine/core/BitFlags.h"
#include "engine/io/ArchiveType.h"

#include <cstddef>
#include <cstdio>
#include <string>

// The engine's file functions. Paths are UTF-8 byte strings with "/" as the
// separator. The name functions keep no state and may be called from any
// thread; the per-user folders are main-thread only.
namespace Orv2 {

/// "\\" becomes "/", runs of "/" become one, and every "./" is removed.
std::string MakeValidPath(std::string const& path);
/// The valid path without a leading "/", ASCII letters in lower case: the form
/// in which data file names are compared and stored.
std::string MakeStandardFileName(std::string const& path);
/// One safe file name: separators, wildcards, control and non-lead UTF-8 bytes,
/// a leading '.' or ' ' (and every ' ' unless allowSpace) become "#" and two
/// upper-case hexadecimal digits, as does a '.' that follows a '.'. The result
/// holds no "/", "\\", "..", NUL or control byte, and is cut (never inside an
/// escape) so that it stays a valid file name with the engine's suffixes appended.
std::string MakeValidFileName(std::string const& name, bool allowSpace);
/// The lower-case text after the last '.'; the whole name unchanged when it has
/// no '.'; empty when the '.' ends it.
std::string GetExtension(std::string const& name);
/// The part before the last '/' or '\\'; empty when there is none.
std::string GetDirectoryOnly(std::string const& path);
/// The name without the text from its last '.'.
std::string RemoveExtension(std::string const& name);
/// The parent folder's name and the file name joined by "/".
std::string ShortenPath(std::string const& path);
/// Resolves the type in place against the current archive type, then gives
/// name + ".!" when the resolved type is enciphered, else name.
std::string GetEncryptFileName(std::string const& name, BitFlags_t<eArchiveType>& type);
/// The same for a type the caller does not need resolved.
std::string GetEncryptFileName(std::string const& name, BitFlags_t<eArchiveType> const& type);

/// Files created for writing get permissions 0600 (less the umask). For reading
/// ("r" modes) only regular files open: a named pipe, a device or a folder gives
/// null at once, without blocking.
FILE* FOpen(std::string const& path, char const* mode);
FILE* FOpen(char const* path, char const* mode);
int FClose(FILE* file);
/// Writes the whole of the bytes to the open file, again after a signal or a short write;
/// false with errno on an error.
bool WriteAll(int descriptor, char const* bytes, std::size_t size);

/// Whether the path exists (file or folder) as passed or relative to the working folder.
bool FileExists(std::string const& path);
/// Whether the path exists as passed.
bool PathExists(std::string const& path);
/// 0 when the file cannot be read.
long GetFileSize(std::string const& path);
bool DeleteFile(std::string const& path);
/// Removes the path with everything below it. Symbolic links are removed, never
/// followed. Refuses "." and ".." (also as the last component).
bool RemoveDir(std::string const& path);
bool CopyFile(std::string const& from, std::string const& to);

/// How many damaged copies of one file are kept beside it.
inline constexpr int MAX_KEPT_DAMAGED_FILES = 5;
/// The name of a damaged copy: path + ".bad" for the first, path + ".<index>.bad" after.
/// Where that would pass the 255 bytes of one file name, path's name is cut to fit and
/// marked with a hash of the whole name, as are the other names made beside a file (the
/// copy being kept, the temporary file of ReplaceFile).
std::string KeptDamagedFileName(std::string const& path, int index);
/// Keeps the damaged file at path beside it (moved, or copied with copy set) under the
/// kept name that follows those already there; kept gets that name. The names run from
/// the oldest copy to the newest: when MAX_KEPT_DAMAGED_FILES are kept, the oldest goes
/// and the others move down a name, but only once the new copy is made, so that a copy
/// that can't be made (a full disk) removes nothing kept. The oldest goes whatever it
/// is: a folder with all it holds, links in it removed and never followed; one that
/// can't be removed whole (a disk mounted in it) leaves the kept names for a name of
/// its own beside them. The copy is private: a file 0600, a folder 0700. A link is
/// moved as the link, or copied from what it points to into a new file; what it points
/// to is never changed. A file that other names share (hard links) is copied and its
/// name removed, never changed itself. False, with errno set, when it could not be
/// kept; the file and the copies kept before are then as they were.
bool KeepDamagedFile(std::string const& path, bool copy, std::string& kept);
/// Device, inode, size and modification time of the file at path, followed through links:
/// what changes when anyone rewrites it. Empty when there is no such file.
std::string FileIdentity(std::string const& path);
/// The file that a save to path replaces: where path is a symbolic link that leads,
/// through any number of links, to a regular file, that file; else path itself (a link
/// that leads nowhere, to itself, to a folder, a pipe or a device is no way to a save).
std::string FileToReplace(std::string const& path);
/// Replaces the file at target (FileToReplace: through a link to a regular file, which
/// stays a link) whole with the bytes: they go to a temporary file beside it (0600), reach
/// the disk, and only then take its name; its folder is synchronised after. A crash or a
/// full disk on the way leaves the old file. False, with a diagnostic, when the new file
/// could not be written.
bool ReplaceFile(std::string const& target, std::string const& bytes);
/// Makes the file readable and writable by its owner alone (0600).
bool GrantAllFilePermissions(std::string const& path);
/// Creates every missing folder of the path (permissions 0700); true when the
/// path exists afterwards as a folder or existed already.
bool CreatePath(std::string const& path);

/// The current working folder; empty when the system gives none.
std::string GetWorkPath();
bool SetWorkPath(std::string const& path);
/// The path with the user's home folder written "~".
std::string PathWithTilde(std::string const& path);
/// The "data" folder beside the executable.
std::string GetApplicationDirectory();
/// Empty on this platform.
std::string GetApplicationPath();

/// $XDG_DATA_HOME (default ~/.local/share) + "/Quillmont"; empty without a home folder.
std::string const& GetApplicationDataPath();
/// The application data folder + "/" + the game identifier.
std::string const& GetSavedDataPath();
/// The saved-data folder + "/_temp".
std::string const& GetGeneratedFilesPath();
std::string const& GetDesktopPath();

} // namespace Orv2
