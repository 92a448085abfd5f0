# zentrel_library(NAME DIR [DEPS...])
# A static library of every .cpp file in DIR (non-recursive), linked against DEPS. A
# folder without sources yet (or not there yet) is an interface library with the same
# dependencies; the build configures again once its first source appears.
function(zentrel_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC zentrel_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zentrel_options ${ARGN})
  endif()
endfunction()

# zentrel_test(NAME DIR [READS_PIXELS] [LIBS...])
# One GoogleTest binary of every .cpp file in tests/DIR, registered with CTest suite by suite:
# each suite's tests run in one process, which spares a start and a leak check per test.
# The tests' own sources are compiled without optimisation: they run once and briefly, and
# the libraries they test keep the build's optimisation. Under CTest the binary draws with
# the software rasteriser's no-op driver, which creates and binds everything but skips the
# rasterising that almost every test never looks at; a binary whose tests read back what
# they drew says READS_PIXELS, and a single test of another binary that does asks for real
# drawing itself (tests/support/RealDrawing.h).
function(zentrel_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "READS_PIXELS" "" "")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  zentrel_test_batches(${name} batches ${sources})
  add_executable(${name} ${batches})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock ${arg_UNPARSED_ARGUMENTS})
  zentrel_test_sources_unoptimised(${name})
  zentrel_test_precompiled_headers(${name})
  # Anonymous types used by a fixture's test classes are fine in a batch.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  set(environment "")
  if(NOT arg_READS_PIXELS)
    set(environment "GALLIUM_NOOP=1")
  endif()
  # The test main selects the headless drivers itself.
  zentrel_test_suites(${name} "${environment}")
endfunction()

# zentrel_test_suites(TARGET ENVIRONMENT)
# Registers the GoogleTest binary TARGET with CTest, one test per suite, listed when CTest
# runs (cmake/ZentrelTestSuites.cmake), with the given environment ("NAME=value" list). A
# binary of long suites sets its ZENTREL_SUITE_COST property: CTest starts costlier tests
# first, also on a first run that has no times of its own yet.
function(zentrel_test_suites target environment)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ZENTREL_SUITES_BINARY \"$<TARGET_FILE:${target}>\")
set(ZENTREL_SUITES_ENVIRONMENT \"${environment}\")
set(ZENTREL_SUITES_COST \"$<TARGET_PROPERTY:${target},ZENTREL_SUITE_COST>\")
include(\"${PROJECT_SOURCE_DIR}/cmake/ZentrelTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# zentrel_test_sources_unoptimised(TARGET)
# Compiles a test target's own sources at -O0 (the last -O given wins), and marks them as
# test sources, which sanitized builds compile without the undefined-behaviour checks.
function(zentrel_test_sources_unoptimised target)
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES ZENTREL_TEST_SOURCES ON)
endfunction()

# zentrel_test_batches(TARGET OUT SOURCES...)
# Writes the test sources into batch files of eight, each including its sources by their
# path from the source root, and sets OUT to the batch files. A batch reads the shared
# headers and fixtures once, where each source on its own spends most of its compile time
# on them; the batches' text is the same in every clone, so the compiler cache serves them
# to any clone. So the names at file scope of a target's test sources (anonymous namespaces
# included) must differ from file to file, and a file's using-directives reach the files
# after it in its batch.
function(zentrel_test_batches target out)
  list(SORT ARGN)
  set(batches "")
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL 8)
      set(batch "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp")
      file(CONFIGURE OUTPUT "${batch}" CONTENT "${content}" @ONLY)
      list(APPEND batches "${batch}")
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    set(batch "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${content}" @ONLY)
    list(APPEND batches "${batch}")
  endif()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# zentrel_test_precompiled_headers(TARGET)
# Every test source includes GoogleTest: the test support library precompiles its header
# and the common standard headers once, and every test target reuses that. The reusing
# targets compile with the same options and define at least the same macros.
function(zentrel_test_precompiled_headers target)
  if(TARGET test_support AND NOT target STREQUAL "test_support")
    target_precompile_headers(${target} REUSE_FROM test_support)
  endif()
endfunction()
