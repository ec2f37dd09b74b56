#include "eventcenter/PageEventServerManager.h"

#include <QLabel>
#include <QVBoxLayout>

PageEventServerManager::PageEventServerManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageEventServerManager"), QSet<int>{1, 3}, false)
{
    setObjectName(QStringLiteral("PageEventServerManager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageEventServerManager"), this), 0, Qt::AlignCenter);
}

PageEventServerManager::~PageEventServerManager() = default;
