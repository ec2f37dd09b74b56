// The record search panel: its construction and connections, the search criteria (play style,
// record kinds, location and stream), and the search day with its calendars.
#include "RecordSearch.h"
#include "RecordSearchSupport.h"

#include "IRecordSearchOwner.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "ui_RecordSearch.h"

#include "CDisplayManager.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelPlayBackLock.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <DownloadRecManager.h>
#include <Platform/Platform.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/Customization.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstring>

using namespace RecordSearchSupport;

RecordSearch::RecordSearch(QWidget* parent, IRecordSearchOwner* owner)
    : INFRA::VMSPermWidget(parent), DornDispatcher(QStringLiteral("RecordSearch"), {3}, false), m_ui(new Ui::RecordSearch),
      m_owner(owner)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("recordsearch"));
    if (m_owner && !m_owner->GetResultWidget())
        m_owner->SetResultWidget(new WidgetResult(nullptr));
    m_btnPop = new QPushButton(this);
    m_btnPop->setObjectName(QStringLiteral("m_btnpop"));
    m_btnPop->hide();
    m_btnHide = new QPushButton(this);
    m_btnHide->setObjectName(QStringLiteral("m_btnhide"));
    m_btnHide->hide();

    const INFRA::Customization custom;
    if (custom.GetPlaybackStreamType() == 2)
        m_ui->m_chkSubStream->setChecked(true);
    else if (custom.GetPlaybackStreamType() == 3)
        m_ui->m_chkSubStreamFirst->setChecked(true);
    m_subStreamPriority = custom.GetSubStreamPriority();
    if (m_subStreamPriority == 0) {
        m_ui->m_chkSubStreamFirst->hide();
        m_ui->m_chkSubStreamFirst->setChecked(false);
    }
    if (!custom.GetPresianCalendar())
        m_ui->CheckPersian->hide();
}

RecordSearch::~RecordSearch()
{
    // An event download ends, and its worker is joined, before any member goes.
    FinishEventDownload(true);
    m_eventDownloader.ThreadStop();
    StopSearchBusy();
    // The pop-out dialog is the panel's child: the result widget, which the page owns, leaves
    // it first, and the page forgets the dialog that goes with the panel.
    if (m_owner) {
        INFRA::FrameLessDialog* popup = m_owner->GetResultPopup();
        if (popup && popup->parent() == this) {
            WidgetResult* w = m_owner->GetResultWidget();
            if (w && popup->isAncestorOf(w)) {
                w->hide();
                w->setParent(nullptr);
            }
            m_owner->SetResultPopup(nullptr);
            delete popup;
        }
    }
    delete m_ui;
}

void RecordSearch::InitConnections(CDisplayManager* display, SearchManager* search)
{
    connect(m_ui->m_chkSubStreamFirst, &QCheckBox::clicked, this, &RecordSearch::OnSubstreamPriorityChecked);
    connect(m_ui->m_chkSubStream, &QCheckBox::clicked, this, &RecordSearch::OnSubStreamChecked);
    connect(m_ui->cbSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecordSearch::OnCbSearchIndexChanged);
    m_local = 0;
    m_searchType = 0;
    m_persianOn = false;
    m_currentWindow = -1;
    InitSearchControls();
    InitResultControls();
    InitResultTable();
    RetranslateUi();
    m_ui->m_dateEdit->setMinimumDate(QDate::fromString(QStringLiteral("2000-01-01"), QStringLiteral("yyyy-MM-dd")));
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(100);
    connect(m_pollTimer, &QTimer::timeout, this, &RecordSearch::handleTimeout);
    m_eventDownloader.Attach(this, &m_eventFiles);
    m_progressEventType = QEvent::registerEventType();
    m_stall.start();
    m_display = display;
    m_search = search;
    if (m_search)
        connect(m_search, &SearchManager::signalSearchEnd, this, &RecordSearch::search_end);
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr) {
        connect(Part<QPushButton>(w, "m_btnDownLoad"), &QPushButton::clicked, this, &RecordSearch::on_m_btnDownLoad_clicked);
        connect(Part<QComboBox>(w, "m_cmbChannel"), QOverload<int>::of(&QComboBox::activated), this, &RecordSearch::OnChannelActivated);
        Part<QLabel>(w, "m_lblPeds")->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_peds.png")));
        Part<QLabel>(w, "m_lblVech")->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_vech.png")));
        Part<QLabel>(w, "m_lblBycy")->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_bycy.png")));
    }
    InitResultPlay();
    InitRecordDays();
}

