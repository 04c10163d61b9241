// Instances as separate processes in one Wine prefix: the probe program
// carries a guard and shows whether it got past it by writing a marker file.
#include "MessageBoxWatch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>

namespace {

constexpr DWORD kWorkDone = 3;  // the probe's exit code after a normal run

std::string BinDir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string TempDir() {
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    return path;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

std::string Quote(const std::string& arg) { return "\"" + arg + "\""; }

// One started probe. Its files live in the temp folder under a name unique
// to this test process and probe; the destructor ends a probe still running.
class Probe {
public:
    Probe(const std::string& semaphore, bool showMessage = false, const std::string& text = "") {
        static int counter = 0;
        std::string base = TempDir() + "cyclop-probe." + std::to_string(GetCurrentProcessId()) + "." +
                           std::to_string(++counter);
        marker_ = base + ".ready";
        stop_ = base + ".stop";
        DeleteFileA(marker_.c_str());
        DeleteFileA(stop_.c_str());
        std::string cmd = Quote(BinDir() + "cyclop_probe.exe") + " " + Quote(semaphore) + " " +
                          (showMessage ? "1" : "0") + " " + Quote(text) + " " + Quote(marker_) + " " +
                          Quote(stop_);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            ADD_FAILURE() << "cannot start the probe: " << GetLastError();
        else
            CloseHandle(pi_.hThread);
    }
    ~Probe() {
        if (pi_.hProcess) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
            WaitForSingleObject(pi_.hProcess, 5000);
            CloseHandle(pi_.hProcess);
        }
        DeleteFileA(marker_.c_str());
        DeleteFileA(stop_.c_str());
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    DWORD Pid() const { return pi_.dwProcessId; }

    // True once the probe got past its guard, false if it ended or `ms` passed first.
    bool WaitUntilWorking(DWORD ms) const {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            if (Exists(marker_)) return true;
            if (WaitForSingleObject(pi_.hProcess, 20) == WAIT_OBJECT_0) return Exists(marker_);
        }
        return false;
    }
    bool DidWork() const { return Exists(marker_); }

    // The exit code, or STILL_ACTIVE if it has not ended within `ms`.
    DWORD WaitForExit(DWORD ms) const {
        WaitForSingleObject(pi_.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }
    void Stop() const { Touch(stop_); }
    void Kill() const { TerminateProcess(pi_.hProcess, 99); }

private:
    PROCESS_INFORMATION pi_{};
    std::string marker_, stop_;
};

std::string UniqueName(const std::string& base) {
    return base + "." + std::to_string(GetCurrentProcessId());
}

TEST(CyclopProcesses, SecondInstanceEndsAtOnceWithCodeZeroWithoutDoingItsWork) {
    std::string name = UniqueName("ProcSame");
    Probe first(name);
    ASSERT_TRUE(first.WaitUntilWorking(20000));

    Probe second(name);
    EXPECT_EQ(second.WaitForExit(10000), 0u);
    EXPECT_FALSE(second.DidWork());

    EXPECT_EQ(first.WaitForExit(0), STILL_ACTIVE);
    first.Stop();
    EXPECT_EQ(first.WaitForExit(10000), kWorkDone);
}

TEST(CyclopProcesses, NewStartRunsOnceTheFirstHasEnded) {
    // The semaphore goes away with its holder, whether it ends normally or not.
    const std::pair<const char*, void (Probe::*)() const> endings[] = {
        {"stopped", &Probe::Stop},
        {"killed", &Probe::Kill},
    };
    for (const auto& [how, end] : endings) {
        SCOPED_TRACE(how);
        std::string name = UniqueName(std::string("ProcAfter.") + how);
        {
            Probe first(name);
            ASSERT_TRUE(first.WaitUntilWorking(20000));
            (first.*end)();
            EXPECT_NE(first.WaitForExit(10000), STILL_ACTIVE);
        }
        Probe next(name);
        EXPECT_TRUE(next.WaitUntilWorking(20000));
        next.Stop();
        EXPECT_EQ(next.WaitForExit(10000), kWorkDone);
    }
}

TEST(CyclopProcesses, DifferentNamesRunSideBySide) {
    Probe a(UniqueName("ProcA"));
    Probe b(UniqueName("ProcB"));
    EXPECT_TRUE(a.WaitUntilWorking(20000));
    EXPECT_TRUE(b.WaitUntilWorking(20000));
}

TEST(CyclopProcesses, MessageIsShownAndClosedBeforeTheSecondInstanceEnds) {
    std::string name = UniqueName("ProcBox");
    Probe first(name, true, "first");
    ASSERT_TRUE(first.WaitUntilWorking(20000));

    Probe second(name, true, "Another copy is running.");
    ShownBox box = WaitForMessageBox(second.Pid(), 20000);
    ASSERT_TRUE(box.window != nullptr);
    EXPECT_EQ(box.caption, "Information");
    EXPECT_EQ(box.text, "Another copy is running.");
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    // The box waits for the user: the process is still there.
    EXPECT_EQ(second.WaitForExit(300), STILL_ACTIVE);

    PressOk(box);
    EXPECT_EQ(second.WaitForExit(10000), 0u);
    EXPECT_FALSE(second.DidWork());
}

}  // namespace
