// Stands in for an unrar.dll that is not the library: it has one of the
// library's functions and none of the others.
#include <windows.h>

extern "C" __declspec(dllexport) HANDLE __stdcall RAROpenArchive(void*) { return nullptr; }
