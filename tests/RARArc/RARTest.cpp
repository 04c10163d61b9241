// TRAR over the real UnRAR library, with archives made at test time (RAR 5 by
// rar, RAR 4 by tests/fixtures/make-rar-fixtures). Every test records the
// events as one line each, in order, and compares the whole trace.
#include "RAR.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Separator inside stored paths as the component reports them in events and as names to select are
// written.
const std::string kSep = "\\";
#else
const std::string kSep = "/";
#endif
// Fixture archives are read relative to the working directory.
const std::string kFixtures = "rararc-fixtures/";
const std::string kReadme = "Docs" + kSep + "Readme.txt";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file yields an empty string, which compares unequal
    // to a real payload.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh, empty folder below the build tree for one test's extraction.
std::string FreshDir(const std::string& name) {
    std::string dir = "rararc-out/" + name;
    // Removes what an earlier run left, so existence checks see only this run's extraction.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// --- the library, with every call recorded --------------------------------

struct Recording {
    // All state is static because the library calls plain function pointers without context, so
    // only one recording can be live at a time; Api resets it.
    static inline const UnrarApi* real = nullptr;
    static inline std::vector<std::string> calls;
    // The component's own volume callback, kept so SpyVol can forward to it.
    static inline CHANGEVOLPROC componentVolProc = nullptr;
    static inline std::vector<char*> volPointers;  // what the library passed
    static inline std::vector<int> volResults;     // what it got back

    static HANDLE PASCAL Open(RAROpenArchiveData* d) {
        calls.push_back("open");
        return real->OpenArchive(d);
    }
    static int PASCAL Close(HANDLE h) {
        calls.push_back("close");
        return real->CloseArchive(h);
    }
    static int PASCAL Read(HANDLE h, RARHeaderDataEx* d) {
        calls.push_back("read");
        return real->ReadHeaderEx(h, d);
    }
    static int PASCAL Process(HANDLE h, int op, char* dest, char* name) {
        // Each call is recorded with its operation and with whether a destination path and a
        // destination name were passed, for example "process 2 dest" for extraction into TargetDir
        // or "process 0 null" when neither is passed.
        calls.push_back("process " + std::to_string(op) + (dest ? " dest" : " null") + (name ? " name" : ""));
        return real->ProcessFile(h, op, dest, name);
    }
    static void PASCAL SetVol(HANDLE h, CHANGEVOLPROC proc) {
        calls.push_back("setvol");
        componentVolProc = proc;
        // The library receives SpyVol instead of the component's callback, so the pointer and the
        // answer can be compared on both sides.
        real->SetChangeVolProc(h, &SpyVol);
    }
    static int PASCAL SpyVol(char* name, int mode) {
        volPointers.push_back(name);
        // The component's callback sees the same char* the library passed, and its return value
        // goes back unchanged.
        int r = componentVolProc(name, mode);
        volResults.push_back(r);
        return r;
    }
    static void PASCAL SetData(HANDLE h, PROCESSDATAPROC proc) {
        calls.push_back("setdata");
        real->SetProcessDataProc(h, proc);
    }
    static void PASCAL Password(HANDLE h, char* pw) {
        calls.push_back(std::string("password ") + pw);
        real->SetPassword(h, pw);
    }

    static UnrarApi Api(const UnrarApi& library) {
        real = &library;
        calls.clear();
        volPointers.clear();
        volResults.clear();
        // The order must match UnrarApi's fields: open, close, read, process, setvol, setdata,
        // password.
        return UnrarApi{&Open, &Close, &Read, &Process, &SetVol, &SetData, &Password};
    }
};

// --- the component, with every event recorded -----------------------------

class RARTest : public ::testing::Test {
protected:
    // One library load serves every test in the suite; TearDownTestSuite deletes it.
    static void SetUpTestSuite() { library_ = new UnrarLibrary(UnrarLibrary::BesideProgram()); }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
    }

    void SetUp() override {
        // Rewraps the loaded library for each test, so the recorded calls start empty.
        api_ = Recording::Api(library_->Api());
        rar_ = MakeComponent<TRAR>(&owner_, api_);
        rar_->OnError = [this](TObject* s, int code) { Log(s, "error " + std::to_string(code)); };
        rar_->OnComment = [this](TObject* s, const TComment& c) {
            Log(s, "comment " + std::to_string(c.Size) + " " + std::string(c.Text));
        };
        rar_->OnListFile = [this](TObject* s, const RARHeaderData& h) {
            Log(s, "list " + EntryName(h));
            headers_.push_back(h);
        };
        rar_->OnExtracting = [this](TObject* s, const RARHeaderData& h) { Log(s, "extracting " + EntryName(h)); };
        rar_->OnExtract = [this](TObject* s, const RARHeaderData& h, bool ok) {
            Log(s, "extract " + EntryName(h) + (ok ? " ok" : " failed"));
        };
    }

    // Each event must come from this component; lines are appended in order so tests can compare
    // whole traces.
    void Log(TObject* sender, const std::string& line) {
        EXPECT_EQ(sender, rar_);
        trace_.push_back(line);
    }

    static inline UnrarLibrary* library_ = nullptr;
    UnrarApi api_;
    TComponent owner_{nullptr};
    TRAR* rar_ = nullptr;
    std::vector<std::string> trace_;
    // Headers are copied during listing for later checks of attributes and sizes.
    std::vector<RARHeaderData> headers_;
};

