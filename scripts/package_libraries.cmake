# Finds the shared libraries a program and its plugins really load, as the system's loader would
# find them, for scripts/package.sh. Run as
#   cmake -DEXECUTABLE=<file> -DMODULES=<file;...> -DSYSTEM=<regex;...> -DOUTPUT=<file>
#         -P package_libraries.cmake
# SYSTEM: the library names that stay with the system; they are neither resolved nor followed, so
# what they load in turn is the system's business too. OUTPUT receives one resolved path per line
# (the path under the name the loader asks for, which may be a link). Fails when a library cannot
# be found or two different files answer to one name.
foreach(variable EXECUTABLE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "package_libraries.cmake: ${variable} is not set")
  endif()
endforeach()

set(anchored)
foreach(pattern ${SYSTEM})
  list(APPEND anchored "^(${pattern})$")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${EXECUTABLE}
  MODULES ${MODULES}
  PRE_EXCLUDE_REGEXES ${anchored}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  CONFLICTING_DEPENDENCIES_PREFIX conflicting)

if(unresolved)
  message(FATAL_ERROR "package_libraries.cmake: not found: ${unresolved}")
endif()
if(conflicting_FILENAMES)
  message(FATAL_ERROR "package_libraries.cmake: more than one file for: ${conflicting_FILENAMES}")
endif()

list(SORT resolved)
list(JOIN resolved "\n" lines)
file(WRITE ${OUTPUT} "${lines}\n")
