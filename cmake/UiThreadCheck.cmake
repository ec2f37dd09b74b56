# Debug and sanitizer builds: the device, CGI and server-connection layers report each call made
# on the GUI thread (KelBase/KelUiThreadCheck.h); SIGHT_UI_THREAD_CHECK turns it on in any build.
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR SIGHT_SANITIZE OR SIGHT_SANITIZE_THREAD)
  set(_sight_ui_check_default ON)
else()
  set(_sight_ui_check_default OFF)
endif()
option(SIGHT_UI_THREAD_CHECK "Report device, CGI and server calls made on the GUI thread" ${_sight_ui_check_default})

# sight_ui_thread_check(<target>): the target's calls report themselves.
function(sight_ui_thread_check target)
  if(SIGHT_UI_THREAD_CHECK)
    target_compile_definitions(${target} PRIVATE SIGHT_UI_THREAD_CHECK=1)
  endif()
endfunction()
