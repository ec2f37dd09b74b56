#pragma once

// Fills the toolkit's player seam (SightInfra/VideoPlayerSeam.h) with the media engine: after
// InstallVideoPanelEngine every video cell of the toolkit plays through KelCore players.

#include <SightInfra/VideoPlayerSeam.h>

namespace MediaHelper {

// Idempotent; UI thread at start-up (tests call it in initTestCase).
void InstallVideoPanelEngine();
// The engine-backed cell player (for callers that want one without the factory).
std::unique_ptr<INFRA::IVideoCellPlayer> CreateEngineCellPlayer();

} // namespace MediaHelper
