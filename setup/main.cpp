// The program entry: the library search narrowed to the system folder
// before anything can load a library, COM for the thread, the application, the wizard form
// from its stored layout, the message loop; at the end the settings are
// emptied and COM is released. The exit code tells how the installation
// ended (TInstallForm::ExitCode).
#include "InstallForm.h"
#include "Settings.h"
#include "win32/Application.h"
#include "win32/ComInit.h"
#include "win32/DllSearch.h"

#include <windows.h>

namespace {

void ClearSettings() {
    for (std::string* setting : {&WinDir, &SetupDir, &DestDir, &AppName, &AppVersion, &FolderName, &MainExe})
        setting->clear();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictDllSearchToSystemFolder();
    ComInit com;
    int exitCode = TInstallForm::ExitSuccess;
    {
        TApplication application;
        application.Initialize();
        const TInstallForm* form = application.CreateForm<TInstallForm>();
        application.Run();
        if (form) exitCode = form->ExitCode();
    }
    ClearSettings();
    return exitCode;
}
