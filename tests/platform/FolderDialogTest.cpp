// Drives the real dialog: the test thread opens it, a driver thread works
// its controls with messages, as a user's clicks and typing would, and
// reports what it saw. Every wait is bounded; on a timeout the driver
// cancels whatever is open so the test ends instead of hanging.
#include "win32/FolderDialog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The scratch folder has a fixed name under the temp folder, so SetUp first removes whatever tree
// a previous run left behind.
std::string Scratch() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "folder_dialog_test";
}

// Deletes depth first and ignores every failure.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path + "\\" + name);
            else DeleteFileA((path + "\\" + name).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A visible dialog of this process with the given caption, other than `except`.
HWND WaitFor(const char* caption, int ms = 10000, HWND except = nullptr) {
    // Polls every 20 ms; "#32770" is the window class of dialogs and message boxes. The time check
    // comes after a scan, so passing 0 for ms still makes one look without waiting.
    for (int waited = 0;; waited += 20) {
        HWND window = nullptr;
        while ((window = FindWindowExA(nullptr, window, "#32770", caption)))
            if (window != except && IsWindowVisible(window)) return window;
        if (waited >= ms) return nullptr;
        Sleep(20);
    }
}

// True as soon as the handle no longer names a window; false after ms milliseconds.
bool WaitGone(HWND window, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (!IsWindow(window)) return true;
        Sleep(20);
    }
    return false;
}

// Returns once the dialog's thread has handled everything sent or posted to
// it before: a positive sign to wait for before checking that something did
// not happen.
bool RoundTrip(HWND window) {
    // WM_NULL does nothing itself, but a sent message is handled only after the messages queued
    // before it; false on failure or after 10 seconds.
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
}

// Open and shown: EndDialog hides a dialog before it is destroyed.
bool Showing(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }

// The buffer is zeroed, so a failed call gives an empty string; text longer than the buffer is cut
// short.
std::string Text(HWND window) {
    char buffer[1024] = {};
    SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// The control of `dialog` showing `text`, such as a button caption.
HWND Control(HWND dialog, const char* text) {
    // Only direct children are searched, and the text must match exactly, mnemonic ampersand
    // included.
    HWND child = nullptr;
    while ((child = FindWindowExA(dialog, child, nullptr, nullptr)))
        if (Text(child) == text) return child;
    return nullptr;
}

HWND EditOf(HWND dialog) { return FindWindowExA(dialog, nullptr, "Edit", nullptr); }
HWND ListOf(HWND dialog) { return FindWindowExA(dialog, nullptr, "ListBox", nullptr); }

// Posted rather than sent, so the driver thread is not held while the button's handler runs a
// modal prompt.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Sent, so the text is in the edit control before any click that is posted after it.
void Type(HWND edit, const std::string& text) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char buffer[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
        items.push_back(buffer);
    }
    return items;
}

// Runs SelectDirectory on this thread while `drive` works the dialog on
// another. `log` collects what the driver saw, for the test to check.
struct Session {
    bool result = false;
    std::vector<std::string> log;
};

