// An open registry key, closed with RegCloseKey. Move-only. Open and Create
// return the system's result code instead of throwing: callers decide what
// a failure means (the installer turns some into its own messages).
#pragma once

#include <windows.h>

#include <string>
#include <utility>

class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(RegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegKey& operator=(RegKey&& other) noexcept {
        if (this != &other) {
            Close();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    LONG Open(HKEY parent, const std::string& subKey, REGSAM access) {
        Close();
        return RegOpenKeyExA(parent, subKey.c_str(), 0, access, &key_);
    }
    // The same for a name held as UTF-16 text.
    LONG Open(HKEY parent, const std::wstring& subKey, REGSAM access) {
        Close();
        return RegOpenKeyExW(parent, subKey.c_str(), 0, access, &key_);
    }
    LONG Create(HKEY parent, const std::string& subKey, REGSAM access) {
        Close();
        return RegCreateKeyExA(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_,
                               nullptr);
    }
    void Close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};
