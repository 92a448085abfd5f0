# zentrel_library(NAME DIR [DEPS...])
# A static library of every .cpp file in DIR (non-recursive), linked against DEPS.
function(zentrel_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC zentrel_options ${ARGN})
endfunction()

# zentrel_test(NAME DIR [LIBS...])
# One GoogleTest binary of every .cpp file in tests/DIR, registered test by test with CTest.
function(zentrel_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support GTest::gtest GTest::gmock ${ARGN})
  # The test main selects the headless drivers itself.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
