# pyx_add_test(NAME SOURCES ... LIBS ... [LABELS ...])
# A GoogleTest program registered with ctest. Label "unit" marks tests that the sanitizer
# build runs as well; end-to-end and conformance tests carry their own labels.
function(pyx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  find_package(GTest REQUIRED)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
endfunction()

# A libFuzzer build (-DPYX_FUZZ=ON, clang only): every library is compiled with the fuzzer's
# coverage and the sanitizers, and tests/fuzz adds the fuzz targets.
#   CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DPYX_FUZZ=ON -DPYX_TESTS=OFF
if(PYX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "-DPYX_FUZZ=ON needs clang (CXX=clang++-16)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # clang 16 implements what libstdc++'s <expected> needs but still reports the concepts level
  # before it, so the header would hide std::expected.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
    add_compile_options(-U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined)
  endif()
endif()
