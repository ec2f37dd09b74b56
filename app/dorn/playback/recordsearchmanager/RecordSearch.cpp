#include "RecordSearch.h"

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

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <typename T>
KelRefPtr<T> Object(int type, unsigned id)
{
    DORN_HANDLE h = ServerHandle();
    auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, type, id) : nullptr);
    return KelRefPtr<T>::Retain(dynamic_cast<T*>(obj.Get()));
}

// A control of the result widget's form by its object name.
template <typename T>
T* Part(QWidget* result, const char* name)
{
    return result->findChild<T*>(QLatin1String(name));
}

// The progress of an event download, posted from the worker to the panel.
class CMessageEvent : public QEvent
{
public:
    CMessageEvent(int type, int index, int total) : QEvent(QEvent::Type(type)), m_index(index), m_total(total) {}
    int GetIndex() const { return m_index; }
    int GetTotal() const { return m_total; }

private:
    int m_index;
    int m_total;
};

const int BeforeAfterSeconds[] = {5, 10, 30, 60, 120, 300, 600};

} // namespace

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

// ---- group tree ----

void RecordSearch::InitGroupTree()
{
    DORN_HANDLE h = ServerHandle();
    if (!h)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(h, groups.Get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i)
        if (auto* g = dynamic_cast<IVMSDataGRP*>(groups->GetDataByIndex(i)))
            if (g->GetID() == 99999999u)
                g->SetName(tr("K6927_DefaultGroup"));
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->setItemType(GroupTreeView::VideoItems | GroupTreeView::AlarmInItems);
    tree->setDragEnabled(true);
    tree->create(groups.Get());
    tree->SetCheckVisible(false, Qt::Unchecked);
    tree->setVisible(GroupTreeView::VideoItems);
    tree->setExpandsOnDoubleClick(false);
    tree->SetPlayMark(QIcon(QStringLiteral(":res/default/image/playback/playback-triplay.png")));
    OnCbSearchIndexChanged(0);
}

void RecordSearch::UpdateGroupTree(int code, IVMSData* object, IVMSData* previous)
{
    auto* group = VMSDataCast<IVMSDataGRP>(object);
    if (!group)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(group->FilterZeroChannel(true));
    if (!copy)
        return;
    if (copy->GetID() == 99999999u)
        copy->SetName(tr("K6927_DefaultGroup"));
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (code == VMSNotice::Added) {
        if (QStandardItem* row = tree->addItem(copy.Get()))
            tree->collapse(row->index());
    } else if (code == VMSNotice::Removed) {
        tree->deleteItem(copy.Get());
    } else if (code == VMSNotice::Changed && previous) {
        if (QStandardItem* row = tree->getItem(previous))
            tree->setItemData(row, copy.Get());
    } else {
        return;
    }
    // New rows show only the item kind of the search, and the filter still holds.
    FilterGroupTree(m_ui->edtsearch->text().trimmed());
}

void RecordSearch::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    KelRefPtr<IVMSDataGRP> group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group || !group->GetVideoItem(chnId))
        return;
    m_ui->treeViewGroup->setItemPlayStatus(groupId, chnId, status);
}

int RecordSearch::IsGroupTreeEmpty() const
{
    QAbstractItemModel* m = m_ui->treeViewGroup->model();
    return !m || m->rowCount() == 0 ? 1 : 0;
}

void RecordSearch::on_edtsearch_textChanged(const QString& text)
{
    m_searchCursor = -1;
    FilterGroupTree(text.trimmed());
}

void RecordSearch::FilterGroupTree(const QString& text)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    if (!model)
        return;
    const int kind = m_searchType == 1 && m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt() == 6 ? GroupTreeView::KindAlarmInItem
                                                                                                       : GroupTreeView::KindVideoItem;
    for (int g = 0; g < model->rowCount(); ++g) {
        QStandardItem* group = model->item(g);
        bool any = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* child = group->child(c);
            const bool ofKind = child->data(GroupTreeView::KindRole).toInt() == kind;
            const bool show = ofKind && (text.isEmpty() || child->text().contains(text, Qt::CaseSensitive));
            any = any || show;
            tree->setRowHidden(c, group->index(), !show);
        }
        const bool showGroup = text.isEmpty() || any || group->text().contains(text, Qt::CaseSensitive);
        tree->setRowHidden(g, QModelIndex(), !showGroup);
    }
}

void RecordSearch::searchDevcTreeByText(const QString& text, bool step)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    if (!model) {
        qCDebug(lcDornPlayback) << "Some error occured when obtain device tree item!";
        return;
    }
    const QModelIndexList all = model->match(model->index(0, 0), Qt::DisplayRole, QVariant(), -1, Qt::MatchWildcard | Qt::MatchRecursive);
    for (const QModelIndex& i : all)
        model->setData(i, QColor(0, 0, 0), Qt::ForegroundRole);
    if (text.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndexList hits = model->match(model->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchContains | Qt::MatchRecursive);
    for (const QModelIndex& i : hits)
        model->setData(i, QColor(255, 0, 0), Qt::ForegroundRole);
    if (hits.isEmpty()) {
        tree->setCurrentIndex(QModelIndex());
        return;
    }
    if (m_searchCursor == -1) {
        tree->setCurrentIndex(hits.first());
        m_searchCursor = 0;
    }
    if (step) {
        if (m_searchCursor < 0 || m_searchCursor >= hits.size()) {
            m_searchCursor = -1;
            return;
        }
        tree->setCurrentIndex(hits.at(m_searchCursor));
        if (m_searchCursor == hits.size() - 1)
            m_searchCursor = -1;
    }
}

