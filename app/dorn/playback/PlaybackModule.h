#pragma once

// Registers the playback page of this library with the core's module registry; called once at
// start-up, before the main window is built.
void RegisterPlaybackModule();
