// Stands in for the uninstaller, which is not built yet: the installer only
// copies it and registers its command line, so this program says what it
// was asked to do and removes nothing.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    const std::string text = std::string("The uninstaller is not built yet; nothing was removed.\r\n\r\n") +
                             "Arguments: " + commandLine;
    MessageBoxA(nullptr, text.c_str(), "Uninstall", MB_OK | MB_ICONINFORMATION);
    return 0;
}
