/*
 * Runs a grid of live cells and stands between them, their menu and the page. Cells and menu send
 * numbered commands to OnCommand, which answers from the layout or raises signals. Channels come
 * in through OpenChannels or the SetCellInfo calls; a large open gives each cell its record at
 * once but spreads the starts over timer turns, with openSerial cancelling the turns of an older
 * open. One menu controller serves all panels and fills the menu of the panel about to pop up. The
 * command functions capture the panel, so the destructor unhooks them before anything else.
 */
#include "PreviewCellPanel.h"

#include "PreviewCell.h"
#include "PreviewMenuCtrl.h"
#include "VideoPanelMenu.h"
#include "SmartActionCtrl.h"

#include <QTimer>

namespace {

// Created by the first panel and deleted with the last, as g_menuPanels counts them; null while no
// panel lives.
PreviewMenuCtrl* g_menuCtrl = nullptr;
int g_menuPanels = 0;

} // namespace

PreviewCellPanel::PreviewCellPanel(QWidget* parent) : CellPanel(parent)
{
    Init();
}

PreviewCellPanel::~PreviewCellPanel()
{
    // The base disposes of the cells later, and their queued task results still run: none may
    // reach this panel after it is gone.
    for (int i = 0; i < GetCellTotal(); ++i)
        if (PreviewCell* cell = LiveCell(i))
            cell->SetCommandFunc(nullptr);
    // The menu's function captures this panel as the cells' functions do, so it is cleared for the
    // same reason.
    panelMenu->SetCommandFunction(nullptr);
    if (--g_menuPanels <= 0) {
        g_menuPanels = 0;
        delete g_menuCtrl;
        g_menuCtrl = nullptr;
    }
}

PreviewMenuCtrl* PreviewCellPanel::SharedMenuCtrl()
{
    return g_menuCtrl;
}

void PreviewCellPanel::Init()
{
    // The groups are built here once, before any panel can attach a cell to the controller.
    if (g_menuPanels++ == 0) {
        g_menuCtrl = new PreviewMenuCtrl(nullptr);
        g_menuCtrl->BuildActionGroups();
    }
    InitMenu();
    connect(this, &CellPanel::sigCellSelected, this, &PreviewCellPanel::OnCellSelected);
}

void PreviewCellPanel::InitMenu()
{
    panelMenu = new VideoPanelMenu(this);
    panelMenu->SetCommandFunction([this](unsigned int code, QVariant arg) { return OnCommand(code, arg); });
    connect(panelMenu, &VideoPanelMenu::sigSnapshotAll, this, &PreviewCellPanel::SnapshotAll);
    ConnectPanelMenu(panelMenu);
}

Cell* PreviewCellPanel::CreateCell()
{
    return new PreviewCell(this);
}

// The command function is set before the base attaches the cell, so a command sent while attaching
// already reaches this panel.
void PreviewCellPanel::AttachCell(Cell* cell, int index)
{
    if (auto* live = qobject_cast<PreviewCell*>(cell))
        live->SetCommandFunc([this](unsigned int code, QVariant arg) { return OnCommand(code, arg); });
    CellPanel::AttachCell(cell, index);
}

// Null for an index outside the existing cells and for a cell of another type, so callers need one
// check only.
PreviewCell* PreviewCellPanel::LiveCell(int index) const
{
    if (index < 0 || index >= GetCellTotal())
        return nullptr;
    return qobject_cast<PreviewCell*>(const_cast<PreviewCellPanel*>(this)->GetCellByIndex(index));
}

void PreviewCellPanel::ShowContextMenu(const QPoint& globalPos, bool working)
{
    auto* cell = qobject_cast<PreviewCell*>(GetSelectedCell());
    if (!g_menuCtrl || !cell)
        return;
    // The shared controller may still be bound to another panel's cell, so it is attached to this
    // cell and this menu before each popup.
    g_menuCtrl->Attach(cell->Ctrl(), panelMenu, working);
    panelMenu->popup(globalPos);
}

int PreviewCellPanel::GetPageLabelBottom() const
{
    return 26;
}