using Trace = std::vector<std::string>;

TEST(RARErrorText, GivesTheLibraryCodesTheirTexts) {
    const char* texts[] = {"End of archive",
                           "Not enough memory to initialize data structures",
                           "CRC error, data damaged",
                           "File is not valid RAR archive",
                           "Unknown comment format",
                           "File open error",
                           "File create error",
                           "File close error",
                           "Read error",
                           "Write error",
                           "Buffer is too small for comment",
                           "Unknown error",
                           "Password missing",
                           "Reference error, referenced file cannot be opened",
                           "Wrong password"};
    // Codes 10 to 24 index the table from 0: 12 is "CRC error, data damaged", 13 "File is not
    // valid RAR archive", 15 "File open error", 16 "File create error", 22 "Password missing" and
    // 24 "Wrong password".
    for (int code = 10; code <= 24; ++code) EXPECT_EQ(TRAR::ErrorText(code), texts[code - 10]);
    // Values on either side of that range, negatives included, fall back to "Unknown error".
    for (int code : {0, 9, 25, -1}) EXPECT_EQ(TRAR::ErrorText(code), "Unknown error") << code;
}

// A library that opens anything and then reads one entry before the header
// read that ends the walk returns a chosen code.
struct ScriptedEnd {
    static inline int endCode = ERAR_END_ARCHIVE;
    static inline int reads = 0;

    static HANDLE PASCAL Open(RAROpenArchiveData* d) {
        // Resetting the counter gives each operation one entry and then the end code; the
        // counter's address serves as a non-null handle.
        reads = 0;
        d->OpenResult = 0;
        d->CmtState = 0;
        d->CmtSize = 0;
        return reinterpret_cast<HANDLE>(&reads);
    }
    static int PASCAL Close(HANDLE) { return 0; }
    static int PASCAL Read(HANDLE, RARHeaderDataEx* d) {
        // The first read fills one.txt in both name fields, and every later read returns endCode.
        if (reads++ > 0) return endCode;
        std::strcpy(d->FileName, "one.txt");
        std::wcscpy(d->FileNameW, L"one.txt");
        return 0;
    }
    static int PASCAL Process(HANDLE, int, char*, char*) { return 0; }
    static void PASCAL SetVol(HANDLE, CHANGEVOLPROC) {}
    static void PASCAL SetData(HANDLE, PROCESSDATAPROC) {}
    static void PASCAL Password(HANDLE, char*) {}
};

TEST(RARWalkEnd, EveryEndButTheArchivesOwnIsReported) {
    UnrarApi api{&ScriptedEnd::Open, &ScriptedEnd::Close, &ScriptedEnd::Read, &ScriptedEnd::Process,
                 &ScriptedEnd::SetVol, &ScriptedEnd::SetData, &ScriptedEnd::Password};
    TComponent owner(nullptr);
    TRAR* rar = MakeComponent<TRAR>(&owner, api);
    std::vector<std::string> trace;
    rar->OnError = [&](TObject*, int code) { trace.push_back("error " + std::to_string(code)); };
    rar->OnListFile = [&](TObject*, const RARHeaderData& h) { trace.push_back("list " + EntryName(h)); };
    rar->OnExtract = [&](TObject*, const RARHeaderData& h, bool) { trace.push_back("extract " + EntryName(h)); };
    rar->ArchiveName = "scripted.rar";
    // ERAR_END_ARCHIVE is the normal end; every other code, including 99, which has no text of its
    // own, must reach OnError.
    for (int code : {ERAR_END_ARCHIVE, ERAR_BAD_DATA, ERAR_EREAD, ERAR_UNKNOWN, ERAR_MISSING_PASSWORD,
                     ERAR_BAD_PASSWORD, 99}) {
        ScriptedEnd::endCode = code;
        std::vector<std::string> expected{"list one.txt", "extract one.txt"};
        // Listing puts its error after the one list event and extraction after the extract event,
        // giving list, error, extract, error.
        if (code != ERAR_END_ARCHIVE) expected.insert(expected.begin() + 1, "error " + std::to_string(code));
        if (code != ERAR_END_ARCHIVE) expected.push_back("error " + std::to_string(code));
        trace.clear();
        rar->ListArchive();
        // The entries read before the early end still count as extracted.
        EXPECT_TRUE(rar->ExtractArchive()) << code;
        EXPECT_EQ(trace, expected) << code;
    }
}