void RecordSearch::on_btnsearch_clicked()
{
    const QString text = m_ui->edtsearch->text();
    if (text.isEmpty())
        return;
    ++m_searchCursor;
    searchDevcTreeByText(text, true);
}

void RecordSearch::on_treeViewGroup_doubleClicked(const QModelIndex& index)
{
    if (m_searchType == 1 || !m_owner)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    const int kind = tree->getItemType(index);
    if (kind == GroupTreeView::KindGroup && m_searchType == 2)
        return;
    const int window = m_display ? qMax(0, m_display->GetSelectedWindow()) : 0;
    if (m_search && m_search->IsSearching(window))
        return;
    IVMSData* data = tree->GetItemBindingData(index);
    if (kind == GroupTreeView::KindGroup && data)
        m_owner->addChannel(0, data->GetID(), window);
    else if (auto* item = dynamic_cast<IVMSDataGRPItem*>(data))
        m_owner->addChannel(item->GetID(), item->GetGroupId(), window);
    tree->expand(index);
}

// ---- searches ----

void RecordSearch::Notify(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

void RecordSearch::SetWindowLoading(int window, bool on)
{
    INFRA::VideoDisplayPanel* panel = m_display ? m_display->GetVideoPanel() : nullptr;
    if (!panel)
        return;
    if (INFRA::VideoPanelGrid* cell = panel->GetIndexGrid(window))
        cell->SetLoading(on);
}

void RecordSearch::StartSearchBusy()
{
    if (!m_searchBusy)
        m_searchBusy = INFRA::BusyLoading::animate(this);
    m_ui->devSearchButton->setEnabled(false);
}

void RecordSearch::StopSearchBusy()
{
    if (m_searchBusy)
        m_searchBusy->stop();
    m_searchBusy = nullptr;
    m_ui->devSearchButton->setEnabled(true);
}

void RecordSearch::searchByGroupChn(uint groupId, uint chnId, int wnd)
{
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group)
        return;
    auto* item = group->GetItem(VMSType::GroupVideoItem, chnId);
    if (!item)
        return;
    SearchGroupChannel(item, wnd);
}

