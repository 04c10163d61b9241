// Pieces the UnRAR source expects from the Microsoft toolchain and MinGW
// does not provide. Compiled into unrar.dll only.
#include <windows.h>
#include <oleauto.h>
#include <comutil.h>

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
