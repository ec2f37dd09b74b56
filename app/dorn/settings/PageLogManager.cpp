#include "settings/PageLogManager.h"

#include <QLabel>
#include <QVBoxLayout>

PageLogManager::PageLogManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageLogManager"), QSet<int>{1, 3}, false)
{
    setObjectName(QStringLiteral("PageLogManager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageLogManager"), this), 0, Qt::AlignCenter);
}

PageLogManager::~PageLogManager() = default;
