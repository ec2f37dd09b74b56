# The plate list's files: export, import template, import reading and the refused-rows report,
# and the file dialogs and notices around them.
add_library(dorn_platefile STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PlateListFile.cpp ${CMAKE_CURRENT_LIST_DIR}/PlateListFile.h
  ${CMAKE_CURRENT_LIST_DIR}/PlateFileActions.cpp ${CMAKE_CURRENT_LIST_DIR}/PlateFileActions.h)
target_include_directories(dorn_platefile PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(dorn_platefile PUBLIC QXlsx SightInfra Qt5::Widgets)
target_link_libraries(dorn_smart PUBLIC dorn_platefile)
