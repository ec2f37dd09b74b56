# The plate library page: its device context and runners, the page and its plate dialogs.
target_sources(dorn_smart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LprLibTask.cpp ${CMAKE_CURRENT_LIST_DIR}/LprLibTask.h
  ${CMAKE_CURRENT_LIST_DIR}/LprPlateDialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/LprPlateDialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/PageLprLibraryMgr.cpp ${CMAKE_CURRENT_LIST_DIR}/PageLprLibraryMgr.h)
