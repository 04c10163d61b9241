#include "RAR.h"

#ifdef _WIN32
#include "win32/CodePage.h"
#endif

#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::is_same_v<decltype(&TRAR::ChangeVolCallback), CHANGEVOLPROC>,
              "the change-volume callback must have the library's declared form");
static_assert(std::is_same_v<decltype(&TRAR::ProcessDataCallback), PROCESSDATAPROC>,
              "the process-data callback must have the library's declared form");

TRAR* ActiveRAR = nullptr;

namespace {

// Told to the library as the size of the comment buffer: one byte less than
// the buffer, so a comment that fills it still ends with a zero.
constexpr unsigned int kCommentBufSize = sizeof(TComment::Text) - 1;
constexpr size_t kNameSize = sizeof(RARHeaderData::FileName);

constexpr unsigned int kHostMsDos = 0, kHostWin32 = 2;
constexpr unsigned int kDirectoryAttribute = 0x10;

// Copies at most `size` - 1 characters of a possibly unterminated text and
// ends it with a zero, as the library's own short header does.
void CopyName(char* dest, size_t size, const char* src, size_t srcSize) {
    size_t n = strnlen(src, srcSize);
    if (n > size - 1) n = size - 1;
    std::memcpy(dest, src, n);
    dest[n] = '\0';
}

// A text for the library, which takes it as char*.
std::vector<char> CText(const std::string& s) { return std::vector<char>(s.c_str(), s.c_str() + s.size() + 1); }

}  // namespace

bool IsFolderEntry(const RARHeaderData& header) {
    if (header.Flags & RHDF_DIRECTORY) return true;
    return header.HostOS >= kHostMsDos && header.HostOS <= kHostWin32 && (header.FileAttr & kDirectoryAttribute);
}

std::string EntryName(const RARHeaderData& header) {
    return std::string(header.FileName, strnlen(header.FileName, kNameSize));
}

std::wstring EntryNameW(const RARHeaderDataEx& header) {
    return std::wstring(header.FileNameW, wcsnlen(header.FileNameW, std::size(header.FileNameW)));
}

