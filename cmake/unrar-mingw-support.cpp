// Pieces the UnRAR source expects from the Microsoft toolchain and MinGW
// does not provide. Compiled into unrar.dll only.
#include <windows.h>
#include <oleauto.h>
#include <comutil.h>
#include <powrprof.h>

namespace _com_util {
BSTR WINAPI ConvertStringToBSTR(const char* text) {
    if (!text) return nullptr;
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return nullptr;
    BSTR result = SysAllocStringLen(nullptr, length - 1);
    if (result) MultiByteToWideChar(CP_ACP, 0, text, -1, result, length);
    return result;
}
}  // namespace _com_util

// The library's shutdown-after-extraction code (a command-line feature that
// the DLL never reaches) calls SetSuspendState. Linking powrprof.dll for it
// would put a library into the import table that Windows looks for beside
// the program first; this stand-in loads it from the system folder when,
// and only if, it is called.
extern "C" BOOLEAN WINAPI SetSuspendState(BOOLEAN hibernate, BOOLEAN force, BOOLEAN wakeupEventsDisabled) {
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    char folder[MAX_PATH];
    UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH - 14) return FALSE;
    lstrcpyA(folder + n, "\\powrprof.dll");
    HMODULE library = LoadLibraryA(folder);
    if (!library) return FALSE;
    auto call = reinterpret_cast<SetSuspendStateFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "SetSuspendState")));
    BOOLEAN result = call ? call(hibernate, force, wakeupEventsDisabled) : FALSE;
    FreeLibrary(library);
    return result;
}
