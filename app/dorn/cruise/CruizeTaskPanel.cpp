/*
 * Turns drops on a grid of windows into channels of the held task and paints on each window what
 * it holds. A drop is matched to the window under the cursor, its text is parsed in OnAddChannel,
 * and the source type picks one of three methods that check the user's permission, build channels
 * through NewChannel and insert them into m_task. Listeners learn of changes through
 * SignalGridViewChanged, and edits are remembered in m_modified. Painting is done by a transparent
 * overlay in each cell that calls back into the panel, so code that changes the task also has to
 * update the overlays.
 */
#include "cruise/CruizeTaskPanel.h"

#include "cruise/CruiseLayouts.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QVariant>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QString Tr(const char* key)
{
    // The translation context is spelled out because a free function has no tr() of its own.
    return QCoreApplication::translate("CruizeTaskPanel", key);
}

void NotifyFail(const char* text)
{
    INFRA::NotifierManager::instance()->notify(Tr("K2356_Fail"), Tr(text), INFRA::NotifierManager::Failure,
                                               QStringLiteral("#"));
}

// The group an item belongs to: its own record's, else the group it was read from.
unsigned ItemGroup(const IVMSDataGRPItem* item, unsigned groupId)
{
    return item->GetGroupId() ? item->GetGroupId() : groupId;
}

// Right 5: channels a user may put into cruise tasks.
bool MayUse(unsigned channelId, unsigned groupId)
{
    __AolAct act;
    act.kind = 1;
    act.a = channelId;
    act.b = groupId;
    act.c = 0;
    return INFRA::VMSPermWidget::VerifyUserPermission(UA_MonitorProject, act, nullptr);
}

template <class T>
KelRefPtr<T> Stored(int type, unsigned id)
{
    // Adopt takes over the reference that comes with the object and adds none. Callers have to
    // test the result, since the lookup may give no object of the wanted type.
    return KelRefPtr<T>::Adopt(VMSDataCast<T>(DornGetVMSObject(Server(), type, id)));
}

// Draws the window's contents on top of the cell.
class CellOverlay : public QWidget
{
public:
    CellOverlay(CruizeTaskPanel* panel, INFRA::VideoGrid* cell) : QWidget(cell), m_panel(panel), m_cell(cell)
    {
        // The overlay covers the whole cell, so mouse input has to pass through it to reach the
        // cell.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // The panel finds overlays by this name when it resizes or repaints them; the same string
        // is used in each of those searches.
        setObjectName(QStringLiteral("cruiseCellOverlay"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_panel->OnDrawInstantMessage(&p, rect(), m_cell, 0);
    }

private:
    CruizeTaskPanel* m_panel;
    INFRA::VideoGrid* m_cell;
};

} // namespace

CruizeTaskPanel::CruizeTaskPanel(QWidget* parent) : INFRA::VideoDisplayPanel(parent)
{
    // Without this Qt delivers no drag or drop events to the panel.
    setAcceptDrops(true);
    SetUsingMenu(false);
}

CruizeTaskPanel::~CruizeTaskPanel()
{
    if (m_task)
        m_task->Release();
}

void CruizeTaskPanel::ApplyLayout(const INFRA::VideoPanelLayout& layout)
{
    SetGridLayout(layout, -1, -1);
    // The return value is dropped: the calls are there to make the windows now, because an empty
    // window must exist before WindowAt can find it as a drop target.
    for (int i = 0; i < layout.GetGridCount(); ++i)
        GetIndexGrid(i, true);
    update();
}

void CruizeTaskPanel::InitGridWidget(INFRA::VideoGrid* cell)
{
    // The cell is the overlay's parent and deletes it. No layout manages the overlay, so the event
    // filter installed here is what keeps it at the cell's size.
    auto* overlay = new CellOverlay(this, cell);
    overlay->setGeometry(cell->rect());
    overlay->show();
    overlay->raise();
    cell->installEventFilter(this);
}

bool CruizeTaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (auto* cell = qobject_cast<QWidget*>(watched)) {
            if (auto* overlay = cell->findChild<QWidget*>(QStringLiteral("cruiseCellOverlay"), Qt::FindDirectChildrenOnly)) {
                overlay->setGeometry(cell->rect());
                overlay->raise();
            }
        }
    }
    // The resize is only observed, not consumed, so the event still goes on its usual way.
    return INFRA::VideoDisplayPanel::eventFilter(watched, event);
}