TEST(RARFolderEntry, TrustsTheDirectoryAttributeOnlyFromDosAndWindows) {
    struct Case {
        unsigned flags, host, attr;
        bool folder;
    } cases[] = {
        {RHDF_DIRECTORY, 3, 0x41ed, true},  // Unix folder
        {0, 3, 0x81b4, false},              // Unix file, group-writable (0x10)
        {0, 3, 0x81a4, false},              // Unix file
        {RHDF_DIRECTORY, 2, 0x10, true},    // Windows folder
        {0, 2, 0x10, true},                 // old Windows folder, flag not set
        {0, 0, 0x10, true},                 // DOS folder
        {0, 2, 0x20, false},                // Windows file
        {RHDF_SOLID, 2, 0x20, false},       // solid is 0x10 in Flags, not a folder
    };
    for (const Case& c : cases) {
        // Zero-initialised, so only flags, host and attribute vary.
        RARHeaderData h{};
        h.Flags = c.flags;
        h.HostOS = c.host;
        h.FileAttr = c.attr;
        // In these cases attribute 0x10 marks a folder only for hosts 0 and 2; for host 3 only the
        // RHDF_DIRECTORY flag counts, and RHDF_SOLID, which shares 0x10 in Flags, never does.
        EXPECT_EQ(IsFolderEntry(h), c.folder) << c.flags << " " << c.host << " " << std::hex << c.attr;
    }
}

TEST(RAREntryName, EndsAtTheFirstZeroAndNeverReadsPastTheRecord) {
    RARHeaderData h{};
    EXPECT_EQ(EntryName(h), "");
    // Copies 17 bytes, including the embedded zero and the trailing "stale"; the name must end at
    // the first zero.
    std::memcpy(h.FileName, "Docs\\a.txt\0stale", 17);
    EXPECT_EQ(EntryName(h), "Docs\\a.txt");
    // Fills the whole field with no terminator, so the name must be exactly the field's length.
    std::memset(h.FileName, 'x', sizeof h.FileName);
    h.Flags = 0x41414141;  // the field after it must not leak in as "AAAA"
    EXPECT_EQ(EntryName(h), std::string(sizeof h.FileName, 'x'));

    RARHeaderDataEx x{};
    std::wcscpy(x.FileNameW, L"Docs\\a.txt");
    EXPECT_EQ(EntryNameW(x), L"Docs\\a.txt");
    // The same check for the wide name of the Ex header, measured in elements.
    std::wmemset(x.FileNameW, L'x', std::size(x.FileNameW));
    x.Flags = 0x41414141;
    EXPECT_EQ(EntryNameW(x), std::wstring(std::size(x.FileNameW), L'x'));
}

TEST(RARComponent, StartsEmptyAndCopiesAssignedListsIntoItsOwn) {
    TComponent owner(nullptr);
    TRAR* rar = MakeComponent<TRAR>(&owner);
    EXPECT_TRUE(rar->ArchiveName.empty());
    EXPECT_FALSE(rar->Stop);
    EXPECT_TRUE(rar->FilesToExtract()->Sorted());
    EXPECT_TRUE(rar->FilesToTest()->Sorted());

    TStringList* before = rar->FilesToExtract();
    TStringList names;
    // "Readme.txt" and "README.TXT" differ only in case, so the sorted list keeps just one, the
    // first added.
    for (const char* n : {"Readme.txt", "README.TXT", "a.exe"}) names.Add(n);
    rar->SetFilesToExtract(names);
    // Clearing the source afterwards shows the component kept its own copy of the names.
    names.Clear();
    // The list object itself stays the same; SetFilesToExtract replaced only its contents.
    ASSERT_EQ(before, rar->FilesToExtract());
    ASSERT_EQ(before->Count(), 2);
    EXPECT_EQ(before->Strings(0), "a.exe");
    EXPECT_EQ(before->Strings(1), "Readme.txt");
}

// --- the same archive in both formats -------------------------------------

