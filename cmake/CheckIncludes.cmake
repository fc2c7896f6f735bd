# Run as a script (cmake -P) when a layered target's sources change. A header of src/ that a
# source includes, in quotes or in angle brackets, must lie in the source's own folder or in
# the folder of a library the target links; and no source includes a header of a Qt module
# the target does not link, so that no widget creeps into a layer that links no Qt Widgets.
# LAYERS names the file the configure step wrote for the target (tessarin_check_layers): it
# sets FOLDER, ALLOWED (the folders its links give) and QT_FORBIDDEN (the include folders of
# the Qt modules it does not link).
#   -DLAYERS=<file> -DSRC=<the src folder> -DSOURCES=<files, comma-separated> [-DSTAMP=<file>]
cmake_minimum_required(VERSION 3.25)
include("${LAYERS}")
string(REPLACE "," ";" sources "${SOURCES}")
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(NOT folder STREQUAL "" AND EXISTS "${SRC}/${header}")
      if(NOT folder STREQUAL FOLDER AND NOT folder IN_LIST ALLOWED)
        string(APPEND faults "\n  ${source} includes ${header}: its target links no library of ${folder}")
      endif()
      continue()
    endif()
    foreach(module IN LISTS QT_FORBIDDEN)
      get_filename_component(name "${module}" NAME)
      if(folder STREQUAL name OR (folder STREQUAL "" AND EXISTS "${module}/${header}"))
        string(APPEND faults "\n  ${source} includes ${header}: its target does not link ${name}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" ", " allowedText "${FOLDER};${ALLOWED}")
  message(FATAL_ERROR "src/${FOLDER} may include only from ${allowedText}:${faults}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