void CruizeTaskPanel::SetTask(IVMSDataCruiseTask* task)
{
    // Taking the new reference first keeps the task alive when the same one is set again.
    if (task)
        task->AddRef();
    if (m_task)
        m_task->Release();
    m_task = task;
    // A null task ends here: no window is selected and no signal goes out.
    if (!m_task)
        return;
    // Channels in windows 3, 1 and 4 select window 1; entries of another type are passed over.
    int lowest = 99999;
    for (IVMSData* d : m_task->GetChans()->GetTable())
        if (auto* c = VMSDataCast<IVMSDataCruiseChan>(d))
            lowest = std::min(lowest, int(c->GetGridNumber()));
    // This emits the change signal with m_task, so the new task must already be stored.
    OnSelectGrid(lowest);
    update();
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("cruiseCellOverlay")))
        w->update();
}

void CruizeTaskPanel::ResetChannels()
{
    if (!m_task)
        return;
    // The channels are cleared in the held object itself, so everyone who shares this task sees
    // them go.
    m_task->GetChans()->Clear();
    m_modified = true;
    OnSelectGrid(0);
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("cruiseCellOverlay")))
        w->update();
}

void CruizeTaskPanel::OnSelectGrid(int window)
{
    INFRA::VideoDisplayPanel::OnSelectGrid(window);
    // The signal goes out without a task too, so receivers must accept null.
    emit SignalGridViewChanged(m_task, window);
}

void CruizeTaskPanel::OnDropGridData(int window, QString info)
{
    INFRA::VideoDisplayPanel::OnDropGridData(window, info);
    // The channels go in before the window is selected, so that the signal sent by OnSelectGrid
    // finds the task already changed.
    OnAddChannel(window, info);
    OnSelectGrid(window);
    for (QWidget* w : findChildren<QWidget*>(QStringLiteral("cruiseCellOverlay")))
        w->update();
}

void CruizeTaskPanel::OnAddChannel(int window, const QString& info)
{
    if (!m_task)
        return;
    PreviewDragDropMSg* msg = new PreviewDragDropMSg;
    if (msg->LoadJsonString(info.toUtf8().toStdString()) != 0)
        VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "CruizeTaskPanel", "!OnAddChannel- error data\n");
    // The fields are copied into locals because the message may be gone after Release. Any nonzero
    // flag means toggle: what the window already holds is taken out instead of being added again.
    const bool toggle = msg->GetFlags() != 0;
    const QList<unsigned> ids = msg->GetIDs();
    const int source = msg->GetSoruceType();
    const unsigned groupId = msg->GetGroupId();
    msg->Release();
    // A group or view drop uses just the first id, while a channel drop uses the whole list. A
    // view drop also ignores the target window, since each cell of the view names its own.
    switch (source) {
    case PreviewDragDropMSg::SourceGroup:
        if (!ids.isEmpty())
            AddGroupChannels(ids.first(), window, toggle);
        break;
    case PreviewDragDropMSg::SourceGroupChannels:
        AddItemChannels(groupId, ids, window, toggle);
        break;
    case PreviewDragDropMSg::SourceView:
        if (!ids.isEmpty())
            AddViewChannels(ids.first());
        break;
    default:
        VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "CruizeTaskPanel", "!OnAddChannel- error data[2]\n");
        break;
    }
}

IVMSDataCruiseChan* CruizeTaskPanel::NewChannel(int window, int sequenceWindow)
{
    // The caller adopts this reference, fills in device, channel and group, and then inserts the
    // channel. It must be inserted before the next one is made, because the sequence counts the
    // channels already in the task.
    auto* c = IVMSDataCruiseChan::CreateObject();
    // An id no channel of the task carries: after a removal "count + 1" could repeat one, and the
    // editor finds channels by id.
    c->SetID(m_task->NextChannelId());
    auto inWindow = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    // A window that holds three channels gives the new one sequence 4.
    c->SetSeq(unsigned(m_task->GetGridItems(inWindow.Get(), sequenceWindow) + 1));
    c->SetStreamType(unsigned(m_defaultStreamType));
    c->SetTimeInterval(unsigned(m_defaultInterval));
    c->SetGridNumber(unsigned(window));
    return c;
}