void PreviewCellPanel::OnCellPressed(Cell* cell, const QPoint& pos)
{
    auto* live = qobject_cast<PreviewCell*>(cell);
    int devId = 0;
    if (live && live->HitReloginArea(pos, devId))
        emit sigDeviceRelogin(uint(live->CellInfo().deviceId));
}

void PreviewCellPanel::OnDataDropped(int index, const QString& text)
{
    emit sigDataDropped(index, text);
}

// Silent for a cell that is not working or whose device is unknown (GetChannelStatus gives -1).
void PreviewCellPanel::OnCellSelected(int index)
{
    PreviewCell* cell = LiveCell(index);
    if (!cell || !cell->GetState(CellStateWorking))
        return;
    int type = 0, open = 0;
    unsigned item = 0, chn = 0;
    if (cell->GetChannelStatus(type, item, chn, open) == 0)
        emit sigChnCellSelected(type, item, chn);
}

CellLayout PreviewCellPanel::LayoutOfPage(int page) const
{
    if (page == GetCurrentPage())
        return GetCurrentLayout();
    // Another page: what SetPage would give it.
    const CellLayout& layout = GetConfiguredLayout();
    const int n = layout.GetCellCount();
    // Cells left for this page: with 20 cells and 16 a page, page 2 has 20 - 16 = 4. A smaller
    // layout is taken only if it has fewer than n / 2 + 1 cells, here at most 8; otherwise the
    // page keeps the configured layout.
    const int remaining = GetCellCount() - n * (page - 1);
    if (remaining < n) {
        const CellLayout* shorter = GetCellLayoutByCount(remaining);
        if (shorter && shorter->GetCellCount() < n / 2 + 1)
            return *shorter;
    }
    return layout;
}

// Main stream for a grid of up to 4 places, for a cell spanning several places and for an enlarged
// one; sub stream for the rest and for an index that has no place. It works for cells of pages not
// on screen and for cells not yet created.
int PreviewCellPanel::GetStreamChoice(int index) const
{
    const int perPage = GetConfiguredLayout().GetCellCount();
    if (perPage <= 0 || index < 0)
        return 2;
    // The cell's own page and its place on it (not the place counted from the last page).
    const int page = index / perPage + 1;
    // With 16 cells a page, index 17 gives page 17 / 16 + 1 = 2 and place 17 - 16 = 1 on it.
    const CellLayout layout = LayoutOfPage(page);
    if (layout.columns * layout.rows <= 4)
        return 1;
    const CellRect* rect = layout.GetRect(index - (page - 1) * perPage);
    if (!rect)
        return 2;
    if (rect->columnSpan > 1 || rect->rowSpan > 1)
        return 1;
    // The layout can have places for which no cell exists yet; such a place cannot be enlarged.
    if (index >= GetCellTotal())
        return 2;
    const Cell* cell = const_cast<PreviewCellPanel*>(this)->GetCellByIndex(index);
    return cell && cell->IsEnlarged() ? 1 : 2;
}