void RecordSearch::InitSearchControls()
{
    m_ui->m_dateEdit->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    const QDate today = QDate::currentDate();
    m_dayStart = QDateTime(today, QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss")));
    m_dayEnd = QDateTime(today, QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss")));
    m_ui->m_timeCtrlbTime->setTime(m_dayStart.time());
    m_ui->m_timeCtrleTime->setTime(m_dayEnd.time());
    m_ui->m_nYear->setRange(1000, 3000);
    m_ui->m_dateEdit->setDate(today);
    ShowGregorianDate();
    ShowTodayDate();
    m_ui->m_chkSubStream->setEnabled(true);
    FillPlayStyles();
    m_ui->stackedWidgetOption->hide();
    m_ui->devSearchButton->hide();
    m_ui->labelSearch->setText(tr("K2120_VSearchLocation"));
    m_ui->cbSearch->clear();
    m_ui->cbSearch->addItem(tr("K2121_VCLOUD"));
    m_ui->cbSearch->setItemData(0, RecordingServers, ValueRole);
    m_ui->cbSearch->setItemData(0, RecordingServers, Qt::UserRole);
    m_ui->cbSearch->addItem(tr("K2122_VOrvo"));
    m_ui->cbSearch->setItemData(1, Devices, ValueRole);
    m_ui->cbSearch->setItemData(1, Devices, Qt::UserRole);
    m_ui->cbSearch->setCurrentIndex(1);
}

void RecordSearch::RetranslateUi()
{
    m_ui->retranslateUi(this);
    m_ui->CheckPersian->setText(tr("K3512_Jalaali"));
    m_ui->m_chkSubStream->setText(tr("K0436_SubStream"));
    m_ui->labelSearch->setText(tr("K2120_VSearchLocation"));
}

void RecordSearch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    INFRA::VMSPermWidget::changeEvent(event);
}

int RecordSearch::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasId(3))
        InitGroupTree();
    return DornDispatcher::OnDataInitEvent(event);
}

int RecordSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (event->GetSingleId() == VMSCategory::Group)
        UpdateGroupTree(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    return 0;
}

int RecordSearch::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsDataPending())
        return 0;
    m_ui->treeViewGroup->clearModel();
    return DornDispatcher::OnDataResetEvent(event);
}

// ---- criteria ----

void RecordSearch::FillPlayStyles()
{
    QComboBox* c = m_ui->m_ComboxPlayStyle;
    c->blockSignals(true);
    c->clear();
    const QList<QPair<int, const char*>> styles{{0, "K3559_MotionDetectConfig"}, {5, "K3563_IADetect"}, {6, "K1448_SzComboItemAlarmIn"},
                                               {7, "K2944_Dia_Smart"}, {8, "K2943_Audio_Anomaly_Detection"}, {9, "ANR"}};
    for (const auto& s : styles) {
        c->addItem(tr(s.second));
        c->setItemData(c->count() - 1, s.first, ValueRole);
    }
    c->blockSignals(false);
    m_ui->m_ComboxPlayEvent->clear();
}

int RecordSearch::RecordTypeMask(int style, int kind)
{
    switch (style) {
    case 0:
        return 100;
    case 1:
        return 4;
    case 2:
        return 32;
    case 3:
        return 64;
    case 4:
        return 128;
    case 5: {
        static const int kinds[] = {4, 8, 16, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 42, 43};
        return kind >= 0 && kind < 14 ? kinds[kind] : -1;
    }
    case 6:
        return kind == 0 ? 2 : kind == 1 ? 0x2000000 : -1;
    case 7:
        return kind == 0 ? 0x20000 : kind == 1 ? 0x40000 : -1;
    case 8:
        return kind == 0 ? 0x80000 : kind == 1 ? 0x400000 : kind == 2 ? 0x800000 : -1;
    case 9:
        return 0x200000;
    default:
        return -1;
    }
}

QList<int> RecordSearch::SmartSubtypes(int kind)
{
    switch (kind) {
    case 0:
        return {32, 33, 44};
    case 1:
        return {8, 34, 35, 45};
    case 2:
        return {16, 36, 37, 46};
    case 3:
        return {256, 38, 39, 47};
    case 4:
        return {512, 40, 41, 48};
    default:
        return {};
    }
}

int RecordSearch::GetRecordTypeMask() const
{
    const int style = m_ui->m_ComboxPlayStyle->currentData(ValueRole).isValid() ? m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt() : -1;
    const int kind = m_ui->m_ComboxPlayEvent->currentData(ValueRole).isValid() ? m_ui->m_ComboxPlayEvent->currentData(ValueRole).toInt() : -1;
    return RecordTypeMask(style, kind);
}

bool RecordSearch::IsSmartKindSelected() const
{
    const int style = m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt();
    const QVariant k = m_ui->m_ComboxPlayEvent->currentData(ValueRole);
    const int kind = k.isValid() ? k.toInt() : -1;
    return style == 5 && ((kind >= 0 && kind <= 4) || kind == 12 || kind == 13);
}

