#pragma once

#include <SightInfra/VideoPanel.h>

// The grid of playback windows of the classic playback page: the toolkit's panel with the
// picture its cells show while a window loads.
class VideoPanelPlayback : public INFRA::VideoDisplayPanel2
{
public:
    explicit VideoPanelPlayback(QWidget* parent = nullptr);
    ~VideoPanelPlayback() override;
};
