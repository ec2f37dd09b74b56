/*
 * Builds a page of two tabs, one for talk and one for broadcast, and joins them by a single
 * connection: when the talk tab emits sigStopBroadcast, StopBroadcast of the other tab runs within
 * the emission. The constructor does this work, and its steps depend on their order.
 */
#include "audio/PageBroadcast.h"

#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"

#include <SightInfra/VMSUtility.h>

#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>

PageBroadcast::PageBroadcast(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageBroadcast"), QSet<int>(), false)
{
    setObjectName(QStringLiteral("PageBroadcast"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(0, 3, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    auto* tab1 = new QWidget;
    tab1->setObjectName(QStringLiteral("tab1"));
    auto* tab2 = new QWidget;
    tab2->setObjectName(QStringLiteral("tab2"));
    auto* grid1 = new QGridLayout(tab1);
    grid1->setObjectName(QStringLiteral("gridLayout_2"));
    grid1->setContentsMargins(0, 0, 0, 0);
    auto* grid2 = new QGridLayout(tab2);
    grid2->setObjectName(QStringLiteral("gridLayout_3"));
    grid2->setContentsMargins(0, 0, 0, 0);
    // addTab gives the two parentless widgets their owner. The tooltips below go by index, 0 for
    // talk and 1 for broadcast, so the order of these two calls counts.
    m_tabs->addTab(tab1, tr("K9856_TwoWayAudio"));
    m_tabs->addTab(tab2, tr("K9290_Broadcast_Broadcast"));
    m_tabs->setTabToolTip(0, tr("K9856_TwoWayAudio"));
    m_tabs->setTabToolTip(1, tr("K9290_Broadcast_Broadcast"));
    m_tabs->tabBar()->setElideMode(Qt::ElideRight);
    grid->addWidget(m_tabs, 0, 0);
    resize(537, 398);

    m_talk = new PageTwowayAudio(-1, this);
    grid1->addWidget(m_talk, 0, 0);
    // Must exist before the connect below, because the lambda there copies the pointer and does
    // not look at m_broadcast again.
    m_broadcast = new PageBroadcastCtrl(-1, this);
    grid2->addWidget(m_broadcast, 0, 0);
    // Direct: the broadcast has ended when the talk tab's emission returns.
    PageBroadcastCtrl* broadcast = m_broadcast;
    connect(m_talk, &PageTwowayAudio::sigStopBroadcast, m_talk, [broadcast] { broadcast->StopBroadcast(); },
            Qt::DirectConnection);

    SetLabelText(tr("K9290_Broadcast_Broadcast"));
    const QPixmap icon = VMSUtility::clip(90, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/broadcast/broadcast_small.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
}

PageBroadcast::~PageBroadcast() = default;