void RecordSearch::SearchGroupChannel(IVMSDataGRPItem* item, int window)
{
    RecordSearchManager* m = m_search ? m_search->GetRecordSearchManager(window) : nullptr;
    if (!m)
        return;
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        SetWindowLoading(window, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    m_searchStart = start;
    m_searchEnd = end;
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(0);
    m->SetTimes(&start, &end);
    if (auto* video = dynamic_cast<IVMSDataGRPVideoItem*>(item))
        video->SetStreamType(SearchStream());
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(item);
    m->CreateWorkers(list.Get(), GetSearchLocation());
    m->SetStream(SearchStream());
    m->SetLocal(m_local);
    m->SetSubStreamFirst(SubStreamFirstFlag());
    if (m->Start() != 0) {
        SetWindowLoading(window, false);
        Notify(tr("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return;
    }
    emit signalSearchBegin(window);
    ClearResults();
    ClearEventResults();
}

void RecordSearch::searchByGroup(uint groupId, int wnd)
{
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group || !m_search)
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    copy->CopyFrom(group.Get(), 1);
    for (int i = copy->GetVideoItemCount() - 1; i >= 0; --i) {
        IVMSDataGRPVideoItem* v = copy->GetVideoItemByIndex(i);
        // The right to play back is checked for each channel of the group.
        if (v && !VerifyUserPermission(2, __AolAct{1, v->GetID(), groupId, 0}, nullptr))
            copy->DeleteItem(VMSType::GroupVideoItem, v->GetID());
    }
    const int count = m_display ? m_display->GetWindowCount() : 0;
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        for (int w = wnd; w < wnd + copy->GetVideoItemCount() && w < count; ++w)
            SetWindowLoading(w, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    m_searchStart = start;
    m_searchEnd = end;
    const int rc = m_search->SearchGroup(copy.Get(), wnd, m_searchType, &start, &end, SearchStream(), GetSearchLocation(), SubStreamFirstFlag());
    if (rc != 0) {
        if (m_display && m_display->GetVideoPanel())
            for (int w = wnd; w < wnd + copy->GetVideoItemCount() && w < count; ++w)
                SetWindowLoading(w, false);
        Notify(tr("K4602_LbTitle"), tr("K3585_NoRecord"), 0);
        return;
    }
    emit signalSearchBegin(wnd);
    ClearResults();
    ClearEventResults();
}

int RecordSearch::searchSmartEvent(uint groupId, uint chnId, int, int smartType, void* param)
{
    auto* region = static_cast<unsigned char*>(param);
    auto group = Object<IVMSDataGRP>(VMSType::Group, groupId);
    IVMSDataGRPItem* item = group ? group->GetItem(VMSType::GroupVideoItem, chnId) : nullptr;
    if (!item || smartType == -1 || !m_search) {
        delete[] region;
        return -1;
    }
    ClearEventResults();
    RecordSearchManager* m = m_search->GetSmartSearchManager();
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(2);
    m->SetSmartType(smartType);
    m->SetSmartRegion(region);
    m->SetLocal(m_local);
    m->SetTimes(&m_searchStart, &m_searchEnd);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(item);
    m->CreateWorkers(list.Get(), GetSearchLocation());
    return m->Start() == 0 ? 0 : -1;
}

void RecordSearch::on_devSearchButton_clicked()
{
    m_ui->devSearchButton->setFocus();
    emit closeAll(false);
    if (m_owner)
        m_owner->ApplyPredefinedLayout(1, 0);
    ClearResults();
    ClearEventResults();
    if (!m_search)
        return;
    RecordSearchManager* m = m_search->GetEventSearchManager();
    m->Reset();
    m->SetType(m_searchType);
    m->SetSubtype(1);
    CKelTime start, end;
    if (!ReadSearchTimes(&start, &end)) {
        SetWindowLoading(0, false);
        INFRA::MessageBox::Warning(this, QString(), tr("K4764_InvalidTimeInfo"));
        return;
    }
    m_searchStart = start;
    m_searchEnd = end;
    m->SetTimes(&start, &end);
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (m_ui->treeViewGroup->getCheckedItems(checked.Get()) == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K4765_ErrMsgSelectChn"));
        return;
    }
    auto kept = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QStringList disconnected;
    DORN_HANDLE h = ServerHandle();
    for (int i = 0; i < checked->GetCount(); ++i) {
        auto* item = dynamic_cast<IVMSDataGRPItem*>(checked->GetDataByIndex(i));
        if (!item)
            continue;
        if (!VerifyUserPermission(2, __AolAct{1, item->GetID(), item->GetGroupId(), 0}, nullptr)) {
            Notify(tr("K2356_Fail"), item->GetName() + QLatin1Char(' ') + tr("K4755_ErrNoPri"), 1);
            continue;
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (h && DornGetDev(h, item->GetDevId(), dev.Get()) == 0 && dev->GetManaulDisc()) {
            if (!disconnected.contains(dev->GetName()))
                disconnected << dev->GetName();
            continue;
        }
        kept->Add(item);
    }
    if (!disconnected.isEmpty())
        Notify(tr("K6003_Information"), QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnected.join(QLatin1Char(','))), 1);
    if (kept->GetCount() == 0)
        return;
    const int kind = m_ui->m_ComboxPlayEvent->currentData(ValueRole).toInt();
    m->CreateWorkers(kept.Get(), GetSearchLocation(), m_personFilter ? SmartSubtypes(kind) : QList<int>{});
    if (m_ui->m_chkSubStream->isChecked())
        m->SetStream(2);
    m->SetEventMask(uint32_t(GetRecordTypeMask()));
    m->SetSmartEvent(IsSmartKindSelected());
    m->SetLocal(m_local);
    if (m->Start() == 0)
        StartSearchBusy();
}

void RecordSearch::search_end(int ret, int type, int subtype, int wnd)
{
    emit SignalSearchSmartEnd();
    StopSearchBusy();
    if (type != m_searchType)
        return;
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(wnd) : nullptr;
    if (!record && m_display)
        record = m_display->CreateWindowDataLocked(wnd);
    if (!record)
        return;
    QString prefix;
    DORN_HANDLE h = ServerHandle();
    if (h) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        const bool haveChn = DornGetChn(h, unsigned(record->GetChanID()), chn.Get()) == 0;
        const bool haveDev = DornGetDev(h, unsigned(record->GetDevID()), dev.Get()) == 0;
        if (haveChn && haveDev && !chn->GetChnName().isEmpty() && !dev->GetName().isEmpty())
            prefix = chn->GetChnName() + QLatin1Char('_') + dev->GetName() + QLatin1Char(' ');
    }
    if (ret == 0) {
        RecordSearchManager* events = m_search ? m_search->GetEventSearchManager() : nullptr;
        const bool none = ((subtype == 0 || subtype == 3) && record->GetFileCount() == 0)
                          || (subtype == 1 && (!events || !events->GetEventResults() || events->GetEventResults()->isEmpty()));
        if (none) {
            Notify(tr("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
            RenameWindowItem(wnd);
        } else if (subtype != 1 && m_owner && m_owner->IsSyncLimitReached()) {
            RenameWindowItem(wnd);
            record->Clear();
            QString text = tr("K8611_SyncSupportMax");
            if (text.contains(QLatin1String("%1")))
                text = text.arg(m_owner->GetSyncMax());
            Notify(tr("K4711_Fail"), text, 1);
        } else if (subtype == 1) {
            FillEventTable();
            ApplyResultLayout(1);
        } else if (ShowWindowResults(wnd) == 0) {
            ApplyResultLayout(subtype);
        }
    } else if (ret == -18) {
        Notify(tr("K4602_LbTitle"), prefix + tr("K3585_NoRecord"), 1);
    } else if (ret == -10) {
        Notify(tr("K4602_LbTitle"), tr("K6865_DeviceNoSupportFunction"), 1);
    } else {
        Notify(tr("K2356_Fail"), QStringLiteral("%1 %2=%3").arg(tr("K3568_FailedToSearch"), tr("K0074_ErrorCode")).arg(ret), 1);
    }
}

// ---- results ----

void RecordSearch::InitResultControls()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    Part<QRadioButton>(w, "m_rdbtnMp4")->setChecked(true);
    Part<QRadioButton>(w, "m_rdbtnMp4")->setText(tr("mp4"));
    Part<QRadioButton>(w, "m_rdbtnDav")->setText(tr("dav"));
    Part<QRadioButton>(w, "m_rdbtnAvi")->setText(tr("avi"));
    Part<QProgressBar>(w, "m_progCtrl")->setRange(0, 100);
    Part<QTableView>(w, "m_listResult")->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QComboBox* c : {Part<QComboBox>(w, "m_ComboxPlayBefore"), Part<QComboBox>(w, "m_ComboxPlayDelay")}) {
        c->clear();
        for (int sec : {5, 10, 30, 60, 120, 300, 600})
            c->addItem(QStringLiteral("%1S").arg(sec), sec);
        c->setCurrentIndex(0);
    }
    Part<QWidget>(w, "pvbWidget")->hide();
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    events->setColumnCount(4);
    events->setHorizontalHeaderLabels({QString(), tr("K4758_Source"), tr("K3725_ChnName"), tr("K4759_Time")});
    events->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int widths[] = {40, 80, 240, 240};
    for (int c = 0; c < 4; ++c)
        events->setColumnWidth(c, widths[c]);
    events->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    events->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    events->verticalHeader()->hide();
}

void RecordSearch::InitResultTable()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    QTableView* table = Part<QTableView>(w, "m_listResult");
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_header->SetCheckable(true);
    table->setHorizontalHeader(m_header);
    m_model = new PlaybackResultModel(nullptr, this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->SetFilterSortModelType(1);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setFilterKeyColumn(-1);
    m_filter->SetPageInfo(1, 1 << 30);
    m_filter->setSortableColumns({1, 3, 4, 5}, 12, false);
    table->setModel(m_filter);
    m_delegate = new PlaybackResultDelegate(table, this);
    table->setItemDelegate(m_delegate);
    static const QList<QPair<int, int>> widths{{0, 40}, {1, 50}, {2, 50}, {3, 160}, {4, 160}, {5, 100}, {6, 130}, {7, 100}, {8, 80}, {10, 300}};
    for (const auto& cw : widths)
        table->setColumnWidth(cw.first, cw.second);
    INFRA::WidenSectionsToTitles(m_header);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    connect(Part<QLineEdit>(w, "lineEditFilter"), &QLineEdit::textChanged, this, &RecordSearch::OnSearchResultFiltering);
    connect(table, &QTableView::clicked, this, &RecordSearch::OnResultClicked);
    QComboBox* windows = Part<QComboBox>(w, "m_cmbChannel");
    windows->clear();
    for (int i = 0; i < 9; ++i) {
        windows->addItem(QStringLiteral("Grid%1").arg(i + 1));
        windows->setItemData(i, i, Qt::UserRole);
    }
}

void RecordSearch::ApplyResultLayout(int show)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    const bool events = m_searchType == 1;
    if (m_local == 0) {
        Part<INFRA::TableWidget>(w, "m_listEventResult")->setVisible(events);
        Part<QWidget>(w, "beforelabel")->setVisible(events);
        Part<QWidget>(w, "delaylabel")->setVisible(events);
        Part<QComboBox>(w, "m_ComboxPlayBefore")->setVisible(events);
        Part<QComboBox>(w, "m_ComboxPlayDelay")->setVisible(events);
        Part<QTableView>(w, "m_listResult")->setVisible(!events);
        Part<QComboBox>(w, "m_cmbChannel")->setVisible(!events);
        if (events) {
            Part<QComboBox>(w, "m_ComboxPlayBefore")->setCurrentIndex(0);
            Part<QComboBox>(w, "m_ComboxPlayDelay")->setCurrentIndex(0);
        }
        Part<QRadioButton>(w, "m_btnJpg")->setVisible(m_searchType == 3);
        Part<QRadioButton>(w, "m_btnJpg")->setChecked(m_searchType == 3);
        Part<QPushButton>(w, "m_btnDownLoad")->show();
        Part<QPushButton>(w, "m_Play")->hide();
        Part<QProgressBar>(w, "m_progCtrl")->hide();
    } else {
        Part<QRadioButton>(w, "m_btnJpg")->hide();
        Part<QPushButton>(w, "m_btnDownLoad")->hide();
        Part<QPushButton>(w, "m_Play")->show();
        Part<QProgressBar>(w, "m_progCtrl")->hide();
        Part<QTableView>(w, "m_listResult")->show();
        Part<INFRA::TableWidget>(w, "m_listEventResult")->hide();
        Part<QWidget>(w, "beforelabel")->hide();
        Part<QWidget>(w, "delaylabel")->hide();
        Part<QComboBox>(w, "m_ComboxPlayBefore")->hide();
        Part<QComboBox>(w, "m_ComboxPlayDelay")->hide();
    }
    Part<QPushButton>(w, "ReturnButton")->hide();
    w->setFixedWidth(600);
    INFRA::HelperContainer* c = m_owner->GetResultContainer();
    if (!c && m_owner->GetVideoAreaParent()) {
        c = new INFRA::HelperContainer(m_owner->GetVideoAreaParent(), w, false);
        c->SetAutoDeleteClient(false);
        c->SetCloseHide(true);
        w->show();
        m_owner->SetResultContainer(c);
        for (QPushButton* b : {m_btnPop, m_btnHide}) {
            b->setFixedSize(16, 16);
            b->setToolTip(b == m_btnPop ? tr("Pop") : tr("Hide"));
            b->setToolTipDuration(10000);
        }
        connect(m_btnPop, &QPushButton::clicked, this, &RecordSearch::OnPopHelperWidget, Qt::UniqueConnection);
        connect(m_btnHide, &QPushButton::clicked, this, &RecordSearch::OnHideHelperWidget, Qt::UniqueConnection);
    }
    if (INFRA::FrameLessDialog* d = m_owner->GetResultPopup()) {
        d->hide();
        if (c && !c->IsAnchored())
            c->SetMainWidget(w, false);
    }
    if (show == 1) {
        emit BtnHidePanelSRState(false);
        if (c)
            c->Ajust2Fit(true);
    } else if (show == 0) {
        emit BtnHidePanelSRState(true);
        if (c && c->IsAnchored())
            c->Dismiss();
    }
}

void RecordSearch::OnPopHelperWidget()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    INFRA::FrameLessDialog* d = m_owner->GetResultPopup();
    if (!d) {
        d = new INFRA::FrameLessDialog(this);
        m_owner->SetResultPopup(d);
    }
    if (INFRA::HelperContainer* c = m_owner->GetResultContainer())
        if (c->IsAnchored()) {
            emit BtnHidePanelSRState(true);
            c->Dismiss();
        }
    w->setFixedWidth(1000);
    d->resize(1020, 600);
    QWidget* body = d->GetMainWidget();
    if (!body->layout()) {
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    body->layout()->addWidget(w);
    w->show();
    d->show();
}

void RecordSearch::OnHideHelperWidget()
{
    if (INFRA::HelperContainer* c = m_owner ? m_owner->GetResultContainer() : nullptr) {
        emit BtnHidePanelSRState(true);
        c->Dismiss();
    }
}

void RecordSearch::ClearResults()
{
    if (m_model) {
        m_model->Clear(true);
        // The mark named a row of the rows that went.
        m_model->SetPlayingRow(-1);
    }
    m_currentRow = -1;
}

void RecordSearch::ClearEventResults()
{
    m_eventRows.clear();
    m_eventRow = -1;
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<INFRA::TableWidget>(w, "m_listEventResult")->setRowCount(0);
}

void RecordSearch::ClearAllResults()
{
    ClearResults();
    ClearEventResults();
}

int RecordSearch::LoadWindowFiles(int window)
{
    ClearResults();
    m_currentWindow = window;
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(window) : nullptr;
    CKelFileDescList* files = m_display ? m_display->GetWindowFileList(window) : nullptr;
    if (!record || !files || files->IsEmpty())
        return -1;
    auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (PellRecFileDesc2OrvoFileInfo(files, rows.Get()) <= 0)
        return -1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DORN_HANDLE h = ServerHandle();
    const bool haveDev = h && DornGetDev(h, unsigned(record->GetDevID()), dev.Get()) == 0;
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<IOrvoFileInfoAV*>(rows->GetDataByIndex(i));
        if (!row)
            continue;
        row->SetID(unsigned(i));
        if (row->GetInfo().cuid[0] == 0 && haveDev) {
            const QByteArray cuid = dev->GetCUID(1).toUtf8().left(19);
            std::memset(row->GetInfo().cuid, 0, sizeof row->GetInfo().cuid);
            std::memcpy(row->GetInfo().cuid, cuid.constData(), size_t(cuid.size()));
        }
    }
    m_model->Clear(true);
    m_model->SetupModelData(rows.Get());
    m_model->SetLockColumn(haveDev && dev->IsSupport(2));
    m_model->SetRecordTypeFlags(GetSearchLocation() == RecordingServers);
    // The times and sizes show whole: a column is at least as wide as its texts.
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr) {
        QTableView* table = Part<QTableView>(w, "m_listResult");
        // Rows of one column share their form: the first row's text measures them all.
        for (int c : {3, 4, 5}) {
            const QString text = m_model->data(m_model->index(0, c)).toString();
            const int need = table->fontMetrics().horizontalAdvance(text) + 16;
            table->setColumnWidth(c, qMax(table->columnWidth(c), need));
        }
        INFRA::WidenSectionsToTitles(table->horizontalHeader());
    }
    // The window may play one of its files already (its notice came before the table had them).
    MarkPlayingRow(window);
    return 0;
}

