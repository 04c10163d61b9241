/*
 * Shows a folder picker built from a dialog template assembled in memory and run modally with
 * DialogBoxIndirectParamA. The FolderDialog object travels in the WM_INITDIALOG parameter and is
 * kept in DWLP_USER, so the static procedure can forward each message to Handle. listed_ holds the
 * folder whose entries fill the list box; navigation through the list and drive box calls List,
 * and Confirm resolves the typed text against listed_ into chosen_. Any exception thrown during
 * handling is stored, the dialog is closed, and Run rethrows it once DialogBoxIndirectParamA has
 * returned.
 */
#include "FolderDialog.h"

#include "win32/FileSystem.h"
#include "win32/FindHandle.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// Control ids that the dialog procedure looks up. IDC_LISTED is the static text that shows the
// listed folder.
enum : WORD {
    IDC_PATH = 100,
    IDC_LISTED = 101,
    IDC_FOLDERS = 102,
    IDC_DRIVES = 103,
};

const char kCaption[] = "Select Directory";
const char kParentItem[] = "..";

// Builds a DLGTEMPLATE in memory: the header, then one DLGITEMTEMPLATE per
// control, each aligned to a DWORD, texts in UTF-16 (our texts are ASCII).
class DialogTemplate {
public:
    // Header order: style, extended style, item count (its position is kept in countAt_ so Add can
    // raise it), x, y, cx, cy, menu, class, caption, then the point size and face name that
    // DS_SETFONT requires.
    DialogTemplate(const char* caption, short cx, short cy) {
        Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
        Dword(0);
        countAt_ = words_.size();
        words_.push_back(0);
        Rect(0, 0, cx, cy);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // standard dialog class
        Text(caption);
        words_.push_back(8);
        Text("MS Sans Serif");
    }

