// Search, layouts and the device tree of the playback page.
#include "playback/PagePlaybackNew.h"

#include "PagePlaybackNewForm.h"
#include "RecordFileTreeView.h"
#include "TimeControlBar.h"

#include "PictureCellPanel.h"
#include "PlaybackCellPanel.h"
#include "core/CalendarWnd.h"
#include "core/JCalendarWnd.h"
#include "core/VMSAppEvent.h"
#include "preview/CustomizeGrid.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTimeEdit>
#include <QToolButton>

namespace {

constexpr int CodeRole = Qt::UserRole + 1;

int CodeOf(const QComboBox* combo)
{
    return combo->currentData(CodeRole).toInt();
}

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

CKelTime DayAt(const QDate& day, const QTime& time)
{
    return CKelTime(QDateTime(day, QTime(time.hour(), time.minute(), time.second())));
}

} // namespace

QDate PagePlaybackNew::SelectedDate() const
{
    if (m_ui->stkcalendar->currentIndex() == 1)
        return m_ui->jcalendarWnd->selectedDate();
    return m_ui->calendarWnd->selectedDate();
}

void PagePlaybackNew::ResetSearchPanel()
{
    ShowSearchPanel(1);
    m_ui->btnRecording->setChecked(true);
    m_ui->comboSource->setCurrentIndex(0);
    m_ui->comboStream->setCurrentIndex(0);
    m_ui->edtsearch->clear();
    m_ui->treeViewGroup->SetCheckVisible(true, Qt::Unchecked);
    m_ui->treeViewGroup->clearSelection();
    m_ui->treeViewGroup->collapseAll();
    if (m_data.jalaliEnabled)
        m_ui->cbxJalaliCalendar->setChecked(false);
    m_ui->btnCalendar->setChecked(false);
    m_ui->stkcalendar->show();
    m_ui->stkcalendar->setCurrentIndex(0);
    m_ui->btnCalendar->setToolTip(tr("K10520_Collapse"));
    m_ui->calendarWnd->setSelectedDate(QDate::currentDate());
    m_ui->calendarWnd->SetMask(0, 0, 0);
}

void PagePlaybackNew::OnSearch()
{
    m_ui->comboRecType->setEnabled(false);
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_ui->treeViewGroup->getCheckedChnItems(checked.Get());
    const int count = checked->GetCount();
    if (count == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K4765_ErrMsgSelectChn"), QMessageBox::Ok);
        return;
    }
    if (count > m_data.maxWndNum)
        return;

    OnCloseAll();
    OnClosePictures();
    m_data.searchedCells.clear();
    ShowFileBar(1);

    const bool records = m_ui->btnRecording->isChecked();
    const int source = records ? CodeOf(m_ui->comboSource) : 1;
    const int recordType = records ? CodeOf(m_ui->comboRecType) : 2000;
    const int stream = CodeOf(m_ui->comboStream);
    const QDate day = SelectedDate();
    const CKelTime start = DayAt(day, m_ui->edtStartTime->time());
    const CKelTime end = DayAt(day, m_ui->edtEndTime->time());
    m_data.searchTime = start;

    PlaybackRequests requests;
    QSet<unsigned> disconnected;
    QStringList disconnectedNames;
    // The check marks stay: a second search asks for the same channels again.
    QVector<KelRefPtr<IVMSDataGRPItem>> items;
    for (int i = 0; i < count; ++i)
        if (auto* item = dynamic_cast<IVMSDataGRPItem*>(checked->GetDataByIndex(i)))
            items << KelRefPtr<IVMSDataGRPItem>::Retain(item);
    for (const auto& item : items) {
        const unsigned chnId = item->GetID();
        const unsigned groupId = item->GetGroupId();
        const unsigned devId = item->GetDevId();
        if (!INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, chnId, groupId, 0}, nullptr)) {
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"),
                                                       item->GetName() + QLatin1Char(' ') + tr("K4755_ErrNoPri"), 1);
            continue;
        }
        if (disconnected.contains(devId))
            continue;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (DornGetDev(Handle(), devId, dev.Get()) == 0 && dev->GetManaulDisc()) {
            disconnected.insert(devId);
            disconnectedNames << dev->GetName();
            continue;
        }
        requests.resize(requests.size() + 1);
        PlaybackRequest& r = requests.last();
        r.groupId = groupId;
        r.deviceId = devId;
        r.channelId = chnId;
        r.channelIndex = unsigned(item->GetChnIndex());
        r.stream = stream;
        r.source = source;
        r.recordType = recordType;
        r.flag = true;
        r.start = start;
        r.end = end;
    }
    if (!disconnectedNames.isEmpty())
        INFRA::NotifierManager::instance()->notify(
            tr("K6003_Information"),
            QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnectedNames.join(QLatin1Char(','))), 1);
    m_lastRequests = requests;
    if (requests.isEmpty())
        return;
    if (m_layout.GetCellCount() < requests.size()) {
        if (const CellLayout* l = GetCellLayoutById(requests.size() < 5 ? 4 : 9))
            ApplyLayout(*l, 0);
    }
    m_data.searchSource = source;
    if (records) {
        m_playPanel->OpenPlayback(requests);
    } else {
        m_data.busy = true;
        m_pictureBusy = INFRA::BusyLoading::animate(this);
        m_picturePanel->OpenPictures(requests);
        EnableControlBar(true, true);
    }
}