int RecordSearch::ShowWindowResults(int window)
{
    if (!m_display || !m_display->GetWindowData(window) || !m_display->GetWindowFileList(window)
        || m_display->GetWindowFileList(window)->IsEmpty())
        return -1;
    RenameWindowItem(window);
    LoadWindowFiles(window);
    return 0;
}

void RecordSearch::RenameWindowItem(int window)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || window < 0 || window >= Part<QComboBox>(w, "m_cmbChannel")->count())
        return;
    QComboBox* c = Part<QComboBox>(w, "m_cmbChannel");
    c->setItemText(window, QStringLiteral("Grid%1").arg(window + 1));
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(window) : nullptr;
    if (!record || record->GetFileCount() == 0)
        return;
    DORN_HANDLE h = ServerHandle();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (!h || DornGetGroup(h, unsigned(record->GetGroupID()), group.Get()) != 0)
        return;
    IVMSDataGRPVideoItem* item = group->GetVideoItem(unsigned(record->GetChanID()));
    if (!item)
        return;
    c->setItemText(window, QStringLiteral("Grid%1(%2)").arg(window + 1).arg(item->GetName()));
    c->setItemData(window, window, Qt::UserRole);
    c->setCurrentIndex(window);
}

int RecordSearch::SetCurrentWindow(int window)
{
    if (window == -1)
        return -1;
    if (window == m_currentWindow)
        return 0;
    LoadWindowFiles(window);
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr) {
        const int i = Part<QComboBox>(w, "m_cmbChannel")->findData(window, Qt::UserRole);
        if (i >= 0)
            Part<QComboBox>(w, "m_cmbChannel")->setCurrentIndex(i);
    }
    return 0;
}