class RARTreeTest : public RARTest, public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam names the fixture, tree5.rar or tree4.rar, which hold the same tree.
    std::string Archive() const { return kFixtures + GetParam(); }
    std::string Payload(const std::string& name) const { return ReadAll(kFixtures + "tree/" + name); }
};

TEST_P(RARTreeTest, ListsEveryEntryWithoutError) {
    rar_->ArchiveName = Archive();
    rar_->ListArchive();
    // The folder comes first, then the file inside it joined by kSep, then the top-level file.
    EXPECT_EQ(trace_, (Trace{"list Docs", "list " + kReadme, "list shared.txt"}));
    ASSERT_EQ(headers_.size(), 3u);
    EXPECT_TRUE(IsFolderEntry(headers_[0]));
    EXPECT_FALSE(IsFolderEntry(headers_[1]));
    EXPECT_FALSE(IsFolderEntry(headers_[2]));  // group-writable in the RAR 5 archive
    EXPECT_EQ(headers_[2].UnpSize, Payload("shared.txt").size());
    // Listing opens and closes the archive once.
    EXPECT_EQ(std::count(Recording::calls.begin(), Recording::calls.end(), "close"), 1);
}

TEST_P(RARTreeTest, ExtractsEveryEntryFoldersIncluded) {
    rar_->ArchiveName = Archive();
    rar_->TargetDir = FreshDir(std::string("all-") + GetParam());
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting Docs", "extract Docs ok", "extracting " + kReadme,
                             "extract " + kReadme + " ok", "extracting shared.txt", "extract shared.txt ok"}));
    // Three extraction calls with a destination, one per entry, the folder included.
    EXPECT_EQ(std::count(Recording::calls.begin(), Recording::calls.end(), "process 2 dest"), 3);
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/Docs/Readme.txt"), Payload("Docs/Readme.txt"));
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/shared.txt"), Payload("shared.txt"));
}

TEST_P(RARTreeTest, SelectsWholeNamesWithoutRegardToCase) {
    // A stored path matches only as a whole, regardless of case: "docs\README.TXT" selects
    // Docs\Readme.txt, while the bare file name selects nothing.
    struct Case {
        std::string name;
        Trace events;
        bool readmeExtracted;
    } cases[] = {
        {"docs" + kSep + "README.TXT", {"extracting " + kReadme, "extract " + kReadme + " ok"}, true},
        {"Readme.txt", {}, false},  // only the last part of the stored path
    };
    for (const Case& c : cases) {
        trace_.clear();
        rar_->ArchiveName = Archive();
        rar_->TargetDir = FreshDir(std::string("select-") + GetParam());
        rar_->FilesToExtract()->Clear();
        rar_->FilesToExtract()->Add(c.name);
        EXPECT_TRUE(rar_->ExtractArchive()) << c.name;
        EXPECT_EQ(trace_, c.events) << c.name;
        // shared.txt is selected in neither case.
        EXPECT_EQ(fs::exists(rar_->TargetDir + "/Docs/Readme.txt"), c.readmeExtracted) << c.name;
        EXPECT_FALSE(fs::exists(rar_->TargetDir + "/shared.txt")) << c.name;
    }
}

TEST_P(RARTreeTest, AFolderEntryIsMadeEvenWithoutItsFiles) {
    rar_->ArchiveName = Archive();
    rar_->TargetDir = FreshDir(std::string("folder-") + GetParam());
    // Selecting only the folder entry creates the folder but pulls in none of the files below it.
    rar_->FilesToExtract()->Add("Docs");
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting Docs", "extract Docs ok"}));
    EXPECT_TRUE(fs::is_directory(rar_->TargetDir + "/Docs"));
    EXPECT_FALSE(fs::exists(rar_->TargetDir + "/Docs/Readme.txt"));
}

TEST_P(RARTreeTest, GoesOnAfterAFileThatCannotBeCreated) {
    rar_->ArchiveName = Archive();
    rar_->TargetDir = FreshDir(std::string("create-") + GetParam());
    // A folder occupying Readme.txt's path makes creating that file fail.
    fs::create_directories(rar_->TargetDir + "/Docs/Readme.txt");  // the path is taken by a folder
    // One failed entry makes the whole extraction return false, yet the walk goes on and
    // shared.txt is still written.
    EXPECT_FALSE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting Docs", "extract Docs ok", "extracting " + kReadme,
                             "extract " + kReadme + " failed", "error 16", "extracting shared.txt",
                             "extract shared.txt ok"}));
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/shared.txt"), Payload("shared.txt"));
}

