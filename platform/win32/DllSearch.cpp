#include "win32/DllSearch.h"

#include <windows.h>

void RestrictDllSearchToSystemFolder() {
    SetDllDirectoryA("");
    // Looked up at run time: loaders without the update that added it have
    // no such export, and a static import would keep the program from starting.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return;
    auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (set) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