void RecordSearch::OnChannelActivated(int index)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || index < 0)
        return;
    const int window = Part<QComboBox>(w, "m_cmbChannel")->itemData(index, Qt::UserRole).toInt();
    SetCurrentWindow(window);
    emit channelChanged(window);
}

void RecordSearch::OnWindowsExchanged(int a, int b)
{
    RenameWindowItem(a);
    RenameWindowItem(b);
}

QString RecordSearch::FilterKeies(const QString& text)
{
    QStringList words;
    // A word is matched as written: a pattern character in it is escaped, never a pattern.
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words << QStringLiteral(".*") + QRegularExpression::escape(w) + QStringLiteral(".*");
    return words.join(QLatin1Char('|'));
}

void RecordSearch::OnSearchResultFiltering(const QString& text)
{
    if (m_filter)
        m_filter->setFilterRegExp(QRegExp(FilterKeies(text.trimmed()), Qt::CaseSensitive));
    if (m_searchType == 1)
        FilterEventRows(text);
}

int RecordSearch::FillEventTable()
{
    ClearEventResults();
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    RecordSearchManager* m = m_search ? m_search->GetEventSearchManager() : nullptr;
    if (!w || !m || !m->GetEventResults())
        return 0;
    INFRA::TableWidget* table = Part<INFRA::TableWidget>(w, "m_listEventResult");
    const bool sub = m_ui->m_chkSubStream->isChecked();
    for (EventSearchItem* e : *m->GetEventResults()) {
        tag_KelEVT rec;
        std::memcpy(&rec, e->event, sizeof rec);
        const int row = table->rowCount();
        table->insertRow(row);
        auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(row, column, item);
            return item;
        };
        cell(0, QString())->setCheckState(Qt::Unchecked);
        cell(1, QString::number((sub && rec.subChannel ? rec.subChannel : rec.mainChannel) + 1));
        QTableWidgetItem* name = cell(2, e->name);
        name->setToolTip(e->name);
        name->setData(ValueRole, qint64(row));
        const CKelTime t(&rec.time, 0);
        const QString when = QStringLiteral("%1/%2/%3 %4:%5:%6")
                                 .arg(t.GetYear(), 4, 10, QLatin1Char('0'))
                                 .arg(t.GetMonth(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetDay(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetHour(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetMinute(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
        cell(3, when)->setToolTip(when);
        m_eventRows.append(*e);
    }
    return table->rowCount();
}

void RecordSearch::FilterEventRows(const QString& text)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    INFRA::TableWidget* table = Part<INFRA::TableWidget>(w, "m_listEventResult");
    const QRegularExpression re(FilterKeies(text), QRegularExpression::CaseInsensitiveOption);
    for (int r = 0; r < table->rowCount(); ++r) {
        bool match = text.trimmed().isEmpty();
        for (int c = 0; !match && c < table->columnCount(); ++c)
            if (table->item(r, c) && re.match(table->item(r, c)->text()).hasMatch())
                match = true;
        table->setRowHidden(r, !match);
    }
}

// ---- file lock and download folders ----

void RecordSearch::OnResultClicked(const QModelIndex& index)
{
    // The lock column toggles the file's lock on the device.
    if (!index.isValid() || index.column() != 2 || !m_model || !m_model->IsLockColumn())
        return;
    LockRecordFile(m_filter->MapToSourceRow(index), false);
}

int RecordSearch::LockRecordFile(int row, bool force)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return -1;
    auto* file = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(row));
    if (!file)
        return -1;
    CKelPlayBackLock lock;
    lock.set_file_name(file->GetFileName());
    lock.set_lock(force ? true : !file->GetFileLockStatus());
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(m_currentWindow) : nullptr;
    if (!record)
        return -1;
    // A lock changes what the device keeps: the operator needs the download right for the channel.
    if (!VerifyUserPermission(13, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr)) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    auto dev = Object<IVMSDataDEV>(VMSType::Device, unsigned(record->GetDevID()));
    if (!dev)
        return -1;
    const CKelUrl url(dev->GetDeviceURL().toUtf8().constData());
    const QByteArray key = dev->GetAccessKey().toUtf8();
    const QByteArray user = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray password = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    KEL_DEVICE session = nullptr;
    int rc = KelDeviceOpen(&session, &url, user.constData(), password.constData());
    if (rc != 0)
        return rc;
    rc = KelDeviceIoControl(session, KelIoCode::PlayBackLockWrite, nullptr, &lock, 5000);
    if (rc == 0)
        rc = KelDeviceIoControl(session, KelIoCode::PlayBackLockRead, nullptr, &lock, 5000);
    KelDeviceClose(session);
    if (rc != 0)
        return rc;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        auto* other = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(i));
        if (other && other->GetFileName().ToByteArray() == file->GetFileName().ToByteArray()) {
            other->SetFileLockStatus(lock.get_lock());
            break;
        }
    }
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<QTableView>(w, "m_listResult")->viewport()->update();
    return 0;
}