void CruizeTaskPanel::AddItemChannels(unsigned groupId, const QList<unsigned>& ids, int window, bool toggle)
{
    bool refused = false;
    for (unsigned id : ids) {
        auto group = Stored<IVMSDataGRP>(VMSType::Group, groupId);
        IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(id) : nullptr;
        if (!item)
            return;
        if (!MayUse(item->GetID(), ItemGroup(item, groupId))) {
            // Refused channels are skipped and remembered, so the user gets one message for the
            // whole drop rather than one per channel.
            refused = true;
            continue;
        }
        if (!Stored<IVMSDataDEV>(VMSType::Device, item->GetDevId()) || !Stored<IVMSDataCHN>(VMSType::Channel, item->GetID()))
            return;
        // If the window holds channel 7 once, a toggling drop of 7 and 9 takes 7 out and adds 9.
        // Without toggle the same channel can be in a window more than once.
        if (toggle && m_task->IsCruiseChnExist(int(item->GetID()), window)) {
            m_task->DeleteFirstCruizeChn(int(item->GetID()), window);
            continue;
        }
        auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(NewChannel(window, window));
        c->SetChnIndex(unsigned(item->GetChnIndex()));
        c->SetChnID(item->GetID());
        c->SetDevID(item->GetDevId());
        c->SetGrpID(groupId);
        c->SetName(item->GetName());
        m_task->InsertChannel(c.Get());
    }
    if (refused)
        NotifyFail("K4755_ErrNoPri");
    m_modified = true;
    emit SignalGridViewChanged(m_task, window);
}

void CruizeTaskPanel::AddGroupChannels(unsigned groupId, int window, bool toggle)
{
    auto group = Stored<IVMSDataGRP>(VMSType::Group, groupId);
    if (!group)
        return;
    if (toggle && m_task->GetChans()->GetCount() > 0) {
        // Matches are collected first, because deleting from the table while looping over it would
        // upset the loop.
        QList<IVMSData*> doomed;
        for (IVMSData* d : m_task->GetChans()->GetTable()) {
            auto* c = VMSDataCast<IVMSDataCruiseChan>(d);
            if (c && c->GetGrpID() == groupId && int(c->GetGridNumber()) == window)
                doomed << d;
        }
        for (IVMSData* d : doomed)
            m_task->GetChans()->Delete(d);
        // One match is enough to make the drop a removal: if the window holds two of a group's
        // five channels, those two go and none are added. With no match the group is added as
        // usual.
        if (!doomed.isEmpty()) {
            m_modified = true;
            return;
        }
    }
    int refused = 0;
    const int count = group->GetVideoItemCount();
    for (int i = 0; i < count; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            return;
        if (!MayUse(item->GetID(), ItemGroup(item, groupId))) {
            ++refused;
            continue;
        }
        auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(NewChannel(window, window));
        c->SetChnIndex(unsigned(item->GetChnIndex()));
        c->SetChnID(item->GetID());
        c->SetDevID(item->GetDevId());
        c->SetGrpID(groupId);
        c->SetName(item->GetName());
        m_task->InsertChannel(c.Get());
    }
    // With five of five refused nothing was inserted, so m_modified is left as it was. With two of
    // five refused the other three stay in the task and the milder message is shown.
    if (count > 0 && refused == count) {
        NotifyFail("K4755_ErrNoPri");
        return;
    }
    if (refused > 0)
        NotifyFail("K0215_TheresChannelNoAuth");
    m_modified = true;
    emit SignalGridViewChanged(m_task, window);
}

