# make package-windows: natalgen-<version>-win64.zip with the program, the manual, the
# sample configuration, the licence and a short README, text files with CR LF.
set(natalgen_zip_name natalgen-${PROJECT_VERSION}-win64)
set(natalgen_zip_files
  ${PROJECT_SOURCE_DIR}/doc/NATALGEN.DOC
  ${PROJECT_SOURCE_DIR}/doc/NATALGEN.CFG
  ${PROJECT_SOURCE_DIR}/doc/windows/README.txt)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND natalgen_zip_files ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
# "|" between the files: a ";" would end the command in the shell.
string(REPLACE ";" "|" natalgen_zip_files "${natalgen_zip_files}")
add_custom_target(package_windows
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${CMAKE_BINARY_DIR}/${natalgen_zip_name}
          -DZIP=${CMAKE_BINARY_DIR}/${natalgen_zip_name}.zip
          -DPROGRAM=$<TARGET_FILE:natalgen> -DSTRIP=${CMAKE_STRIP}
          "-DTEXT_FILES=${natalgen_zip_files}"
          -P ${PROJECT_SOURCE_DIR}/cmake/make_windows_zip.cmake
  DEPENDS natalgen
  VERBATIM
  COMMENT "Packing ${natalgen_zip_name}.zip")