int RecordSearch::PrepareDownloadFolder(int kind, const QString& device, const QString& channel, QString* folder)
{
    if (kind < 0 || kind > 3)
        return 0;
    const Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
    const bool pictures = kind == 3;
    const QString option = pictures ? files.GetPicturePath() : files.GetRecordPath();
    const QString base = option.isEmpty() ? Platform::LocalFolder(pictures ? QStringLiteral("c:/Picture/Download") : QStringLiteral("c:/Record/Download"))
                                          : option + QStringLiteral("/Download");
    QString path = base;
    QStringList levels{device};
    if (!pictures)
        levels << channel;
    for (QString name : levels) {
        if (name.isEmpty())
            continue;
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return -1;
        VMSUtility::ReplaceSpecialCharacters(name);
        // A name that names no folder of its own would climb out of the one above.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
            || name.contains(QLatin1Char('\\')))
            return -1;
        path += QLatin1Char('/') + name;
    }
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(QDir::cleanPath(base)) || QFile::encodeName(clean).size() > 255)
        return -1;
    if (!QDir().mkpath(clean))
        return -1;
    (pictures ? m_pictureFolder : m_recordFolder) = clean;
    if (folder)
        *folder = clean;
    return 0;
}

// ---- downloads ----

bool RecordSearch::event(QEvent* e)
{
    if (m_progressEventType && e->type() == m_progressEventType) {
        auto* m = static_cast<CMessageEvent*>(e);
        ShowDownloadProgress(m->GetIndex(), m->GetTotal());
        return true;
    }
    return INFRA::VMSPermWidget::event(e);
}

