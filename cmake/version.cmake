# The version string (YYYYMMDD-xxxxxxx) is written at build time into one generated header that
# both programs include, so one build always gives both the same value.
set(PYX_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/pyx_version.h)
add_custom_target(pyx_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${PYX_VERSION_HEADER}
          -P ${CMAKE_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${PYX_VERSION_HEADER}
  COMMENT "Stamping the version"
  VERBATIM)
add_library(pyx_version INTERFACE)
target_include_directories(pyx_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
add_dependencies(pyx_version pyx_version_header)
