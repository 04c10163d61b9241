/* eraser.exe's load configuration: the libraries it imports are looked for
   in the system folder only (Windows 10 and later honour it). It runs from
   the Windows directory, often with the administrator's rights; nothing
   that lies beside it may stand in for a system library. The linker does
   not point the image's load-configuration directory at this record;
   cmake/set-load-config does after the link. */
#include <windows.h>

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    /* DependentLoadFlags: MinGW's headers still call the field Reserved1. */
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
