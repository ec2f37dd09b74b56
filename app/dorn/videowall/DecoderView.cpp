/*
 * Draws a nested grid of tiles and asks video decoders what each tile shows. A request copies ids
 * out of m_cell, runs a work closure on the decoder's lane through Post, and shares its result
 * with a second closure on the UI thread. An answer counts while its cell is still m_cell, and a
 * state read also needs an unchanged m_round. Drops run from DropFrom through DropObject and Bind
 * to BindChannel or PlaceOutput, whose success leads to QueryWindowState. SetSplitMode ends in
 * ApplySplit, which arranges the children and starts a poll that OnGetWallCfg consumes.
 */
#include "videowall/DecoderView.h"

#include "groups/DornGroupTreeView.h"
#include "videowall/DecoderRequests.h"

#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DeviceTreeView.h>

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QSpacerItem>

#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcDecoderView, "dorn.videowall.view")

namespace {

// The window state of window number index (1-based) of an entry, null outside 1..16.
const KelCGIWindowState* StateOf(const KelCGIWallWindowEntry& entry, int index)
{
    return index >= 1 && index <= 16 ? &entry.states[index - 1] : nullptr;
}

} // namespace

DecoderView::DecoderView(QWidget* parent) : QWidget(parent)
{
    resize(600, 400);
    setWindowTitle(QStringLiteral("DecoderView"));
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("bar"));
    auto* layout = new QHBoxLayout(m_bar);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_unbindBtn = new QPushButton(m_bar);
    m_unbindBtn->setObjectName(QStringLiteral("unbindBtn"));
    m_unbindBtn->setFixedSize(16, 16);
    m_unbindBtn->setIconSize(QSize(16, 16));
    m_unbindBtn->setFlat(true);
    // The shared button style would widen it beyond the bar's corner.
    m_unbindBtn->setStyleSheet(QStringLiteral(
        "QPushButton{min-width:16px;max-width:16px;min-height:16px;max-height:16px;padding:0px;border:none;"
        "background:transparent;}"));
    m_picture = QPixmap(QStringLiteral(":res/default/image/videowall/unbind.png"));
    m_unbindBtn->setIcon(QIcon(m_picture));
    layout->addWidget(m_unbindBtn);
    m_bar->setGeometry(0, 0, 600, 20);
    m_bar->hide();
    setAcceptDrops(true);
    // With this policy Qt emits customContextMenuRequested instead of calling contextMenuEvent;
    // OnMenuPopup depends on it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_unbindBtn, &QPushButton::clicked, this, &DecoderView::OnUnBindClick);
    connect(this, &QWidget::customContextMenuRequested, this, &DecoderView::OnMenuPopup);
    connect(this, &DecoderView::onGetWallCfg, this, &DecoderView::OnGetWallCfg);
}

DecoderView::~DecoderView() = default;

QString DecoderView::NotBoundText()
{
    return tr("Video Source Not bind");
}

// The flag goes down the whole existing subtree, because each level tests its own m_selectable
// when it filters presses and paints.
void DecoderView::SetSelectable(bool selectable)
{
    m_selectable = selectable;
    for (DecoderView* child : qAsConst(m_children))
        child->SetSelectable(selectable);
    update();
}

void DecoderView::SetLines(const QStringList& lines)
{
    m_lines = lines;
    update();
}

void DecoderView::ShowBar(bool show)
{
    m_bar->setVisible(show);
}

bool DecoderView::BarShown() const
{
    // Tests the bar's own hidden flag. isVisible() would also be false whenever this view or an
    // ancestor is not on screen, and LineBaselines would then place the text wrongly.
    return !m_bar->isHidden();
}

DecoderView* DecoderView::SelectedChild() const
{
    for (DecoderView* child : m_children)
        if (child->m_selected)
            return child;
    return nullptr;
}