void RecordSearch::on_m_ComboxPlayStyle_currentIndexChanged(int)
{
    m_personFilter = false;
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<QWidget>(w, "pvbWidget")->hide();
    QComboBox* e = m_ui->m_ComboxPlayEvent;
    e->blockSignals(true);
    e->clear();
    const int style = m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt();
    QStringList texts;
    if (style == 5)
        texts = QStringList{tr("K8662_SmartMotionDetection"), tr("K3565_LineCrossing"), tr("K3566_AreaIntrusion"), tr("K6069_RegionEntrance"),
                 tr("K6070_RegionExiting"), tr("K6071_FastMoving"), tr("K6067_UnattendedObject"), tr("K6068_ObjectMissing"),
                 tr("K6072_FaceRecognition"), tr("K6073_LoiteringDetection"), tr("K6075_ParkingDetection"),
                 tr("K6074_PeopleGatheringDetection"), tr("K8622_PeopleFlowCounting"), tr("K8623_CrowdDensityMonitoring")};
    else if (style == 6)
        texts = QStringList{tr("K1584_AlarmLocal"), tr("K1585_AlarmNet")};
    else if (style == 7)
        texts = QStringList{tr("K2941_Focused_Detection"), tr("K2942_Scene_Change_Detection")};
    else if (style == 8)
        texts = QStringList{tr("K2844_Abnormal_Audio_Input"), tr("K3065_Sound_Zoom"), tr("K3066_Sound_Plunge")};
    for (int i = 0; i < texts.size(); ++i) {
        e->addItem(texts[i]);
        e->setItemData(i, i, ValueRole);
    }
    e->setEnabled(!texts.isEmpty());
    if (!texts.isEmpty())
        e->setCurrentIndex(0);
    e->blockSignals(false);
    if (!texts.isEmpty())
        on_m_ComboxPlayEvent_currentIndexChanged(0);
    m_ui->treeViewGroup->setVisible(style == 6 ? GroupTreeView::AlarmInItems : GroupTreeView::VideoItems);
}

void RecordSearch::on_m_ComboxPlayEvent_currentIndexChanged(int)
{
    const int style = m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt();
    if (style != 5)
        return;
    const int kind = m_ui->m_ComboxPlayEvent->currentData(ValueRole).toInt();
    m_personFilter = kind >= 0 && kind <= 4;
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<QWidget>(w, "pvbWidget")->setVisible(m_personFilter);
}

void RecordSearch::SelectSearchLocation(int which)
{
    if (which == 1)
        m_ui->cbSearch->setCurrentIndex(0);
    else if (which == 0)
        m_ui->cbSearch->setCurrentIndex(1);
}

void RecordSearch::LockSearchLocation(bool a, bool b)
{
    if (a || b) {
        m_ui->cbSearch->setCurrentIndex(1);
        m_ui->cbSearch->setEnabled(false);
    } else {
        m_ui->cbSearch->setEnabled(true);
    }
}

int RecordSearch::GetSearchLocation() const
{
    return m_ui->cbSearch->currentData(ValueRole).toInt();
}

void RecordSearch::on_cbSearch_activated(int index)
{
    emit searchLocationChanged(index);
}

void RecordSearch::UpdateSubStreamFirstVisibility()
{
    if (m_subStreamPriority == 0)
        return;
    // The location's value is read in the same role everywhere (257).
    m_ui->m_chkSubStreamFirst->setVisible(GetSearchLocation() == Devices && m_searchType == 0);
}

void RecordSearch::OnCbSearchIndexChanged(int index)
{
    UpdateSubStreamFirstVisibility();
    if (index < 0)
        return;
    const int v = GetSearchLocation();
    if (v == RecordingServers)
        m_ui->treeViewGroup->hideRtsp(false);
    else if (v == Devices)
        m_ui->treeViewGroup->hideRtsp(true);
}

void RecordSearch::OnSubStreamChecked(bool)
{
    if (m_ui->m_chkSubStreamFirst->isChecked())
        m_ui->m_chkSubStreamFirst->setChecked(false);
}

void RecordSearch::OnSubstreamPriorityChecked(bool)
{
    if (m_ui->m_chkSubStream->isChecked())
        m_ui->m_chkSubStream->setChecked(false);
}

int RecordSearch::SearchStream() const
{
    return m_ui->m_chkSubStream->isChecked() ? 2 : 1;
}

int RecordSearch::SubStreamFirstFlag() const
{
    return m_searchType == 0 && GetSearchLocation() == Devices && m_ui->m_chkSubStreamFirst->isChecked() ? 1 : 0;
}

int RecordSearch::PlayStyleFromLocation(int location)
{
    return location;
}

void RecordSearch::SetSearchType(int type, int local)
{
    if (type == m_searchType)
        return;
    m_searchType = type;
    m_local = local;
    ApplySearchTypeLayout();
    ApplyResultLayout(0);
    ClearAllResults();
    OnCbSearchIndexChanged(0);
}

