# Runs at install time, when the prefix is known (PREFIX for make install, /usr in the
# Debian package): the manual page and the example systemd units name the directories
# they are installed with (ExecStart= the program installed), the page is
# compressed as Debian's tools expect; the changelog is compressed too, and the licence
# becomes a machine-readable copyright file.
# Set by the caller: NATALGEN_SOURCE_DIR, NATALGEN_WORK_DIR, NATALGEN_BINDIR,
# NATALGEN_MANDIR and NATALGEN_DOCDIR (the last three as GNUInstallDirs gives them).

foreach(dir BINDIR MANDIR DOCDIR)
  if(IS_ABSOLUTE "${NATALGEN_${dir}}")
    set(full_${dir} "${NATALGEN_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${NATALGEN_${dir}}")
  endif()
endforeach()
set(work "${NATALGEN_WORK_DIR}")
file(MAKE_DIRECTORY "${work}")

# gzip -9n: no name and no time stamp inside, so the same input gives the same bytes.
function(compress source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()

file(READ "${NATALGEN_SOURCE_DIR}/doc/natalgen.1" page)
string(REPLACE "/usr/local/share/doc/natalgen/" "${full_DOCDIR}/" page "${page}")
string(REPLACE "/usr/local/bin/" "${full_BINDIR}/" page "${page}")
file(WRITE "${work}/natalgen.1" "${page}")
compress("${work}/natalgen.1" "${work}/natalgen.1.gz")
compress("${NATALGEN_SOURCE_DIR}/doc/changelog" "${work}/changelog.gz")

# The copyright file: the licence's own copyright line and text in the Debian format.
file(READ "${NATALGEN_SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]*)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no copyright line")
endif()
set(holders "${CMAKE_MATCH_1}")
# Every line indented by one blank, an empty one written as " .".
string(REPLACE "\n" "\n " text " ${CMAKE_MATCH_2}\n")
string(REPLACE "\n \n" "\n .\n" text "${text}")
string(REGEX REPLACE " $" "" text "${text}")
file(WRITE "${work}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: natalgen\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n"
  "\n"
  "License: Expat\n"
  "${text}")

foreach(unit natalgen.service natalgen.timer)
  file(READ "${NATALGEN_SOURCE_DIR}/doc/${unit}" text)
  string(REPLACE "/usr/local/bin/" "${full_BINDIR}/" text "${text}")
  file(WRITE "${work}/${unit}" "${text}")
endforeach()

file(INSTALL DESTINATION "${full_MANDIR}/man1" TYPE FILE FILES "${work}/natalgen.1.gz")
file(INSTALL DESTINATION "${full_DOCDIR}/examples" TYPE FILE
     FILES "${work}/natalgen.service" "${work}/natalgen.timer")
file(INSTALL DESTINATION "${full_DOCDIR}" TYPE FILE
     FILES "${work}/changelog.gz" "${work}/copyright")