void PagePlaybackNew::ApplyLayout(const CellLayout& layout, int cell)
{
    if (layout.id == m_layout.id && layout.builtIn == m_layout.builtIn)
        return;
    m_layout = layout;
    if (cell < 0 || cell >= layout.GetCellCount())
        cell = 0;
    m_playPanel->SetLayout(m_layout, -1, -1);
    m_playPanel->SelectCell(cell);
}

void PagePlaybackNew::OnSelectLayout(uint id)
{
    if (const CellLayout* l = GetCellLayoutById(int(id)))
        ApplyLayout(*l, 0);
}

void PagePlaybackNew::OnCloseAll()
{
    m_ui->comboRecType->setCurrentIndex(0);
    const int cell = m_playPanel->GetSelectedIndex();
    m_playPanel->EnlargeCell(cell, false);
    m_playPanel->SmartSearch(cell, 1);
    m_playPanel->ResetCells();
    m_data.searchedCells.clear();
    m_ui->btnCloseAll->setEnabled(true);
    m_ui->btnSnapshotAll->setEnabled(false);
    OnSelectLayout(4);
}

void PagePlaybackNew::InitDeviceTree()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(Handle(), list.Get(), 0);
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(list->GetDataByIndex(i));
        if (group && group->GetID() == IVMSDataGRP::DefaultGroupId) {
            group->SetName(tr("K6927_DefaultGroup"));
            break;
        }
    }
    INFRA::GroupTreeView* tree = m_ui->treeViewGroup;
    tree->hideRtsp(true);
    tree->setItemType(16);
    tree->setUserRole(256);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    tree->create(list.Get());
    tree->setVisible(16);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int PagePlaybackNew::OnDataInitEvent(VMSAppEvent* event)
{
    InitDeviceTree();
    return DornDispatcher::OnDataInitEvent(event);
}

int PagePlaybackNew::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !event->HasId(VMSCategory::Group))
        return -1;
    auto* group = dynamic_cast<IVMSDataGRP*>(event->GetData());
    if (!group)
        return 0;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::FilterZeroChannel(group, true));
    if (!copy)
        return 0;
    INFRA::GroupTreeView* tree = m_ui->treeViewGroup;
    switch (event->GetCode()) {
    case VMSNotice::Added:
        if (QStandardItem* item = tree->addItem(copy.Get()))
            tree->collapse(item->index());
        break;
    case VMSNotice::Removed:
        tree->deleteItem(group);
        break;
    case VMSNotice::Changed:
        if (QStandardItem* item = tree->getItem(group))
            tree->setItemData(item, copy.Get());
        break;
    default:
        break;
    }
    return 0;
}

