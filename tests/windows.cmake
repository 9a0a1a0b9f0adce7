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

# ferravin_windows_test(NAME source... [LIBRARIES lib...] [EXCLUDE test...]): the program
# NAME_tests from the given sources (relative to tests/), registered with CTest under NAME, every
# test case but the excluded ones.
function(ferravin_windows_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;EXCLUDE")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_executable(${name}_tests ${arg_UNPARSED_ARGUMENTS})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_tests PRIVATE ${arg_LIBRARIES} gtest_main gtest)
  set(filter)
  if(arg_EXCLUDE)
    list(JOIN arg_EXCLUDE ":" excluded)
    set(filter --gtest_filter=-${excluded})
  endif()
  add_test(NAME ${name} COMMAND ${name}_tests ${filter})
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

# The host's and the logic's tests over the real machine: TempMachine is the machine that the
# test run lays out in its Wine prefix (support/temp_machine_windows.h), with the settings of
# machine.ini read as the emulated machine reads them.
ferravin_include_view(machine-config platform/emulated/machine_config.h)
add_library(ferravin_windows_test_support STATIC
  support/temp_machine_windows.cpp support/scripted_window.cpp support/setup_session.cpp
  support/free_space_platform.cpp support/shortcut_recorder.cpp support/pe_image.cpp
  support/tree_snapshot.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/emulated/machine_config.cpp)
target_include_directories(ferravin_windows_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                           ${FERRAVIN_VIEWS}/platform ${FERRAVIN_VIEWS}/machine-config)
target_link_libraries(ferravin_windows_test_support PUBLIC ferravin_logic ferravin_platform gtest)

# Left out here, held on Linux:
# - cases that make links or drives at run time with std::filesystem: Wine makes neither (its
#   CreateSymbolicLink does nothing, and it reads its drives when it starts); the link rules of
#   the real machine are held by platform_windows (Links.*);
# - host names holding backslashes, which only a POSIX host has;
# - the program folder outside every drive, shown by the emulated machine as a drive of its own;
# - payloads and folders of more than 32,767 files: their counts are the logic's, and making
#   that many files under Wine takes minutes;
# - whole files that need the host system itself: a tmpfs mounted as a drive
#   (refresh_space_info_test.cpp), a child process reading the shortcuts
#   (shortcut_files_test.cpp).
set(LINKS_MADE_AT_RUN_TIME
  DriveListTest.DriveTextsLabelsAndFailures ValidateTargetPathTest.* PickDriveFailureTest.*
  CreateTargetDirsTest.ADriveThatCannotBeMadeCurrentLeavesEverythingAsItWas
  Removal.ALinkWithAPayloadNameIsDeletedAndWhatItPointsToStays
  Removal.ARecordNamingTheDistributionByAnotherNameDeletesNothing
  Removal.AFolderSwappedForALinkMeanwhileDoesNotRedirectIt)
file(GLOB HOST_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} host/*.cpp)
ferravin_windows_test(host ${HOST_TESTS} LIBRARIES ferravin_windows_test_support
                      EXCLUDE ${LINKS_MADE_AT_RUN_TIME})
file(GLOB LOGIC_TESTS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} logic/*.cpp)
list(REMOVE_ITEM LOGIC_TESTS logic/refresh_space_info_test.cpp logic/shortcut_files_test.cpp)
ferravin_windows_test(logic ${LOGIC_TESTS} LIBRARIES ferravin_windows_test_support
                      EXCLUDE ${LINKS_MADE_AT_RUN_TIME}
                      Removal.HostNamesWithBackslashesCannotReachOtherFiles
                      StartupTest.SetupAndPayloadDirectoriesFromWhereTheProgramLies
                      *MoreThan32767*)

# The Windows programs the tests build: the test targets and nothing else.
add_custom_target(windows_tests DEPENDS platform_shared_tests platform_windows_tests host_tests
                                        logic_tests win32_view_tests)
