// The bare library, for the benchmark: lists and then extracts an archive
// through unrar.dll the way the installer's archive component drives it (a
// listing pass, then an extraction pass with a process-data callback, folder
// entries skipped), but with a callback that does nothing: no gauges, no
// message processing. Prints the milliseconds both passes took.
// Usage: BareExtract <archive> <destination folder>
#include <windows.h>

#include <unrar/dll.hpp>

#include <cstdio>
#include <string>

namespace {

int CALLBACK IgnoreBlock(unsigned char*, int) { return 1; }

bool Pass(const std::string& archive, UINT mode, char* dest, long& entries) {
    RAROpenArchiveData open{};
    open.ArcName = const_cast<char*>(archive.c_str());
    open.OpenMode = mode;
    HANDLE h = RAROpenArchive(&open);
    if (open.OpenResult != 0) {
        std::fprintf(stderr, "open failed: %u\n", open.OpenResult);
        if (h) RARCloseArchive(h);
        return false;
    }
    if (mode == RAR_OM_EXTRACT) RARSetProcessDataProc(h, IgnoreBlock);
    RARHeaderData header{};
    bool ok = true;
    entries = 0;
    while (RARReadHeader(h, &header) == 0) {
        ++entries;
        int op = mode == RAR_OM_LIST || (header.FileAttr & 0x10) ? RAR_SKIP : RAR_EXTRACT;
        int rc = RARProcessFile(h, op, mode == RAR_OM_LIST ? nullptr : dest, nullptr);
        if (rc != 0) {
            std::fprintf(stderr, "%s: error %d\n", header.FileName, rc);
            ok = false;
        }
    }
    RARCloseArchive(h);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: BareExtract <archive> <destination folder>\n");
        return 2;
    }
    std::string dest = argv[2];
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    long listed = 0, extracted = 0;
    bool ok = Pass(argv[1], RAR_OM_LIST, nullptr, listed) && Pass(argv[1], RAR_OM_EXTRACT, &dest[0], extracted);
    QueryPerformanceCounter(&end);
    std::printf("%.1f\n", 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    std::fprintf(stderr, "%ld entries\n", extracted);
    return ok ? 0 : 1;
}
