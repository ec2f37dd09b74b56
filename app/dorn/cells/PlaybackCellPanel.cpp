#include "PlaybackCellPanel.h"

#include "MediaHelper.h"
#include "PlaybackCell.h"
#include "PlaybackDownload.h"
#include "PlaybackMenuCtrl.h"
#include "VideoPanelMenu.h"

#include <QEvent>

namespace {

// The menu controller of every playback panel, made by the first and deleted by the last.
PlaybackMenuCtrl* g_menuCtrl = nullptr;
int g_menuCtrlRefs = 0;

} // namespace

PlaybackMenuCtrl* PlaybackCellPanel::SharedMenuCtrl()
{
    return g_menuCtrl;
}

PlaybackCellPanel::PlaybackCellPanel(uint maxWindowCount, QWidget* parent)
    : CellPanel(parent), m_flags(new Flags)
{
    if (g_menuCtrlRefs++ == 0) {
        g_menuCtrl = new PlaybackMenuCtrl(nullptr);
        g_menuCtrl->BuildActionGroups();
    }
    m_menu = new VideoPanelMenu(this);
    m_menu->SetCommandFunction([this](unsigned int command, QVariant arg) { return OnCommand(command, arg); });
    connect(m_menu, &VideoPanelMenu::sigSnapshotAll, this, &PlaybackCellPanel::SnapshotAll);
    ConnectPanelMenu(m_menu);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_maxCells = int(qMin<uint>(maxWindowCount, uint(MaxCells)));
    MediaHelper::PlayTaskCreate(&m_task, int(maxWindowCount));
}

PlaybackCellPanel::~PlaybackCellPanel()
{
    // No cell reaches the panel any more, and every player is closed while the task it is
    // bound to still exists.
    for (int i = 0; i < GetCellTotal(); ++i) {
        if (PlaybackCell* cell = PlaybackCellAt(i))
            cell->ClosePlayerForPanel();
    }
    m_menu->SetCommandFunction(nullptr);
    g_menuCtrl->Forget(m_menu);
    if (--g_menuCtrlRefs == 0) {
        delete g_menuCtrl;
        g_menuCtrl = nullptr;
    }
    MediaHelper::PlayTaskClose(&m_task);
    m_flags.reset();
}

PlaybackCell* PlaybackCellPanel::PlaybackCellAt(int index)
{
    if (index < 0 || index >= GetCellTotal())
        return nullptr;
    return qobject_cast<PlaybackCell*>(GetCellByIndex(index));
}

PlaybackCell* PlaybackCellPanel::SelectedPlaybackCell() const
{
    return qobject_cast<PlaybackCell*>(GetSelectedCell());
}

template <class F>
void PlaybackCellPanel::ForWorkingCells(F f)
{
    const int n = qMin(m_maxCells, GetCellTotal());
    for (int i = 0; i < n; ++i) {
        PlaybackCell* cell = PlaybackCellAt(i);
        if (cell && cell->GetState(CellStateWorking))
            f(cell);
    }
}

Cell* PlaybackCellPanel::CreateCell()
{
    return new PlaybackCell(this);
}

void PlaybackCellPanel::AttachCell(Cell* cell, int index)
{
    if (auto* playback = qobject_cast<PlaybackCell*>(cell)) {
        playback->SetCommandFunc([this](unsigned int command, QVariant arg) { return OnCommand(command, arg); });
        playback->SetPlayerTask(m_task);
    }
    CellPanel::AttachCell(cell, index);
}

QVariant PlaybackCellPanel::OnCommand(unsigned int command, QVariant arg)
{
    switch (command) {
    case 3001:
        emit sigSystemConfig();
        return QVariant();
    case 3002: {
        const Cell* selected = GetSelectedCell();
        if (selected && arg.toInt() == selected->GetIndex())
            emit sigCellWorking(selected->GetIndex());
        return QVariant();
    }
    case 3003:
        emit sigPlayRealtime(arg.toInt());
        return QVariant();
    case 3004: {
        const QVariantList values = arg.toList();
        if (values.size() != 2)
            return QVariant(-1);
        const Cell* selected = GetSelectedCell();
        if (selected && values.at(0).toInt() == selected->GetIndex())
            emit sigPlayFileDesc(values.at(1).toString());
        return QVariant();
    }
    case 3005:
    case 3006:
        if (arg.userType() == qMetaTypeId<PlaybackDownload>()) {
            const PlaybackDownload record = arg.value<PlaybackDownload>();
            const QByteArray target = record.target.ToByteArray();
            const QByteArray key = record.key.ToByteArray();
            emit sigDownLoadStar(long(record.deviceId), record.channelIndex, target.constData(), key.constData());
        }
        return QVariant(-1);
    default:
        return CellPanel::OnCommand(command, arg);
    }
}