// Takes a 0-based position and grows the list until that position exists: i = 3 on an empty view
// creates four children. Existing children are kept, so a smaller layout has to park the surplus
// itself.
void DecoderView::EnsureChildren(int i)
{
    while (m_children.size() <= i) {
        auto* child = new DecoderView(this);
        child->m_mode = m_mode;
        child->m_placeholder = m_placeholder;
        m_children.append(child);
        // Signal to signal: a change in a window climbs through its screen to the wall view, so a
        // listener needs to connect at the top alone.
        connect(child, &DecoderView::cellChanged, this, &DecoderView::cellChanged);
        child->installEventFilter(this);
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        child->show();
    }
}

void DecoderView::ClearChildren()
{
    for (DecoderView* child : qAsConst(m_children)) {
        child->hide();
        // The cells go with the views: nothing may show or poll them any more.
        child->SetCell(nullptr);
        // Deletion waits for the event loop, so a child whose own event handler led here is not
        // destroyed under its running code.
        child->deleteLater();
    }
    m_children.clear();
}

// Cell sizes are whole pixels, so a remainder stays uncovered at the right and bottom. For
// 1000x600 and 3x3, w is 333 and h is 200, and child j = 5 falls in column 2, row 1 at (666, 200)
// with m_index 6. Sizes of zero or less change nothing, which lets resizeEvent call this before a
// grid was ever set.
void DecoderView::LayoutGrid(int columns, int rows)
{
    if (columns <= 0 || rows <= 0)
        return;
    m_columns = columns;
    m_rows = rows;
    const int w = width() / columns, h = height() / rows;
    const int n = columns * rows;
    for (int j = 0; j < n; ++j) {
        EnsureChildren(j);
        DecoderView* child = m_children[j];
        child->m_index = j + 1;
        child->setGeometry(w * (j % columns), h * (j / columns), w, h);
        child->m_bar->setGeometry(1, 1, w - 2, 18);
    }
    // Children beyond the grid are kept at zero size, ready for a larger split, rather than
    // deleted.
    for (int j = n; j < m_children.size(); ++j) {
        m_children[j]->setGeometry(0, 0, 0, 0);
        m_children[j]->m_bar->setGeometry(QRect());
    }
    update();
}

// One large tile of three quarters each way, with three small ones down the right and four along
// the bottom. At 800x400 a unit is 200x100, so the large tile is 600x300 and the fourth child sits
// at (600, 200). The columns and rows of the last grid stay as they were.
void DecoderView::LayoutOnePlusSeven()
{
    const int w = width() / 4, h = height() / 4;
    const QRect places[8] = {{0, 0, 3 * w, 3 * h},     {3 * w, 0, w, h},     {3 * w, h, w, h}, {3 * w, 2 * h, w, h},
                             {0, 3 * h, w, h},         {w, 3 * h, w, h},     {2 * w, 3 * h, w, h},
                             {3 * w, 3 * h, w, h}};
    for (int j = 0; j < 8; ++j) {
        EnsureChildren(j);
        DecoderView* child = m_children[j];
        child->m_index = j + 1;
        child->setGeometry(places[j]);
        child->m_bar->setGeometry(1, 1, places[j].width() - 2, 18);
    }
    for (int j = 8; j < m_children.size(); ++j)
        m_children[j]->setGeometry(-1, -1, 1, 1);
    update();
}

// Modes 0 to 3 give 1, 4, 9 and 16 windows, and mode 4 gives 8. In mode 1 the windows are reset to
// the unbound text, and the poll started at the end fills in what the decoder reports.
void DecoderView::ApplySplit(int mode)
{
    switch (mode) {
    case 0: LayoutGrid(1, 1); break;
    case 1: LayoutGrid(2, 2); break;
    case 2: LayoutGrid(3, 3); break;
    case 3: LayoutGrid(4, 4); break;
    case 4: LayoutOnePlusSeven(); break;
    default: break;
    }
    for (DecoderView* child : qAsConst(m_children)) {
        // The windows share the screen's cell object rather than a copy: what one of them writes
        // to windowId, splitMode or sources is seen by the screen and its other windows. Their
        // m_round does not change here.
        child->m_cell = m_cell;
        if (m_mode == 1) {
            child->SetLines({NotBoundText()});
            child->ShowBar(false);
        }
    }
    m_splitMode = mode;
    StartPoll();
}

void DecoderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid comes first because m_columns and m_rows survive a change to mode 4; the
    // one-plus-seven layout must then overwrite the positions the old grid gave.
    LayoutGrid(m_columns, m_rows);
    if (m_splitMode == 4)
        LayoutOnePlusSeven();
}

// Installed on each child by EnsureChildren. A press selects that child and deselects its
// siblings, so at most one is selected by clicking, and the event still travels on to the child.
bool DecoderView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_selectable) {
        auto* pressed = qobject_cast<DecoderView*>(watched);
        if (pressed && m_children.contains(pressed)) {
            for (DecoderView* child : qAsConst(m_children)) {
                child->m_selected = child == pressed;
                child->update();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Stacks the lines around the middle, one font height apart. With height 100, font height 15 and
// no bar, three lines get 39, 54 and 69. The halving is integer division, so two lines get 54 and
// 69. In mode 1 a visible bar moves them 12 pixels further down.
QVector<int> DecoderView::LineBaselines() const
{
    QVector<int> out;
    const int n = m_lines.size();
    const int L = fontMetrics().height();
    const int y = m_mode == 1 && BarShown() ? 16 : 4;
    for (int i = 0; i < n; ++i)
        out.append(height() / 2 + y + L * (i - (n - 1) / 2));
    return out;
}

void DecoderView::paintEvent(QPaintEvent*)
{
    // A view with children is covered by them, so only the leaves of the tree paint a tile.
    if (!m_children.isEmpty())
        return;
    QPainter p(this);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle's size, so it is
    // shrunk by one to keep the border within the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(m_selected ? m_selectedBorder : m_border);
    p.setBrush(m_selected ? m_selectedFill : m_fill);
    p.drawRect(r);
    p.setPen(Qt::white);
    const QVector<int> baselines = LineBaselines();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString text = fontMetrics().elidedText(m_lines[i], Qt::ElideRight, width());
        const int x = (width() - fontMetrics().horizontalAdvance(text)) / 2;
        p.drawText(x, baselines[i], text);
    }
    // The picture, at half size and centred, marks a tile that has no text yet.
    if (m_selectable && m_lines.isEmpty() && m_placeholder && !m_picture.isNull()) {
        const QSize s = m_picture.size() / 2;
        p.drawPixmap(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_picture);
    }
}

void DecoderView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void DecoderView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void DecoderView::dropEvent(QDropEvent* event)
{
    if (DropFrom(event->source()))
        event->acceptProposedAction();
}

// The group tree keeps its object pointer as an integer under Qt::UserRole. With no current item
// the data converts to 0, hence a null object and a refused drop.
bool DecoderView::DropFrom(QObject* source)
{
    IVMSData* object = nullptr;
    if (auto* groups = qobject_cast<DornGroupTreeView*>(source)) {
        object = reinterpret_cast<IVMSData*>(quintptr(groups->currentIndex().data(Qt::UserRole).toLongLong()));
    } else if (auto* devices = qobject_cast<DeviceTreeView*>(source)) {
        object = devices->getCurrentItemData();
    } else {
        return false;
    }
    if (!object)
        return false;
    DropObject(object);
    return true;
}

void DecoderView::DropObject(IVMSData* object)
{
    if (!object)
        return;
    // What is dropped is taken by its ids here; the worker looks the channels up.
    switch (object->GetObjectID()) {
    case VMSType::Device:
        // Channel 0 stands for the device's first channel, in Bind as well as in PlaceOutput.
        Bind(object->GetID(), 0);
        break;
    case VMSType::Channel:
        Bind(static_cast<IVMSDataCHN*>(object)->GetDeviceId(), object->GetID());
        break;
    case VMSType::Group: {
        auto* group = static_cast<IVMSDataGRP*>(object);
        // Each item goes to this same view, not to neighbouring ones; the first null item ends the
        // walk.
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (!item)
                break;
            Bind(item->GetDevId(), item->GetID());
        }
        break;
    }
    case VMSType::GroupVideoItem:
        if (auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(object))
            Bind(item->GetDevId(), item->GetID());
        break;
    default:
        break;
    }
}

void DecoderView::Bind(unsigned deviceId, unsigned channelId)
{
    if (m_mode == 2) {
        PlaceOutput(deviceId, channelId, true);
        return;
    }
    if (channelId != 0) {
        BindChannel(channelId);
        return;
    }
    // A device: its first video channel.
    if (!m_cell)
        return;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    const int windowId = int(cell->windowId), index = m_index;
    // The pair holds the channel found and the result of binding it. The result starts at -1, so a
    // device without a channel ends like a failed request and the view stays unchanged.
    auto found = std::make_shared<std::pair<unsigned, int>>(0u, -1);
    ++m_round;
    Post(
        decoderId,
        [found, deviceId, decoderId, windowId, index] {
            found->first = DecoderCalls::FirstChannel(deviceId);
            if (found->first != 0)
                found->second = DecoderCalls::BindChannel(decoderId, windowId, index, found->first);
        },
        [this, cell, found] {
            // Comparing the cell pointers also guarantees that m_cell is not null, which ShowBound
            // relies on.
            if (found->second == 0 && cell == m_cell)
                ShowBound(found->first);
        });
}

// The tests run in sequence and a later match replaces an earlier one: "ONVIF/RTSP" gives 2. A
// name that matches none gives 0, the same as "tarsk".
int DecoderView::ProtocolOf(const QString& protocolName)
{
    const QString p = protocolName.toLower();
    int protocol = 0;
    if (p.contains(QLatin1String("tarsk")))
        protocol = 0;
    if (p.contains(QLatin1String("onvif")))
        protocol = 1;
    if (p.contains(QLatin1String("rtsp")))
        protocol = 2;
    return protocol;
}

void DecoderView::Post(unsigned decoderId, std::function<void()> work, std::function<void()> done)
{
    // The QPointer turns null when the view is destroyed, so done, which usually captures this, is
    // skipped instead of touching a dead object.
    QPointer<DecoderView> self(this);
    DecoderRequests::Post(decoderId, std::move(work), this, [self, done] {
        if (self)
            done();
    });
}

// The search covers the parent's children, this view included. A view without a DecoderView parent
// answers true, so it counts as taken and checked placements on it are refused.
bool DecoderView::IsOutputPlaced(unsigned decoderId, unsigned channelIndex) const
{
    auto* parent = qobject_cast<DecoderView*>(parentWidget());
    if (!parent)
        return true;
    for (DecoderView* sibling : parent->m_children)
        if (sibling->m_cell && sibling->m_cell->decoderId == decoderId && sibling->m_cell->channelIndex == channelIndex)
            return true;
    return false;
}

bool DecoderView::BindDecoderOutput(IVMSDataCHN* channel)
{
    if (!channel)
        return false;
    // An early refusal from what is known now. PlaceOutput checks again when the answer arrives,
    // since a sibling may have taken the output in between.
    if (IsOutputPlaced(channel->GetDeviceId(), unsigned(channel->GetChnIndex())))
        return false;
    return PlaceOutput(channel->GetDeviceId(), channel->GetID(), true);
}

bool DecoderView::PlaceOutput(unsigned deviceId, unsigned channelId, bool checkPlaced)
{
    if (deviceId == 0)
        return false;
    struct Found
    {
        DecoderCalls::ChannelFacts channel;
        QByteArray display;
        int rc = -1;
    };
    auto found = std::make_shared<Found>();
    // Each placement takes a new round. If two drops get rounds 4 and 5, the answer to the first
    // finds m_round at 5 and is discarded, whichever output it found.
    const int round = ++m_round;
    Post(
        deviceId,
        [found, deviceId, channelId] {
            if (!DecoderCalls::LookUpChannel(deviceId, channelId, &found->channel))
                return;
            char display[1056] = {};
            found->rc = DecoderCalls::On(found->channel.deviceId,
                                         [&display](KEL_CGI cgi) { return KelCGIGetSystemDisplay(cgi, display); });
            // The length is capped at 16 bytes, so a name that fills them without a terminator is
            // still read within bounds.
            found->display = QByteArray(display, int(strnlen(display, 16)));
        },
        [this, found, round, checkPlaced] {
            // A later drop on this screen decides what it shows.
            if (found->rc != 0 || round != m_round)
                return;
            const DecoderCalls::ChannelFacts& c = found->channel;
            if (checkPlaced && IsOutputPlaced(c.deviceId, c.channelIndex))
                return;
            auto cell = std::make_shared<WallCell>();
            cell->decoderId = c.deviceId;
            cell->channelIndex = c.channelIndex;
            cell->outputId = c.outputId;
            cell->SetName(c.name);
            cell->SetDisplay(found->display);
            cell->position = unsigned(m_index);
            m_cell = cell;
            SetLines({QString::fromUtf8(cell->Name()), QString::fromUtf8(cell->Display())});
            ShowBar(true);
            // The new cell has just its identity and names so far; this read supplies the window
            // id and split that later requests send.
            QueryWindowState();
        });
    return true;
}

bool DecoderView::BindSource(IVMSDataCHN* channel)
{
    return channel && BindChannel(channel->GetID());
}

// True means the request was posted, not that the decoder accepted it. The decoder, window and
// index are copied first, because the worker must not read a cell that belongs to the UI thread.
bool DecoderView::BindChannel(unsigned channelId)
{
    if (!m_cell || channelId == 0)
        return false;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    const int windowId = int(cell->windowId), index = m_index;
    auto rc = std::make_shared<int>(-1);
    ++m_round;
    Post(
        decoderId, [rc, decoderId, windowId, index, channelId] { *rc = DecoderCalls::BindChannel(decoderId, windowId, index, channelId); },
        [this, cell, rc, channelId] {
            // The round is not compared here: the decoder has carried out the binding even if
            // something newer was requested, so it has to be recorded as long as the cell is the
            // same.
            if (*rc == 0 && cell == m_cell)
                ShowBound(channelId);
        });
    return true;
}

// Runs after the decoder confirmed a binding. A second binding of the same window replaces the
// channel recorded under m_index, and the read at the end replaces the tile's text with the
// decoder's own state.
void DecoderView::ShowBound(unsigned channelId)
{
    ShowBar(true);
    m_sourceBound = true;
    // The screen's record keeps what each of its windows shows, to put it back when lost.
    m_cell->sources.insert(m_index, channelId);
    emit cellChanged();
    QueryWindowState();
}

QStringList DecoderView::StateLines(const KelCGIWindowState& s) const
{
    // The name may fill its array without a terminator, so its length is bounded by the array.
    // State 3 alone counts as connected; other values read as not connected.
    return {QString::fromUtf8(s.sourceName, int(strnlen(s.sourceName, sizeof s.sourceName))),
            s.state == 3 ? tr("connected") : tr("not connected"), s.decoding ? tr("decoding") : tr("not decoding")};
}

bool DecoderView::QueryWindowState()
{
    if (!m_cell)
        return false;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    // Reading does not advance m_round, so it cannot cancel other answers; any request made after
    // this point cancels it.
    const int round = m_round;
    struct Answer
    {
        QVector<KelCGIWallWindowEntry> entries;
        int rc = -1;
    };
    auto answer = std::make_shared<Answer>();
    Post(
        decoderId, [answer, decoderId] { answer->rc = DecoderCalls::On(decoderId, [answer](KEL_CGI cgi) { return DecoderCalls::Windows(cgi, &answer->entries); }); },
        [this, cell, round, answer] {
            if (answer->rc == 0 && cell == m_cell && round == m_round)
                ShowWindowState(answer->entries);
        });
    return true;
}

void DecoderView::ShowWindowState(const QVector<KelCGIWallWindowEntry>& entries)
{
    // The window is reset before the answer is examined, so an empty list, or one that lacks the
    // cell's window, leaves it shown as unbound.
    if (m_mode == 1) {
        SetLines({NotBoundText()});
        ShowBar(false);
    }
    if (entries.isEmpty())
        return;
    // The cell's own window when the decoder tells it; the first only while the cell knows none
    // (a decoder may hold several screens of the wall).
    const KelCGIWallWindowEntry* entry = &entries.first();
    // With windowId 5 and entries 2 and 5, entry 5 is taken; with entries 2 and 3 the check below
    // returns. With windowId 0 the first entry is used and its id is stored, so later reads stay
    // with that window.
    for (const KelCGIWallWindowEntry& e : entries)
        if (m_cell->windowId != 0 && uint32_t(e.windowId) == m_cell->windowId)
            entry = &e;
    if (m_cell->windowId != 0 && uint32_t(entry->windowId) != m_cell->windowId)
        return;
    m_cell->windowId = uint32_t(entry->windowId);
    m_cell->splitMode = uint32_t(entry->splitMode);
    if (m_mode == 1) {
        const KelCGIWindowState* s = StateOf(*entry, m_index);
        if (s && s->state != 0) {
            SetLines(StateLines(*s));
            ShowBar(true);
        }
    }
}

// The children are rearranged once the decoder has agreed, so a refused split leaves both the
// layout and the recorded sources as they were.
bool DecoderView::SetSplitMode(int mode)
{
    if (mode < 0 || mode > 4 || !m_cell)
        return false;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    const int windowId = int(cell->windowId);
    auto rc = std::make_shared<int>(-1);
    ++m_round;
    Post(
        decoderId, [rc, decoderId, windowId, mode] { *rc = DecoderCalls::On(decoderId, [&](KEL_CGI cgi) { return KelCGISetPreviewMode(cgi, windowId, mode); }); },
        [this, cell, rc, mode] {
            if (*rc != 0 || cell != m_cell)
                return;
            // A split anew empties the windows.
            m_cell->splitMode = uint32_t(mode);
            m_cell->sources.clear();
            emit cellChanged();
            ApplySplit(mode);
        });
    return true;
}

// The index is the 1-based window within the split, the same key that ShowBound uses in sources.
// Bar and text change on this view, so callers pass its own m_index.
void DecoderView::ClearWindow(int windowId, int index)
{
    if (!m_cell)
        return;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    auto rc = std::make_shared<int>(-1);
    ++m_round;
    Post(
        decoderId, [rc, decoderId, windowId, index] { *rc = DecoderCalls::On(decoderId, [&](KEL_CGI cgi) { return KelCGISetClearWindow(cgi, 0, windowId, index); }); },
        [this, cell, rc, index] {
            if (*rc != 0 || cell != m_cell)
                return;
            ShowBar(false);
            SetLines({NotBoundText()});
            // Clearing a window that had no recorded source changes nothing in the cell, so
            // listeners are not notified.
            if (m_cell->sources.remove(index) > 0)
                emit cellChanged();
        });
}

bool DecoderView::SetDecoding(bool on)
{
    if (!m_sourceBound || !m_cell)
        return false;
    const unsigned decoderId = m_cell->decoderId;
    const int windowId = int(m_cell->windowId), index = m_index;
    // A state read already under way may carry the old decoding flag; the new round keeps it from
    // being shown.
    ++m_round;
    Post(
        decoderId,
        [decoderId, windowId, index, on] {
            DecoderCalls::On(decoderId, [&](KEL_CGI cgi) { return KelCGISetChannelDecoding(cgi, windowId, index, on); });
        },
        [] {});
    return false;
}

// Walks the tree breadth first from root, root included, so selected views at any depth are
// reached. SetDecoding itself passes over those without a cell or a bound source.
void DecoderView::SetDecodingOnSelected(DecoderView* root, bool on)
{
    if (!root)
        return;
    QQueue<DecoderView*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        DecoderView* v = queue.dequeue();
        if (v->m_selected)
            v->SetDecoding(on);
        for (DecoderView* child : qAsConst(v->m_children))
            queue.enqueue(child);
    }
}