TEST_P(RARTreeTest, StopSetBeforehandEndsAtTheFirstEntry) {
    rar_->ArchiveName = Archive();
    rar_->TargetDir = FreshDir(std::string("stop-") + GetParam());
    // Setting Stop before the call ends the walk after the first header read; the component clears
    // Stop, so the next run is not stopped.
    rar_->Stop = true;
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_FALSE(rar_->Stop);
    EXPECT_EQ(trace_, Trace{});
    // Open, one header read, close: no entry is processed and no extraction event fires.
    EXPECT_EQ(Recording::calls, (Trace{"open", "read", "close"}));

    rar_->Stop = true;
    rar_->ListArchive();
    EXPECT_FALSE(rar_->Stop);
    // Unlike extraction, listing reports the first entry before honouring Stop.
    EXPECT_EQ(trace_, Trace{"list Docs"});
}

TEST_P(RARTreeTest, ProcessDataCountsEachSelectedEntryFromZero) {
    struct Block {
        std::string entry;
        int size, position;
    };
    std::vector<Block> blocks;
    std::string current;
    // Replaces the fixture's handler so each data block can be tied to its entry.
    rar_->OnExtracting = [&](TObject*, const RARHeaderData& h) { current = EntryName(h); };
    rar_->OnProcessData = [&](TObject* s, unsigned char* addr, int size, int position) {
        EXPECT_EQ(s, rar_);
        EXPECT_NE(addr, nullptr);
        blocks.push_back({current, size, position});
        return 1;
    };
    rar_->ArchiveName = Archive();
    rar_->TargetDir = FreshDir(std::string("data-") + GetParam());
    ASSERT_TRUE(rar_->ExtractArchive());

    std::map<std::string, int> total;
    for (const Block& b : blocks) {
        total[b.entry] += b.size;
        // position is the entry's byte count including this block, restarting at zero for each
        // entry.
        EXPECT_EQ(b.position, total[b.entry]) << b.entry;
    }
    EXPECT_EQ(total[kReadme], static_cast<int>(Payload("Docs/Readme.txt").size()));
    EXPECT_EQ(total["shared.txt"], static_cast<int>(Payload("shared.txt").size()));
    EXPECT_EQ(total.count("Docs"), 0u);  // a folder delivers no block
    // Extraction registers the data callback once.
    EXPECT_EQ(std::count(Recording::calls.begin(), Recording::calls.end(), "setdata"), 1);

    // Listing never registers it; extracting with it unbound does not either.
    Recording::calls.clear();
    rar_->ListArchive();
    rar_->OnProcessData = nullptr;
    rar_->ExtractArchive();
    // Neither listing nor an extraction without OnProcessData calls SetProcessDataProc.
    EXPECT_EQ(std::count(Recording::calls.begin(), Recording::calls.end(), "setdata"), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RARTreeTest, ::testing::Values("tree5.rar", "tree4.rar"));

class RARDamagedTest : public RARTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RARDamagedTest, ReportsTheBadEntryAndExtractsTheNext) {
    rar_->ArchiveName = kFixtures + GetParam();
    rar_->TargetDir = FreshDir(std::string("damaged-") + GetParam());
    // The damaged entry fails with error 12, and the next entry still extracts.
    EXPECT_FALSE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting first.txt", "extract first.txt failed", "error 12",
                             "extracting second.txt", "extract second.txt ok"}));
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/second.txt"), ReadAll(kFixtures + "damaged/second.txt"));
}

INSTANTIATE_TEST_SUITE_P(Formats, RARDamagedTest, ::testing::Values("damaged5.rar", "damaged4.rar"));

// A damaged header ends the walk with the library's 12: one error for it, in
// either operation, and an extraction whose entries so far all succeeded
// still reports success.
class RARBadHeaderTest : public RARTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RARBadHeaderTest, EndsTheWalkWithOneError) {
    rar_->ArchiveName = kFixtures + GetParam();
    rar_->ListArchive();
    // The walk ends after the first entry with error 12, and no further list events follow.
    EXPECT_EQ(trace_, (Trace{"list first.txt", "error 12"}));

    trace_.clear();
    rar_->TargetDir = FreshDir(GetParam());
    // Extraction returns true because first.txt itself succeeded; the header error is reported but
    // does not count as a failed entry.
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting first.txt", "extract first.txt ok", "error 12"}));
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/first.txt"), ReadAll(kFixtures + "badheader/first.txt"));
    // The archive is closed even when the walk ends on an error.
    EXPECT_EQ(Recording::calls.back(), "close");
}

INSTANTIATE_TEST_SUITE_P(Formats, RARBadHeaderTest, ::testing::Values("badheader5.rar", "badheader4.rar"));

// --- opening ---------------------------------------------------------------

