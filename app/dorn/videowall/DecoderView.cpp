#include "videowall/DecoderView.h"

#include "core/CVMSApplication.h"
#include "devices/DeviceUrls.h"
#include "groups/DornGroupTreeView.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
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
#include <QThreadPool>

#include <atomic>
#include <cstring>

Q_LOGGING_CATEGORY(lcDecoderView, "dorn.videowall.view")

namespace {

std::atomic<int> g_polls{0};

DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// One connection, one call, the connection closed whatever the call returned.
int CallOn(const QByteArray& url, const std::function<int(KEL_CGI)>& call)
{
    if (url.isEmpty())
        return -1;
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, url.constData()) != 0)
        return -1;
    const int rc = call(cgi);
    KelCGIConfigDelete(cgi);
    return rc;
}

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
    return !m_bar->isHidden();
}

DecoderView* DecoderView::SelectedChild() const
{
    for (DecoderView* child : m_children)
        if (child->m_selected)
            return child;
    return nullptr;
}

void DecoderView::EnsureChildren(int i)
{
    while (m_children.size() <= i) {
        auto* child = new DecoderView(this);
        child->m_mode = m_mode;
        child->m_placeholder = m_placeholder;
        m_children.append(child);
        connect(child, &DecoderView::cellChanged, this, &DecoderView::cellChanged);
        child->installEventFilter(this);
        child->show();
    }
}

void DecoderView::ClearChildren()
{
    for (DecoderView* child : qAsConst(m_children)) {
        child->hide();
        // The cells go with the views: nothing may show or poll them any more.
        child->m_cell.reset();
        child->deleteLater();
    }
    m_children.clear();
}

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
    for (int j = n; j < m_children.size(); ++j) {
        m_children[j]->setGeometry(0, 0, 0, 0);
        m_children[j]->m_bar->setGeometry(QRect());
    }
    update();
}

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
    LayoutGrid(m_columns, m_rows);
    if (m_splitMode == 4)
        LayoutOnePlusSeven();
}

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
    if (!m_children.isEmpty())
        return;
    QPainter p(this);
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
    DORN_HANDLE h = Server();
    switch (object->GetObjectID()) {
    case VMSType::Device: {
        auto list = Make<IVMSList>();
        DornGetVideoChnList(h, object->GetID(), list.Get());
        for (IVMSData* d : list->GetTable())
            if (auto* chn = VMSDataCast<IVMSDataCHN>(d)) {
                Bind(chn);
                break;
            }
        break;
    }
    case VMSType::Channel:
        Bind(static_cast<IVMSDataCHN*>(object));
        break;
    case VMSType::Group: {
        auto* group = static_cast<IVMSDataGRP*>(object);
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            auto chn = Make<IVMSDataCHN>();
            if (!item || DornGetChn(h, item->GetID(), chn.Get()) != 0)
                break;
            Bind(chn.Get());
        }
        break;
    }
    case VMSType::GroupVideoItem: {
        auto chn = Make<IVMSDataCHN>();
        if (DornGetChn(h, object->GetID(), chn.Get()) == 0)
            Bind(chn.Get());
        break;
    }
    default:
        break;
    }
}

void DecoderView::Bind(IVMSDataCHN* channel)
{
    if (m_mode == 2)
        BindDecoderOutput(channel);
    else
        BindSource(channel);
}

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

QByteArray DecoderView::GetDecoderCgiUrl(unsigned decoderId)
{
    auto dev = Make<IVMSDataDEV>();
    if (DornGetDev(Server(), decoderId, dev.Get()) != 0 || dev->IsOnline() != 1)
        return QByteArray();
    CKelString url;
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->GetDeviceCgiUrl(decoderId, url);
    QByteArray base(url.GetBuffer());
    // Without the device management page (a window of its own), the URL the device link keeps.
    if (base.isEmpty() && (dev->GetCloud() == 0 || dev->GetCloudLoginType() == 4))
        base = dev->GetCgiUrl().toUtf8();
    return base.isEmpty() ? base : CgiUrlWithAccount(base, dev->GetUser(), dev->GetPwd());
}

bool DecoderView::Request(unsigned decoderId, const std::function<int(KEL_CGI)>& call)
{
    return CallOn(GetDecoderCgiUrl(decoderId), call) == 0;
}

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
    if (!channel || IsOutputPlaced(channel->GetDeviceId(), unsigned(channel->GetChnIndex())))
        return false;
    char display[1056] = {};
    if (!Request(channel->GetDeviceId(), [&display](KEL_CGI cgi) { return KelCGIGetSystemDisplay(cgi, display); }))
        return false;
    auto cell = std::make_shared<WallCell>();
    cell->decoderId = channel->GetDeviceId();
    cell->channelIndex = unsigned(channel->GetChnIndex());
    cell->outputId = channel->GetOutputId();
    cell->SetName(channel->GetChnName().toUtf8());
    cell->SetDisplay(QByteArray(display, int(strnlen(display, 16))));
    cell->position = unsigned(m_index);
    m_cell = cell;
    SetLines({QString::fromUtf8(cell->Name()), QString::fromUtf8(cell->Display())});
    ShowBar(true);
    QueryWindowState();
    return true;
}

