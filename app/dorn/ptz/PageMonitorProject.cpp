#include "ptz/PageMonitorProject.h"

#include <QLabel>
#include <QVBoxLayout>

PageMonitorProject::PageMonitorProject(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageMonitorProject"), QSet<int>{3, 13}, false)
{
    setObjectName(QStringLiteral("PageMonitorProject"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("PageMonitorProject"), this), 0, Qt::AlignCenter);
}

PageMonitorProject::~PageMonitorProject() = default;
