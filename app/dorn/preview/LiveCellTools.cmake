# The live cells' tools (tool bar, grid control, instant playback and stitching bars, tick
# slider) and the live page's device-action workers: a library of their own, wired into the page.
add_library(dorn_liveact STATIC
  LiveWorkers.cpp LiveWorkers.h
  InstantPlaybackBar.cpp InstantPlaybackBar.h
  InstantPlaybackControlBar.cpp InstantPlaybackControlBar.h
  PanelGridControl.cpp PanelGridControl.h
  SubWinToolbar.cpp SubWinToolbar.h
  customslider.cpp customslider.h
  StitchingWidget.cpp StitchingWidget.h
)
target_include_directories(dorn_liveact PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(dorn_liveact PUBLIC dorn_core dorn_cells KelCore KelNetCGI DornClient SightCore SightInfra dorn_settings_signal Qt5::Widgets)
target_link_libraries(dorn_preview PUBLIC dorn_liveact)