void RecordSearch::on_m_btnDownLoad_clicked()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || !m_display || !m_search)
        return;
    if (m_downloading) {
        if (INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K3517_MsgStopDownloading"), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok)
            FinishEventDownload(true);
        return;
    }
    QComboBox* windows = Part<QComboBox>(w, "m_cmbChannel");
    const int window = windows->currentData(Qt::UserRole).toInt();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    const bool files = Part<QTableView>(w, "m_listResult")->isVisible();
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    int checked = 0;
    if (files) {
        if (!VerifyUserPermission(13, __AolAct{1, unsigned(record->GetChanID()), unsigned(record->GetGroupID()), 0}, nullptr)) {
            Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            return;
        }
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (m_model->GetRowData(r) && m_model->data(m_model->index(r, 0), 1256).toInt() == Qt::Checked)
                ++checked;
    } else if (events->isVisible()) {
        for (int r = 0; r < events->rowCount() && r < m_eventRows.size(); ++r)
            if (events->item(r, 0) && events->item(r, 0)->checkState() == Qt::Checked)
                ++checked;
    }
    if (checked == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3521_SelectDownloadFile"));
        return;
    }
    RecordSearchManager* m = m_search->GetRecordSearchManager(window);
    if (!m)
        return;
    const int type = m->GetType();
    int format = 0;
    if (type == 3)
        format = 4;
    else if (type >= 0 && type <= 2)
        format = Part<QRadioButton>(w, "m_rdbtnMp4")->isChecked()   ? 3
                 : Part<QRadioButton>(w, "m_rdbtnDav")->isChecked() ? 1
                 : Part<QRadioButton>(w, "m_rdbtnAvi")->isChecked() ? 2
                                                                    : 0;
    static const char* const formats[] = {"", "&format=dav", "&format=avi", "&format=mp4", "&format=jpg"};
    QByteArray target = QByteArray("filew://local/type=") + (type == 3 ? "pic" : "rec") + formats[format];
    if (!files) {
        QString folder;
        if (PrepareDownloadFolder(type, QString(), QString(), &folder) != 0)
            return;
        target += "&pathname=" + KelLocalTarget::Escape(folder.toUtf8());
        if (StartEventDownload(CKelString(target.constData())))
            Part<QPushButton>(w, "m_btnDownLoad")->setText(tr("K3523_StopDownload"));
        return;
    }
    auto dev = Object<IVMSDataDEV>(VMSType::Device, unsigned(record->GetDevID()));
    auto chn = Object<IVMSDataCHN>(VMSType::Channel, unsigned(record->GetChanID()));
    if (!dev)
        return;
    const QString devName = dev->GetCloud() && dev->GetCloudLoginType() != 4 ? dev->GetCloudID() : dev->GetName();
    QString folder;
    if (PrepareDownloadFolder(type, devName, chn ? chn->GetChnName() : QString(), &folder) != 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
        return;
    }
    target += "&pathname=" + KelLocalTarget::Escape(QFile::encodeName(folder));
    DownloadRecManager* queue = DownloadRecManager::GetInstance();
    const int channel = record->GetChanIndex();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        auto* row = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(r));
        if (!row || m_model->data(m_model->index(r, 0), 1256).toInt() != Qt::Checked)
            continue;
        CKelFileDescList one(true);
        auto* desc = new CKelFileDesc;
        desc->Setup(&row->GetInfo());
        desc->SetUri(row->GetURI());
        one.Add(desc);
        queue->AddSingleTask(&one, record->GetDevID(), channel, format, 0);
    }
    Notify(tr("K4712_Success"), tr("K3587_JoinDownloadQueueSuccess"), 0);
    const QByteArray key = dev->GetAccessKey().toUtf8();
    if (!queue->HasRunningTask() && queue->StartDown(record->GetDevID(), unsigned(channel), target.constData(), key.constData(), 0) < 0)
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"));
}

bool RecordSearch::StartEventDownload(const CKelString& target)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return false;
    m_eventDownloader.ThreadStop();
    m_downloading = true;
    m_eventFiles.RemoveAll();
    m_eventDownloader.SetTarget(target);
    const int before = qMax(0, Part<QComboBox>(w, "m_ComboxPlayBefore")->currentIndex());
    const int after = qMax(0, Part<QComboBox>(w, "m_ComboxPlayDelay")->currentIndex());
    m_beforeSeconds = BeforeAfterSeconds[qMin(before, 6)];
    m_afterSeconds = BeforeAfterSeconds[qMin(after, 6)];
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    for (int r = 0; r < events->rowCount() && r < m_eventRows.size(); ++r) {
        if (!events->item(r, 0) || events->item(r, 0)->checkState() != Qt::Checked
            || !VerifyUserPermission(13, __AolAct{1, m_eventRows[r].itemId, m_eventRows[r].groupId, 0}, nullptr))
            continue;
        tag_eventInfo info;
        info.groupId = m_eventRows[r].groupId;
        info.itemId = m_eventRows[r].itemId;
        std::memcpy(&info.event, m_eventRows[r].event, sizeof info.event);
        m_eventDownloader.AddEvent(info);
    }
    if (m_eventDownloader.EventCount() == 0) {
        Notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        m_downloading = false;
        return false;
    }
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        m_idle = true;
        m_fileIndex = m_fileCount = 0;
    }
    m_eventDownloader.ThreadStart();
    m_pollTimer->start();
    m_stall.restart();
    return true;
}

