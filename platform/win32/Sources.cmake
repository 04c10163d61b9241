# The Win32 form-and-control framework and the thin wrappers over the
# system's handles. Every .cpp of this folder belongs to it.
#
# Include style: the public include directory is platform/, so code writes
#   #include "win32/Form.h"       (framework and wrappers)
#   #include "Component.h"        (portable core)
file(GLOB platform_win32_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(platform_win32 STATIC ${platform_win32_sources})
target_include_directories(platform_win32 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(platform_win32 PUBLIC platform_core
  comctl32 comdlg32 shell32 ole32 oleaut32 uuid advapi32 gdi32 user32 kernel32)
