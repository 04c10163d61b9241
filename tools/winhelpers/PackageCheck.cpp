// packagecheck: reads a package folder the way setup.exe will, with the
// installer's own code, and says what the installation would do and what
// would go wrong. tools/package runs it under Wine before it publishes a
// package, and for --check. It is a build tool: packages never ship it.
//
//   packagecheck <package folder> [--no-archive]
//
// The folder is a Windows path. SETUP.INI is read with the installer's
// settings code, the proposed destination comes from the registry as the
// wizard fetches it, and SETUP.RAR is listed through unrar.dll beside this
// program by the installer's archive component; every entry is judged by
// the rules that decide its line in the uninstall log. --no-archive leaves
// SETUP.RAR alone (the packaging command asks about its settings before it
// spends time on packing).
//
// Prints one JSON object on stdout; texts are UTF-8, every byte outside
// printable ASCII written as \u00XX. Exit code 0 when the check ran (the
// verdict is in "problems"), 2 on bad usage, 1 when it could not run.
#include "Json.h"

#include "win32/CodePage.h"
#include "EntryName.h"
#include "win32/IniFile.h"
#include "RAR.h"
#include "Destination.h"
#include "Settings.h"
#include "SetupSection.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The longest path, without its terminating zero, that the installer's and
// the uninstaller's ANSI file calls take.
constexpr std::string::size_type kMaxPathLength = MAX_PATH - 1;

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::string::size_type>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::string AnsiToUtf8(const std::string& ansi) { return Utf8(AnsiToWide(ansi)); }