// What one operation owns for its duration: the open archive, the comment
// buffer and the header record. The archive is closed on every way out.
class TRAR::Operation {
public:
    Operation(TRAR& owner, const UnrarApi& api, unsigned int mode)
        : owner_(owner), api_(api), comment_(std::make_unique<TComment>()),
          ex_(std::make_unique<RARHeaderDataEx>()), name_(CText(owner.ArchiveName)) {
        comment_->Size = 0;
        std::memset(comment_->Text, 0, sizeof comment_->Text);
        std::memset(&header_, 0, sizeof header_);
        RAROpenArchiveData open{};
        open.ArcName = name_.data();
        open.OpenMode = mode;
        open.CmtBuf = comment_->Text;
        open.CmtBufSize = kCommentBufSize;
        owner_.FCurrentEx = ex_.get();
        handle_ = api_.OpenArchive(&open);
        comment_->Size = open.CmtSize;
        openResult_ = static_cast<int>(open.OpenResult);
        cmtState_ = open.CmtState;
    }
    ~Operation() {
        Close();
        owner_.FCurrentEx = nullptr;
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    int OpenResult() const { return openResult_; }
    bool HasArchiveComment() const { return cmtState_ == 1; }
    HANDLE Handle() const { return handle_; }
    TComment& Comment() { return *comment_; }
    const RARHeaderData& Header() const { return header_; }

    void Close() {
        if (handle_) api_.CloseArchive(handle_);
        handle_ = nullptr;
    }

    // Before the first header read: entry comments go to the same buffer.
    void AnnounceCommentBuffer() {
        header_.CmtBuf = comment_->Text;
        header_.CmtBufSize = kCommentBufSize;
    }

    // Reads the next header into the record the events carry.
    int ReadHeader() {
        std::memset(ex_.get(), 0, sizeof *ex_);
        ex_->CmtBuf = header_.CmtBuf;
        ex_->CmtBufSize = header_.CmtBufSize;
        int rc = api_.ReadHeaderEx(handle_, ex_.get());
        owner_.RethrowPending();
        if (rc != 0) return rc;
        const RARHeaderDataEx& x = *ex_;
        CopyName(header_.ArcName, sizeof header_.ArcName, x.ArcName, sizeof x.ArcName);
#ifdef _WIN32
        // The library's narrow name is in the OEM code page here; the
        // program's texts are ANSI. A letter outside the ANSI code page
        // arrives as the system's best fit or default character.
        const std::string ansi = WideToAnsi(EntryNameW(x));
        CopyName(header_.FileName, kNameSize, ansi.data(), ansi.size());
#else
        CopyName(header_.FileName, kNameSize, x.FileName, sizeof x.FileName);
#endif
        header_.Flags = x.Flags;
        header_.PackSize = x.PackSize;
        header_.UnpSize = x.UnpSize;
        header_.HostOS = x.HostOS;
        header_.FileCRC = x.FileCRC;
        header_.FileTime = x.FileTime;
        header_.UnpVer = x.UnpVer;
        header_.Method = x.Method;
        header_.FileAttr = x.FileAttr;
        header_.CmtSize = x.CmtSize;
        header_.CmtState = x.CmtState;
        return 0;
    }

    int ProcessFile(int operation, char* destPath) {
        int rc;
#ifdef _WIN32
        // The library takes a narrow DestPath as OEM text, while the
        // program's paths are ANSI: a destination with a letter outside ASCII
        // would be unpacked into a different folder. The wide call takes the
        // very folder the program names.
        if (api_.ProcessFileW && destPath) {
            std::wstring wide = AnsiToWide(destPath);
            rc = api_.ProcessFileW(handle_, operation, wide.data(), nullptr);
        } else
#endif
        {
            rc = api_.ProcessFile(handle_, operation, destPath, nullptr);
        }
        owner_.RethrowPending();
        return rc;
    }

private:
    TRAR& owner_;
    const UnrarApi& api_;
    std::unique_ptr<TComment> comment_;
    std::unique_ptr<RARHeaderDataEx> ex_;
    std::vector<char> name_;
    RARHeaderData header_;
    HANDLE handle_ = nullptr;
    int openResult_ = 0;
    unsigned int cmtState_ = 0;
};

TRAR::TRAR(TComponent* AOwner) : TComponent(AOwner) {
    FFilesToExtract = std::make_unique<TStringList>();
    FFilesToExtract->SetSorted(true);
    FFilesToTest = std::make_unique<TStringList>();
    FFilesToTest->SetSorted(true);
}

TRAR::TRAR(TComponent* AOwner, const UnrarApi& api) : TRAR(AOwner) { api_ = &api; }

TRAR::~TRAR() = default;

const UnrarApi& TRAR::Library() {
    if (!api_) {
        library_ = std::make_unique<UnrarLibrary>(UnrarLibrary::BesideProgram());
        api_ = &library_->Api();
    }
    return *api_;
}

void TRAR::RethrowPending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void TRAR::ListArchive() {
    if (ArchiveName.empty()) {
        OnError(this, ERAR_BAD_ARCHIVE);
        return;
    }
    const UnrarApi& api = Library();
    ActiveRAR = this;
    pending_ = nullptr;
    Operation op(*this, api, RAR_OM_LIST);
    if (op.OpenResult() != 0) {
        OnError(this, op.OpenResult());
        return;
    }
    if (op.HasArchiveComment()) OnComment(this, op.Comment());
    if (OnVolumeChange) api.SetChangeVolProc(op.Handle(), &TRAR::ChangeVolCallback);
    op.AnnounceCommentBuffer();

    int rc;
    while ((rc = op.ReadHeader()) == 0) {
        OnListFile(this, op.Header());
        if (Stop) {
            Stop = false;
            return;
        }
        if (op.Header().CmtState == 1) {
            op.Comment().Size = op.Header().CmtSize;
            OnComment(this, op.Comment());
        }
        int code = op.ProcessFile(RAR_SKIP, nullptr);
        if (code != 0) {
            OnError(this, code);
            return;
        }
    }
    ReportEarlyEnd(rc);
}

bool TRAR::ExtractArchive() {
    if (ArchiveName.empty()) {
        OnError(this, ERAR_BAD_ARCHIVE);
        return false;
    }
    const UnrarApi& api = Library();
    ActiveRAR = this;
    pending_ = nullptr;
    bool result = true;
    Operation op(*this, api, RAR_OM_EXTRACT);
    // Taken once: a change of TargetDir while the operation runs does not
    // move it.
    std::vector<char> destText = CText(TargetDir);
    char* destPath = TargetDir.empty() ? nullptr : destText.data();

    if (op.OpenResult() != 0) {
        op.Close();
        OnError(this, op.OpenResult());
        return false;
    }
    if (op.HasArchiveComment()) OnComment(this, op.Comment());
    if (OnVolumeChange) api.SetChangeVolProc(op.Handle(), &TRAR::ChangeVolCallback);
    op.AnnounceCommentBuffer();
    if (OnProcessData) api.SetProcessDataProc(op.Handle(), &TRAR::ProcessDataCallback);

    std::string password;
    int rc;
    while ((rc = op.ReadHeader()) == 0) {
        const RARHeaderData& header = op.Header();
        const std::string name = EntryName(header);
        if (Stop) {
            Stop = false;
            return result;
        }
        if (FFilesToExtract->Count() > 0 && FFilesToExtract->IndexOf(name) < 0) {
            int code = op.ProcessFile(RAR_SKIP, destPath);
            if (code == 0) continue;
            result = false;
            OnError(this, code);
            return result;
        }
        OnExtracting(this, header);
        FBytesProcessed = 0;
        if ((header.Flags & RHDF_ENCRYPTED) && OnReqPassword) {
            OnReqPassword(this, header, password);
            if (!password.empty()) {
                std::vector<char> text = CText(password);
                api.SetPassword(op.Handle(), text.data());
            }
        }
        // Folders are extracted too: passed over, a folder that holds no
        // file would never be made, though its owner counts it as installed.
        int code = op.ProcessFile(RAR_EXTRACT, destPath);
        OnExtract(this, header, code == 0);
        if (code != 0) {
            result = false;
            OnError(this, code);
            if (code != ERAR_ECREATE && code != ERAR_BAD_DATA) return result;
        }
    }
    ReportEarlyEnd(rc);
    return result;
}

void TRAR::ReportEarlyEnd(int code) {
    // Only the end of the archive ends a walk normally. Any other code (a
    // damaged or cut archive, headers that need a password) leaves entries
    // unread, and the owner must hear of it rather than take the walk for
    // complete.
    if (code != ERAR_END_ARCHIVE) OnError(this, code);
}

std::string TRAR::ErrorText(int Code) {
    switch (Code) {
        case ERAR_END_ARCHIVE: return "End of archive";
        case ERAR_NO_MEMORY: return "Not enough memory to initialize data structures";
        case ERAR_BAD_DATA: return "CRC error, data damaged";
        case ERAR_BAD_ARCHIVE: return "File is not valid RAR archive";
        case ERAR_UNKNOWN_FORMAT: return "Unknown comment format";
        case ERAR_EOPEN: return "File open error";
        case ERAR_ECREATE: return "File create error";
        case ERAR_ECLOSE: return "File close error";
        case ERAR_EREAD: return "Read error";
        case ERAR_EWRITE: return "Write error";
        case ERAR_SMALL_BUF: return "Buffer is too small for comment";
        case ERAR_UNKNOWN: return "Unknown error";
        case ERAR_MISSING_PASSWORD: return "Password missing";
        case ERAR_EREFERENCE: return "Reference error, referenced file cannot be opened";
        case ERAR_BAD_PASSWORD: return "Wrong password";
        default: return "Unknown error";
    }
}

// Both callbacks run inside the library's frames: a handler's exception is
// kept for the operation to raise, and the library is told to stop (0 means
// "abort" to it in both callbacks).
int CALLBACK TRAR::ChangeVolCallback(char* ArcName, int Mode) {
    TRAR* rar = ActiveRAR;
    if (!rar || rar->pending_) return 0;
    try {
        return rar->OnVolumeChange(rar, ArcName, Mode);
    } catch (...) {
        rar->pending_ = std::current_exception();
        return 0;
    }
}

int CALLBACK TRAR::ProcessDataCallback(unsigned char* Addr, int Size) {
    TRAR* rar = ActiveRAR;
    if (!rar || rar->pending_) return 0;
    // Wraps like the 32-bit count it is; an entry over 2 GB is the library's
    // to describe, not a reason for undefined behaviour here.
    rar->FBytesProcessed = static_cast<int>(static_cast<unsigned int>(rar->FBytesProcessed) +
                                            static_cast<unsigned int>(Size));
    try {
        return rar->OnProcessData(rar, Addr, Size, rar->FBytesProcessed);
    } catch (...) {
        rar->pending_ = std::current_exception();
        return 0;
    }
}
