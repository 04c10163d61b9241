# What setup.exe and eraser.exe share as Windows programs: the version
# numbers their resources take, and the load configuration that keeps the
# loader from taking their imports from anywhere but the system folder.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The version resource wants four numbers; the project has three.
set(SETUP_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," SETUP_VERSION_COMMAS "${SETUP_VERSION_QUAD}")

# Links the load-configuration record into `target` and, after each link,
# points the image's load-configuration directory at it, which the GNU
# linker leaves empty.
function(add_load_configuration target)
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/LoadConfig.c")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/cmake/set-load-config" "$<TARGET_FILE:${target}>"
            "${CMAKE_NM}"
    VERBATIM)
endfunction()
