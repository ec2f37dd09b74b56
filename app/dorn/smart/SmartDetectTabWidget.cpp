#include "smart/SmartDetectTabWidget.h"

#include "smart/PageSmartDetect.h"

#include <SightInfra/VMSUtility.h>

#include <QTabWidget>
#include <QVBoxLayout>

SmartDetectTabWidget::SmartDetectTabWidget(int pageId, QWidget* parent) : INFRA::PageBase(pageId, parent)
{
    setObjectName(QStringLiteral("SmartDetectTabWidgetClass"));
    setWindowTitle(QStringLiteral("SmartDetectTabWidget"));
    resize(600, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("tab1"));
    auto* v2 = new QVBoxLayout(tab1);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(6);
    v2->setContentsMargins(0, 0, 0, 8);
    m_tabs->addTab(tab1, QStringLiteral("Realtime Monitoring"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs);
    InitPage();
}

SmartDetectTabWidget::~SmartDetectTabWidget() = default;

void SmartDetectTabWidget::InitPage()
{
    SetLabelText(tr("K3563_IADetect"));
    m_tabs->setTabText(0, tr("K9225_ANPR_Realtime"));
    m_tabs->setTabToolTip(0, tr("K9225_ANPR_Realtime"));
    const QPixmap icon = VMSUtility::clip(510, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    m_page = new PageSmartDetect(GetId(), this);
    m_tabs->widget(0)->layout()->addWidget(m_page);
}
