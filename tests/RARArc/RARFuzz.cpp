// libFuzzer target: both operations of TRAR on a mutated archive, with every
// event bound, so the component's handling of whatever the library reports
// runs under the sanitizers. Extraction goes to a private scratch folder
// that is emptied after each input.
#include "RAR.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("rar-fuzz-" + std::to_string(getpid()));
    fs::path archive = dir / "input.rar";
    fs::path out = dir / "out";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    static UnrarLibrary library = UnrarLibrary::BesideProgram();

    std::error_code ec;
    fs::remove_all(scratch.dir, ec);
    fs::create_directories(scratch.out);
    if (FILE* f = std::fopen(scratch.archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    TComponent owner(nullptr);
    TRAR* rar = MakeComponent<TRAR>(&owner, library.Api());
    rar->ArchiveName = scratch.archive.string();
    rar->TargetDir = scratch.out.string();
    size_t sink = 0;
    rar->OnError = [&](TObject*, int code) { sink += static_cast<size_t>(code); };
    rar->OnComment = [&](TObject*, const TComment& c) { sink += strnlen(c.Text, sizeof c.Text); };
    rar->OnListFile = [&](TObject*, const RARHeaderData& h) { sink += strnlen(h.FileName, 260) + IsFolderEntry(h); };
    rar->OnExtracting = [&](TObject*, const RARHeaderData& h) { sink += h.UnpSize; };
    rar->OnExtract = [&](TObject*, const RARHeaderData&, bool ok) { sink += ok; };
    rar->OnProcessData = [&](TObject*, unsigned char* addr, int n, int position) {
        if (n > 0) sink += addr[0] + addr[n - 1];
        sink += static_cast<size_t>(position);
        return 1;
    };
    rar->OnReqPassword = [](TObject*, const RARHeaderData&, std::string& pw) { pw = "secret"; };
    // Never wait for a volume that is not there.
    rar->OnVolumeChange = [&](TObject*, char* name, int mode) {
        sink += strnlen(name, 2048);
        return mode == RAR_VOL_NOTIFY ? 1 : 0;
    };

    rar->ListArchive();
    rar->ExtractArchive();
    rar->FilesToExtract()->Add("a");
    rar->ExtractArchive();
    fs::remove_all(scratch.dir, ec);
    return sink == 0xFFFFFFFF ? 1 : 0;
}
