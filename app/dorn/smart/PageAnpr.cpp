#include "smart/PageAnpr.h"

#include "smart/anpr/PageLprMonitorTask.h"
#include "smart/anpr/PageLprAlarmRecord.h"
#include "smart/anpr/PageLprLibraryMgr.h"
#include "smart/anpr/PageLprPassRecord.h"
#include "smart/anpr/PageLprRealtime.h"

#include <SightInfra/Customization.h>
#include <SightInfra/VMSUtility.h>

#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

PageAnpr::PageAnpr(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
{
    setObjectName(QStringLiteral("PageAnpr"));
    resize(632, 462);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 3, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->tabBar()->setElideMode(Qt::ElideRight);
    grid->addWidget(m_tabs, 0, 0);
    SetLabelText(tr("K9224_ANPR_ANPR"));
    const QPixmap icon = VMSUtility::clip(210, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);

    const char* const keys[5] = {QT_TR_NOOP("K9225_ANPR_Realtime"), QT_TR_NOOP("K10769_LicensePlateDatabase"),
                                 QT_TR_NOOP("K10772_LPC"), QT_TR_NOOP("K9226_ANPR_Pass"), QT_TR_NOOP("K10771_AlarmRecords")};
    QWidget* tabs[5] = {};
    for (int i = 0; i < 5; ++i) {
        tabs[i] = new QWidget();
        tabs[i]->setObjectName(QStringLiteral("tab%1").arg(i + 1));
        auto* layout = new QGridLayout(tabs[i]);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        const int at = m_tabs->addTab(tabs[i], tr(keys[i]));
        m_tabs->setTabToolTip(at, tr(keys[i]));
    }
    m_passTab = tabs[3];
    m_realtime = new PageLprRealtime(-1, this);
    tabs[0]->layout()->addWidget(m_realtime);
    connect(m_realtime, &PageLprRealtime::sigMoreClicked, this, &PageAnpr::OnMoreClicked);
    m_pass = new PageLprPassRecord(-1, this);
    tabs[3]->layout()->addWidget(m_pass);
    // The library, task and alarm-record tabs come with the plate features.
    if (INFRA::Customization().GetShowPlate() == 1) {
        m_library = new PageLprLibraryMgr(-1, this);
        tabs[1]->layout()->addWidget(m_library);
        m_alarm = new PageLprAlarmRecord(-1, this);
        tabs[4]->layout()->addWidget(m_alarm);
        m_alarmTab = tabs[4];
        m_tasks = new PageLprMonitorTask(-1, this);
        tabs[2]->layout()->addWidget(m_tasks);
    } else {
        for (int i : {4, 2, 1}) {
            m_tabs->removeTab(i);
            delete tabs[i];
        }
    }
    m_tabs->setCurrentIndex(0);
}

PageAnpr::~PageAnpr() = default;

QWidget* PageAnpr::TabContent(int index) const
{
    return m_tabs->widget(index);
}

void PageAnpr::OnMoreClicked(int which)
{
    if (which == 1)
        m_tabs->setCurrentWidget(m_passTab);
    else if (which == 2 && m_alarmTab)
        m_tabs->setCurrentWidget(m_alarmTab);
}

void PageAnpr::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
