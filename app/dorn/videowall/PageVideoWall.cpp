#include "videowall/PageVideoWall.h"

#include <QLabel>
#include <QVBoxLayout>

PageVideoWall::PageVideoWall(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageVideoWall"), QSet<int>{3, 5}, false)
{
    setObjectName(QStringLiteral("PageVideoWall"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageVideoWall"), this), 0, Qt::AlignCenter);
}

PageVideoWall::~PageVideoWall() = default;