TEST_F(RARTest, AnArchiveThatCannotBeOpenedGivesOneErrorAndNothingElse) {
    struct Case {
        const char* file;
        int code;
    } cases[] = {{"missing.rar", ERAR_EOPEN}, {"notrar.rar", ERAR_BAD_ARCHIVE}};
    for (const Case& c : cases) {
        rar_->ArchiveName = kFixtures + c.file;
        trace_.clear();
        rar_->ListArchive();
        // One error and no entries, for listing and extraction alike.
        EXPECT_EQ(trace_, Trace{"error " + std::to_string(c.code)}) << c.file;
        trace_.clear();
        EXPECT_FALSE(rar_->ExtractArchive()) << c.file;
        EXPECT_EQ(trace_, Trace{"error " + std::to_string(c.code)}) << c.file;
    }
}

TEST_F(RARTest, AnEmptyArchiveNameCallsNothingInTheLibrary) {
    rar_->OnError = nullptr;
    // With no handler bound, the failure shows only in the return value.
    EXPECT_FALSE(rar_->ExtractArchive());
    EXPECT_EQ(Recording::calls, Trace{});

    rar_->OnError = [this](TObject* s, int code) { Log(s, "error " + std::to_string(code)); };
    rar_->ListArchive();
    EXPECT_FALSE(rar_->ExtractArchive());
    // An empty ArchiveName reports 13 for each operation without calling the library.
    EXPECT_EQ(trace_, (Trace{"error 13", "error 13"}));
    EXPECT_EQ(Recording::calls, Trace{});
}

TEST_F(RARTest, AnEmptyTargetDirPassesNoDestination) {
    rar_->ArchiveName = kFixtures + "tree5.rar";
    rar_->FilesToExtract()->Add("nothing.txt");
    EXPECT_TRUE(rar_->ExtractArchive());
    // Operation 0 with no destination for each of the three entries, since nothing matches; the
    // fourth read ends the archive.
    EXPECT_EQ(Recording::calls, (Trace{"open", "read", "process 0 null", "read", "process 0 null", "read",
                                       "process 0 null", "read", "close"}));
}

TEST_F(RARTest, ReportsTheArchiveCommentBeforeTheFirstEntry) {
    // The library itself reports the comment size, so the expected event carries the library's own
    // count.
    unsigned int librarySize = 0;
    {
        std::string name = kFixtures + "comment5.rar";
        std::vector<char> buf(65536);
        RAROpenArchiveData open{};
        open.ArcName = &name[0];
        open.CmtBuf = buf.data();
        // One byte less than the buffer, leaving room for the terminator.
        open.CmtBufSize = 65535;
        HANDLE h = library_->Api().OpenArchive(&open);
        ASSERT_EQ(open.CmtState, 1u);
        librarySize = open.CmtSize;
        library_->Api().CloseArchive(h);
    }
    std::string comment = "comment " + std::to_string(librarySize) + " Setup archive comment\n";
    rar_->ArchiveName = kFixtures + "comment5.rar";
    rar_->ListArchive();
    // The comment comes first, followed by three list events.
    ASSERT_EQ(trace_.size(), 4u);
    EXPECT_EQ(trace_[0], comment);
    EXPECT_EQ(trace_[1], "list Docs");

    trace_.clear();
    rar_->TargetDir = FreshDir("comment");
    EXPECT_TRUE(rar_->ExtractArchive());
    // The comment, then two events for each of the three entries.
    ASSERT_EQ(trace_.size(), 7u);
    EXPECT_EQ(trace_[0], comment);
    EXPECT_EQ(trace_[1], "extracting Docs");
}

// --- passwords ---------------------------------------------------------------