bool DecoderView::BindSource(IVMSDataCHN* channel)
{
    if (!channel)
        return false;
    auto dev = Make<IVMSDataDEV>();
    if (DornGetDev(Server(), channel->GetDeviceId(), dev.Get()) != 0 || dev->IsOnline() != 1)
        return false;
    WallBindInfo info;
    std::memset(&info, 0, sizeof info);
    CopyUtf8Field(info.address, int(sizeof info.address), dev->GetAddress().toUtf8());
    info.port = int32_t(quint16(dev->GetIPPort()));
    info.protocol = ProtocolOf(dev->GetProtocal());
    CopyUtf8Field(info.user, int(sizeof info.user), dev->GetUser().toUtf8());
    CopyUtf8Field(info.password, int(sizeof info.password), dev->GetPwd().toUtf8());
    CopyUtf8Field(info.mainPath, int(sizeof info.mainPath), "mode=real&idc=1&ids=0");
    CopyUtf8Field(info.subPath, int(sizeof info.subPath), "mode=real&idc=1&ids=1");
    info.channelIndex = channel->GetChnIndex();
    bool ok = false;
    if (m_cell) {
        const int windowId = int(m_cell->windowId), index = m_index;
        ok = Request(m_cell->decoderId,
                     [&](KEL_CGI cgi) { return KelCGIBindDeviceWall(cgi, windowId, index, &info); });
    }
    // The record held the device's password: it does not outlive the call.
    std::memset(&info, 0, sizeof info);
    if (!ok)
        return false;
    ShowBar(true);
    m_sourceBound = true;
    // The screen's record keeps what each of its windows shows, to put it back when lost.
    m_cell->sources.insert(m_index, channel->GetID());
    emit cellChanged();
    QueryWindowState();
    return true;
}

bool DecoderView::RestoreSource(int window, unsigned channelId)
{
    DecoderView* child = ChildAt(window - 1);
    auto chn = Make<IVMSDataCHN>();
    if (!child || !m_cell || DornGetChn(Server(), channelId, chn.Get()) != 0)
        return false;
    return child->BindSource(chn.Get());
}

bool DecoderView::QueryWindows(QVector<KelCGIWallWindowEntry>* entries)
{
    if (!m_cell || !entries)
        return false;
    return Request(m_cell->decoderId, [entries](KEL_CGI cgi) {
        KelCGIWallWindowAnswer answer;
        const int rc = KelCGIGetWallWindowConfig(cgi, &answer);
        if (rc == 0)
            *entries = QVector<KelCGIWallWindowEntry>(answer.entries, answer.entries + answer.count);
        return rc;
    });
}

QStringList DecoderView::StateLines(const KelCGIWindowState& s) const
{
    return {QString::fromUtf8(s.sourceName, int(strnlen(s.sourceName, sizeof s.sourceName))),
            s.state == 3 ? tr("connected") : tr("not connected"), s.decoding ? tr("decoding") : tr("not decoding")};
}

bool DecoderView::QueryWindowState()
{
    if (!m_cell)
        return false;
    QVector<KelCGIWallWindowEntry> entries;
    if (!Request(m_cell->decoderId, [&entries](KEL_CGI cgi) {
            KelCGIWallWindowAnswer answer;
            const int rc = KelCGIGetWallWindowConfig(cgi, &answer);
            if (rc == 0)
                entries = QVector<KelCGIWallWindowEntry>(answer.entries, answer.entries + answer.count);
            return rc;
        }))
        return false;
    if (m_mode == 1) {
        SetLines({NotBoundText()});
        ShowBar(false);
    }
    if (entries.isEmpty())
        return true;
    // The cell's own window when the decoder tells it; the first only while the cell knows none
    // (a decoder may hold several screens of the wall).
    const KelCGIWallWindowEntry* entry = &entries.first();
    for (const KelCGIWallWindowEntry& e : qAsConst(entries))
        if (m_cell->windowId != 0 && uint32_t(e.windowId) == m_cell->windowId)
            entry = &e;
    if (m_cell->windowId != 0 && uint32_t(entry->windowId) != m_cell->windowId)
        return true;
    m_cell->windowId = uint32_t(entry->windowId);
    m_cell->splitMode = uint32_t(entry->splitMode);
    if (m_mode == 1) {
        const KelCGIWindowState* s = StateOf(*entry, m_index);
        if (s && s->state != 0) {
            SetLines(StateLines(*s));
            ShowBar(true);
        }
    }
    return true;
}

