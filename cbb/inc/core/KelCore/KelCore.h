#pragma once

// The device-facing part of the media engine.
#include <KelCore/KelDevice.h>
#include <KelCore/KelSearch.h>
