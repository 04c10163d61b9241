// A loaded library, freed with FreeLibrary. Move-only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

class ModuleHandle {
public:
    ModuleHandle() = default;
    // Takes ownership of a module that LoadLibrary* returned (null: none).
    explicit ModuleHandle(HMODULE module) : module_(module) {}
    ~ModuleHandle() {
        if (module_) FreeLibrary(module_);
    }
    ModuleHandle(ModuleHandle&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    ModuleHandle& operator=(ModuleHandle&&) = delete;
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    // `name` (a bare file name such as "riched20.dll") loaded by its full
    // path in the system folder, so that a library of that name in the
    // program's or the current folder is never considered. Empty, with
    // GetLastError set, when it cannot be loaded.
    static ModuleHandle FromSystemFolder(const std::string& name) {
        char folder[MAX_PATH];
        UINT n = GetSystemDirectoryA(folder, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return ModuleHandle();
        return ModuleHandle(LoadLibraryA((std::string(folder, n) + "\\" + name).c_str()));
    }

    HMODULE Get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }

private:
    HMODULE module_ = nullptr;
};
