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

// A scratch folder holding a copy of the program and its library; removed
// with what the test put in it.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string& leaf) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "cyclop-setup." + std::to_string(GetCurrentProcessId()) + "." + leaf + "\\";
        CreateDirectoryA(dir_.c_str(), nullptr);
        for (const char* file : {"setup.exe", "unrar.dll"})
            EXPECT_TRUE(CopyFileA((BinDir() + file).c_str(), (dir_ + file).c_str(), FALSE)) << file;
    }
    ~ProgramFolder() {
        for (const char* file : {"setup.exe", "unrar.dll", "SETUP.INI", "SETUP.DAT"})
            DeleteFileA((dir_ + file).c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& Path() const { return dir_; }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(dir_ + name, std::ios::binary) << content;
    }

private:
    std::string dir_;
};

bool HasVisibleWindow(DWORD pid) { return FindVisibleWindow(pid) != nullptr; }

class SetupProcess {
public:
    explicit SetupProcess(const std::string& dir) {
        std::string cmd = "\"" + dir + "setup.exe\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi_))
            CloseHandle(pi_.hThread);
        else
            ADD_FAILURE() << "cannot start setup.exe: " << GetLastError();
    }
    ~SetupProcess() {
        if (!pi_.hProcess) return;
        Kill();
        CloseHandle(pi_.hProcess);
    }
    SetupProcess(const SetupProcess&) = delete;
    SetupProcess& operator=(const SetupProcess&) = delete;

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
    ProgramFolder package("package");
    package.Write("SETUP.INI",
                  "[Setup]\r\nAppName=Guarded\r\nAppVersion=1.0\r\nFolderName=Guarded\r\nMainExe=guarded.exe\r\n");
    package.Write("SETUP.DAT", "A notice.\r\n");
    ProgramFolder bare("bare");

    {
        SetupProcess first(package.Path());
        ASSERT_TRUE(first.WaitForWindow(30000));

        SetupProcess second(bare.Path());
        bool sawWindow = false;
        EXPECT_EQ(second.WaitForExit(10000, sawWindow), 0u);
        EXPECT_FALSE(sawWindow);
    }
    SetupProcess again(package.Path());
    EXPECT_TRUE(again.WaitForWindow(30000));
}

}  // namespace
