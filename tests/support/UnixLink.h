// A symbolic link as Wine shows one: a Unix link, which Wine reports as a
// reparse point when it leads to a folder, as Windows reports a junction. Wine's CreateSymbolicLinkW
// makes nothing, so the link is made by the system's ln, which Wine starts
// like any program; it is removed again by rm, which never follows it.
// Both run on their own: every wait is for the link to appear or go.
#pragma once

#include <windows.h>

#include <string>

class UnixLink {
public:
    // `link` must not exist; `target` may be any folder or file.
    // The link's Unix path is taken before it exists: Wine's answer for an
    // existing link is where it leads.
    UnixLink(std::wstring link, const std::wstring& target) : link_(std::move(link)), unixLink_(UnixPath(link_)) {
        const std::wstring to = UnixPath(target);
        if (unixLink_.empty() || to.empty()) return;
        // Wine shows a link to a folder as a reparse point, a link to a file
        // as the file.
        made_ = Run(L"Z:\\bin\\ln -s \"" + to + L"\" \"" + unixLink_ + L"\"", [this] { return Exists(); });
    }
    ~UnixLink() {
        if (made_) Run(L"Z:\\bin\\rm -f \"" + unixLink_ + L"\"", [this] { return !Exists(); });
    }
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    bool Made() const { return made_; }

private:
    bool Exists() const { return GetFileAttributesW(link_.c_str()) != INVALID_FILE_ATTRIBUTES; }

    static std::wstring UnixPath(const std::wstring& path) {
        using Convert = char*(CDECL*)(LPCWSTR);
        const auto convert = reinterpret_cast<Convert>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        char* unix = convert ? convert(path.c_str()) : nullptr;
        if (!unix) return {};
        std::wstring result(MultiByteToWideChar(CP_UTF8, 0, unix, -1, nullptr, 0), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, unix, -1, &result[0], static_cast<int>(result.size()));
        HeapFree(GetProcessHeap(), 0, unix);
        result.pop_back();
        return result;
    }

    template <class Done>
    static bool Run(std::wstring command, Done done) {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        for (int i = 0; i < 1000 && !done(); ++i) Sleep(10);
        return done();
    }

    std::wstring link_, unixLink_;
    bool made_ = false;
};
