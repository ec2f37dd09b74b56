/*
 * Holds the single factory that builds previews; while none is installed, creation returns null
 * instead of calling an empty function.
 */
#include "groups/VideoItemPreview.h"

namespace {
VideoItemPreviewFactory& Factory()
{
    static VideoItemPreviewFactory factory;
    return factory;
}
} // namespace

void SetVideoItemPreviewFactory(VideoItemPreviewFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IVideoItemPreview> CreateVideoItemPreview(QWidget* parent)
{
    return Factory() ? Factory()(parent) : nullptr;
}
