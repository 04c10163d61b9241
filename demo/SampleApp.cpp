// The demo package's application: one small window that says where it was
// installed, so a finished installation can be checked by starting it.
#include <windows.h>

#include <string>

namespace {

// The Close button carries IDOK, and IsDialogMessageA turns Escape into IDCANCEL, so both of them
// destroy the window.
LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        // Posting the quit message makes GetMessageA return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// This is the running program's folder, with its trailing backslash. With no backslash in the
// path, npos + 1 wraps to 0 and the result is empty.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = Proc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // System-colour brushes are given as the colour index plus one.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = "SampleNotesWindow";
    RegisterClassA(&cls);

    HWND window = CreateWindowA(cls.lpszClassName, "Sample Notes", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                CW_USEDEFAULT, CW_USEDEFAULT, 360, 150, nullptr, nullptr, instance, nullptr);
    const std::string text = "Sample Notes 1.0 is installed in\r\n" + ProgramFolder();
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND label = CreateWindowA("STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 12, 12, 330,
                               40, window, nullptr, instance, nullptr);
    HWND close = CreateWindowA("BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 260, 70,
                               75, 25, window, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(close, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(window, show);

    MSG msg;
    // The loop stops on WM_QUIT (0) and also on an error (-1).
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Lets Tab, Enter (the default Close button) and Escape work as they do in a dialog box.
        if (IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
