/*
 * Each read goes through GetPrivateProfileStringA, and integers are parsed from the text read.
 */
#include "IniFile.h"

#include "StrToInt.h"

#include <windows.h>

#include <utility>

namespace {
constexpr DWORD kValueBufferSize = 1024;
}

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    char buffer[kValueBufferSize];
    const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer,
                                                  kValueBufferSize, fileName_.c_str());
    // The length counts the characters copied, without the terminator.
    return std::string(buffer, length);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    // A missing key reads as empty text, so StrToIntDef alone decides when `def` is used.
    return StrToIntDef(ReadString(section, key, ""), def);
}
