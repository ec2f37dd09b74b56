#pragma once

#include <KelBase/CKelTime.h>

#include <cstdint>

// A seek the page asked for: one window, or the whole play task (all). generation is the
// window's open generation when it was asked (CDisplayManager::WindowGeneration); a window
// closed or opened again since then drops the request.
struct SeekRequest
{
    int window = -1;
    CKelTime time;
    bool all = false;
    uint64_t generation = 0;
};
