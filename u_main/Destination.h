// The destination folder: what the user may type for it, the FolderName
// that proposes it, and its creation.
//
// The run writes the log, the archive's files and the uninstall command
// below the destination, and the uninstaller deletes by those paths, so the
// destination must be a full folder path (a drive or a network share) that
// no later step reads differently: no relative form, which would depend on
// the current folder, and no character that Windows gives a meaning of its
// own. The texts are in the ANSI code page; they are checked in their
// UTF-16 form, so that a trail byte of a double-byte code page is never
// taken for a separator or a reserved character.
#pragma once

#include <string>

// The longest destination, without a trailing backslash, for which the log
// (the destination, a backslash and "uninstall.uif") still fits the
// system's path limit that the ANSI file calls keep (MAX_PATH with its
// terminating zero).
constexpr std::string::size_type kMaxDestinationLength = 245;

// Throws Exception with a message for the user when `typed` is too long, holds
// a character that no folder name may hold (< > " / | ? * and control
// characters, ":" anywhere but after the drive letter), or is not a full
// path: a drive letter, a colon and a backslash ("C:\..."), or a network
// share ("\\server\share..."). One trailing backslash is allowed.
void CheckDestination(const std::string& typed);

// Throws Exception when `name`, the FolderName of the configuration, is not
// one plain folder name: no separator, drive, ".." or other name made only
// of dots and blanks, and no character a file name may not hold. An empty
// name is allowed (the destination is then the Program Files folder).
void CheckFolderName(const std::string& name);

// Creates every missing level of the full folder path `path`, outermost
// first, walking down from its root (a drive's root or a network share,
// which are never created). One trailing backslash is allowed. Throws
// Win32Error naming the first level that cannot be created, and
// Exception("Unable to create directory") for an empty path.
void ForceDirectories(const std::string& path);
