// A loaded library (LoadLibraryA), freed with FreeLibrary. Move-only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

class ModuleHandle {
public:
    ModuleHandle() = default;
    explicit ModuleHandle(const std::string& name) : module_(LoadLibraryA(name.c_str())) {}
    ~ModuleHandle() {
        if (module_) FreeLibrary(module_);
    }
    ModuleHandle(ModuleHandle&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    ModuleHandle& operator=(ModuleHandle&&) = delete;
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    HMODULE Get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }

private:
    HMODULE module_ = nullptr;
};
