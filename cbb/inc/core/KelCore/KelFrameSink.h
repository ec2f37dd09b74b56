#pragma once

#include <QImage>

// Receives every picture a player shows, on the player's engine thread, instead of its window
// (the fisheye dewarper is one).
class KelFrameSink
{
public:
    virtual ~KelFrameSink() = default;
    virtual void ProcessFrame(const QImage& picture) = 0;
};