// Purely local: no request goes to the decoder. The new round also stops a placement still waiting
// for its answer from filling the screen again.
void DecoderView::ReleaseOutput()
{
    if (!m_cell)
        return;
    m_cell.reset();
    ++m_round;
    ShowBar(false);
    SetLines({});
}

// The split must come first, because it creates the children and resets them. The numbers in bound
// are 1-based, so window 1 is child 0; numbers without a child are skipped.
void DecoderView::ShowApplied(int splitMode, const QVector<int>& bound)
{
    ApplySplit(splitMode);
    for (int window : bound)
        if (DecoderView* child = ChildAt(window - 1)) {
            child->ShowBar(true);
            child->m_sourceBound = true;
        }
}

int DecoderView::PollsRunning()
{
    return DecoderRequests::Pending();
}

// One poll per view at a time: while m_polling is set, further calls return at once instead of
// queueing more work on the decoder's lane.
void DecoderView::StartPoll()
{
    if (!m_cell || m_polling)
        return;
    const WallCellPtr cell = m_cell;
    const unsigned decoderId = cell->decoderId;
    const int round = m_round;
    struct Answer
    {
        QVector<KelCGIWallWindowEntry> entries;
        int rc = -1;
    };
    auto answer = std::make_shared<Answer>();
    m_polling = true;
    Post(
        decoderId, [answer, decoderId] { answer->rc = DecoderCalls::On(decoderId, [answer](KEL_CGI cgi) { return DecoderCalls::Windows(cgi, &answer->entries); }); },
        [this, cell, round, answer] {
            // Cleared before the checks so that failed or outdated answers also free the view for
            // its next poll, and before the signal so that ApplySplit can start a new one from
            // OnGetWallCfg.
            m_polling = false;
            // The operator asked for something since the poll was posted: its answer tells.
            if (answer->rc != 0 || cell != m_cell || round != m_round)
                return;
            m_lastAnswer = answer->entries;
            emit onGetWallCfg();
        });
}

