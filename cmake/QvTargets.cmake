# Helpers every folder's CMakeLists.txt uses, so that adding a source or test file needs no build edit.

set(QV_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(QV_SANITIZE)
  set(QV_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${QV_SAN_FLAGS} -O1 -g)
  add_link_options(${QV_SAN_FLAGS})
endif()

if(QV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QV_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(QV_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
  add_compile_options(${QV_FUZZ_FLAGS} -O1 -g)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(qv_fuzzers)
endif()

# qv_add_library(name [SHARED] [DIRS dir...] [DEPS lib...] [PUBLIC_DEPS lib...])
# Builds every .cpp below the calling folder (or below each of its sub-folders DIRS) into one library.
# Headers are included as "folder/File.h" relative to src/.
function(qv_add_library name)
  cmake_parse_arguments(A "SHARED" "" "DEPS;PUBLIC_DEPS;DIRS" ${ARGN})
  if(A_DIRS)
    set(srcs)
    foreach(dir ${A_DIRS})
      file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
      list(APPEND srcs ${dir_srcs})
    endforeach()
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return() # a folder that holds no code yet
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
endfunction()

# qv_add_test(name [DEPS lib...])
# One GoogleTest program from every .cpp directly in the calling folder; each test case becomes a ctest test.
function(qv_add_test name)
  if(QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    QV_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output" QV_BIN_DIR="${QV_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# qv_add_fuzzer(name SOURCE file.cpp [DEPS lib...])
# A libFuzzer target, built only with QV_FUZZ. Its seed corpus is the folder <name>_corpus beside the
# source; ctest runs it for QV_FUZZ_SECONDS on those seeds, keeping what it finds under the build folder.
function(qv_add_fuzzer name)
  if(NOT QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(qv_fuzzers ${name})
  get_filename_component(src_dir ${A_SOURCE} DIRECTORY)
  if(NOT IS_ABSOLUTE "${src_dir}")
    set(src_dir ${CMAKE_CURRENT_SOURCE_DIR}/${src_dir})
  endif()
  set(seeds ${src_dir}/${name}_corpus)
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  add_test(NAME ${name}
    COMMAND sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${QV_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 '${work}' '${seeds}'")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;ASAN_OPTIONS=detect_leaks=1")
endfunction()

# qv_add_program(name [DEPS lib...])
# A program from every .cpp in the calling folder, put in the program's own directory and finding the
# shared libraries beside it there (RPATH $ORIGIN), whether it runs from the build or from an installation.
function(qv_add_program name)
  if(QV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
endfunction()
