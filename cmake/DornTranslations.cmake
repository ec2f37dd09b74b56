# The user-visible texts are translation keys; res/translations/sight_<lang>.ts holds the readable
# texts for them. The build compiles each .ts into bin/res/translations/sight_<lang>.qm and, on
# every change of the sources, runs lupdate over a copy of the .ts to report keys that still have
# no text (new keys, or keys whose text is unfinished).
#
#   dorn_add_translations()            targets dorn_translations (ALL) and
#                                      dorn_update_translations (refreshes the .ts in the source tree)
#   DORN_STRICT_TRANSLATIONS=ON        make missing texts a build error instead of a warning
#
# Invoked as a script (cmake -P) the file runs the check itself.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: LUPDATE, TS (the source .ts), WORK (scratch copy), STAMP, STRICT, SOURCES (;-list
  # joined with "|").
  string(REPLACE "|" ";" src_dirs "${SOURCES}")
  get_filename_component(work_dir "${WORK}" DIRECTORY)
  file(MAKE_DIRECTORY "${work_dir}")
  configure_file("${TS}" "${WORK}" COPYONLY)
  execute_process(COMMAND "${LUPDATE}" -silent -recursive ${src_dirs} -extensions cpp,h,ui
                          -no-obsolete -locations none -ts "${WORK}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lupdate failed: ${out}${err}")
  endif()
  file(READ "${WORK}" ts_text)
  # Each message of the .ts is one <message> element; an unfinished one has type="unfinished".
  string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<comment>[^<]*</comment>[ \t\r\n]*)?<translation type=\"unfinished\"" hits "${ts_text}")
  set(missing)
  foreach(h IN LISTS hits)
    string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" key "${h}")
    list(APPEND missing "${key}")
  endforeach()
  # Keys that reach tr() through a wrapper or a variable are invisible to lupdate; a key string
  # anywhere in the sources that the .ts does not know needs an entry in IndirectKeys.cpp.
  set(unseen)
  foreach(dir IN LISTS src_dirs)
    file(GLOB_RECURSE files "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.ui")
    foreach(f IN LISTS files)
      file(STRINGS "${f}" lines REGEX "K[0-9][0-9][0-9][0-9]_")
      foreach(line IN LISTS lines)
        string(REGEX MATCHALL "[\">]K[0-9][0-9][0-9][0-9]_[A-Za-z0-9_]+[\"<]" keys "${line}")
        foreach(k IN LISTS keys)
          string(REGEX REPLACE "^.(.*).$" "\\1" k "${k}")
          string(FIND "${ts_text}" "<source>${k}</source>" at)
          if(at EQUAL -1)
            list(APPEND unseen "${k}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES unseen)
  foreach(k IN LISTS unseen)
    list(APPEND missing "${k} (not seen by lupdate)")
  endforeach()
  list(LENGTH missing n)
  if(n GREATER 0)
    list(JOIN missing "\n  " listing)
    get_filename_component(ts_name "${TS}" NAME)
    set(text "${ts_name}: ${n} text(s) without a translation (run the dorn_update_translations target and fill them in):\n  ${listing}")
    if(STRICT)
      message(FATAL_ERROR "${text}")
    endif()
    message(WARNING "${text}")
  endif()
  file(WRITE "${STAMP}" "${n}\n")
  return()
endif()

option(DORN_STRICT_TRANSLATIONS "Fail the build when a translation key has no text" OFF)
set(DORN_TRANSLATIONS_DIR "${PROJECT_SOURCE_DIR}/res/translations")

function(dorn_add_translations)
  find_program(DORN_LUPDATE NAMES lupdate-qt5 lupdate HINTS /usr/lib/qt5/bin)
  find_program(DORN_LRELEASE NAMES lrelease-qt5 lrelease HINTS /usr/lib/qt5/bin)
  if(NOT DORN_LRELEASE)
    message(WARNING "lrelease not found: the programs will show translation keys")
    return()
  endif()

  # Where lupdate looks for keys: the program sources and the list of keys passed through variables.
  set(scan_dirs "${PROJECT_SOURCE_DIR}/app" "${PROJECT_SOURCE_DIR}/cbb" "${DORN_TRANSLATIONS_DIR}")
  file(GLOB_RECURSE scanned CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/app/*.cpp" "${PROJECT_SOURCE_DIR}/app/*.h" "${PROJECT_SOURCE_DIR}/app/*.ui"
    "${PROJECT_SOURCE_DIR}/cbb/*.cpp" "${PROJECT_SOURCE_DIR}/cbb/*.h" "${PROJECT_SOURCE_DIR}/cbb/*.ui"
    "${DORN_TRANSLATIONS_DIR}/*.cpp")
  list(JOIN scan_dirs "|" scan_arg)

  file(GLOB ts_files CONFIGURE_DEPENDS "${DORN_TRANSLATIONS_DIR}/sight_*.ts")
  set(outputs)
  set(update_commands)
  foreach(ts IN LISTS ts_files)
    get_filename_component(base "${ts}" NAME_WE)
    set(qm "${DORN_PROGRAM_DIR}/res/translations/${base}.qm")
    add_custom_command(OUTPUT "${qm}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${DORN_PROGRAM_DIR}/res/translations"
      COMMAND "${DORN_LRELEASE}" -silent "${ts}" -qm "${qm}"
      DEPENDS "${ts}" VERBATIM)
    list(APPEND outputs "${qm}")
    # The server panels read their languages from "Languages/<language>.qm" of the program
    # folder (res/program/Languages/languages.ini lists them).
    if(base STREQUAL "sight_en")
      set(panel_qm "${DORN_PROGRAM_DIR}/Languages/English.qm")
      add_custom_command(OUTPUT "${panel_qm}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${qm}" "${panel_qm}"
        DEPENDS "${qm}" VERBATIM)
      list(APPEND outputs "${panel_qm}")
    endif()

    if(DORN_LUPDATE)
      set(stamp "${CMAKE_BINARY_DIR}/translations/${base}.checked")
      add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -DLUPDATE=${DORN_LUPDATE} -DTS=${ts}
                -DWORK=${CMAKE_BINARY_DIR}/translations/${base}.ts -DSTAMP=${stamp}
                -DSTRICT=${DORN_STRICT_TRANSLATIONS} "-DSOURCES=${scan_arg}"
                -P "${PROJECT_SOURCE_DIR}/cmake/DornTranslations.cmake"
        DEPENDS "${ts}" ${scanned} "${PROJECT_SOURCE_DIR}/cmake/DornTranslations.cmake"
        COMMENT "Checking ${base}.ts for keys without a text" VERBATIM)
      list(APPEND outputs "${stamp}")
      list(APPEND update_commands
        COMMAND "${DORN_LUPDATE}" -recursive ${scan_dirs} -extensions cpp,h,ui -no-obsolete
                -locations none -ts "${ts}")
    endif()
  endforeach()

  add_custom_target(dorn_translations ALL DEPENDS ${outputs})
  if(update_commands)
    add_custom_target(dorn_update_translations ${update_commands} VERBATIM)
  endif()
endfunction()