// Looks for the entry with exactly the cell's window id; unlike ShowWindowState it does not fall
// back to the first one.
void DecoderView::OnGetWallCfg()
{
    if (m_lastAnswer.isEmpty() || !m_cell)
        return;
    const KelCGIWallWindowEntry* entry = nullptr;
    for (const KelCGIWallWindowEntry& e : qAsConst(m_lastAnswer))
        if (uint32_t(e.windowId) == m_cell->windowId) {
            entry = &e;
            break;
        }
    if (!entry)
        return;
    const KelCGIWallWindowEntry found = *entry;
    if (uint32_t(found.splitMode) != m_cell->splitMode && found.splitMode >= 0 && found.splitMode <= 4) {
        ApplySplit(found.splitMode);
        // Recording the split ends the cycle: ApplySplit has started another poll, and when that
        // answer reports the same split the layout is left alone.
        m_cell->splitMode = uint32_t(found.splitMode);
    }
    if (m_mode != 1)
        return;
    // Runs after a possible new split, since ApplySplit has just reset every child to the unbound
    // text.
    for (DecoderView* child : qAsConst(m_children)) {
        const KelCGIWindowState* s = StateOf(found, child->m_index);
        if (s && s->state != 0) {
            child->SetLines(StateLines(*s));
            child->ShowBar(true);
        }
    }
}

