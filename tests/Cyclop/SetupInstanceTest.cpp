// The real program: while one setup.exe runs, a second copy started in a
// folder that holds neither SETUP.DAT nor SETUP.INI must end at once with
// exit code 0 and show nothing. Had it read its configuration, it would have
// stopped at an error box instead. Once the first has ended, a new copy
// starts normally.
//
// The program's semaphore name is fixed, so every test that starts setup.exe
// must hold the display lock (GUI), which serialises them.
#include "MessageBoxWatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string BinDir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string MakeFolder(const std::string& leaf) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dir = std::string(temp) + "cyclop-setup." + std::to_string(GetCurrentProcessId()) + "." + leaf + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    for (const char* file : {"setup.exe", "unrar.dll"})
        EXPECT_TRUE(CopyFileA((BinDir() + file).c_str(), (dir + file).c_str(), FALSE)) << file;
    return dir;
}

void RemoveFolder(const std::string& dir) {
    for (const char* file : {"setup.exe", "unrar.dll", "SETUP.INI", "SETUP.DAT"})
        DeleteFileA((dir + file).c_str());
    RemoveDirectoryA(dir.c_str());
}

bool HasVisibleWindow(DWORD pid) { return FindVisibleWindow(pid) != nullptr; }

class Setup {
public:
    explicit Setup(const std::string& dir) {
        std::string cmd = "\"" + dir + "setup.exe\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_))
            CloseHandle(pi_.hThread);
        else
            ADD_FAILURE() << "cannot start setup.exe: " << GetLastError();
    }
    ~Setup() {
        if (!pi_.hProcess) return;
        Kill();
        CloseHandle(pi_.hProcess);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    bool WaitForWindow(DWORD ms) const {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            if (HasVisibleWindow(pi_.dwProcessId)) return true;
            if (WaitForSingleObject(pi_.hProcess, 50) == WAIT_OBJECT_0) return false;
        }
        return false;
    }

    // Waits up to `ms` for the end; notes any window of this process and any
    // "Critical Error" box seen meanwhile. Returns the exit code, or
    // STILL_ACTIVE.
    DWORD WaitForExit(DWORD ms, bool& sawWindow) const {
        DWORD start = GetTickCount();
        sawWindow = false;
        while (WaitForSingleObject(pi_.hProcess, 10) == WAIT_TIMEOUT && GetTickCount() - start < ms) {
            if (HasVisibleWindow(pi_.dwProcessId) || FindWindowA(nullptr, "Critical Error")) sawWindow = true;
        }
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }

    void Kill() const {
        TerminateProcess(pi_.hProcess, 99);
        WaitForSingleObject(pi_.hProcess, 10000);
    }

private:
    PROCESS_INFORMATION pi_{};
};

TEST(CyclopSetup, SecondCopyEndsBeforeReadingItsConfiguration) {
    std::string package = MakeFolder("package");
    std::ofstream(package + "SETUP.INI") << "[Setup]\r\nAppName=Guarded\r\nAppVersion=1.0\r\n"
                                            "FolderName=Guarded\r\nMainExe=guarded.exe\r\n";
    std::ofstream(package + "SETUP.DAT") << "A notice.\r\n";
    std::string bare = MakeFolder("bare");

    {
        Setup first(package);
        ASSERT_TRUE(first.WaitForWindow(30000));

        Setup second(bare);
        bool sawWindow = false;
        EXPECT_EQ(second.WaitForExit(10000, sawWindow), 0u);
        EXPECT_FALSE(sawWindow);
    }
    {
        Setup again(package);
        EXPECT_TRUE(again.WaitForWindow(30000));
    }
    RemoveFolder(package);
    RemoveFolder(bare);
}

}  // namespace
