# zentrel_library(NAME DIR [DEPS...])
# A static library of every .cpp file in DIR (non-recursive), linked against DEPS. A
# folder without sources yet (or not there yet) is an interface library with the same
# dependencies; the build configures again once its first source appears. With
# ZENTREL_UNITY_BATCH set (the sanitized test build), the sources of the engine's, the
# game's and the platform's libraries, of the data kit, the resource tool and the sample
# data's maker compile in batches of that many (zentrel_batches): names at file scope
# must differ from every other source of the folder. A source marked
# SKIP_UNITY_BUILD_INCLUSION (zentrel_compile_alone) compiles on its own.
function(zentrel_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    set(batched OFF)
    if(ZENTREL_UNITY_BATCH GREATER 0 AND dir MATCHES "^(engine|game|platform|tools/datakit|tools/resource-tool|tools/make-sample-data)(/|$)")
      zentrel_unity_batches(${name} sources ${ZENTREL_UNITY_BATCH} ${sources})
      set(batched ON)
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC zentrel_options ${ARGN})
    if(batched)
      # A batch includes its sources: a type of one source's anonymous namespace used in
      # a class of that source is no fault there.
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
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
    # The no-op driver without its threaded context: through that context a buffer
    # write after an invalidating map writes to storage the context never made.
    set(environment "GALLIUM_NOOP=1;GALLIUM_THREAD=0")
  endif()
  # The test main selects the headless drivers itself.
  zentrel_test_suites(${name} "${environment}")
endfunction()

# zentrel_test_suites(TARGET ENVIRONMENT)
# Registers the GoogleTest binary TARGET with CTest, one test per suite, listed when CTest
# runs (cmake/ZentrelTestSuites.cmake), with the given environment ("NAME=value" list). A
# binary of long suites sets its ZENTREL_SUITE_COST property, and a long suite of any
# binary has its own cost in ZENTREL_SUITE_COSTS ("Suite=cost" list): CTest starts costlier
# tests first, also on a first run that has no times of its own yet (a fresh clone).
function(zentrel_test_suites target environment)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ZENTREL_SUITES_BINARY \"$<TARGET_FILE:${target}>\")
set(ZENTREL_SUITES_ENVIRONMENT \"${environment}\")
set(ZENTREL_SUITES_COST \"$<TARGET_PROPERTY:${target},ZENTREL_SUITE_COST>\")
set(ZENTREL_SUITES_COSTS \"${ZENTREL_SUITE_COSTS}\")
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
# The test sources in batches of sixteen (zentrel_batches).
function(zentrel_test_batches target out)
  zentrel_batches(${target} batches 16 ${ARGN})
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# zentrel_batches(TARGET OUT SIZE SOURCES...)
# Writes the sources into batch files of SIZE, each including its sources by their path
# from the source root, and sets OUT to the batch files, followed by the sources marked
# SKIP_UNITY_BUILD_INCLUSION, which compile on their own. A batch reads the shared
# headers once, where each source on its own spends most of its compile time on them;
# the batches' text is the same in every clone, so the compiler cache serves them to any
# clone. So the names at file scope of a target's sources (anonymous namespaces
# included) must differ from file to file, and a file's using-directives reach the
# files after it in its batch. Files are batched in the order of their names, so a new
# file moves the files after it into other batches.
function(zentrel_batches target out size)
  set(sources ${ARGN})
  list(SORT sources)
  set(batches "")
  set(alone "")
  set(content "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS sources)
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND alone "${source}")
      continue()
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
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
  set(${out} ${batches} ${alone} PARENT_SCOPE)
endfunction()

# zentrel_compile_alone(DIR FILES...)
# The named sources of DIR compile on their own, outside the library's batches: their
# names at file scope are also those of other sources of the folder.
function(zentrel_compile_alone dir)
  foreach(file IN LISTS ARGN)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${dir}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# zentrel_unity_batches(TARGET OUT SIZE SOURCES...)
# A library's sources in batch files (as zentrel_batches writes them) of about SIZE:
# the number of batches is the power of two that gives batches of SIZE to 2 * SIZE
# sources, and the hash of a source's path picks its batch. So a new source joins one
# batch and moves no other source, and the batches change only when the folder's count
# passes a power of two. Sets OUT to the batch files and the sources marked
# SKIP_UNITY_BUILD_INCLUSION, which compile on their own.
function(zentrel_unity_batches target out size)
  set(batched "")
  set(alone "")
  foreach(source IN LISTS ARGN)
    get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND alone "${source}")
    else()
      list(APPEND batched "${source}")
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched count)
  set(buckets 1)
  math(EXPR limit "${size} * 2")
  while(count GREATER limit)
    math(EXPR buckets "${buckets} * 2")
    math(EXPR limit "${size} * 2 * ${buckets}")
  endwhile()
  set(batches "")
  foreach(bucket RANGE 1 ${buckets})
    set(content_${bucket} "")
  endforeach()
  foreach(source IN LISTS batched)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    string(MD5 hash "${relative}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR bucket "(0x${hash} % ${buckets}) + 1")
    string(APPEND content_${bucket} "#include \"${relative}\"\n")
  endforeach()
  foreach(bucket RANGE 1 ${buckets})
    if(NOT content_${bucket} STREQUAL "")
      set(batch "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${bucket}.cpp")
      file(CONFIGURE OUTPUT "${batch}" CONTENT "${content_${bucket}}" @ONLY)
      list(APPEND batches "${batch}")
    endif()
  endforeach()
  set(${out} ${batches} ${alone} PARENT_SCOPE)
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
