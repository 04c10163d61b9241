// The UnRAR library's functions as one table, so the archive component runs
// the same code over every way of getting them.
//
// On Windows the table comes from unrar.dll in the program's own folder,
// loaded by its full path: a DLL of that name elsewhere on the search path
// (the current folder, PATH) is never picked up, and the DLL's own imports
// come from the system folder only. Natively the table points at the linked
// libunrar.
#pragma once

#ifdef _WIN32
#include <windows.h>
#elif !defined(_UNIX)
#define _UNIX
#endif
#include <unrar/dll.hpp>

#include <string>

struct UnrarApi {
    decltype(&RAROpenArchive) OpenArchive = nullptr;
    decltype(&RARCloseArchive) CloseArchive = nullptr;
    decltype(&RARReadHeaderEx) ReadHeaderEx = nullptr;
    decltype(&RARProcessFile) ProcessFile = nullptr;
    decltype(&RARSetChangeVolProc) SetChangeVolProc = nullptr;
    decltype(&RARSetProcessDataProc) SetProcessDataProc = nullptr;
    decltype(&RARSetPassword) SetPassword = nullptr;
#ifdef _WIN32
    // Destination folders go to the library as wide text (see TRAR's
    // extraction). The loader requires it of unrar.dll; a table that a test
    // builds may leave it null, and then TRAR passes the narrow text.
    decltype(&RARProcessFileW) ProcessFileW = nullptr;
#endif
};

class UnrarLibrary {
public:
    // The library the program ships with. Throws Exception, with a text that
    // names unrar.dll and the folder, when it is missing, cannot be loaded or
    // lacks one of the functions; the system shows no box of its own.
    static UnrarLibrary BesideProgram();
#ifdef _WIN32
    // `folder` + "unrar.dll", with or without a trailing backslash.
    static UnrarLibrary FromFolder(const std::string& folder);
#endif

    UnrarLibrary(UnrarLibrary&& other) noexcept;
    UnrarLibrary& operator=(UnrarLibrary&& other) noexcept;
    UnrarLibrary(const UnrarLibrary&) = delete;
    UnrarLibrary& operator=(const UnrarLibrary&) = delete;
    ~UnrarLibrary();

    // Valid while this object lives.
    const UnrarApi& Api() const { return api_; }

private:
    UnrarLibrary() = default;

    UnrarApi api_;
#ifdef _WIN32
    HMODULE module_ = nullptr;
#endif
};
