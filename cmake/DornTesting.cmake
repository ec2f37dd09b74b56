# dorn_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program, registered with CTest; widgets run on the offscreen platform. Each run of a
# test program makes its own home, configuration, data, runtime and temporary folders before main
# (tests/support/TestHome.cpp), so programs running side by side, of one build or of two, share
# no file, lock or socket name.
function(dorn_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestHome.cpp")
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  # The client library's test store runs its server in the test's own process.
  if(TARGET PellServer)
    target_link_libraries(${name} PRIVATE PellServer)
  endif()
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cbb/inc" "${PROJECT_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/bin")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DORN_TEST_NAME=${name};DORN_TEST_PROGRAM_DIR=${DORN_PROGRAM_DIR}")
endfunction()