// In mode 2 the screen just forgets its output; otherwise the decoder is asked to clear the window
// and the tile changes when it confirms.
void DecoderView::OnUnBindClick()
{
    if (m_mode == 2) {
        ReleaseOutput();
        return;
    }
    if (m_cell)
        ClearWindow(int(m_cell->windowId), m_index);
}

void DecoderView::OnMenuPopup(const QPoint& pos)
{
    if (m_mode == 2)
        return;
    // exec blocks until the menu closes, so the menu can live on the stack; the chosen action's
    // slot runs before it returns.
    QMenu menu(this);
    connect(menu.addAction(tr("Unbind Device")), &QAction::triggered, this, &DecoderView::OnUnbindTrigger);
    connect(menu.addAction(tr("Start Decoding")), &QAction::triggered, this, &DecoderView::OnStartDecodeTrigger);
    connect(menu.addAction(tr("Stop Decoding")), &QAction::triggered, this, &DecoderView::OnStopDecodeTrigger);
    menu.exec(mapToGlobal(pos));
}

void DecoderView::OnUnbindTrigger(bool)
{
    if (m_cell)
        ClearWindow(int(m_cell->windowId), m_index);
}

void DecoderView::OnStartDecodeTrigger(bool)
{
    SetDecoding(true);
}

void DecoderView::OnStopDecodeTrigger(bool)
{
    SetDecoding(false);
}
