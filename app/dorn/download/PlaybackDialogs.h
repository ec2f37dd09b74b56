#pragma once

// Gives the playback cells the clip dialog and the record download dialog of this library;
// called once at start-up.
void InstallPlaybackDialogs();
