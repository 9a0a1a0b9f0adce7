# The tests of the Windows build: programs built with mingw-w64 and run under Wine (the build's
# CMAKE_CROSSCOMPILING_EMULATOR; scripts/build-windows.sh --test gives each run a fresh prefix).
# Each program is one CTest test: a Wine start per test case would cost more than the cases.

# GoogleTest from Debian's sources (package googletest), built here for Windows and linked in
# statically like everything else.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -Wno-error)
endforeach()

# ferravin_windows_test(NAME source... [LIBRARIES lib...]): the program NAME_tests from the given
# sources (relative to tests/), registered with CTest under NAME.
function(ferravin_windows_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_executable(${name}_tests ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARIES} gtest_main gtest)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES LABELS windows)
endfunction()

# What every machine shares, on Windows: the code page through the system's own tables, the
# free-space counts.
ferravin_windows_test(platform_shared platform/codepage_test.cpp
                      platform/free_space_counts_test.cpp LIBRARIES ferravin_platform)
target_include_directories(platform_shared_tests PRIVATE ${FERRAVIN_VIEWS}/platform)

# The real machine, against scratch folders of the system it runs on.
file(GLOB PLATFORM_WINDOWS_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
     platform_windows/*.cpp)
ferravin_windows_test(platform_windows ${PLATFORM_WINDOWS_TESTS} support/pe_image.cpp
                      LIBRARIES ferravin_platform ole32 uuid)
target_include_directories(platform_windows_tests PRIVATE ${FERRAVIN_VIEWS}/platform)

# The native view over the real machine: its windows need a display, so the program runs under
# Wine on Xvfb in a prefix of its own set up as a Windows 95 machine (wine/run_on_display.sh).
add_executable(win32_view_tests win32_view/view_test.cpp)
target_link_libraries(win32_view_tests PRIVATE ferravin_view ferravin_platform gtest_main gtest)
add_test(NAME win32_view COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/run_on_display.sh
                                 $<TARGET_FILE:win32_view_tests>)
set_tests_properties(win32_view PROPERTIES LABELS windows)

# The Windows programs the tests build: the test targets and nothing else.
add_custom_target(windows_tests DEPENDS platform_shared_tests platform_windows_tests
                                        win32_view_tests)
