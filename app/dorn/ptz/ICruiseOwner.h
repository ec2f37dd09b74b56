#pragma once

namespace INFRA {
class VideoGrid;
}

// What the cruise runner needs of the live page that owns it: closing a window's stream before
// the window switches. The live page implements it, so the runner's library knows no page.
class ICruiseOwner
{
public:
    virtual ~ICruiseOwner() = default;
    // Closes what the cell plays (null: nothing).
    virtual void CloseVideoGrid(INFRA::VideoGrid* cell) = 0;
};
