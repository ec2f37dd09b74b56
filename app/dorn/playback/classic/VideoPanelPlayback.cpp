#include "VideoPanelPlayback.h"

#include <QPixmap>

VideoPanelPlayback::VideoPanelPlayback(QWidget* parent) : INFRA::VideoDisplayPanel2(parent)
{
    SetGridAnimationPix({QPixmap(QStringLiteral(":res/default/image/common/loading.png"))});
}

VideoPanelPlayback::~VideoPanelPlayback() = default;
