// The guard inside one process: a semaphore name is system-wide, so a second
// guard loaded in the same process stands for a second instance. EndProgram
// is overridden to record the decision instead of ending the test.
#include "Cyclop.h"
#include "MessageBoxWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class RecordingCyclop : public TCyclop {
public:
    using TCyclop::TCyclop;
    int ended = 0;
    bool boxOpenAtEnd = false;

protected:
    void EndProgram() override {
        ++ended;
        boxOpenAtEnd = FindMessageBox(GetCurrentProcessId()).window != nullptr;
    }
};

// Names unique to this test process, so parallel test runs in the same
// Wine prefix cannot see each other's semaphores.
std::string UniqueName(const std::string& base) {
    return base + "." + std::to_string(GetCurrentProcessId());
}

bool SemaphoreExists(const std::string& name) {
    HANDLE h = OpenSemaphoreA(SYNCHRONIZE, FALSE, name.c_str());
    if (h) CloseHandle(h);
    return h != nullptr;
}

// A guard as a layout reader makes it: created, put in the loading state,
// its properties set, then Loaded.
RecordingCyclop* LoadGuard(TComponent& form, const std::string& componentName,
                           const std::string& semaphoreName, bool showMessage = false,
                           const std::string& text = "") {
    auto* guard = MakeComponent<RecordingCyclop>(&form);
    guard->BeginLoading();
    guard->Name = componentName;
    guard->SetSemaphoreName(semaphoreName);
    guard->SetShowMessage(showMessage);
    guard->SetMessageText(text);
    guard->Loaded();
    return guard;
}

TEST(Cyclop, FirstInstanceCreatesTheSemaphoreAndASecondOneEnds) {
    TComponent form(nullptr);
    std::string name = UniqueName("CyclopSame");
    ASSERT_FALSE(SemaphoreExists(name));

    auto* first = LoadGuard(form, "Cyclop1", name);
    EXPECT_EQ(first->ended, 0);
    EXPECT_FALSE(first->Loading());
    EXPECT_TRUE(SemaphoreExists(name));

    auto* second = LoadGuard(form, "Cyclop2", name);
    EXPECT_EQ(second->ended, 1);
    EXPECT_FALSE(second->boxOpenAtEnd);
}

TEST(Cyclop, EmptySemaphoreNameTakesTheComponentNameAndKeepsIt) {
    TComponent form(nullptr);
    std::string name = UniqueName("GuardByName");

    auto* first = LoadGuard(form, name, "");
    EXPECT_EQ(first->SemaphoreName(), name);
    EXPECT_EQ(first->ended, 0);
    EXPECT_TRUE(SemaphoreExists(name));

    auto* byName = LoadGuard(form, "Other", name);
    EXPECT_EQ(byName->ended, 1);
    auto* sameComponentName = LoadGuard(form, name, "");
    EXPECT_EQ(sameComponentName->ended, 1);
}

TEST(Cyclop, DifferentNamesDoNotBlockEachOther) {
    // Names are taken as they are: another case or a prefix makes another
    // semaphore.
    struct Case {
        const char* held;
        const char* tried;
    };
    const Case cases[] = {
        {"Alpha", "Beta"},
        {"Cyclop", "cyclop"},
        {"Cyclop", "Cyclop1"},
        {"Cyclop", "Cyclop "},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " / " + c.tried);
        TComponent form(nullptr);
        // Each case's semaphores outlive it, so each case gets its own names.
        std::string prefix = UniqueName("Case" + std::to_string(index++)) + ".";
        auto* held = LoadGuard(form, "A", prefix + c.held);
        auto* tried = LoadGuard(form, "B", prefix + c.tried);
        EXPECT_EQ(held->ended, 0);
        EXPECT_EQ(tried->ended, 0);
    }
}

TEST(Cyclop, ANameHeldByAnotherKindOfObjectIsNoRunningInstance) {
    // The semaphore cannot be created under a name a mutex holds; that says
    // nothing about another copy of the program, which must go on running.
    TComponent form(nullptr);
    std::string name = UniqueName("HeldByMutex");
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(mutex, nullptr);
    auto* guard = LoadGuard(form, "Cyclop1", name);
    EXPECT_EQ(guard->ended, 0);
    EXPECT_FALSE(SemaphoreExists(name));
    CloseHandle(mutex);
}

TEST(Cyclop, GuardCreatedInCodeChecksNothing) {
    TComponent form(nullptr);
    std::string held = UniqueName("HeldInCode");
    LoadGuard(form, "Cyclop1", held);

    std::string fresh = UniqueName("NeverCreated");
    for (const std::string& name : {held, fresh}) {
        auto* guard = MakeComponent<RecordingCyclop>(&form);
        guard->Name = "InCode";
        guard->SetSemaphoreName(name);
        guard->SetShowMessage(true);
        EXPECT_EQ(guard->ended, 0);
    }
    EXPECT_FALSE(SemaphoreExists(fresh));
}

// Watches this process for a message box on a second thread, records it and
// presses its OK button, while the guard's Loaded waits inside the box.
class BoxCloser {
public:
    BoxCloser()
        : thread_([this] {
              while (!stop_) {
                  ShownBox box = FindMessageBox(GetCurrentProcessId());
                  if (box.window) {
                      seen_ = box;
                      ++count_;
                      PressOk(box);
                      while (IsWindow(box.window) && !stop_) Sleep(10);
                  }
                  Sleep(10);
              }
          }) {}
    ~BoxCloser() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int Count() const { return count_; }
    const ShownBox& Seen() const { return seen_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    ShownBox seen_;
    std::thread thread_;
};

TEST(Cyclop, ShowMessageShowsTheTextBeforeEnding) {
    for (const std::string text : {"Setup is already running.", ""}) {
        SCOPED_TRACE("text '" + text + "'");
        TComponent form(nullptr);
        std::string name = UniqueName("Boxed" + std::to_string(text.size()));
        BoxCloser closer;

        auto* first = LoadGuard(form, "Cyclop1", name, true, text);
        auto* second = LoadGuard(form, "Cyclop2", name, true, text);
        closer.Stop();

        EXPECT_EQ(first->ended, 0);
        EXPECT_EQ(second->ended, 1);
        EXPECT_FALSE(second->boxOpenAtEnd);
        ASSERT_EQ(closer.Count(), 1);
        const ShownBox& box = closer.Seen();
        EXPECT_EQ(box.caption, "Information");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(box.icon, LoadIconA(nullptr, IDI_INFORMATION));
    }
}

TEST(Cyclop, SilentSecondInstanceShowsNoBox) {
    TComponent form(nullptr);
    std::string name = UniqueName("Silent");
    BoxCloser closer;
    LoadGuard(form, "Cyclop1", name, false, "not shown");
    auto* second = LoadGuard(form, "Cyclop2", name, false, "not shown");
    closer.Stop();
    EXPECT_EQ(second->ended, 1);
    EXPECT_EQ(closer.Count(), 0);
}

}  // namespace