TEST_F(RARTest, EncryptedEntriesAskTheHandlerForTheirPassword) {
    // Each case compares the events, the string the handler found on entry to each call, and the
    // recorded SetPassword calls.
    struct Case {
        const char* label;
        bool bound;
        std::string answer;
        Trace events;
        Trace passwords;  // what the handler found on entry, per call
        Trace setCalls;
        bool extracted;
    } cases[] = {
        {"unbound", false, "", {"extracting one.txt", "extract one.txt failed", "error 22"}, {}, {}, false},
        {"right", true, "secret",
         {"extracting one.txt", "extract one.txt ok", "extracting two.txt", "extract two.txt ok"},
         {"", "secret"}, {"password secret", "password secret"}, true},
        {"wrong", true, "wrong", {"extracting one.txt", "extract one.txt failed", "error 24"},
         {""}, {"password wrong"}, false},
        {"empty", true, "", {"extracting one.txt", "extract one.txt failed", "error 22"}, {""}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Trace seen;
        // Unbound, one.txt fails with 22 and the walk stops. With "secret" the handler runs for
        // each entry and finds the previous answer, "" then "secret". "wrong" stops with 24, and
        // an empty answer sets no password and fails as if unbound.
        if (c.bound)
            rar_->OnReqPassword = [&](TObject* s, const RARHeaderData& h, std::string& pw) {
                EXPECT_EQ(s, rar_);
                EXPECT_TRUE(h.Flags & RHDF_ENCRYPTED);
                seen.push_back(pw);
                // The answer goes back through the reference; as the "empty" case shows,
                // SetPassword is called only for a non-empty answer.
                pw = c.answer;
            };
        else
            rar_->OnReqPassword = nullptr;
        trace_.clear();
        Recording::calls.clear();
        rar_->ArchiveName = kFixtures + "enc5.rar";
        rar_->TargetDir = FreshDir(std::string("enc-") + c.label);
        EXPECT_EQ(rar_->ExtractArchive(), c.extracted);
        EXPECT_EQ(trace_, c.events);
        EXPECT_EQ(seen, c.passwords);
        Trace setCalls;
        for (const std::string& call : Recording::calls)
            if (call.rfind("password", 0) == 0) setCalls.push_back(call);
        EXPECT_EQ(setCalls, c.setCalls);
        if (c.extracted) {
            EXPECT_EQ(ReadAll(rar_->TargetDir + "/one.txt"), ReadAll(kFixtures + "enc/one.txt"));
            EXPECT_EQ(ReadAll(rar_->TargetDir + "/two.txt"), ReadAll(kFixtures + "enc/two.txt"));
        }
    }
}

// --- volumes -------------------------------------------------------------------

TEST_F(RARTest, VolumeChangesReachTheHandlerAndItsAnswerTheLibrary) {
    struct Call {
        char* pointer;
        std::string name;
        int mode;
    };
    std::vector<Call> calls;
    rar_->OnVolumeChange = [&](TObject* s, char* name, int mode) {
        EXPECT_EQ(s, rar_);
        calls.push_back({name, name, mode});
        // Any non-zero answer goes on; the spy checks that 7 reaches the library unchanged.
        return mode == RAR_VOL_NOTIFY ? 7 : 0;  // go on; give up asking
    };
    rar_->ArchiveName = kFixtures + "vol5.part1.rar";
    rar_->TargetDir = FreshDir("volumes");
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/big.bin"), ReadAll(kFixtures + "vol/big.bin"));
    // Two notifications, one each for part2 and part3.
    ASSERT_EQ(calls.size(), 2u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].mode, RAR_VOL_NOTIFY);
        EXPECT_NE(calls[i].name.find("vol5.part" + std::to_string(i + 2) + ".rar"), std::string::npos);
        // The handler got the very pointer the library passed.
        EXPECT_EQ(calls[i].pointer, Recording::volPointers[i]);
        EXPECT_EQ(Recording::volResults[i], 7);
    }

    // The next volume is missing: the library asks, the handler gives up.
    calls.clear();
    trace_.clear();
    rar_->ArchiveName = kFixtures + "volmissing/vol5.part1.rar";
    rar_->TargetDir = FreshDir("volmissing");
    EXPECT_FALSE(rar_->ExtractArchive());
    ASSERT_EQ(calls.size(), 1u);
    // With the next volume missing, the library asks once; the handler's 0 gives up, and the entry
    // fails with 15.
    EXPECT_EQ(calls[0].mode, RAR_VOL_ASK);
    EXPECT_NE(calls[0].name.find("vol5.part2.rar"), std::string::npos);
    EXPECT_EQ(trace_, (Trace{"extracting big.bin", "extract big.bin failed", "error 15"}));

    // Unbound: no callback for the library, which then fails on its own.
    trace_.clear();
    Recording::calls.clear();
    rar_->OnVolumeChange = nullptr;
    EXPECT_FALSE(rar_->ExtractArchive());
    // Without a handler the component never calls SetChangeVolProc, and the library fails the same
    // way on its own.
    EXPECT_EQ(std::count(Recording::calls.begin(), Recording::calls.end(), "setvol"), 0);
    EXPECT_EQ(trace_, (Trace{"extracting big.bin", "extract big.bin failed", "error 15"}));
}

// --- handlers that raise ----------------------------------------------------------

