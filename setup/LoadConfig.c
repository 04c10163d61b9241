/* The image's load configuration. Its one setting of ours: the libraries
   that setup.exe imports are looked for in the system folder only (Windows
   10 and later honour it), so none is taken from the package folder before
   WinMain runs. The linker does not point the image's load-configuration
   directory at this record; cmake/set-load-config does after the link. */
#include <windows.h>

const IMAGE_LOAD_CONFIG_DIRECTORY32 _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY32),
    /* DependentLoadFlags: MinGW's headers still call the field Reserved1. */
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