bool RecordSearch::BuildEventSearchParam(const tag_KelEVT* event, IKelFSSearchParam* param)
{
    if (!event || !param)
        return false;
    param->SetMediaType(1);
    CKelTime t(&event->time, event->ms);
    CKelTime start = t, end = t;
    start.Sub(int64_t(m_beforeSeconds) * 1000);
    end.Add(int64_t(m_afterSeconds) * 1000);
    param->SetTimeS(start);
    param->SetTimeE(end);
    // An alarm input's event names its input; the others the channel of the recording.
    const int channel = (event->kind == 1 ? event->alarmChannel : event->mainChannel) & 63;
    const int stream = event->subChannel ? 1 : 0;
    param->SetChannelMask(stream, uint64_t(1) << channel);
    param->SetRecordType(0xFFFF);
    param->SetStreamType(stream);
    return true;
}

void RecordSearch::DownloadEventFiles(const CKelString& target, int index, int count, const QByteArray& key)
{
    {
        std::unique_lock<std::mutex> l(m_dlLock);
        // The previous file ends within the stall time; a download ended meanwhile wakes this.
        m_idleCond.wait_for(l, std::chrono::milliseconds(2 * m_stallMs + 5000), [this] { return m_idle || !m_downloading; });
        if (!m_downloading)
            return;
        m_idle = false;
        m_fileIndex = index;
        m_fileCount = count;
        m_progress = m_lastProgress = 0;
        bool opened = false;
        if (!m_eventFiles.IsEmpty() && KelDownloadOpenFile(&m_handle, target.GetBuffer(), &m_eventFiles) == 0) {
            KelDownloadSetKey(m_handle, key.constData(), key.constData(), key.constData());
            opened = KelDownloadStart(m_handle) == 0;
            if (!opened) {
                KelDownloadClose(m_handle);
                m_handle = nullptr;
            }
        }
        if (!opened) {
            // Nothing to fetch for this event: it is done at once, and the last one ends the
            // download.
            m_idle = true;
            l.unlock();
            m_idleCond.notify_all();
            QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, index, count));
            if (index + 1 >= count)
                QMetaObject::invokeMethod(this, [this] { FinishEventDownload(false); }, Qt::QueuedConnection);
            return;
        }
    }
    QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, index, count));
    QElapsedTimer unchanged;
    unchanged.start();
    int last = -1;
    for (;;) {
        int status = 0, end = 0, progress = 0;
        {
            std::lock_guard<std::mutex> l(m_dlLock);
            if (!m_handle || KelDownloadGetProgress(m_handle, &status, &end, &progress) != 0 || end != 0)
                break;
        }
        if (status & 0x20)
            break;
        if (progress != last) {
            last = progress;
            unchanged.restart();
        } else if (unchanged.elapsed() > 10000) {
            break;
        }
        QThread::msleep(50);
    }
}

void RecordSearch::handleTimeout()
{
    bool finish = false;
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        if (m_handle) {
            int status = 0, end = 0, progress = 0;
            KelDownloadGetProgress(m_handle, &status, &end, &progress);
            m_progress = progress;
            bool stalled = false;
            if (m_stall.elapsed() > m_stallMs) {
                stalled = m_progress == m_lastProgress;
                m_lastProgress = m_progress;
                m_stall.restart();
            }
            finish = (status & 0x20) || end != 0 || stalled;
        } else if (m_stall.elapsed() > m_stallMs) {
            m_progress = m_lastProgress = 0;
            m_idle = true;
            m_stall.restart();
        }
    }
    m_idleCond.notify_all();
    if (finish)
        FinishEventDownload(false);
}

int RecordSearch::FinishEventDownload(bool force)
{
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        if (m_handle) {
            KelDownloadStop(m_handle);
            KelDownloadClose(m_handle);
            m_handle = nullptr;
        }
        m_progress = m_lastProgress = 0;
    }
    const bool done = m_fileCount > 0 && m_fileCount == m_fileIndex + 1;
    if (!done && !force) {
        {
            std::lock_guard<std::mutex> l(m_dlLock);
            m_idle = true;
        }
        m_idleCond.notify_all();
        m_stall.restart();
        return m_fileIndex + 1;
    }
    const bool wasDownloading = m_downloading.exchange(false);
    {
        std::lock_guard<std::mutex> l(m_dlLock);
        m_idle = true;
    }
    m_idleCond.notify_all();
    m_eventDownloader.ThreadStop();
    m_eventFiles.RemoveAll();
    if (m_pollTimer)
        m_pollTimer->stop();
    const int next = m_fileIndex + 1;
    if (!wasDownloading)
        return 0;
    QCoreApplication::postEvent(this, new CMessageEvent(m_progressEventType, 0, 0));
    if (done && !force) {
        QString folder;
        RecordSearchManager* m = m_search ? m_search->GetRecordSearchManager(m_currentWindow < 0 ? 0 : m_currentWindow) : nullptr;
        PrepareDownloadFolder(m ? m->GetType() : 0, QString(), QString(), &folder);
        INFRA::MessageBox::Information(this, QString(), tr("K6013_Downloaded") + QLatin1Char('\n') + folder);
        return 0;
    }
    return done ? 0 : next;
}

void RecordSearch::ShowDownloadProgress(int index, int count)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (w) {
        QProgressBar* bar = Part<QProgressBar>(w, "m_progCtrl");
        if (count > 0) {
            if (index == 0)
                bar->show();
            bar->setValue((index + 1) * 100 / count);
            bar->setFormat(QStringLiteral("%1/%2").arg(index + 1).arg(count));
        } else {
            bar->hide();
            bar->setValue(0);
            Part<QPushButton>(w, "m_btnDownLoad")->setText(tr("K0069_strDownLoad"));
        }
    }
    if (count <= 0) {
        std::lock_guard<std::mutex> l(m_dlLock);
        m_fileIndex = m_fileCount = 0;
    }
    emit downloadProgress(index, count);
}
