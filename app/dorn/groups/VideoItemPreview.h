#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the video item editor asks of its live preview: one cell that plays a stream address.
// The media engine's display panel provides it (VideoDisplayPanel with a 1 x 1 grid); until a
// factory is installed the editor has no preview area content and plays nothing.
struct VideoItemPreviewRequest
{
    unsigned devId = 0;
    QString streamPwd;   // the device password
    QString accessKey;   // the device's access key
    int chnIndex = 0;    // the device's channel count, as the cell record wants it
    QString streamUrl;   // full address with credentials: for the engine only, never logged
    int stream = 1;      // 1 main, 2 sub, 3 third
};

class IVideoItemPreview
{
public:
    virtual ~IVideoItemPreview() = default;
    // The widget that shows the picture (placed in the editor's video area).
    virtual QWidget* Widget() = 0;
    // Stops what cell 0 plays and plays the request live; 0, or the engine's code.
    virtual int Play(const VideoItemPreviewRequest& request) = 0;
    virtual void Stop() = 0;
};

using VideoItemPreviewFactory = std::function<std::unique_ptr<IVideoItemPreview>(QWidget* parent)>;

// Installed once at start-up by the program (the media engine's panel); null uninstalls.
void SetVideoItemPreviewFactory(VideoItemPreviewFactory factory);
std::unique_ptr<IVideoItemPreview> CreateVideoItemPreview(QWidget* parent);
