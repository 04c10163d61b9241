#include "UnrarLibrary.h"

#include "Exception.h"

#include <utility>

#ifdef _WIN32

#include "win32/FileSystem.h"
#include "win32/Win32Error.h"

namespace {

// Keeps the system from asking the user about a missing or broken DLL; the
// caller reports the failure itself.
class QuietErrorMode {
public:
    QuietErrorMode() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrorMode() { SetErrorMode(old_); }
    QuietErrorMode(const QuietErrorMode&) = delete;
    QuietErrorMode& operator=(const QuietErrorMode&) = delete;

private:
    UINT old_;
};

template <class Fn>
void Resolve(HMODULE module, const char* name, const std::string& path, Fn& slot) {
    FARPROC proc = GetProcAddress(module, name);
    if (!proc) throw Exception(path + " lacks the function " + name);
    slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace

UnrarLibrary UnrarLibrary::BesideProgram() { return FromFolder(ProgramFolder()); }

UnrarLibrary UnrarLibrary::FromFolder(const std::string& folder) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += "unrar.dll";

    UnrarLibrary lib;
    DWORD error = 0;
    {
        QuietErrorMode quiet;
        // A full path (which the search flags require), so no other
        // unrar.dll is considered, and the DLL's own imports from the system
        // folder only: a library planted beside it must not be taken for one
        // of them.
        const std::string fullPath = FullPathName(path);
        lib.module_ = LoadLibraryExA(fullPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        // Loaders without the search flags reject them. There the imports
        // are found the standard way, which is safe because the DLL imports
        // only libraries that Windows always takes from the system folder
        // (the build's import check sees to that).
        if (!lib.module_ && GetLastError() == ERROR_INVALID_PARAMETER)
            lib.module_ = LoadLibraryExA(fullPath.c_str(), nullptr, 0);
        if (!lib.module_) error = GetLastError();
    }
    if (!lib.module_) {
        // The reason stands in parentheses, so it loses its full stop.
        std::string reason = Win32Error::SystemText(error);
        if (!reason.empty() && reason.back() == '.') reason.pop_back();
        throw Exception("Cannot load " + path + " (" + reason + ")");
    }

    UnrarApi& a = lib.api_;
    Resolve(lib.module_, "RAROpenArchive", path, a.OpenArchive);
    Resolve(lib.module_, "RARCloseArchive", path, a.CloseArchive);
    Resolve(lib.module_, "RARReadHeaderEx", path, a.ReadHeaderEx);
    Resolve(lib.module_, "RARProcessFile", path, a.ProcessFile);
    Resolve(lib.module_, "RARSetChangeVolProc", path, a.SetChangeVolProc);
    Resolve(lib.module_, "RARSetProcessDataProc", path, a.SetProcessDataProc);
    Resolve(lib.module_, "RARSetPassword", path, a.SetPassword);
    // Required like the rest: without it, a destination folder with a letter
    // outside ASCII would be unpacked somewhere else.
    Resolve(lib.module_, "RARProcessFileW", path, a.ProcessFileW);
    return lib;
}

UnrarLibrary::~UnrarLibrary() {
    if (module_) FreeLibrary(module_);
}

UnrarLibrary::UnrarLibrary(UnrarLibrary&& other) noexcept
    : api_(std::exchange(other.api_, UnrarApi{})), module_(std::exchange(other.module_, nullptr)) {}

UnrarLibrary& UnrarLibrary::operator=(UnrarLibrary&& other) noexcept {
    if (this != &other) {
        if (module_) FreeLibrary(module_);
        api_ = std::exchange(other.api_, UnrarApi{});
        module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
}

#else

UnrarLibrary UnrarLibrary::BesideProgram() {
    UnrarLibrary lib;
    lib.api_ = UnrarApi{&RAROpenArchive,      &RARCloseArchive,       &RARReadHeaderEx, &RARProcessFile,
                        &RARSetChangeVolProc, &RARSetProcessDataProc, &RARSetPassword};
    return lib;
}

UnrarLibrary::~UnrarLibrary() = default;

UnrarLibrary::UnrarLibrary(UnrarLibrary&& other) noexcept : api_(std::exchange(other.api_, UnrarApi{})) {}

UnrarLibrary& UnrarLibrary::operator=(UnrarLibrary&& other) noexcept {
    api_ = std::exchange(other.api_, UnrarApi{});
    return *this;
}

#endif
