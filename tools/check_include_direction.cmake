# Checks that every include in src/ runs the way the design allows, in the manner of
# Chromium's DEPS rules. Run as: cmake -DSOURCE_DIR=<tree> -P check_include_direction.cmake
# It names each include that breaks a rule and fails.

# A file under src/ follows the longest row whose folder (or file) it lies in; the row lists
# the prefixes of the project headers it may include. Only main.cpp (main_windows.cpp on
# Windows) ties a host in.
set(include_rules
  "dos/=dos/"
  "host/posix/=dos/ host/posix/"
  "host/windows/=dos/ host/windows/"
  "state/=dos/ state/"
  "screen/=dos/ state/ screen/"
  "records/=dos/ state/ screen/ records/"
  "run/=dos/ state/ screen/ records/ run/"
  "main.cpp=dos/ run/ host/posix/"
  "main_windows.cpp=dos/ run/ host/windows/"
)

# Headers of a host's own API, which only src/host/ may include.
set(host_headers unistd.h fcntl.h termios.h dirent.h signal.h csignal poll.h langinfo.h
    pwd.h grp.h pty.h utmp.h windows.h io.h shellapi.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -P check_include_direction.cmake")
endif()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h"
     "${SOURCE_DIR}/src/*.cpp")
set(problems "")
foreach(file IN LISTS files)
  set(allowed "")
  set(best -1)
  foreach(row IN LISTS include_rules)
    string(FIND "${row}" "=" equals)
    string(SUBSTRING "${row}" 0 ${equals} folder)
    math(EXPR after "${equals} + 1")
    string(SUBSTRING "${row}" ${after} -1 prefixes)
    string(LENGTH "${folder}" length)
    string(FIND "${file}" "${folder}" at)
    if(at EQUAL 0 AND length GREATER best)
      set(best ${length})
      separate_arguments(allowed UNIX_COMMAND "${prefixes}")
    endif()
  endforeach()
  if(best EQUAL -1)
    list(APPEND problems "src/${file}: no rule says what its folder may include")
    continue()
  endif()
  string(FIND "${file}" "host/" in_host)

  file(STRINGS "${SOURCE_DIR}/src/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        list(APPEND problems "src/${file}: may not include \"${header}\"")
      endif()
    elseif(line MATCHES "include[ \t]*<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(NOT in_host EQUAL 0)
        list(FIND host_headers "${header}" listed)
        string(FIND "${header}" "sys/" system)
        if(NOT listed EQUAL -1 OR system EQUAL 0)
          list(APPEND problems "src/${file}: only src/host/ may include <${header}>")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "Includes that run the wrong way:\n${text}")
endif()