    void Add(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id, const char* text) {
        // Every item must start on a DWORD boundary; words_ holds 2-byte units, so an odd count is
        // padded with one zero word.
        if (words_.size() % 2) words_.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Rect(x, y, cx, cy);
        words_.push_back(id);
        // 0xFFFF followed by a number names a predefined system class by ordinal instead of by a
        // class-name string.
        words_.push_back(0xFFFF);
        words_.push_back(atom);
        Text(text);
        words_.push_back(0);  // no creation data
        // Raises the item count in the header, which starts at 0 in the constructor.
        ++words_[countAt_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Dword(DWORD d) {
        words_.push_back(LOWORD(d));
        words_.push_back(HIWORD(d));
    }
    void Rect(short x, short y, short cx, short cy) {
        for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
    }
    // Widening each byte to a WORD gives correct UTF-16 only for ASCII text.
    void Text(const char* s) {
        while (*s) words_.push_back(static_cast<unsigned char>(*s++));
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

// Ordinals of the predefined Button, Edit, Static, ListBox and ComboBox classes, as Add writes
// them after 0xFFFF.
enum : WORD { kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kListBox = 0x83, kComboBox = 0x85 };

std::string WindowText(HWND window) {
    // One extra character for the terminator; the string is then cut to the count actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Matches both "C:\" and "C:".
bool IsRoot(const std::string& path) {
    return (path.size() == 3 && path[1] == ':' && path[2] == '\\') ||
           (path.size() == 2 && path[1] == ':');
}

// "C:\" stays; every other folder loses its trailing backslash.
std::string WithoutBackslash(std::string path) {
    while (path.size() > 1 && path.back() == '\\' && !IsRoot(path)) path.pop_back();
    return path;
}

std::string FullPath(const std::string& path) {
    // When the call fails or needs more room than the buffer, the path is returned as given.
    char buffer[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    if (n == 0 || n >= sizeof buffer) return path;
    return WithoutBackslash(buffer);
}

bool IsAbsolute(const std::string& path) {
    // Absolute means either a drive letter ("C:...") or a UNC prefix ("\\server").
    return (path.size() >= 2 && path[1] == ':') || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

std::string Join(const std::string& folder, const std::string& name) {
    // Avoids a doubled backslash after a root such as "C:\"; an empty folder yields just the name.
    if (folder.empty() || folder.back() == '\\') return folder + name;
    return folder + '\\' + name;
}

// A typed path, made absolute against the listed folder.
std::string Resolve(const std::string& listed, const std::string& typed) {
    // A path that begins with a single backslash is rooted on the listed folder's drive: listed
    // "D:\work" with typed "\tmp" gives "D:\tmp". When the listed folder has no drive letter, the
    // current drive is used.
    if (IsAbsolute(typed)) return FullPath(typed);
    if (!typed.empty() && typed[0] == '\\') {
        if (listed.size() >= 2 && listed[1] == ':') return FullPath(listed.substr(0, 2) + typed);
        return FullPath(typed);
    }
    return FullPath(Join(listed, typed));
}

std::string Parent(const std::string& folder) {
    // A root returns itself, which callers treat as "no parent": Init stops climbing there and
    // List then shows no ".." entry. "C:\a\b" gives "C:\a", and "C:\a" gives "C:\".
    if (IsRoot(folder)) return folder;
    const std::size_t slash = folder.find_last_of('\\');
    if (slash == std::string::npos) return folder;
    return WithoutBackslash(folder.substr(0, slash + 1));
}

class FolderDialog {
public:
    explicit FolderDialog(std::string start) : start_(std::move(start)) {}

    bool Run(HWND owner) {
        // Sizes and positions are in dialog units.
        DialogTemplate t(kCaption, 212, 166);
        // Labels get id 0xFFFF because nothing looks them up; the "&" marks the mnemonic that
        // moves the focus to the next control.
        t.Add(kStatic, SS_LEFT, 7, 7, 198, 8, 0xFFFF, "&Folder name:");
        t.Add(kEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 17, 198, 12, IDC_PATH, "");
        t.Add(kStatic, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 7, 35, 198, 8, IDC_LISTED, "");
        t.Add(kListBox, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 45, 198, 78,
              IDC_FOLDERS, "");
        t.Add(kStatic, SS_LEFT, 7, 130, 30, 8, 0xFFFF, "Dri&ves:");
        t.Add(kComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 38, 128, 60, 80, IDC_DRIVES, "");
        t.Add(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 101, 145, 50, 14, IDOK, "OK");
        t.Add(kButton, BS_PUSHBUTTON | WS_TABSTOP, 155, 145, 50, 14, IDCANCEL, "Cancel");

        // `this` arrives as the WM_INITDIALOG parameter.
        const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, &Proc,
                                                       reinterpret_cast<LPARAM>(this));
        // Rethrown only now, after the dialog window is gone.
        if (error_) std::rethrow_exception(error_);
        return result == IDOK;
    }

    const std::string& Chosen() const { return chosen_; }

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // Messages that arrive before WM_INITDIALOG find DWLP_USER still zero and get the default
        // handling.
        if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<FolderDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!self) return FALSE;
        // Nothing may leave a dialog procedure by exception: keep it and
        // hand it to the caller once the dialog is gone.
        try {
            return self->Handle(dialog, message, wParam);
        } catch (...) {
            self->error_ = std::current_exception();
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
    }

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam) {
        switch (message) {
        case WM_INITDIALOG:
            dialog_ = dialog;
            Init();
            return TRUE;
        case WM_COMMAND:
            return Command(LOWORD(wParam), HIWORD(wParam));
        case WM_CLOSE:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }

    void Init() {
        // An absent start folder climbs to its nearest existing ancestor: "C:\a\missing\deeper"
        // lists "C:\a". If even the root is missing, for example a drive without a medium, the
        // current folder is listed instead.
        std::string listed = start_.empty() ? FullPath(".") : Resolve(FullPath("."), start_);
        while (!FolderExists(listed)) {
            const std::string up = Parent(listed);
            if (up == listed) {
                listed = FullPath(".");
                break;
            }
            listed = up;
        }
        FillDrives();
        List(listed);
        // A start path that was given goes into the path field as it stands, even if it does not
        // exist, so OK can confirm it unchanged.
        SetDlgItemTextA(dialog_, IDC_PATH, start_.empty() ? listed_.c_str() : start_.c_str());
        // Selects all the text so that typing replaces it.
        SendDlgItemMessageA(dialog_, IDC_PATH, EM_SETSEL, 0, -1);
        CenterOnOwner();
    }

    void CenterOnOwner() {
        RECT area;
        HWND owner = GetWindow(dialog_, GW_OWNER);
        // Falls back to the desktop work area when there is no owner, it is hidden, or its
        // rectangle cannot be read.
        if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &area))
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        RECT own;
        GetWindowRect(dialog_, &own);
        const int width = own.right - own.left, height = own.bottom - own.top;
        // Clamped at 0 so the dialog is never placed at a negative screen coordinate.
        SetWindowPos(dialog_, nullptr, std::max(0L, area.left + (area.right - area.left - width) / 2),
                     std::max(0L, area.top + (area.bottom - area.top - height) / 2), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void FillDrives() {
        char drives[512] = {};
        // The call fills the buffer with strings such as "C:\" and "D:\", each ending in a null,
        // plus a final null. If the buffer is too small it returns the size it needs, which the
        // check below rejects; the loop ends at the empty string.
        const DWORD n = GetLogicalDriveStringsA(sizeof drives - 1, drives);
        if (n == 0 || n >= sizeof drives) return;
        for (const char* d = drives; *d; d += std::strlen(d) + 1)
            SendDlgItemMessageA(dialog_, IDC_DRIVES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d));
    }

    // Shows `folder`'s parent entry and sub-folders, sorted without regard to case.
    void List(const std::string& folder) {
        listed_ = folder;
        SetDlgItemTextA(dialog_, IDC_LISTED, listed_.c_str());
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // A failed search leaves the handle empty, so an unreadable folder lists at most its ".."
        // entry.
        if (FindHandle search{FindFirstFileA(Join(listed_, "*").c_str(), &found)}) {
            do {
                // The system's own "." and ".." entries are skipped; the dialog's ".." is inserted
                // after sorting so that it stays first.
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(found.cFileName, ".") != 0 &&
                    std::strcmp(found.cFileName, "..") != 0)
                    names.push_back(found.cFileName);
            } while (FindNextFileA(search.Get(), &found));
        }
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
        if (Parent(listed_) != listed_) names.insert(names.begin(), kParentItem);

        HWND list = GetDlgItem(dialog_, IDC_FOLDERS);
        // Drawing is paused while the list is refilled, then the list is repainted once.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);

        // A network folder has no drive: then no entry is selected.
        if (listed_.size() >= 2 && listed_[1] == ':') {
            // CB_SELECTSTRING with -1 searches the whole list for an entry starting with "C:\".
            const std::string drive = listed_.substr(0, 2) + "\\";
            SendDlgItemMessageA(dialog_, IDC_DRIVES, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(drive.c_str()));
        } else {
            // -1 clears the selection.
            SendDlgItemMessageA(dialog_, IDC_DRIVES, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
    }

    // The folder a list entry stands for.
    std::string Entry(int index) {
        HWND list = GetDlgItem(dialog_, IDC_FOLDERS);
        // An invalid index yields the listed folder itself.
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
        if (length == LB_ERR) return listed_;
        std::string name(static_cast<std::size_t>(length) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&name[0]));
        name.resize(static_cast<std::size_t>(length));
        return name == kParentItem ? Parent(listed_) : Join(listed_, name);
    }

    INT_PTR Command(WORD id, WORD code) {
        switch (id) {
        case IDOK:
            Confirm();
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog_, IDCANCEL);
            return TRUE;
        case IDC_FOLDERS: {
            const int index = static_cast<int>(SendDlgItemMessageA(dialog_, IDC_FOLDERS, LB_GETCURSEL, 0, 0));
            if (index == LB_ERR) return TRUE;
            const std::string folder = Entry(index);
            // A double click enters the folder, or goes up for "..". Both a selection change and a
            // double click put that entry's full path into the path field.
            if (code == LBN_DBLCLK) List(folder);
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) SetDlgItemTextA(dialog_, IDC_PATH, folder.c_str());
            return TRUE;
        }
        case IDC_DRIVES:
            if (code == CBN_SELCHANGE) ChangeDrive();
            return TRUE;
        }
        return FALSE;
    }

    void ChangeDrive() {
        HWND combo = GetDlgItem(dialog_, IDC_DRIVES);
        const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        if (index == CB_ERR) return;
        char root[8] = {};
        // Entry texts of 8 characters or more do not fit root, so they are ignored.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof root)) return;
        SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(root));
        // The root of a drive without a medium does not report itself as a folder.
        if (!FolderExists(root)) {
            // A drive without a medium: stay where we are.
            MessageBeep(MB_ICONWARNING);
            // Listing the current folder again puts the drive box back on its drive, undoing the
            // user's choice.
            List(listed_);
            return;
        }
        List(root);
        SetDlgItemTextA(dialog_, IDC_PATH, root);
    }

    void Confirm() {
        HWND edit = GetDlgItem(dialog_, IDC_PATH);
        const std::string typed = WindowText(edit);
        if (typed.empty()) {
            MessageBeep(MB_ICONWARNING);
            SetFocus(edit);
            return;
        }
        // A relative path is resolved against the listed folder, not the process's current folder.
        const std::string folder = Resolve(listed_, typed);
        if (!FolderExists(folder)) {
            // The path exists but is not a folder, so it names a file.
            if (Exists(folder)) {
                MessageBoxA(dialog_, "The specified path names a file, not a directory.", kCaption,
                            MB_OK | MB_ICONERROR);
                SetFocus(edit);
                return;
            }
            if (MessageBoxA(dialog_, "The specified directory does not exist. Create it?", "Confirm",
                            MB_YESNO | MB_ICONQUESTION) != IDYES) {
                SetFocus(edit);
                return;
            }
        }
        // After a Yes above, this may be a folder that does not exist yet; it is returned without
        // being created.
        chosen_ = folder;
        EndDialog(dialog_, IDOK);
    }

    std::string start_;
    std::string listed_;
    std::string chosen_;
    HWND dialog_ = nullptr;
    std::exception_ptr error_;
};

}  // namespace

// `directory` is the start folder; it is overwritten only when Run reports OK.
bool SelectDirectory(HWND owner, std::string& directory) {
    FolderDialog dialog(directory);
    if (!dialog.Run(owner)) return false;
    directory = dialog.Chosen();
    return true;
}
