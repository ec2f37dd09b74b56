#include "groups/PageGroupManager.h"

#include <QLabel>
#include <QVBoxLayout>

PageGroupManager::PageGroupManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageGroupManager"), QSet<int>{1, 3}, false)
{
    setObjectName(QStringLiteral("PageGroupManager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageGroupManager"), this), 0, Qt::AlignCenter);
}

PageGroupManager::~PageGroupManager() = default;