void PlaybackCellPanel::OpenPlayback(const PlaybackRequests& requests)
{
    const int n = requests.size();
    SetCellCount(n);
    // Cells exist only once a page that holds them was shown; none is made here.
    for (int i = 0; i < n && i < MaxCells; ++i) {
        if (PlaybackCell* cell = PlaybackCellAt(i))
            cell->Open(requests.at(i));
    }
    SelectCell(0);
}

int PlaybackCellPanel::GetRecordPeriods(int index, int mask, QVector<RecordTimePeriod>& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetRecordPeriods(mask, out) : -1;
}

int PlaybackCellPanel::GetFileSegments(int index, QVector<RecordTimePeriod>& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetFileSegments(out) : -1;
}

int PlaybackCellPanel::GetEventPeriods(int index, int mask, QVector<RecordTimePeriod>& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetEventPeriods(mask, out) : -1;
}

int PlaybackCellPanel::GetPlaybackMode(int index, int& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlaybackMode(out) : -1;
}

int PlaybackCellPanel::GetSpeed(int index, int& out)
{
    if (m_flags->synchronised || index < 0) {
        out = MediaHelper::PlayTaskGetSpeed(&m_task);
        return 0;
    }
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetSpeed(out) : -1;
}

int PlaybackCellPanel::GetPlayState(int index, int& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayState(out) : -1;
}

int PlaybackCellPanel::GetPlayerStatus(int index, CKelTime& out)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetPlayerStatus(out) : -1;
}

int PlaybackCellPanel::GetDownloadInfo(int index, PlaybackDownloadInfo* info)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetDownloadInfo(info) : -1;
}

int PlaybackCellPanel::GetWorkingCellCount()
{
    int n = 0;
    ForWorkingCells([&n](PlaybackCell*) { ++n; });
    return n;
}

int PlaybackCellPanel::GetGraphType(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->GetGraphType() : -1;
}

bool PlaybackCellPanel::IsSmartSearchMode() const
{
    return m_flags->smartSearch;
}

bool PlaybackCellPanel::IsSynchronised() const
{
    return m_flags->synchronised;
}

int PlaybackCellPanel::IsCellPlaying(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->IsCellPlaying() : -1;
}

int PlaybackCellPanel::Pause(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    if (index >= 0 && !cell)
        return -1;
    if (cell) {
        int state = 0;
        cell->GetPlayState(state);
        if (state == 2)
            return -1;
    }
    if (!m_flags->synchronised && index >= 0)
        return cell->Pause();
    const int rc = MediaHelper::PlayTaskPause(m_task);
    if (rc)
        return rc;
    ForWorkingCells([](PlaybackCell* c) { c->SetStateField(2); });
    return 0;
}

int PlaybackCellPanel::Resume(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    if (index >= 0 && !cell)
        return -1;
    if (!m_flags->synchronised && index >= 0)
        return cell->Resume();
    const int rc = MediaHelper::PlayTaskResume(m_task);
    if (rc)
        return rc;
    ForWorkingCells([](PlaybackCell* c) { c->SetStateField(1); });
    return 0;
}

int PlaybackCellPanel::SetPlaybackMode(int index, int mode)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    if (index >= 0 && !cell)
        return -1;
    if (!m_flags->synchronised && index >= 0)
        return cell->SetPlaybackMode(mode);
    const int rc = MediaHelper::PlayTaskSetPlayBackMode(m_task, mode);
    if (rc)
        return rc;
    ForWorkingCells([](PlaybackCell* c) { c->SetStateField(1); });
    return 0;
}

int PlaybackCellPanel::SetSpeed(int index, int speed)
{
    if (index < 0)
        return -1;
    PlaybackCell* cell = PlaybackCellAt(index);
    if (!cell)
        return -1;
    if (!m_flags->synchronised)
        return cell->SetSpeed(speed);
    int rc = MediaHelper::PlayTaskSetSpeed(m_task, speed);
    if (rc)
        return rc;
    ForWorkingCells([speed](PlaybackCell* c) { c->SetSpeedField(speed); });
    int mode = 0, state = 0;
    cell->GetPlayState(state);
    mode = cell->Controller()->State().mode;
    if (mode != 1 || speed <= 0)
        return 0;
    rc = MediaHelper::PlayTaskSetPlayBackMode(m_task, 1);
    if (rc)
        return rc;
    ForWorkingCells([](PlaybackCell* c) { c->SetModeField(1); });
    if (state == 2 || state == 4) {
        rc = MediaHelper::PlayTaskPause(m_task);
        if (rc)
            return rc;
        ForWorkingCells([state](PlaybackCell* c) { c->SetStateField(state); });
    }
    return 0;
}