TEST_F(RARTest, AHandlerExceptionInsideTheLibraryLeavesTheOperationCleanly) {
    // Thrown from inside a library callback while Readme.txt is being written.
    rar_->OnProcessData = [](TObject*, unsigned char*, int, int) -> int { throw Exception("handler failed"); };
    rar_->ArchiveName = kFixtures + "tree5.rar";
    rar_->TargetDir = FreshDir("raise");
    EXPECT_THROW(rar_->ExtractArchive(), Exception);
    // Events stop inside the second entry; the extract event for Readme.txt never fires.
    EXPECT_EQ(trace_, (Trace{"extracting Docs", "extract Docs ok", "extracting " + kReadme}));
    // The archive is still closed before the exception leaves ExtractArchive.
    EXPECT_EQ(Recording::calls.back(), "close");

    // The next operation runs as usual.
    trace_.clear();
    rar_->OnProcessData = nullptr;
    rar_->TargetDir = FreshDir("raise-again");
    EXPECT_TRUE(rar_->ExtractArchive());
    // Six events: extracting and extract for each of the three entries.
    EXPECT_EQ(trace_.size(), 6u);
}

// --- names outside ASCII ----------------------------------------------------------

// The program's narrow form of a name: ANSI on Windows, the locale's
// encoding elsewhere.
std::string Narrow(const wchar_t* w) {
#ifdef _WIN32
    char buf[260];
    // With length -1 the count includes the terminator, hence n - 1; a result of 0 means failure
    // and gives an empty string.
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
    return std::string(buf, n > 0 ? n - 1 : 0);
#else
    char buf[260];
    size_t n = std::wcstombs(buf, w, sizeof buf);
    // wcstombs returns (size_t)-1 when a character has no form in the current locale.
    return n == static_cast<size_t>(-1) ? std::string() : std::string(buf, n);
#endif
}

class RARAccentTest : public RARTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
#ifndef _WIN32
        // A UTF-8 locale gives the narrow form of the accented letter; it is set before the base
        // SetUp.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
#endif
        RARTest::SetUp();
    }
    void TearDown() override {
#ifndef _WIN32
        // Restores the default C locale for the tests that follow.
        std::setlocale(LC_ALL, "C");
#endif
    }
};

TEST_P(RARAccentTest, NamesReachEventsAndLookupInTheProgramsCodePage) {
    const std::string name = Narrow(L"caf\u00e9.txt");
    // An empty name would mean the conversion failed, and the test would prove nothing.
    ASSERT_FALSE(name.empty());
    rar_->ArchiveName = kFixtures + GetParam();
    rar_->ListArchive();
    EXPECT_EQ(trace_, Trace{"list " + name});

    trace_.clear();
    rar_->TargetDir = FreshDir(std::string("accent-") + GetParam());
    // The lookup name is upper case, so case-insensitive matching must extend beyond ASCII.
    rar_->FilesToExtract()->Add(Narrow(L"CAF\u00c9.TXT"));
    EXPECT_TRUE(rar_->ExtractArchive());
    EXPECT_EQ(trace_, (Trace{"extracting " + name, "extract " + name + " ok"}));
    EXPECT_EQ(ReadAll(rar_->TargetDir + "/" + name), "accented\n");
}

#ifdef _WIN32
// RAR 4 archives made on Windows store such names in the OEM code page.
INSTANTIATE_TEST_SUITE_P(Formats, RARAccentTest, ::testing::Values("accent5.rar", "accent4.rar"));
#else
// Only the RAR 5 fixture runs here.
INSTANTIATE_TEST_SUITE_P(Formats, RARAccentTest, ::testing::Values("accent5.rar"));
#endif

}  // namespace

#ifdef _WIN32
// The program's paths are ANSI text. A destination holding a letter outside
// ASCII must receive the files itself, not a folder whose name the library
// read in another code page.
TEST(RARDestination, ExtractsIntoAFolderWithANonAsciiLetter) {
    UnrarLibrary library = UnrarLibrary::BesideProgram();
    TComponent owner(nullptr);
    TRAR* rar = MakeComponent<TRAR>(&owner, library.Api());
    const std::string dest = "rararc-out\\M\xFCller";  // "Müller" in the ANSI code page
    // Removes the same folder left by an earlier run, named through its UTF-8 form.
    fs::remove_all(fs::u8path("rararc-out/M\xC3\xBCller"));
    // The result is ignored because the folder may already exist.
    CreateDirectoryA("rararc-out", nullptr);
    ASSERT_TRUE(CreateDirectoryA(dest.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    rar->ArchiveName = kFixtures + "tree5.rar";
    rar->TargetDir = dest;
    EXPECT_TRUE(rar->ExtractArchive());
    // The files must land under the ANSI-named folder itself.
    EXPECT_NE(GetFileAttributesA((dest + "\\shared.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((dest + "\\Docs\\Readme.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}
#endif
