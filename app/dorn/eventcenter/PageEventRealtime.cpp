#include "eventcenter/PageEventRealtime.h"

#include <QListWidget>
#include <QVBoxLayout>

PageEventRealtime::PageEventRealtime(QWidget* parent, bool dockMode)
    : INFRA::PageBase(0, parent)
    , DornDispatcher(QStringLiteral("PageEventRealtime"), {1, 3}, true)
    , m_dockMode(dockMode)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("listRealtimeEvents"));
    layout->addWidget(list);
}

PageEventRealtime::~PageEventRealtime() = default;