QVariant PreviewCellPanel::OnCommand(unsigned int code, QVariant arg)
{
    switch (code) {
    case 2001: {
        // A negative index asks for the selected cell; the menu's automatic stream entry sends -1.
        // Without a selection the answer is 0, which that entry takes as no choice.
        int index = arg.toInt();
        if (index < 0) {
            if (!GetSelectedCell())
                return QVariant(0);
            index = GetSelectedCell()->GetIndex();
        }
        return QVariant(GetStreamChoice(index));
    }
    case 2002:
        // Only enlarges: a cell already enlarged stays so, because a plain toggle would shrink it.
        // The answer is 0 either way.
        if (GetSelectedCell() && !GetSelectedCell()->IsEnlarged())
            ToggleEnlargeSelected();
        return QVariant(0);
    case 2003: {
        // Two uses in one code: without a positive device id it only asks whether the panel is
        // full screen; with one it requests the configuration, refused with -1 in full screen.
        const int devId = arg.toInt();
        if (devId <= 0)
            return QVariant(IsFullScreen());
        if (IsFullScreen())
            return QVariant(-1);
        emit sigRemoteConfig(uint(devId));
        return QVariant(0);
    }
    case 2004: emit sigNav2Playback(); return QVariant(0);
    case 2005: emit sigSystemConfig(); return QVariant(0);
    case 2006: {
        PreviewCell* cell = LiveCell(arg.toInt());
        if (!cell)
            return QVariant(-1);
        int type = 0, open = 0;
        unsigned item = 0, chn = 0;
        const int rc = cell->GetChannelStatus(type, item, chn, open);
        if (rc == 0)
            emit sigChnStatusChanged(type, item, chn, open);
        return QVariant(rc);
    }
    case 2007: emit sigClearInMeta(arg.toInt()); return QVariant(0);
    case 2008: {
        PreviewCell* cell = LiveCell(arg.toInt());
        if (!cell)
            return QVariant(-1);
        // The overlay is detached by the record the cell holds now, so the command has to come
        // before the cell drops or replaces that record.
        PreviewCellInfo info;
        cell->GetCellInfo(info);
        if (smartCtrl)
            smartCtrl->DetachCell(info);
        return QVariant(0);
    }
    default: return CellPanel::OnCommand(code, arg);
    }
}

void PreviewCellPanel::AttachSmart(const PreviewCellInfo& info)
{
    if (info.smartOverlay && smartCtrl)
        smartCtrl->AttachCell(info);
}

// Works once; a later call changes neither the controller nor its callback. Records given to cells
// before this call are not attached afterwards.
void PreviewCellPanel::EnableSmartOverlay(IKelCallback* callback)
{
    if (smartCtrl)
        return;
    smartCtrl = new SmartActionCtrl(this);
    smartCtrl->SetCallback(callback);
}

void PreviewCellPanel::OpenChannels(int start, const PreviewCellInfos& list)
{
    const int perPage = GetConfiguredLayout().GetCellCount();
    // One past the last cell of the current page. On page 2 with 16 a page and a 4-cell layout
    // shown, that is 16 + 4 = 20.
    const int end = (GetCurrentPage() - 1) * perPage + GetCurrentLayout().GetCellCount();
    int count = list.size();
    // An overlay panel fills no cell beyond its current page.
    if (smartCtrl)
        count = qMax(0, qMin(end - start, count));
    count = qMax(0, qMin(count, MaxCells - start));
    // With nothing to open, the cell count and the running cells stay as they are and only the
    // selection moves, to the page's last cell.
    if (start < 0 || count <= 0) {
        SelectCell(end - 1);
        return;
    }
    SetCellCount(start + count);
    // The playing cells given another channel stop their players below, one after the other:
    // told first, those players' threads end side by side.
    for (int i = 0; i < count; ++i) {
        PreviewCell* cell = LiveCell(start + i);
        if (cell && cell->GetState(CellStateWorking) && !cell->CellInfo().SameChannel(list.at(i)))
            cell->PrepareStop();
    }
    // A new serial makes the timer turns still pending from an earlier open return without
    // starting anything.
    const quint64 open = ++openSerial;
    // Guarded pointers, since a cell may be deleted before its turn comes.
    QList<QPointer<PreviewCell>> waiting;
    int started = 0;
    for (int i = 0; i < count; ++i) {
        auto* cell = qobject_cast<PreviewCell*>(GetCellByIndex(start + i, true));
        if (!cell)
            continue;
        // A new cell beyond the current page waits hidden for its page.
        if (!GetPageCells().contains(cell))
            cell->SetState(CellStateHidden, true);
        // A large open starts its cells a few at a time, each batch (views, tasks, the first
        // paint of its overlays) in its own turn of the event loop, so that none holds the UI
        // thread for long. Every cell takes its record now.
        if (cell->GetState(CellStateHidden) || started < StartsPerTurn) {
            // Hidden cells do not use up the batch. For 20 visible cells, 8 start here, 8 in the
            // next turn and 4 in the one after.
            started += cell->GetState(CellStateHidden) ? 0 : 1;
            cell->SetCellInfo(list.at(i));
        } else {
            cell->AssignCellInfo(list.at(i));
            waiting.append(cell);
        }
        AttachSmart(list.at(i));
    }
    // Moves on to the cell after the opened ones, ready for the next open. With end 16, cells 3
    // and 4 lead to 5, while cells 14 to 17 lead to 15, the last on the page.
    SelectCell(start + count < end ? start + count : end - 1);
    if (!waiting.isEmpty())
        QTimer::singleShot(0, this, [this, waiting, open] { StartWaitingCells(waiting, open); });
}

