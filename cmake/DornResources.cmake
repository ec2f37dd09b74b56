# The programs read style sheets, pictures and ini files from their own folder, so the build
# mirrors res/ next to the binaries and packs the picture resources into the resource pack.
set(DORN_RES_DIR "${PROJECT_SOURCE_DIR}/res")

function(dorn_copy_program_files)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${DORN_RES_DIR}" "${DORN_RES_DIR}/*")
  set(outputs)
  foreach(f IN LISTS files)
    # Resource lists and translation sources are build inputs, not program files.
    if(f MATCHES "\\.qrc$" OR f MATCHES "^translations/.*\\.(ts|cpp)$")
      continue()
    endif()
    if(f MATCHES "^program/")
      string(REGEX REPLACE "^program/" "" dst "${f}")
    else()
      set(dst "res/${f}")
    endif()
    add_custom_command(OUTPUT "${DORN_PROGRAM_DIR}/${dst}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${DORN_RES_DIR}/${f}" "${DORN_PROGRAM_DIR}/${dst}"
      DEPENDS "${DORN_RES_DIR}/${f}" VERBATIM)
    list(APPEND outputs "${DORN_PROGRAM_DIR}/${dst}")
  endforeach()
  get_target_property(rcc Qt5::rcc IMPORTED_LOCATION)
  # The player's icon font (Debian's fonts-font-awesome) goes into the pack at the path the
  # player reads it from; without the package the pack has no icon font.
  set(extra_qrc)
  set(font_file "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")
  if(EXISTS "${font_file}")
    set(font_qrc "${CMAKE_BINARY_DIR}/player_font.qrc")
    file(WRITE "${font_qrc}" "<RCC><qresource prefix=\"/VMSApplication/Resources\"><file alias=\"font/fontawesome-webfont.ttf\">${font_file}</file></qresource></RCC>\n")
    set(extra_qrc "${font_qrc}")
  endif()
  add_custom_command(OUTPUT "${DORN_PROGRAM_DIR}/vmsres.xdll"
    COMMAND ${rcc} -binary "${DORN_RES_DIR}/vmsres.qrc" ${extra_qrc} -o "${DORN_PROGRAM_DIR}/vmsres.xdll"
    DEPENDS "${DORN_RES_DIR}/vmsres.qrc" ${extra_qrc} ${outputs} VERBATIM)
  add_custom_target(dorn_program_files ALL DEPENDS ${outputs} "${DORN_PROGRAM_DIR}/vmsres.xdll")
endfunction()