int PagePlaybackNew::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsDataPending())
        return 0;
    m_ui->treeViewGroup->clearModel();
    return DornDispatcher::OnDataResetEvent(event);
}

void PagePlaybackNew::FilterDeviceTree(const QString& raw)
{
    const QString text = raw.trimmed();
    INFRA::GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        bool any = false;
        for (int c = 0; c < top->rowCount(); ++c) {
            const bool match = text.isEmpty() || top->child(c)->text().contains(text, Qt::CaseSensitive);
            tree->setRowHidden(c, top->index(), !match);
            any = any || match;
        }
        const bool show = text.isEmpty() || any || tree->getItemText(top).contains(text, Qt::CaseSensitive);
        tree->setRowHidden(r, QModelIndex(), !show);
    }
}

// --- Layout picker and saved layouts -------------------------------------------------------

void PagePlaybackNew::OnSelectView()
{
    if (!m_layoutPicker) {
        m_layoutPicker = new ViewSelectWnd(this);
        connect(m_layoutPicker, &ViewSelectWnd::selectView, this, &PagePlaybackNew::OnSelectLayout);
        connect(m_layoutPicker, &ViewSelectWnd::selectCustomizedGrid, this, &PagePlaybackNew::OnSelectSavedLayout);
        connect(m_layoutPicker, &ViewSelectWnd::editCustomizeGrid, this, &PagePlaybackNew::OnEditCustomLayouts);
    }
    if (m_layoutPicker->isVisible()) {
        m_layoutPicker->hide();
        return;
    }
    const QPoint at = m_ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    const QPoint local = mapFromGlobal(QPoint(at.x() - 110, at.y() - 3 - 280));
    m_layoutPicker->setGeometry(local.x(), local.y(), 240, 280);
    m_layoutPicker->SetMaxWindowNum(m_data.maxWndNum);
    m_layoutPicker->SetCustomizedGridCount(ViewSelectWnd::CustomizedGridCount());
    m_layoutPicker->SetCurrentLayout(!m_layout.builtIn, unsigned(m_layout.id));
    m_layoutPicker->UpdateCustomizedGridTips();
    m_layoutPicker->show();
    m_layoutPicker->raise();
}

void PagePlaybackNew::OnSelectSavedLayout(uint number)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Handle(), VMSType::Layout, list.Get());
    if (number < 1 || int(number) > list->GetCount())
        return;
    auto* stored = dynamic_cast<IVMSDataPanelLayout*>(list->GetDataByIndex(int(number) - 1));
    if (!stored)
        return;
    if (stored->GetSplitCount() > m_data.maxWndNum) {
        INFRA::MessageBox::Information(this, tr("K4603_LbInfo"), tr("K3593_PlaybackMaxWndNum").arg(m_data.maxWndNum));
        return;
    }
    QList<CellRect> rects;
    for (const PanelGridRect& r : stored->GetLayout())
        rects << CellRect{r.col, r.row, r.colspan, r.rowspan};
    CellLayout layout(int(stored->GetID()), stored->GetWidth(), stored->GetHeight(), rects);
    if (rects.isEmpty())
        layout.MakeGrid();
    layout.builtIn = false;
    ApplyLayout(layout, 0);
}

void PagePlaybackNew::OnEditCustomLayouts()
{
    // Made on first use: the editor is a dispatcher of its own, which the page does not need
    // registered before the operator edits layouts.
    if (!m_layoutEditor) {
        m_layoutEditor = new CustomizeGrid(this, QStringLiteral("pb_layout_editor"));
        m_layoutEditor->setObjectName(QStringLiteral("pb_layout_editor"));
    }
    m_layoutEditor->LoadCustomizedGrids();
    m_layoutEditor->exec();
}
