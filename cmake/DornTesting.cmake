# A test program's time on CTest: a sanitizer build runs each program several times slower (on a
# loaded machine a page test of many windows takes minutes), so it gets three times as long. The
# stacks of a program still running are printed shortly before its time is up.
if(SIGHT_SANITIZE OR SIGHT_SANITIZE_THREAD)
  set(DORN_TEST_TIMEOUT 900)
else()
  set(DORN_TEST_TIMEOUT 300)
endif()
math(EXPR DORN_TEST_STACK_AFTER "${DORN_TEST_TIMEOUT} - 15")

# dorn_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program, registered with CTest; widgets run on the offscreen platform. Each run of a
# test program makes its own home, configuration, data, runtime and temporary folders before main
# (tests/support/TestHome.cpp), so programs running side by side, of one build or of two, share
# no file, lock or socket name; a crash, an abort or a hang prints the program's stacks
# (tests/support/CrashStack.cpp).
function(dorn_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # What the layers report of calls on the GUI thread (tests/support/UiThreadCalls.cpp), built once.
  if(NOT TARGET dorn_ui_thread_calls)
    add_library(dorn_ui_thread_calls OBJECT "${PROJECT_SOURCE_DIR}/tests/support/UiThreadCalls.cpp")
    target_link_libraries(dorn_ui_thread_calls PRIVATE Qt5::Test)
    target_include_directories(dorn_ui_thread_calls PRIVATE "${PROJECT_SOURCE_DIR}/cbb/inc/core" "${PROJECT_SOURCE_DIR}/cbb/inc")
  endif()
  add_executable(${name} ${T_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestHome.cpp"
                 "${PROJECT_SOURCE_DIR}/tests/support/CrashStack.cpp"
                 $<TARGET_OBJECTS:dorn_ui_thread_calls>)
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  # The client library's test store runs its server in the test's own process.
  if(TARGET PellServer)
    target_link_libraries(${name} PRIVATE PellServer)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cbb/inc" "${PROJECT_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/bin")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${DORN_TEST_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DORN_TEST_STACK_AFTER=${DORN_TEST_STACK_AFTER};DORN_TEST_NAME=${name};DORN_TEST_PROGRAM_DIR=${DORN_PROGRAM_DIR}")
endfunction()

# dorn_add_store_test(<name>)
# A second CTest entry, <name>_pg, for a test program of the store: the same program with its
# stores on a private PostgreSQL server (scripts/pg-test-server.sh, started before the first
# such entry and stopped after the last by CTest fixtures). Each store file of the program gets
# a schema of its own there, so entries running side by side share nothing. Without the server
# binaries the entries report themselves skipped. Further arguments go to the program (the
# test functions to run, for a program of which only those concern the store).
function(dorn_add_store_test name)
  set(state "${CMAKE_BINARY_DIR}/tests/pgstore")
  get_property(have GLOBAL PROPERTY DORN_PG_FIXTURE)
  if(NOT have)
    set_property(GLOBAL PROPERTY DORN_PG_FIXTURE ON)
    add_test(NAME pg_store_start COMMAND "${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh" start "${state}")
    add_test(NAME pg_store_stop COMMAND "${PROJECT_SOURCE_DIR}/scripts/pg-test-server.sh" stop "${state}")
    set_tests_properties(pg_store_start PROPERTIES FIXTURES_SETUP pgstore TIMEOUT 120)
    set_tests_properties(pg_store_stop PROPERTIES FIXTURES_CLEANUP pgstore TIMEOUT 120)
  endif()
  add_test(NAME ${name}_pg COMMAND "${PROJECT_SOURCE_DIR}/scripts/pg-test-run.sh" "${state}" $<TARGET_FILE:${name}> ${ARGN})
  set_tests_properties(${name}_pg PROPERTIES
    TIMEOUT ${DORN_TEST_TIMEOUT}
    FIXTURES_REQUIRED pgstore
    SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DORN_TEST_STACK_AFTER=${DORN_TEST_STACK_AFTER};DORN_TEST_NAME=${name}_pg;DORN_TEST_PROGRAM_DIR=${DORN_PROGRAM_DIR}")
endfunction()
