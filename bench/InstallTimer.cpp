// Times the install phase of a running setup.exe from outside, for the
// benchmark, without adding work to the wizard: window texts and states are
// read from the window server, no message is sent to the wizard.
//   1. waits until the wizard (caption " Installation") shows the
//      destination page, where "<< Previous" is enabled, and prints "armed";
//   2. the caller then clicks Next; the run starts by disabling
//      "<< Previous", which marks the start;
//   3. the run ends with the Next button reading "Finished", set right after
//      the status "Installation completed!"; the milliseconds in between are
//      printed.
// Usage: InstallTimer [run timeout seconds, default 600]. Exit 0 with the
// time, 1 when the wizard is not armed or the run not started within 30
// seconds, or the run does not end in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring Text(HWND window) {
    wchar_t buffer[256] = {};
    InternalGetWindowText(window, buffer, 256);
    return buffer;
}

struct Search {
    const wchar_t* text;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    if (Text(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND Child(HWND parent, const wchar_t* text) {
    Search search{text, nullptr};
    EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * t.QuadPart / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
    double deadline = Now() + 30000.0;
    HWND form = nullptr, back = nullptr, next = nullptr;
    while (!(form && back && next && IsWindowEnabled(back))) {
        if (Now() > deadline) return 1;
        Sleep(20);
        form = FindWindowW(nullptr, L" Installation");
        if (form) {
            back = Child(form, L"<< Previous");
            next = Child(form, L"Next >>");
        }
    }
    std::printf("armed\n");
    std::fflush(stdout);

    while (IsWindowEnabled(back)) {
        if (Now() > deadline) return 1;
        Sleep(0);
    }
    const double start = Now();
    deadline = start + 1000.0 * (argc > 1 ? std::atof(argv[1]) : 600);
    while (Text(next) != L"Finished") {
        if (Now() > deadline) return 1;
        Sleep(1);
    }
    std::printf("%.1f\n", Now() - start);
    return 0;
}