void PreviewCellPanel::StartWaitingCells(QList<QPointer<PreviewCell>> cells, quint64 open)
{
    if (open != openSerial)
        return;
    int started = 0;
    // Only real starts count, so skipped cells do not shorten the batch.
    while (!cells.isEmpty() && started < StartsPerTurn) {
        PreviewCell* cell = cells.takeFirst();
        // Closed, given another record, turned away with its page or started meanwhile: the
        // panel or the new record looks after it.
        if (!cell || cell->GetState(CellStateHidden) || cell->GetState(CellStateWorking) || !cell->CellInfo().HasChannel())
            continue;
        // The cell took its record in OpenChannels; showing it is what starts it.
        cell->ShowCell(true);
        ++started;
    }
    if (!cells.isEmpty())
        QTimer::singleShot(0, this, [this, cells, open] { StartWaitingCells(cells, open); });
}

void PreviewCellPanel::SnapshotAll()
{
    for (int i = 0; i < GetCellTotal(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && cell->GetState(CellStateWorking))
            cell->RunSnapshot();
    }
}

// Reaches the cells working at this moment and keeps nothing for later ones, so call it after the
// cells have started.
void PreviewCellPanel::SetToolOptions(const FeatureSwitches& options)
{
    for (int i = 0; i < GetCellTotal(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && cell->GetState(CellStateWorking))
            cell->Ctrl()->SetFeatureSwitches(options);
    }
}

// Afterwards the selection steps to the next cell and wraps within the page: on a full page 2 of
// 16, cell 20 leads to 21 and cell 31 back to 16.
void PreviewCellPanel::SetCellInfo(int index, const PreviewCellInfo& info)
{
    PreviewCell* cell = LiveCell(index);
    if (!cell)
        return;
    cell->SetCellInfo(info);
    AttachSmart(info);
    const int perPage = GetConfiguredLayout().GetCellCount();
    const int last = (GetCurrentPage() - 1) * perPage + GetCurrentLayout().GetCellCount() - 1;
    SelectCell(index < last ? index + 1 : (GetCurrentPage() - 1) * perPage);
}

// Indices without a live cell are skipped, and unlike SetCellInfo the selection stays where it is.
bool PreviewCellPanel::SetCellInfos(const QMap<int, PreviewCellInfo>& infos)
{
    for (auto it = infos.constBegin(); it != infos.constEnd(); ++it) {
        if (PreviewCell* cell = LiveCell(it.key())) {
            cell->SetCellInfo(it.value());
            AttachSmart(it.value());
        }
    }
    return false;
}

void PreviewCellPanel::SetLocalRecordAll(bool on)
{
    for (int i = 0; i < GetCellTotal(); ++i) {
        PreviewCell* cell = LiveCell(i);
        if (cell && cell->GetState(CellStateWorking))
            cell->SetLocalRecord(on);
    }
}

// Limited to the current page's cells, whereas snapshots and local recording go through the cells
// of all pages.
void PreviewCellPanel::ShowVideoAll(bool show)
{
    for (Cell* c : GetPageCells()) {
        auto* cell = qobject_cast<PreviewCell*>(c);
        if (cell && cell->GetState(CellStateWorking))
            cell->ShowVideo(show);
    }
}

bool PreviewCellPanel::IsSelectedCellDewarped() const
{
    auto* cell = qobject_cast<PreviewCell*>(GetSelectedCell());
    return cell && cell->Ctrl()->LiveState().fisheyeMode != 0;
}
