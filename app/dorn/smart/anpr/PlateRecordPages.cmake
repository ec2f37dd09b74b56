# The licence-plate record tabs' common page and the pass-record and real-time tabs.
target_sources(dorn_smart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LprRecordPage.cpp ${CMAKE_CURRENT_LIST_DIR}/LprRecordPage.h
  ${CMAKE_CURRENT_LIST_DIR}/PageLprPassRecord.cpp ${CMAKE_CURRENT_LIST_DIR}/PageLprPassRecord.h
  ${CMAKE_CURRENT_LIST_DIR}/PageLprRealtime.cpp ${CMAKE_CURRENT_LIST_DIR}/PageLprRealtime.h
)
