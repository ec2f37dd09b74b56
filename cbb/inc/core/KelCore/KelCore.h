#pragma once

// The device-facing part of the media engine.
#include <KelCore/KelDevice.h>
#include <KelCore/KelSearch.h>
// The media engine: players, play tasks, downloads.
#include <KelCore/KelMedia.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelDownload.h>
// Smart-metadata streams.
#include <KelCore/KelSmart.h>
// Two-way talk and broadcast.
#include <KelCore/KelTalk.h>
