#include "playback/PagePlaybackNew.h"

#include <QLabel>
#include <QVBoxLayout>

PagePlaybackNew::PagePlaybackNew(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePlaybackNew"), QSet<int>{3}, false)
{
    setObjectName(QStringLiteral("PagePlaybackNew"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PagePlaybackNew"), this), 0, Qt::AlignCenter);
}

PagePlaybackNew::~PagePlaybackNew() = default;
