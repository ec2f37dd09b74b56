#include "eventcenter/EventManager.h"

#include <QLabel>
#include <QVBoxLayout>

EventManager::EventManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("EventManager"), QSet<int>{1, 3}, false)
{
    setObjectName(QStringLiteral("EventManager"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("EventManager"), this), 0, Qt::AlignCenter);
}

EventManager::~EventManager() = default;
