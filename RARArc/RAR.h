// TRAR: a non-visual component that lists a RAR archive and extracts its
// selected entries through the UnRAR library.
//
// The component keeps no catalogue: each operation is one pass from opening
// to closing the archive, and everything it learns reaches the owner through
// the events, which carry the library's records as read-only views. Library
// failures arrive in OnError as the library's result codes; the component
// raises nothing for them. It raises only when the library itself cannot be
// loaded (see UnrarLibrary).
//
// The library calls back with no context of the caller's, so its callbacks
// find their component through ActiveRAR, and at most one operation may run
// in the process at a time (none from inside another one's handler).
//
// Entry names (FileName of the events' records, and the FilesToExtract
// lookup) are in the program's ANSI code page: the library's own header
// hands them over in the OEM code page on Windows, so the component reads
// the wide name and converts it.
#pragma once

#include "Component.h"
#include "Event.h"
#include "StringList.h"
#include "UnrarLibrary.h"

#include <exception>
#include <memory>
#include <string>

#ifdef _WIN32
static_assert(sizeof(RARHeaderData) == 572, "the library's per-entry record of the 32-bit program");
#endif

// The comment buffer of one operation, for the archive comment and for entry
// comments alike. Size is the library's CmtSize; the library is told the
// buffer holds one byte less than Text, so there is always room for a zero.
struct TComment {
    unsigned int Size;
    char Text[65536];
};

using TChangeVolProcN = TEvent<int(TObject* Sender, char* ArcName, int Mode)>;
using TProcessDataProcN = TEvent<int(TObject* Sender, unsigned char* Addr, int BlockSize, int Position)>;
using TErrorProc = TEvent<void(TObject* Sender, int Error)>;
using TCommentProc = TEvent<void(TObject* Sender, const TComment& Comment)>;
using TListFileProc = TEvent<void(TObject* Sender, const RARHeaderData& ListedFile)>;
using TFileBeingExtracted = TEvent<void(TObject* Sender, const RARHeaderData& eFile)>;
using TFileExtracted = TEvent<void(TObject* Sender, const RARHeaderData& eFile, bool Result)>;
using TFileBeingTested = TEvent<void(TObject* Sender, const RARHeaderData& eFile)>;
using TFileTested = TEvent<void(TObject* Sender, const RARHeaderData& eFile, bool Result)>;
using TReqPassword = TEvent<void(TObject* Sender, const RARHeaderData& eFile, std::string& Password)>;

// True for a folder entry. The library marks folders in Flags
// (RHDF_DIRECTORY); archives made on DOS, OS/2 or Windows (HostOS 0 to 2)
// also mark them with the directory attribute 0x10. Archives made on Unix
// store the file mode in FileAttr instead, where 0x10 is group-write and says
// nothing about folders.
bool IsFolderEntry(const RARHeaderData& header);

// The entry's name as the record carries it: FileName up to its first zero
// byte, or all of it when a record fills it without one.
std::string EntryName(const RARHeaderData& header);
// The same for the UTF-16 name of the library's full record (FileNameW).
std::wstring EntryNameW(const RARHeaderDataEx& header);

class TRAR : public TComponent {
public:
    // Loads unrar.dll beside the program when the first operation needs it.
    explicit TRAR(TComponent* AOwner);
    // Runs over the given function table, which must outlive the component.
    TRAR(TComponent* AOwner, const UnrarApi& api);
    ~TRAR() override;

    std::string ArchiveName;
    std::string TargetDir;
    bool Stop = false;

    TProcessDataProcN OnProcessData;
    TChangeVolProcN OnVolumeChange;
    TErrorProc OnError;
    TCommentProc OnComment;
    TListFileProc OnListFile;
    TFileBeingExtracted OnExtracting;
    TFileExtracted OnExtract;
    TFileBeingTested OnTesting;
    TFileTested OnTested;
    TReqPassword OnReqPassword;

    // The component's own lists, which the owner may also fill in place.
    TStringList* FilesToExtract() const { return FFilesToExtract.get(); }
    TStringList* FilesToTest() const { return FFilesToTest.get(); }
    // Replace the contents of the component's list with a copy of the names;
    // references obtained earlier see the new names.
    void SetFilesToExtract(const TStringList& value) { FFilesToExtract->Assign(value); }
    void SetFilesToTest(const TStringList& value) { FFilesToTest->Assign(value); }

    // Reports every entry through OnListFile (and an archive or entry comment
    // through OnComment). An empty ArchiveName is refused with OnError 13.
    void ListArchive();
    // Extracts the selected entries (all when FilesToExtract is empty) into
    // TargetDir. True when the archive was opened and every entry handed to
    // the library succeeded.
    bool ExtractArchive();

    // The library's full record of the entry that the running operation
    // reported last, with what RARHeaderData lacks: the UTF-16 name, as the
    // library itself uses it, and the high halves of the sizes. Valid inside
    // the operation's per-entry events; null outside an operation.
    const RARHeaderDataEx* CurrentHeaderEx() const { return FCurrentEx; }

    // The text for a library result code; "Unknown error" for any other.
    static std::string ErrorText(int Code);

    // The callbacks given to the library, with its declared signatures.
    static int CALLBACK ChangeVolCallback(char* ArcName, int Mode);
    static int CALLBACK ProcessDataCallback(unsigned char* Addr, int Size);

private:
    class Operation;

    const UnrarApi& Library();
    // Raises what a handler raised inside a library callback, once the
    // library call has returned.
    void RethrowPending();
    // The header read that ended a walk returned `code`.
    void ReportEarlyEnd(int code);

    std::unique_ptr<TStringList> FFilesToExtract;
    std::unique_ptr<TStringList> FFilesToTest;
    int FBytesProcessed = 0;
    const RARHeaderDataEx* FCurrentEx = nullptr;

    const UnrarApi* api_ = nullptr;
    std::unique_ptr<UnrarLibrary> library_;
    // A handler's exception is never let through the library's frames (it
    // would skip the library's cleanup, and across the DLL boundary the
    // unwinders do not meet): the callback keeps it and tells the library to
    // stop.
    std::exception_ptr pending_;
};

// The component whose operation runs (or ran last); the callbacks' only way
// to their component.
extern TRAR* ActiveRAR;
