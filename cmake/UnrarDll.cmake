# unrar.dll and its import library, built from Debian's UnRAR source, which
# tools/bootstrap fetches into the build tree (never into git).
if(NOT UNRAR_SOURCE_DIR OR NOT EXISTS "${UNRAR_SOURCE_DIR}/dll.hpp")
  message(FATAL_ERROR "UNRAR_SOURCE_DIR must name the UnRAR source (run tools/bootstrap <dir>)")
endif()

# The objects the source's own makefile builds for the library.
file(STRINGS "${UNRAR_SOURCE_DIR}/makefile" _unrar_makefile)
set(_unrar_objs "")
set(_in_objects OFF)
foreach(line IN LISTS _unrar_makefile)
  if(line MATCHES "^OBJECTS=")
    set(_in_objects ON)
  endif()
  if(_in_objects)
    string(REGEX REPLACE "^OBJECTS=" "" line "${line}")
    string(REGEX MATCHALL "[a-z0-9_]+\\.o" _objs "${line}")
    list(APPEND _unrar_objs ${_objs})
    if(NOT line MATCHES "\\\\$")
      set(_in_objects OFF)
    endif()
  endif()
endforeach()
list(APPEND _unrar_objs filestr.o scantree.o dll.o qopen.o isnt.o)
list(REMOVE_DUPLICATES _unrar_objs)
set(_unrar_sources "")
foreach(obj IN LISTS _unrar_objs)
  string(REGEX REPLACE "\\.o$" ".cpp" src "${obj}")
  list(APPEND _unrar_sources "${UNRAR_SOURCE_DIR}/${src}")
endforeach()

# The source spells two Windows headers in mixed case; MinGW's are lower case.
set(_unrar_shim "${CMAKE_BINARY_DIR}/unrar-include")
file(MAKE_DIRECTORY "${_unrar_shim}")
file(CREATE_LINK /usr/i686-w64-mingw32/include/powrprof.h "${_unrar_shim}/PowrProf.h" SYMBOLIC)
file(CREATE_LINK /usr/i686-w64-mingw32/include/wbemidl.h "${_unrar_shim}/Wbemidl.h" SYMBOLIC)

add_library(unrar SHARED ${_unrar_sources}
            ${CMAKE_CURRENT_LIST_DIR}/unrar-mingw-support.cpp
            "${UNRAR_SOURCE_DIR}/dll.def")
set_target_properties(unrar PROPERTIES PREFIX "" OUTPUT_NAME unrar
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin"
                      ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
target_include_directories(unrar PRIVATE "${_unrar_shim}")
target_compile_definitions(unrar PRIVATE RARDLL)
target_compile_options(unrar PRIVATE -O2 -w -std=c++11)
target_link_options(unrar PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
target_link_libraries(unrar PRIVATE ole32 oleaut32 wbemuuid shlwapi advapi32 uuid)

# What our code links against: the import library and the library's header.
set(_unrar_header_dir "${CMAKE_BINARY_DIR}/unrar-header")
file(MAKE_DIRECTORY "${_unrar_header_dir}/unrar")
configure_file("${UNRAR_SOURCE_DIR}/dll.hpp" "${_unrar_header_dir}/unrar/dll.hpp" COPYONLY)
# The linker's own import library keeps the plain names, which our decorated
# stdcall references cannot find; dlltool -k makes one that maps them.
set(_unrar_import "${CMAKE_BINARY_DIR}/lib/libunrar_import.a")
add_custom_command(OUTPUT "${_unrar_import}"
  COMMAND i686-w64-mingw32-dlltool -k --def "${CMAKE_CURRENT_LIST_DIR}/unrar-import.def"
          --dllname unrar.dll --output-lib "${_unrar_import}"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/unrar-import.def" unrar
  VERBATIM)
add_custom_target(unrar_import DEPENDS "${_unrar_import}")
add_library(unrar_lib INTERFACE)
add_dependencies(unrar_lib unrar_import)
target_include_directories(unrar_lib INTERFACE "${_unrar_header_dir}")
target_link_libraries(unrar_lib INTERFACE "${_unrar_import}")
