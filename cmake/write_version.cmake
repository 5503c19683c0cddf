# Script mode: writes OUT with the date and short hash of the last commit of SOURCE_DIR.
set(version "00000000-0000000")
find_program(GIT git)
if(GIT)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${GIT} -C ${SOURCE_DIR} log -1 --abbrev=7
            --date=format-local:%Y%m%d --format=%cd-%h
    OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0 AND out MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
    set(version "${out}")
  endif()
endif()
set(content "#pragma once\n#define PYX_VERSION \"${version}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${content}")
  file(WRITE ${OUT} "${content}")
endif()
