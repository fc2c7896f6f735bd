# The include check itself (cmake/CheckIncludes.cmake), with what the configure step derived
# from the links of real targets. Each row: the target, an include line of a source in its
# folder, and whether the check lets it through.
#   -DLAYERS_DIR=<build>/layers -DSRC=<src> -DCHECK=<CheckIncludes.cmake> -DSCRATCH=<folder>
cmake_minimum_required(VERSION 3.25)
set(rows
  "tessarin_skin_core|#include \"skin/core/Skin.h\"|pass"
  "tessarin_skin_core|#include \"platform/pictures/Picture.h\"|pass"
  "tessarin_skin_core|#include <platform/files/Paths.h>|pass"
  "tessarin_skin_core|#include <QImage>|pass"
  "tessarin_skin_core|#include <vector>|pass"
  "tessarin_skin_core|#include \"mainform/EditHistory.h\"|fail"
  "tessarin_skin_core|#include <mainform/EditHistory.h>|fail"
  "tessarin_skin_core|#include <cli/core/SkinCheck.h>|fail"
  "tessarin_skin_core|  #  include <platform/Modal.h>|fail"
  "tessarin_skin_core|#include <QtWidgets/QWidget>|fail"
  "tessarin_skin_core|#include <QWidget>|fail"
  "tessarin_skin_core|#include <QtWidgets>|fail"
  "tessarin_platform_files|#include \"platform/base/Errors.h\"|pass"
  "tessarin_platform_files|#include \"platform/pictures/Picture.h\"|fail"
  "tessarin_platform_files|#include <QSvgRenderer>|fail"
  "tessarin_check|#include \"skin/core/Skin.h\"|pass"
  "tessarin_check|#include <QWidget>|fail"
  "tessarin_mainform|#include <QWidget>|pass"
  "tessarin-skin|#include \"cli/Cli.h\"|pass"
  "tessarin-skin|#include \"shell/Startup.h\"|fail")
file(MAKE_DIRECTORY "${SCRATCH}")
set(faults "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 target)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  set(source "${SCRATCH}/source.cpp")
  file(WRITE "${source}" "// a source\n${line}\nint x = 0;\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${LAYERS_DIR}/${target}.cmake -DSRC=${SRC}
            -DSOURCES=${source} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND faults "\n  ${target}, ${line}: expected ${expected}, got ${got} ${error}")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "The include check let through or stopped the wrong lines:${faults}")
endif()