int PlaybackCellPanel::SeekTime(int index, const CKelTime& time)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    if (index >= 0 && !cell)
        return -1;
    if (!m_flags->synchronised && index >= 0)
        return cell->SeekTime(time);
    return MediaHelper::PlayTaskSync(m_task, &time, true);
}

int PlaybackCellPanel::SetSyncPlay(const CKelTime* time, bool on)
{
    PlaybackCell* selected = SelectedPlaybackCell();
    if (!selected)
        return -1;
    const int rc = MediaHelper::PlayTaskSync(m_task, time, on);
    if (rc)
        return rc;
    m_flags->synchronised = on;
    int mode = 0;
    if (selected->GetState(CellStateWorking))
        selected->GetPlaybackMode(mode);
    return SetPlaybackMode(selected->GetIndex(), mode);
}

int PlaybackCellPanel::StepFrame(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->StepFrame() : -1;
}

int PlaybackCellPanel::RefreshCell(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->Refresh() : -1;
}

void PlaybackCellPanel::CheckPlayEnd(int index, int second)
{
    if (PlaybackCell* cell = PlaybackCellAt(index))
        cell->CheckPlayEnd(second);
}

int PlaybackCellPanel::ResearchRecords(int index)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    return cell ? cell->ResearchRecords() : -1;
}

int PlaybackCellPanel::SmartSearch(int index, int type, std::function<void(int rc)> done)
{
    PlaybackCell* cell = PlaybackCellAt(index);
    if (!cell)
        return -1;
    m_flags->smartSearch = type != 1;
    return cell->SmartSearch(type, std::move(done));
}

int PlaybackCellPanel::BeginSmartSearch()
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!cell)
        return -1;
    m_flags->smartSearch = true;
    return cell->BeginSmartSearch();
}

int PlaybackCellPanel::StartDrawGraph(int type, int flag)
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!cell)
        return -1;
    cell->StartDrawGraph(type, flag);
    return 0;
}

int PlaybackCellPanel::StopDrawGraph()
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!cell)
        return -1;
    cell->StopDrawGraph();
    return 0;
}

int PlaybackCellPanel::PlayFileByUrl(const QString& uri)
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!cell)
        return -1;
    cell->PlayFileByUrl(uri);
    return 0;
}

int PlaybackCellPanel::DownloadSelected()
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!cell)
        return -1;
    cell->DownloadRange();
    return 0;
}

int PlaybackCellPanel::SnapshotAll()
{
    for (int i = 0; i < GetCellTotal(); ++i) {
        PlaybackCell* cell = PlaybackCellAt(i);
        if (cell && cell->GetState(CellStateWorking))
            cell->RunSnapshot();
    }
    return 0;
}

void PlaybackCellPanel::ShowSmartInfo(bool flag)
{
    ForWorkingCells([flag](PlaybackCell* c) { c->Controller()->EnableShowSmart(flag); });
}

void PlaybackCellPanel::EnlargeCell(int index, bool enlarge)
{
    Cell* cell = index == -1 ? GetSelectedCell() : PlaybackCellAt(index);
    if (!cell)
        return;
    ShowPageControls(false);
    if (cell->IsEnlarged() == enlarge)
        return;
    if (cell->IsEnlarged()) {
        PlaceCell(cell);
        cell->lower();
        cell->SetState(CellStateEnlarged, false);
    } else {
        cell->Enlarge(size());
    }
    cell->ShowCell(true);
}

void PlaybackCellPanel::ShowContextMenu(const QPoint& globalPos, bool cellWorking)
{
    PlaybackCell* cell = SelectedPlaybackCell();
    if (!g_menuCtrl || !cell)
        return;
    g_menuCtrl->Attach(cell->GetActionCtrl(), m_menu, cellWorking);
    if (m_flags->smartSearch)
        g_menuCtrl->DisableActions({VideoMenuCtrl::IdMaximize, VideoMenuCtrl::IdCloseAll, VideoMenuCtrl::IdSnapshotAll});
    m_menu->popup(globalPos);
}

int PlaybackCellPanel::GetPageLabelBottom() const
{
    return 26;
}

bool PlaybackCellPanel::OnCellEvent(QObject* cell, QEvent* event)
{
    if (m_flags->smartSearch && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return CellPanel::OnCellEvent(cell, event);
}

void PlaybackCellPanel::OnCellPressed(Cell* cell, const QPoint&)
{
    if (!m_flags->smartSearch && cell)
        emit sigCellClicked(cell->GetIndex());
}

void PlaybackCellPanel::OnCellNotify()
{
    const Cell* cell = GetSelectedCell();
    if (!m_flags->smartSearch && cell)
        emit sigCellClicked(cell->GetIndex());
}

void PlaybackCellPanel::OnDataDropped(int index, const QString& text)
{
    emit sigDataDropped(index, text);
}