// The dialog runs modally on the calling thread while the driver thread finds it by caption, runs
// drive, and then waits 3 seconds for it to close. If it is still open, the driver logs that,
// answers No to any Confirm prompt and cancels the dialog, so SelectDirectory returns; the join
// completes before the session, which the driver filled by reference, is returned.
Session RunDialog(std::string& directory, const std::function<void(HWND, std::vector<std::string>&)>& drive) {
    Session session;
    std::thread driver([&] {
        HWND dialog = WaitFor("Select Directory");
        if (!dialog) {
            session.log.push_back("no dialog");
            return;
        }
        drive(dialog, session.log);
        if (!WaitGone(dialog, 3000)) {
            session.log.push_back("dialog left open");
            if (HWND box = WaitFor("Confirm", 0)) PostMessageA(box, WM_COMMAND, IDNO, 0);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // Returns only when the dialog closes.
    session.result = SelectDirectory(nullptr, directory);
    driver.join();
    return session;
}

class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = Scratch();
        RemoveTree(root_);
        CreateDirectoryA(root_.c_str(), nullptr);
        // beta is created before Alpha, so the list order checked later shows a sort that ignores
        // case rather than creation order.
        CreateDirectoryA((root_ + "\\beta").c_str(), nullptr);
        CreateDirectoryA((root_ + "\\Alpha").c_str(), nullptr);
        std::ofstream(root_ + "\\file.txt") << "not a folder";
    }
    void TearDown() override { RemoveTree(root_); }
    std::string root_;
};

TEST_F(FolderDialogTest, MissingFolderAsksAndNoKeepsTheDialogOpen) {
    const std::string missing = root_ + "\\new\\deeper";
    std::string directory = root_;
    const Session s = RunDialog(directory, [&](HWND dialog, std::vector<std::string>& log) {
        Type(EditOf(dialog), missing);
        Click(Control(dialog, "OK"));
        HWND box = WaitFor("Confirm");
        if (!box) return log.push_back("no prompt");
        // The prompt's message text is read from its control with id 0xFFFF.
        log.push_back(Text(GetDlgItem(box, 0xFFFF)));
        PostMessageA(box, WM_COMMAND, IDNO, 0);
        if (!WaitGone(box)) return log.push_back("prompt stayed");
        // Waits until the dialog has handled the No before checking whether it is still showing.
        RoundTrip(dialog);
        log.push_back(Showing(dialog) ? "open after No" : "closed after No");

        // The edit still holds the missing path; Yes to this second prompt closes the dialog, yet
        // the folder must not be created.
        Click(Control(dialog, "OK"));
        box = WaitFor("Confirm");
        if (!box) return log.push_back("no second prompt");
        PostMessageA(box, WM_COMMAND, IDYES, 0);
    });
    EXPECT_EQ(s.log, (std::vector<std::string>{"The specified directory does not exist. Create it?", "open after No"}));
    EXPECT_TRUE(s.result);
    EXPECT_EQ(directory, missing);
    EXPECT_FALSE(Exists(root_ + "\\new")) << "the dialog must not create the folder";
}

TEST_F(FolderDialogTest, CancelLeavesTheTextAlone) {
    std::string directory = root_ + "\\beta";
    const Session s = RunDialog(directory, [&](HWND dialog, std::vector<std::string>& log) {
        Type(EditOf(dialog), root_ + "\\Alpha");
        Click(Control(dialog, "Cancel"));
    });
    EXPECT_EQ(s.log, std::vector<std::string>{});
    EXPECT_FALSE(s.result);
    EXPECT_EQ(directory, root_ + "\\beta");
}

TEST_F(FolderDialogTest, ListNavigatesAndExistingFolderClosesWithoutPrompt) {
    std::string directory = root_ + "\\";
    const Session s = RunDialog(directory, [&](HWND dialog, std::vector<std::string>& log) {
        // Both captions are checked, because Control needs an exact match.
        if (Control(dialog, "Help") || Control(dialog, "&Help")) log.push_back("has Help");
        HWND list = ListOf(dialog);
        const std::vector<std::string> items = ListItems(list);
        std::string shown;
        for (const std::string& item : items) shown += item + "|";
        if (shown != "..|Alpha|beta|") log.push_back("items: " + shown);
        // Double-click "beta": its (empty) folder is listed and proposed.
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
        log.push_back(Text(EditOf(dialog)));
        // beta is empty, so only the ".." entry should remain in the list.
        if (ListItems(list) != std::vector<std::string>{".."}) log.push_back("beta not listed");
        // A relative name is taken inside the listed folder.
        Type(EditOf(dialog), "..\\Alpha");
        Click(Control(dialog, "OK"));
        // If the dialog stays open, checking for a prompt tells an unwanted question apart from a
        // click that did nothing.
        if (!WaitGone(dialog)) log.push_back(WaitFor("Confirm", 0) ? "prompt for an existing folder" : "still open");
    });
    EXPECT_EQ(s.log, std::vector<std::string>{root_ + "\\beta"});
    EXPECT_TRUE(s.result);
    EXPECT_EQ(directory, root_ + "\\Alpha");
}

TEST_F(FolderDialogTest, StartsAtNearestExistingFolderAndRefusesAFile) {
    std::string directory = root_ + "\\missing";
    const Session s = RunDialog(directory, [&](HWND dialog, std::vector<std::string>& log) {
        // The edit keeps the missing path as given, while the list shows root_, the nearest folder
        // that exists, with its three entries.
        log.push_back(Text(EditOf(dialog)));
        if (ListItems(ListOf(dialog)).size() != 3) log.push_back("root folder not listed");
        Type(EditOf(dialog), root_ + "\\file.txt");
        Click(Control(dialog, "OK"));
        // The refusal box has the same caption as the dialog, so the dialog itself is excluded
        // from the search.
        HWND box = WaitFor("Select Directory", 10000, dialog);
        if (!box) return log.push_back("no refusal");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        WaitGone(box);
        // Waits until the dialog has handled the dismissed refusal before checking whether it is
        // still showing.
        RoundTrip(dialog);
        log.push_back(Showing(dialog) ? "open" : "closed");
        Click(Control(dialog, "Cancel"));
    });
    EXPECT_EQ(s.log, (std::vector<std::string>{root_ + "\\missing", "open"}));
    EXPECT_FALSE(s.result);
}

}  // namespace