bool DecoderView::SetSplitMode(int mode)
{
    if (mode < 0 || mode > 4 || !m_cell)
        return false;
    const int windowId = int(m_cell->windowId);
    if (!Request(m_cell->decoderId, [&](KEL_CGI cgi) { return KelCGISetPreviewMode(cgi, windowId, mode); }))
        return false;
    // A split anew empties the windows.
    m_cell->splitMode = uint32_t(mode);
    m_cell->sources.clear();
    emit cellChanged();
    ApplySplit(mode);
    return true;
}

void DecoderView::ClearWindow(int windowId, int index)
{
    if (!m_cell)
        return;
    if (Request(m_cell->decoderId, [&](KEL_CGI cgi) { return KelCGISetClearWindow(cgi, 0, windowId, index); })) {
        ShowBar(false);
        SetLines({NotBoundText()});
        if (m_cell->sources.remove(index) > 0)
            emit cellChanged();
    }
}

bool DecoderView::SetDecoding(bool on)
{
    if (!m_sourceBound || !m_cell)
        return false;
    const int windowId = int(m_cell->windowId), index = m_index;
    Request(m_cell->decoderId, [&](KEL_CGI cgi) { return KelCGISetChannelDecoding(cgi, windowId, index, on); });
    return false;
}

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

void DecoderView::ReleaseOutput()
{
    if (!m_cell)
        return;
    m_cell.reset();
    ShowBar(false);
    SetLines({});
}

bool DecoderView::BindOutputToWindow()
{
    if (!m_cell)
        return false;
    const int output = int(m_cell->outputId), windowId = int(m_cell->windowId);
    return Request(m_cell->decoderId, [&](KEL_CGI cgi) { return KelCGIBindOutputToWall(cgi, output, windowId); });
}

bool DecoderView::QueryWallConfig(KelCGIWallConfig* config)
{
    if (!m_cell || !config)
        return false;
    return Request(m_cell->decoderId, [config](KEL_CGI cgi) { return KelCGIGetWallConfig(cgi, config); });
}

bool DecoderView::ModifyWallConfig(int rows, int columns)
{
    if (!m_cell)
        return false;
    return Request(m_cell->decoderId, [&](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, rows, columns); });
}

bool DecoderView::UnbindAllWindows(unsigned decoderId, const KelCGIWallConfig& config, const QSet<int>& keep)
{
    // The device's counts are bounded by the 100 records the configuration holds.
    const qint64 windows = qBound<qint64>(0, qint64(config.count0) * qint64(config.count1), 100);
    return CallOn(GetDecoderCgiUrl(decoderId), [&](KEL_CGI cgi) {
               for (int i = 0; i < windows; ++i) {
                   if (config.records[i].source == -1 || keep.contains(i))
                       continue;
                   const int rc = KelCGIUnbindWall(cgi, config.records[i].windowId);
                   if (rc != 0)
                       return rc;
               }
               return 0;
           }) == 0;
}

int DecoderView::PollsRunning()
{
    return g_polls.load();
}

void DecoderView::StartPoll()
{
    if (!m_cell)
        return;
    // URL and window are taken here, on the UI thread; the worker reads nothing of the view.
    const QByteArray url = GetDecoderCgiUrl(m_cell->decoderId);
    if (url.isEmpty())
        return;
    QPointer<DecoderView> self(this);
    ++g_polls;
    QThreadPool::globalInstance()->start([url, self] {
        QVector<KelCGIWallWindowEntry> entries;
        const int rc = CallOn(url, [&entries](KEL_CGI cgi) {
            KelCGIWallWindowAnswer answer;
            const int r = KelCGIGetWallWindowConfig(cgi, &answer);
            if (r == 0)
                entries = QVector<KelCGIWallWindowEntry>(answer.entries, answer.entries + answer.count);
            return r;
        });
        QMetaObject::invokeMethod(
            qApp,
            [self, rc, entries] {
                --g_polls;
                if (rc != 0 || !self)
                    return;
                self->m_lastAnswer = entries;
                emit self->onGetWallCfg();
            },
            Qt::QueuedConnection);
    });
}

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
        m_cell->splitMode = uint32_t(found.splitMode);
    }
    if (m_mode != 1)
        return;
    for (DecoderView* child : qAsConst(m_children)) {
        const KelCGIWindowState* s = StateOf(found, child->m_index);
        if (s && s->state != 0) {
            child->SetLines(StateLines(*s));
            child->ShowBar(true);
        }
    }
}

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
