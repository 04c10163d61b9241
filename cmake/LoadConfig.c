/* A program's load configuration. Its one setting of ours: the libraries
   the program imports are looked for in the system folder only (Windows 10
   and later honour it). setup.exe starts from a package folder and eraser.exe
   from the Windows folder, both with the administrator's rights: nothing
   that lies beside them may stand in for a system library before their
   first instruction runs. The linker does not point the image's
   load-configuration directory at this record; cmake/set-load-config does
   after the link (see WindowsProgram.cmake). */
#include <windows.h>

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    /* DependentLoadFlags: MinGW's headers still call the field Reserved1. */
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
