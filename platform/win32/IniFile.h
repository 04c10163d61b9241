// A read-only view of a Windows initialisation file. It holds only the
// file's path: every read goes to the file through the system's profile
// service, so a change to the file shows in the next read.
#pragma once

#include <string>

class TIniFile {
public:
    // `fileName` should be a full path: the profile service looks a bare
    // name up in the Windows directory, not beside the program.
    explicit TIniFile(std::string fileName);

    // The value, or `def` when the file, section or key is missing. Names
    // match without regard to case; a value longer than 1023 characters is
    // cut to its first 1023.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;

    // The value read as an integer (decimal, "$" or "0x" hexadecimal), or
    // `def` when the key is missing or its value does not parse as a whole.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};
