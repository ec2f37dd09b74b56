#include "smart/FaceTabWidget.h"

#include "smart/face/FaceListWidget.h"
#include "smart/face/FaceMonitoringTask.h"
#include "smart/face/PageFaceSmart.h"

#include <SightInfra/VMSUtility.h>

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

FaceTabWidget::FaceTabWidget(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("FaceTabWidget"), QSet<int>{1, 3, 5, 10}, false)
{
    setObjectName(QStringLiteral("FaceTabWidgetClass"));
    SetLabelText(tr("K8033_FaceSmart"));
    const QPixmap icon = VMSUtility::clip(360, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 3, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setElideMode(Qt::ElideRight);
    layout->addWidget(m_tabs);
    const char* keys[] = {"K9225_ANPR_Realtime", "K6842_FaceDatabase", "K9968_MonitoringTask"};
    QGridLayout* grids[3];
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QWidget(m_tabs);
        tab->setObjectName(QStringLiteral("tab%1").arg(i + 1));
        grids[i] = new QGridLayout(tab);
        grids[i]->setSpacing(i == 0 ? 6 : 0);
        grids[i]->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(tab, tr(keys[i]));
        m_tabs->setTabToolTip(i, tr(keys[i]));
    }
    m_tabs->setCurrentIndex(0);
    m_realtime = new PageFaceSmart(118, this);
    grids[0]->addWidget(m_realtime);
    m_library = new FaceListWidget(this);
    grids[1]->addWidget(m_library);
    m_tasks = new FaceMonitoringTask(this);
    grids[2]->addWidget(m_tasks);
}

FaceTabWidget::~FaceTabWidget() = default;