void CruizeTaskPanel::AddViewChannels(unsigned viewId)
{
    if (!m_viewList)
        return;
    IVMSDataPanelVIEW* view = nullptr;
    for (int i = 0; i < m_viewList->GetCount() && !view; ++i) {
        auto* v = VMSDataCast<IVMSDataPanelVIEW>(m_viewList->GetDataByIndex(i));
        if (v && v->GetID() == viewId)
            view = v;
    }
    if (!view)
        return;
    // The grid takes the view's layout before the channels arrive, since their window numbers
    // refer to it. An invalid layout leaves the present grid in place. Channels already in the
    // task are kept.
    const INFRA::VideoPanelLayout layout = CruiseLayout(view->GetLayoutID(), !view->IsUserDefinedLayout());
    if (layout.IsValidLayout())
        ApplyLayout(layout);
    // A view drop counts as a modification even when every cell is refused below.
    m_modified = true;
    int refused = 0;
    const int cells = view->GetGridsCount();
    for (int i = 0; i < cells; ++i) {
        IVMSDataPanelGrid cell;
        if (!view->GetGridByListIndex(i, &cell))
            continue;
        if (!MayUse(unsigned(cell.GetChanID()), unsigned(cell.GetGroupID()))) {
            ++refused;
            continue;
        }
        // The channel is looked up by device and index, and its current id and name are used. A
        // cell whose channel isn't found is skipped without being counted as refused.
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(Server(), unsigned(cell.GetDevID()), cell.GetChanIndex()));
        if (!chn)
            continue;
        // The window number comes from the cell, not from i, which is just its place in the view's
        // list.
        auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(NewChannel(cell.GetIndex(), 0));
        c->SetChnIndex(unsigned(cell.GetChanIndex()));
        c->SetChnID(chn->GetID());
        c->SetDevID(unsigned(cell.GetDevID()));
        c->SetGrpID(unsigned(cell.GetGroupID()));
        // Replaces the default stream type set by NewChannel with the one saved in the view; the
        // interval stays at the default.
        c->SetStreamType(unsigned(cell.GetStream()));
        c->SetName(chn->GetChnName());
        m_task->InsertChannel(c.Get());
    }
    if (cells > 0 && refused == cells) {
        NotifyFail("K4755_ErrNoPri");
        return;
    }
    if (refused > 0)
        NotifyFail("K0215_TheresChannelNoAuth");
    // The channels may be spread over several windows, so the signal names window 0 rather than
    // one of them.
    emit SignalGridViewChanged(m_task, 0);
}

void CruizeTaskPanel::OnDrawInstantMessage(QPainter* painter, QRect rect, INFRA::VideoPanelGrid* cell, int)
{
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(QColor(128, 170, 128, 255));
    QRect textRect = rect;
    // Moves the left edge alone, which leaves a margin and narrows the text area.
    textRect.setLeft(5);
    if (!m_task || !cell)
        return;
    auto items = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    const int count = m_task->GetGridItems(items.Get(), cell->Index());
    if (count <= 0)
        return;
    const int lineHeight = painter->fontMetrics().height() + 3;
    // An enlarged window has room for the channel names; at normal size just a label and the count
    // are drawn, such as "label:3".
    if (cell->IsEnlarged()) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            auto* c = VMSDataCast<IVMSDataCruiseChan>(items->Get(i));
            // An entry of another type becomes an empty line, so the list stays as long as the
            // count.
            names << (c ? c->GetName() : QString());
        }
        int y = textRect.top();
        for (const QString& line : EnlargedLines(names, rect.height(), lineHeight)) {
            painter->drawText(QRect(textRect.left(), y, textRect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += lineHeight;
        }
        return;
    }
    painter->drawText(textRect, Qt::AlignCenter, QStringLiteral("%1:%2").arg(Tr("K5317_CruiseChnItemCount")).arg(count));
}

int CruizeTaskPanel::WindowAt(const QPoint& pos) const
{
    // childAt gives the innermost widget, which may lie inside a cell, so the walk goes up through
    // the parents until it meets a cell. Reaching the panel itself means the point is in no
    // window, and the result is -1.
    for (QWidget* w = childAt(pos); w; w = w->parentWidget()) {
        if (auto* cell = qobject_cast<INFRA::VideoPanelGrid*>(w))
            return cell->Index();
        if (w == this)
            break;
    }
    return -1;
}

void CruizeTaskPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the format is checked on entry; whether there is a window under the cursor is decided
    // at each move.
    if (isEnabled() && event->mimeData()->hasFormat(QString::fromLatin1(INFRA::DragMessageMimeType())))
        event->acceptProposedAction();
}

void CruizeTaskPanel::dragMoveEvent(QDragMoveEvent* event)
{
    if (WindowAt(event->pos()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CruizeTaskPanel::dropEvent(QDropEvent* event)
{
    const int window = WindowAt(event->pos());
    if (window < 0)
        return;
    const QByteArray json = event->mimeData()->data(QString::fromLatin1(INFRA::DragMessageMimeType()));
    event->acceptProposedAction();
    OnDropGridData(window, QString::fromUtf8(json));
}

QStringList CruizeTaskPanel::EnlargedLines(const QStringList& names, int height, int lineHeight)
{
    if (lineHeight <= 0)
        return {};
    const int lines = height / lineHeight;
    // With height 100 and line height 20 there are 5 lines, so seven names give four names and
    // "...". The lower bound of 0 matters when not even one line fits: lines - 1 is then -1, which
    // mid() would take as the whole list.
    QStringList out = names.mid(0, std::max(0, std::min(int(names.size()), lines - 1)));
    if (names.size() > lines)
        out << QStringLiteral("...");
    return out;
}
