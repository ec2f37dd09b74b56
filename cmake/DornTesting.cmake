# dorn_add_qtest(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program, registered with CTest; widgets run on the offscreen platform and every
# test gets its own program and data folders (HOME and XDG folders point into the build tree).
function(dorn_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cbb/inc" "${PROJECT_SOURCE_DIR}/tests")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/bin")
  set(home "${CMAKE_BINARY_DIR}/tests/home/${name}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_RUNTIME_DIR=${home}/run;DORN_TEST_PROGRAM_DIR=${DORN_PROGRAM_DIR}")
  file(MAKE_DIRECTORY "${home}/data" "${home}/config")
  # Qt wants the runtime folder private to the user.
  file(MAKE_DIRECTORY "${home}/run")
  file(CHMOD "${home}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
