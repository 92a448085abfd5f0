# Run by CTest for each test binary (see zentrel_test_suites in Zentrel.cmake): lists the
# binary's tests and registers one CTest test per test suite, which runs the suite's tests
# in one process. Expects ZENTREL_SUITES_BINARY, ZENTREL_SUITES_ENVIRONMENT,
# ZENTREL_SUITES_COST (the binary's suites' cost; empty for none) and ZENTREL_SUITES_COSTS
# ("Suite=cost" list of suites with a cost of their own).
#
# A suite whose name another binary registered first is registered as <binary>.<suite>.

get_filename_component(zentrel_binary_name "${ZENTREL_SUITES_BINARY}" NAME)
if(NOT EXISTS "${ZENTREL_SUITES_BINARY}")
  add_test("${zentrel_binary_name}_NOT_BUILT" "${zentrel_binary_name}_NOT_BUILT")
  return()
endif()

execute_process(COMMAND "${ZENTREL_SUITES_BINARY}" --gtest_list_tests
                OUTPUT_VARIABLE zentrel_listing RESULT_VARIABLE zentrel_result TIMEOUT 60)
if(NOT zentrel_result EQUAL 0)
  # Registered as a test that runs the binary whole, so the failure shows in the results.
  add_test("${zentrel_binary_name}_LIST_FAILED" "${ZENTREL_SUITES_BINARY}")
  return()
endif()

string(REPLACE ";" "," zentrel_listing "${zentrel_listing}")
string(REPLACE "\n" ";" zentrel_lines "${zentrel_listing}")
foreach(zentrel_line IN LISTS zentrel_lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam ...").
  if(NOT zentrel_line MATCHES "^([^ #][^ ]*)\\.")
    continue()
  endif()
  set(zentrel_suite "${CMAKE_MATCH_1}")
  if(zentrel_suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(zentrel_name "${zentrel_suite}")
  list(FIND ZENTREL_REGISTERED_SUITES "${zentrel_name}" zentrel_found)
  if(NOT zentrel_found EQUAL -1)
    set(zentrel_name "${zentrel_binary_name}.${zentrel_suite}")
  endif()
  list(APPEND ZENTREL_REGISTERED_SUITES "${zentrel_name}")
  add_test("${zentrel_name}" "${ZENTREL_SUITES_BINARY}" "--gtest_filter=${zentrel_suite}.*")
  if(ZENTREL_SUITES_ENVIRONMENT)
    set_tests_properties("${zentrel_name}" PROPERTIES ENVIRONMENT "${ZENTREL_SUITES_ENVIRONMENT}")
  endif()
  set(zentrel_cost "${ZENTREL_SUITES_COST}")
  foreach(zentrel_entry IN LISTS ZENTREL_SUITES_COSTS)
    if(zentrel_entry MATCHES "^${zentrel_suite}=(.+)$")
      set(zentrel_cost "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(zentrel_cost)
    set_tests_properties("${zentrel_name}" PROPERTIES COST "${zentrel_cost}")
  endif()
endforeach()
