// A minimal program with a guard on its "form", for the tests that start
// several processes. It reads its layout the way a form does (guard created,
// loading, properties set, Loaded), then does its work: it writes a marker
// file and runs until a stop file appears.
//
// Usage: cyclop_probe <semaphore name> <show message 0|1> <message text>
//                     <marker file> <stop file>
// Exit codes: 0 only when the guard ended it; kWorkDone after a normal run.
#include "Cyclop.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kWorkDone = 3;
constexpr int kBadUsage = 4;
constexpr int kNeverStopped = 5;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return kBadUsage;
    TComponent form(nullptr);
    auto* guard = MakeComponent<TCyclop>(&form);
    guard->BeginLoading();
    guard->Name = "ProbeGuard";
    guard->SetSemaphoreName(argv[1]);
    guard->SetShowMessage(std::atoi(argv[2]) != 0);
    guard->SetMessageText(argv[3]);
    guard->Loaded();

    if (FILE* marker = std::fopen(argv[4], "w")) std::fclose(marker);
    for (int i = 0; i < 60 * 50; ++i) {
        if (GetFileAttributesA(argv[5]) != INVALID_FILE_ATTRIBUTES) return kWorkDone;
        Sleep(20);
    }
    return kNeverStopped;
}