void RecordSearch::ApplySearchTypeLayout()
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (m_searchType == 1) {
        m_ui->stackedWidgetOption->setCurrentIndex(0);
        m_ui->stackedWidgetOption->show();
        tree->SetCheckVisible(true, Qt::Unchecked);
        tree->setDragEnabled(false);
        m_ui->devSearchButton->show();
        on_m_ComboxPlayStyle_currentIndexChanged(m_ui->m_ComboxPlayStyle->currentIndex());
    } else {
        tree->setVisible(GroupTreeView::VideoItems);
        tree->SetCheckVisible(false, Qt::Unchecked);
        tree->setDragEnabled(true);
        m_ui->devSearchButton->hide();
        m_ui->stackedWidgetOption->hide();
    }
}

// ---- day ----

void RecordSearch::ShowGregorianDate()
{
    m_ui->CheckPersian->setChecked(false);
    m_persianOn = false;
    m_ui->m_dateEdit->show();
    m_ui->m_nYear->hide();
    m_ui->m_nMonth->hide();
    m_ui->m_nDay->hide();
}

void RecordSearch::on_CheckPersian_clicked()
{
    m_persianOn = !m_persianOn;
    m_ui->m_dateEdit->setVisible(!m_persianOn);
    m_ui->m_nYear->setVisible(m_persianOn);
    m_ui->m_nMonth->setVisible(m_persianOn);
    m_ui->m_nDay->setVisible(m_persianOn);
    ShowTodayDate();
}

void RecordSearch::FillPersianDays(int year, int month, int index)
{
    const int days = getdayofmonth_farsi(year, month);
    QComboBox* d = m_ui->m_nDay;
    d->blockSignals(true);
    d->clear();
    for (int i = 1; i <= days; ++i)
        d->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    d->setCurrentIndex(qBound(0, index, days - 1));
    d->blockSignals(false);
}

void RecordSearch::ShowTodayDate()
{
    const QDate today = QDate::currentDate();
    if (!m_persianOn) {
        m_ui->m_dateEdit->setDate(today);
        return;
    }
    SYSTEM_TIME j;
    j.wYear = today.year();
    j.wMonth = today.month();
    j.wDay = today.day();
    dateconvert(j, 1);
    m_ui->m_nYear->setValue(j.wYear);
    m_ui->m_nMonth->blockSignals(true);
    m_ui->m_nMonth->setCurrentIndex(j.wMonth - 1);
    m_ui->m_nMonth->blockSignals(false);
    FillPersianDays(j.wYear, j.wMonth, j.wDay - 1);
}

void RecordSearch::on_m_nYear_editingFinished()
{
    if (m_ui->CheckPersian->isChecked())
        m_ui->m_nYear->setValue(qBound(1379, m_ui->m_nYear->value(), 1416));
    on_m_nMonth_currentIndexChanged(m_ui->m_nMonth->currentIndex());
}

void RecordSearch::on_m_nMonth_currentIndexChanged(int index)
{
    if (!m_persianOn || index < 0)
        return;
    const int days = getdayofmonth_farsi(m_ui->m_nYear->value(), index + 1);
    if (days != m_ui->m_nDay->count())
        FillPersianDays(m_ui->m_nYear->value(), index + 1, m_ui->m_nDay->currentIndex());
}

bool RecordSearch::ReadSearchTimes(CKelTime* start, CKelTime* end)
{
    QDate date;
    if (m_ui->CheckPersian->isChecked())
    {
        SYSTEM_TIME j;
        j.wYear = m_ui->m_nYear->value();
        j.wMonth = m_ui->m_nMonth->currentIndex() + 1;
        j.wDay = m_ui->m_nDay->currentIndex() + 1;
        if (dateconvert(j, 2) == 0)
            date = QDate(j.wYear, j.wMonth, j.wDay);
    }
    else
        date = m_ui->m_dateEdit->date();
    const QDateTime s(date, m_ui->m_timeCtrlbTime->time());
    const QDateTime e(date, m_ui->m_timeCtrleTime->time());
    if (!date.isValid() || s >= e)
        return false;
    m_dayStart = s;
    m_dayEnd = e;
    auto fill = [&](CKelTime* t, const QTime& tod) {
        t->SetYear(date.year());
        t->SetMonth(date.month());
        t->SetDay(date.day());
        t->SetHour(tod.hour());
        t->SetMinute(tod.minute());
        t->SetSecond(tod.second());
        t->SetMS(0);
    };
    if (start)
        fill(start, s.time());
    if (end)
        fill(end, e.time());
    if (m_owner)
        m_owner->SetSearchDay(date.year(), date.month(), date.day());
    return true;
}