// Windows compares file names without regard to case.
std::string Folded(const std::string& ansi) {
    std::wstring wide = AnsiToWide(ansi);
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct Problem {
    std::string file;   // the package file at fault
    std::string entry;  // the archive entry at fault, as stored (UTF-8), or empty
    std::string text;   // UTF-8
};

struct Entry {
    std::string stored;  // the name the archive reports, '\' separated (UTF-8)
    bool folder = false;
    unsigned long long size = 0;
    std::string verdict;
    std::string logged;  // ANSI, when the entry gets a log line
};

// What the uninstall log will say about the entry the library reports as
// `stored`: the installer's verdict and the logged name. The rules of the
// Windows versions before 11 rename more names ("aux.txt" too); a package
// is for all of them.
void JudgeEntry(const std::wstring& stored, Entry& entry) {
    const EntryLogName logged = LoggedEntryName(stored, EntryNameRules{true}, WideToAnsiExact);
    switch (logged.verdict) {
    case EntryLogVerdict::Logged: entry.verdict = "Logged"; break;
    case EntryLogVerdict::Outside: entry.verdict = "Outside"; break;
    case EntryLogVerdict::NotInCodePage: entry.verdict = "NotInCodePage"; break;
    case EntryLogVerdict::TooLong: entry.verdict = "TooLong"; break;
    }
    entry.logged = logged.name;
}

class PackageCheck {
public:
    explicit PackageCheck(std::string folder) : folder_(std::move(folder)) { AddBackslash(folder_); }

    void ReadSettings() {
        const std::string iniPath = folder_ + "SETUP.INI";
        if (!FileExists(iniPath)) {
            Refuse("SETUP.INI", "is missing: the installer would stop with \"Could not read setup information !\"");
            return;
        }
        // The wizard's start-up rules, every one it would stop on, then the
        // stricter rules of a package.
        const TIniFile ini(iniPath);
        const SetupSection setup = ReadSetupSection(ini);
        appName_ = setup.AppName;
        appVersion_ = setup.AppVersion;
        folderName_ = setup.FolderName;
        mainExe_ = setup.MainExe;
        destination_ = setup.Destination;
        const int files = setup.ExtraFiles;
        for (const SetupSection::Finding& f : setup.Findings)
            if (f.rule == SetupSection::Rule::NoAppName) RefuseSetup(f);
        if (appName_.find('\\') != std::string::npos)
            Refuse("SETUP.INI", "AppName \"" + AnsiToUtf8(appName_) +
                                    "\" holds a backslash, which would split the name of its uninstall entry in "
                                    "the registry; leave the backslash out");
        if (folderName_.empty())
            Refuse("SETUP.INI", "has no FolderName in section [Setup]: the wizard would propose the Program Files "
                                "folder itself and name the shortcut \".lnk\"; give a folder name");
        for (const SetupSection::Finding& f : setup.Findings)
            if (f.rule != SetupSection::Rule::NoAppName) RefuseSetup(f);
        if (!folderName_.empty() && !setup.Has(SetupSection::Rule::FolderName)) {
            // The run takes the proposal only when it passes the check of a
            // typed destination.
            try {
                CheckDestination(destination_);
            } catch (const std::exception& e) {
                Refuse("SETUP.INI", "the proposed destination " + AnsiToUtf8(destination_) + " would be refused: " +
                                        AnsiToUtf8(e.what()) + " Change the FolderName");
            }
        }

        for (int k = 1; k <= files; ++k) {
            const std::string key = "file" + std::to_string(k);
            const std::string name = ini.ReadString("Uninstall", key, "");
            extraFiles_.push_back(name);
            if (!EntryStaysInside(AnsiToWide(name)))
                Refuse("SETUP.INI", key + " \"" + AnsiToUtf8(name) +
                                        "\" does not name a file inside the installation folder, so the "
                                        "installer would not log it; give a path relative to that folder");
        }
    }

    void ReadArchive() {
        const std::string archive = folder_ + "SETUP.RAR";
        if (!FileExists(archive)) {
            Refuse("SETUP.RAR", "is missing");
            return;
        }
        archiveRead_ = true;
        TRAR rar(nullptr);
        rar.ArchiveName = archive;
        rar.OnError = [this](TObject*, int code) {
            Refuse("SETUP.RAR", "cannot be read: " + AnsiToUtf8(TRAR::ErrorText(code)));
        };
        rar.OnListFile = [this, &rar](TObject*, const RARHeaderData& header) {
            // The library's own UTF-16 name decides, as in the installer's
            // listing; the record's ANSI name has a best fit for what the
            // code page lacks.
            const RARHeaderDataEx& full = *rar.CurrentHeaderEx();
            const std::wstring name = EntryNameW(full);
            Entry entry;
            entry.stored = Utf8(name);
            entry.folder = IsFolderEntry(header);
            entry.size = (static_cast<unsigned long long>(full.UnpSizeHigh) << 32) | full.UnpSize;
            JudgeEntry(name, entry);
            entries_.push_back(entry);
        };
        rar.ListArchive();
        JudgeEntries();
    }

    void Print() const {
        std::printf("{\"codepage\": %u,\n", GetACP());
        std::printf(" \"AppName\": %s, \"AppVersion\": %s, \"FolderName\": %s, \"MainExe\": %s,\n",
                    Json(AnsiToUtf8(appName_)).c_str(), Json(AnsiToUtf8(appVersion_)).c_str(),
                    Json(AnsiToUtf8(folderName_)).c_str(), Json(AnsiToUtf8(mainExe_)).c_str());
        std::printf(" \"extra\": [");
        for (std::size_t i = 0; i < extraFiles_.size(); ++i)
            std::printf("%s%s", i ? ", " : "", Json(AnsiToUtf8(extraFiles_[i])).c_str());
        std::printf("],\n \"destination\": %s,\n", Json(AnsiToUtf8(destination_)).c_str());
        std::printf(" \"archive\": %s,\n \"entries\": [", archiveRead_ ? "true" : "false");
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            std::printf("%s\n  {\"name\": %s, \"folder\": %s, \"size\": %llu, \"verdict\": \"%s\", \"logged\": %s}",
                        i ? "," : "", Json(e.stored).c_str(), e.folder ? "true" : "false", e.size,
                        e.verdict.c_str(), Json(AnsiToUtf8(e.logged)).c_str());
        }
        std::printf("],\n \"problems\": [");
        for (std::size_t i = 0; i < problems_.size(); ++i) {
            const Problem& p = problems_[i];
            std::printf("%s\n  {\"file\": %s, \"entry\": %s, \"message\": %s}", i ? "," : "", Json(p.file).c_str(),
                        Json(p.entry).c_str(), Json(p.text).c_str());
        }
        std::printf("]}\n");
    }

private:
    void Refuse(const std::string& file, const std::string& text, const std::string& entry = "") {
        problems_.push_back({file, entry, text});
    }

    // A rule of the wizard's start-up, said with what the user sees and what
    // to change.
    void RefuseSetup(const SetupSection::Finding& f) {
        const std::string stops = "the installer would stop with \"Could not read setup information !\"";
        switch (f.rule) {
        case SetupSection::Rule::NoAppName:
            Refuse("SETUP.INI", "has no AppName in section [Setup] (or it is empty): " + stops +
                                    "; give the application's name");
            break;
        case SetupSection::Rule::FolderName:
            Refuse("SETUP.INI", "FolderName \"" + AnsiToUtf8(folderName_) + "\": " + AnsiToUtf8(f.text) + "; " +
                                    stops + "; give one plain folder name");
            break;
        case SetupSection::Rule::ExtraFiles:
            Refuse("SETUP.INI", AnsiToUtf8(f.text) + "; " + stops + "; name fewer extra files");
            break;
        case SetupSection::Rule::ProgramFiles:
            Refuse("SETUP.INI", "the proposed destination cannot be built: " + AnsiToUtf8(f.text));
            break;
        }
    }

    void JudgeEntries() {
        std::string destination = destination_;
        AddBackslash(destination);
        std::map<std::string, std::string> seen;  // folded logged name -> stored name
        bool mainFound = mainExe_.empty();
        for (const Entry& e : entries_) {
            const std::string what = e.folder ? "folder" : "file";
            if (e.verdict == "NotInCodePage") {
                Refuse("SETUP.RAR", what + " name has letters that the ANSI code page (" + std::to_string(GetACP()) +
                                        ") cannot hold, so the uninstall log could not name it and the uninstaller "
                                        "would leave it behind; rename it with letters of that code page",
                       e.stored);
            } else if (e.verdict == "Outside") {
                Refuse("SETUP.RAR", what + " would not be written inside the installation folder; rename it", e.stored);
            } else if (e.verdict == "TooLong") {
                Refuse("SETUP.RAR", what + " name is longer than the 259 bytes the installer can log; shorten it",
                       e.stored);
            } else if (AnsiToUtf8(e.logged) != e.stored) {
                Refuse("SETUP.RAR", what + " would be installed as \"" + AnsiToUtf8(e.logged) + "\"; rename it",
                       e.stored);
            } else if (destination.size() + e.logged.size() > kMaxPathLength) {
                Refuse("SETUP.RAR",
                       what + " would be installed as " + AnsiToUtf8(destination + e.logged) + ", " +
                           std::to_string(destination.size() + e.logged.size()) + " characters, more than the " +
                           std::to_string(kMaxPathLength) +
                           " that Windows file calls take; shorten its path or the FolderName",
                       e.stored);
            }
            if (e.verdict != "Logged") continue;
            const auto [where, fresh] = seen.emplace(Folded(e.logged), e.stored);
            if (!fresh && !e.folder)
                Refuse("SETUP.RAR",
                       what + " and \"" + where->second +
                           "\" differ only in letter case: on Windows they are one file, and one would overwrite the "
                           "other; rename one of them",
                       e.stored);
            if (!e.folder && Folded(e.logged) == Folded(mainExe_)) mainFound = true;
        }
        // An empty archive is allowed (the packaging command says so); its
        // shortcut has nothing to lead to in any case.
        if (!mainFound && !entries_.empty())
            Refuse("SETUP.INI", "MainExe \"" + AnsiToUtf8(mainExe_) +
                                    "\" is not a file of SETUP.RAR, so the Start-menu shortcut would lead nowhere; "
                                    "name the program's path inside the package");
        if (mainExe_.empty())
            Refuse("SETUP.INI", "has no MainExe in section [Setup]: the Start-menu shortcut would open the "
                                "installation folder; name the program's path inside the package");
    }

    std::string folder_;
    std::string appName_, appVersion_, folderName_, mainExe_, destination_;
    std::vector<std::string> extraFiles_;
    bool archiveRead_ = false;
    std::vector<Entry> entries_;
    std::vector<Problem> problems_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool noArchive = argc == 3 && std::string(argv[2]) == "--no-archive";
    if (argc != 2 && !noArchive) {
        std::fprintf(stderr, "usage: packagecheck <package folder> [--no-archive]\n");
        return 2;
    }
    try {
        PackageCheck check(argv[1]);
        check.ReadSettings();
        if (!noArchive) check.ReadArchive();
        check.Print();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "packagecheck: %s\n", e.what());
        return 1;
    }
}
