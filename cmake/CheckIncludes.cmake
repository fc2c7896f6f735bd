# Run as a script (cmake -P) when a folder's sources change: every header a source of FOLDER
# includes from src/ must lie in FOLDER itself or in one of the folders USES lists, so that
# a layer never reaches a layer above it. Lists come comma-separated.
#   -DFOLDER=platform -DUSES=platform/base,platform/pictures -DSOURCES=<files> -DSTAMP=<file to touch>
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" uses "${USES}")
string(REPLACE "," ";" sources "${SOURCES}")
set(allowed ${FOLDER} ${uses})
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    # A header beside the source, included by its bare name.
    if(folder STREQUAL "")
      continue()
    endif()
    if(NOT folder IN_LIST allowed)
      string(APPEND faults "\n  ${source} includes \"${header}\"")
    endif()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" ", " allowedText "${allowed}")
  message(FATAL_ERROR "src/${FOLDER} may include only from ${allowedText}:${faults}")
endif()
file(TOUCH "${STAMP}")
