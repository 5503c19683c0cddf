# The exported page in headless Chromium (skipped when Chromium is not installed). Included by
# this folder's CMakeLists.txt.
if(TARGET pyx)
  add_test(NAME e2e_export_chromium
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/export_chromium.sh $<TARGET_FILE:pyx>
                   ${CMAKE_CURRENT_BINARY_DIR}/export-screenshots)
  set_tests_properties(e2e_export_chromium PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
endif()
