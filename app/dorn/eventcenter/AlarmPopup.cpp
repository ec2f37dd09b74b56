/*
 * Opens the live picture of a channel when an event for it arrives and closes it again after a set
 * time. Process filters events by the option, then reuses the channel's cell, takes a free one,
 * enlarges the grid or takes over the oldest cell. m_timers, m_keys and the panel's cells share
 * one index, and m_useOrder lists the cells in use from oldest to newest; these must change
 * together, under m_cellLock. When a timer fires, TimeoutOf and CloseCell free the cell, and
 * AdjustGridNum may shrink the grid and move the remaining cells.
 */
#include "eventcenter/AlarmPopup.h"

#include "PopupConfig.h"
#include "eventcenter/AlarmPopupPanel.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <PellEvent/PellEvent.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/VideoPanel.h>

#include <QCheckBox>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// UI thread only. A QPointer, so a popup deleted with its parent is not deleted twice.
QPointer<AlarmPopup> g_instance;
// Stays true when the popup is deleted with its parent, so CreateInstance builds no second one
// until DestroyInstance has reset it; GetInstance gives null meanwhile.
bool g_created = false;

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The name a cell shows for a device channel; empty when the channel is not known.
QString ChannelName(unsigned devId, int channel)
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(DornQueryChanByIDX(ServerHandle(), devId, channel));
    return chn ? chn->GetChnName() : QString();
}

} // namespace

AlarmPopup::AlarmPopup(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , DornDispatcher(QStringLiteral("AlarmPopup"), QSet<int>{3}, false)
{
    setObjectName(QStringLiteral("AlarmPopup"));
    setWindowTitle(tr("K9361_Popup_Popup"));
    setMinimumSize(1080, 720);
    setMouseTracking(true);
    // The pair of -1 marks a cell without a channel. Process drops negative device ids, so no
    // event can match it.
    for (auto& key : m_keys)
        key = {-1, -1};

    auto* grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The window has no frame of the system's: its own title bar names it and closes it.
    m_titleBar = new INFRA::FrameLessTitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->SetTitle(windowTitle());
    m_titleBar->SetCloseVisible(true);
    connect(m_titleBar, &INFRA::FrameLessTitleBar::SigClose, this, &AlarmPopup::OnClose);
    grid->addWidget(m_titleBar);
    auto* wallpaper = new QWidget(this);
    wallpaper->setObjectName(QStringLiteral("wallpaper"));
    grid->addWidget(wallpaper);
    auto* layout = new QVBoxLayout(wallpaper);
    layout->setSpacing(6);
    layout->setContentsMargins(5, 2, 5, 2);
    auto* central = new QWidget(wallpaper);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AlarmPopupPanel(central);
    m_panel->setAcceptDrops(false);
    centralLayout->addWidget(m_panel);
    layout->addWidget(central, 1);
    auto* bar = new QWidget(wallpaper);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setFixedHeight(35);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 0, 2, 0);
    m_lockLayout = new QCheckBox(tr("K9362_Popup_LockLayout"), bar);
    m_lockLayout->setObjectName(QStringLiteral("locklayout"));
    barLayout->addWidget(m_lockLayout);
    barLayout->addStretch(1);
    m_btnSet = new QToolButton(bar);
    m_btnSet->setObjectName(QStringLiteral("btnset"));
    m_btnSet->setToolTip(tr("K4760_Set"));
    barLayout->addWidget(m_btnSet);
    layout->addWidget(bar);
    // The settings side panel slides in over the right edge; hidden at first.
    m_config = new PopupConfig(this);
    m_config->hide();
    connect(m_btnSet, &QToolButton::clicked, this, &AlarmPopup::OnConfigPage);
    connect(m_config, &PopupConfig::SigUpdateDisplay, this, &AlarmPopup::UpdateDisplay);
    connect(m_config, &PopupConfig::SigStreamSwitch, this, &AlarmPopup::OnStreamSwitch);
    connect(m_config, &PopupConfig::SigDeviceChanged, this, &AlarmPopup::OnDeviceChanged);

    ApplyLayout(MaxCells);
    const Dorn::PopupOption option = Option();
    // A locked count is rounded up to a layout that exists, so 6 gives 9 cells. Counts outside 1
    // to 16 round to -1, which qMax turns into 1.
    ApplyLayout(option.locked ? qMax(1, RoundUpCellCount(option.lockedCount)) : 1);
    UpdateDisplay();
    connect(m_lockLayout, &QCheckBox::stateChanged, this, &AlarmPopup::OnLayoutLock);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // Runs last because it needs the settings panel and the video panel; the popup stays hidden
    // until Process shows it.
    OnClose();
}

AlarmPopup::~AlarmPopup()
{
    // The child widgets are still alive here, as the QWidget base deletes them later, so the cells
    // can be closed through the panel.
    OnClose();
}

void AlarmPopup::CreateInstance(QWidget* parent)
{
    if (g_created)
        return;
    g_instance = new AlarmPopup(parent);
    g_created = true;
}

QWidget* AlarmPopup::GetInstance()
{
    return g_instance.data();
}

void AlarmPopup::DestroyInstance()
{
    delete g_instance.data();
    g_instance.clear();
    g_created = false;
}

// Asks m_optionSource if one is set, otherwise the settings panel. The option is fetched anew on
// each call, so a change applies from the next event on.
Dorn::PopupOption AlarmPopup::Option() const
{
    if (m_optionSource)
        return m_optionSource();
    Dorn::PopupOption option;
    m_config->GetPopupOption(option);
    return option;
}

// Rounds up to the square layouts 1, 4, 9 and 16. Zero and anything above 16 give -1, which both
// callers replace with 1.
int AlarmPopup::RoundUpCellCount(int n)
{
    if (n == 1)
        return 1;
    if (n >= 2 && n <= 4)
        return 4;
    if (n >= 5 && n <= 9)
        return 9;
    if (n >= 10 && n <= 16)
        return 16;
    return -1;
}

void AlarmPopup::ApplyLayout(int count)
{
    m_cellCount = count;
    // All 16 cells exist in pages of the layout's size; the first page (0) holds the cells in
    // use, which the popup keeps at the front.
    m_panel->SetGridLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(count), 0, MaxCells);
    for (int i = 0; i < MaxCells; ++i) {
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false))
            cell->SetRestartStream(true);
    }
}

void AlarmPopup::Process(AlarmPopup* popup, IVMSEvent* event)
{
    if (popup)
        popup->Process(event);
}

void AlarmPopup::Process(IVMSEvent* event)
{
    if (!event)
        return;
    const Dorn::PopupOption option = Option();
    if (!option.enabled)
        return;
    const QPair<int, int> key(int(event->GetDevID()), event->GetChnID());
    if (key.first < 0 || !option.channels.contains(qMakePair(unsigned(key.first), key.second)))
        return;
    {
        QMutexLocker lock(&m_cellLock);
        int shown = -1;
        // A cell's key is looked up first, so that a channel already shown is not opened in a
        // second cell.
        for (int i = 0; i < MaxCells; ++i) {
            if (m_keys[i] == key)
                shown = i;
        }
        const int interval = option.closeSeconds * 1000;
        if (shown < 0) {
            // A cell is free when it has no timer. The first free one is taken, even if it lies
            // beyond the cells of the current layout.
            int f = -1;
            for (int i = 0; i < MaxCells && f < 0; ++i) {
                if (!m_timers[i])
                    f = i;
            }
            const int e = m_cellCount;
            bool takeOldest = false;
            // With four busy cells in a layout of 4, f is 4 and e is 4. If unlocked, AdjustGridNum
            // rounds 5 up to 9 and the channel gets cell 4, the first new one. A locked layout, or
            // one with all 16 cells busy, gives up its oldest channel instead.
            if (f < 0 || f >= e) {
                if (option.locked || e == MaxCells)
                    takeOldest = true;
                else if (AdjustGridNum(true))
                    f = e;
            }
            if (takeOldest && !m_useOrder.isEmpty()) {
                f = m_useOrder.takeFirst();
                // The old timer must go with its channel, or it would later close the cell under
                // the new one. OpenCell puts the cell back at the end of m_useOrder.
                DropTimer(f);
            }
            if (f < 0 || f >= MaxCells)
                return;
            auto* timer = new QTimer(this);
            timer->setInterval(interval);
            connect(timer, &QTimer::timeout, this, &AlarmPopup::OnTimeout);
            OpenCell(unsigned(key.first), key.second, option.stream, f);
            m_timers[f] = timer;
            m_keys[f] = key;
            timer->start();
        } else {
            // A repeated event makes the channel the newest and restarts its time with the current
            // setting. With the order 0, 1, 2, an event for cell 0 gives 1, 2, 0, so cell 1 is now
            // the next to be taken over.
            m_useOrder.removeAll(shown);
            m_useOrder.append(shown);
            m_timers[shown]->stop();
            m_timers[shown]->setInterval(interval);
            m_timers[shown]->start();
            m_panel->SetCurrentGrid(shown);
        }
    }
    if (isHidden())
        show();
    raise();
    activateWindow();
}

// Records the cell as in use, stops what it played and starts the new channel. Process sets the
// timer and the key, so this is only part of taking a cell.
void AlarmPopup::OpenCell(unsigned devId, int channel, int stream, int cell)
{
    DORN_HANDLE h = ServerHandle();
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(DornGetVMSObject(h, VMSType::Device, devId)));
    // The cell still counts as in use (its timer runs) even when the device cannot be read.
    if (!m_useOrder.contains(cell))
        m_useOrder.append(cell);
    // A cell taken over from the oldest channel stops that channel first: when the device
    // cannot be read it stays closed rather than play the old channel under the new key.
    m_panel->CloseGrid(cell, true);
    if (!device)
        return;
    INFRA::VideoGrid* grid = m_panel->GetIndexGrid(cell);
    if (!grid)
        return;
    IVMSDataPanelGrid record;
    record.SetAccessKey(device->GetAccessKey().toUtf8());
    record.SetDevID(int(devId));
    record.SetChanIndex(channel);
    record.SetStream(stream);
    // Stream 0 stays in the record as chosen, while the real stream and the URL use 1 in its
    // place.
    record.SetRealStream(stream == 0 ? 1 : stream);
    record.SetName(ChannelName(devId, channel));
    CKelString url;
    device->GetStreamURL(url, channel, stream == 0 ? 1 : stream, true);
    record.SetStreamURL(QByteArray(url.GetBuffer()));
    grid->SetGridData(&record);
    grid->PlayLive(record.GetStreamURL());
    m_panel->SetCurrentGrid(cell);
}

void AlarmPopup::DropTimer(int cell)
{
    if (cell < 0 || cell >= MaxCells || !m_timers[cell])
        return;
    m_timers[cell]->stop();
    m_timers[cell]->deleteLater();
    m_timers[cell] = nullptr;
}

// Closes one cell, or all of them when the index is negative. It takes no lock itself; its callers
// hold m_cellLock. Since the grid may shrink at the end, a cell number can stand for another
// channel after the call.
void AlarmPopup::CloseCell(int index)
{
    if (index >= 0) {
        m_panel->CloseGrid(index, true);
        m_keys[index] = {-1, -1};
        m_useOrder.removeAll(index);
    } else {
        m_panel->ClosePanel();
        m_useOrder.clear();
        for (auto& key : m_keys)
            key = {-1, -1};
    }
    AdjustGridNum(false);
}

// Fits the layout to the number of cells in use, plus one when a cell is about to be added.
// Returns false only for a locked layout, which is left as it is. Growing moves no cell.
bool AlarmPopup::AdjustGridNum(bool add)
{
    if (Option().locked)
        return false;
    int count = RoundUpCellCount(m_useOrder.size() + (add ? 1 : 0));
    if (count < 1)
        count = 1;
    if (count != m_cellCount) {
        if (count < m_cellCount) {
            // The cells in use move to the first positions, in the order of their use.
            for (int i = 0; i < m_useOrder.size(); ++i) {
                // Example: in a layout of 9, cell 1 has closed and the order is 4, 0, 2, 3. Step 0
                // swaps cells 0 and 4, giving 0, 4, 2, 3; step 1 swaps 1 and 4, giving 0, 1, 2, 3.
                const int e = m_useOrder[i];
                if (e == i)
                    continue;
                std::swap(m_timers[i], m_timers[e]);
                std::swap(m_keys[i], m_keys[e]);
                m_panel->ExchangeGrid(i, e);
                // The channel that was in cell i has just moved to e, so its entry in the order
                // must follow, or a later step would move the wrong cell.
                const int other = m_useOrder.indexOf(i);
                if (other >= 0)
                    m_useOrder[other] = e;
                m_useOrder[i] = i;
            }
            if (count == 1)
                m_panel->SetCurrentGrid(0);
        }
        ApplyLayout(count);
    }
    return true;
}

void AlarmPopup::TimeoutOf(QTimer* timer)
{
    if (!timer)
        return;
    timer->stop();
    for (int i = 0; i < MaxCells; ++i) {
        if (m_timers[i] == timer) {
            // Cleared before CloseCell, because shrinking the grid may swap another channel's
            // timer into position i. deleteLater is needed as this can run inside the timer's own
            // timeout signal.
            m_timers[i] = nullptr;
            timer->deleteLater();
            CloseCell(i);
            return;
        }
    }
}

void AlarmPopup::OnTimeout()
{
    QMutexLocker lock(&m_cellLock);
    TimeoutOf(qobject_cast<QTimer*>(sender()));
}

// Ends a cell's time at once, by the same path as its timer. A cell without a timer is left alone.
void AlarmPopup::ExpireCell(int cell)
{
    if (cell < 0 || cell >= MaxCells)
        return;
    QMutexLocker lock(&m_cellLock);
    TimeoutOf(m_timers[cell]);
}

void AlarmPopup::OnWndClose()
{
    QMutexLocker lock(&m_cellLock);
    // The timers go first, so that none is left to fire for a cell that CloseCell(-1) has emptied.
    for (int i = 0; i < MaxCells; ++i)
        DropTimer(i);
    CloseCell(-1);
}

void AlarmPopup::OnClose()
{
    m_config->hide();
    OnWndClose();
    // Resets a maximized window, so that the next event shows it at its normal size.
    setWindowState(Qt::WindowNoState);
    hide();
}

void AlarmPopup::OnLayoutLock(int lockState)
{
    // The panel keeps the lock and the cell count in the option.
    emit m_config->SigLayoutChanged(lockState == Qt::Checked, m_panel->GetGridLayout().GetGridCount());
}

void AlarmPopup::OnConfigPage()
{
    if (m_config->isVisible()) {
        m_config->hide();
        return;
    }
    const int width = isMaximized() ? 350 : 280;
    QWidget* central = findChild<QWidget*>(QStringLiteral("centralWidget"));
    QWidget* wallpaper = findChild<QWidget*>(QStringLiteral("wallpaper"));
    // The settings panel is a child of the popup, while central's position is relative to
    // wallpaper, so both offsets are added: 40 and 2 give 42.
    const int y = (wallpaper ? wallpaper->y() : 0) + (central ? central->y() : 0);
    m_config->setFixedSize(width, (wallpaper ? wallpaper->height() : height()) - 2);
    auto* slide = new QPropertyAnimation(m_config, "pos", m_config);
    slide->setDuration(300);
    // Starts just outside the right edge and ends flush with it: in a window 1080 wide, a panel of
    // 280 slides from x 1080 to 800.
    slide->setStartValue(QPoint(this->width(), y));
    slide->setEndValue(QPoint(this->width() - width, y));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    m_config->show();
    m_config->raise();
}

// The settings panel was sized and placed for the old window size, so it is hidden; OnConfigPage
// works both out again.
void AlarmPopup::resizeEvent(QResizeEvent*)
{
    m_config->hide();
}

void AlarmPopup::UpdateDisplay()
{
    // Without the blocker, setChecked would run OnLayoutLock and send the option just read back to
    // the settings panel as a user's change.
    const QSignalBlocker blocker(m_lockLayout);
    m_lockLayout->setChecked(Option().locked);
}

void AlarmPopup::OnStreamSwitch(int nStream)
{
    QMutexLocker lock(&m_cellLock);
    for (int i = 0; i < MaxCells; ++i) {
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false);
        if (cell && cell->GetGridData()) {
            // The record is changed too, because OnDeviceChanged reads the stream from it when it
            // reopens the cell.
            cell->GetGridData()->SetStream(nStream);
            cell->SwitchStream(nStream);
        }
    }
}

void AlarmPopup::OnDeviceChanged(int type, uint devid)
{
    QMutexLocker lock(&m_cellLock);
    for (int i = 0; i < MaxCells; ++i) {
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false);
        if (!cell || !cell->GetGridData() || unsigned(cell->GetGridData()->GetDevID()) != devid)
            continue;
        if (type != 0) {
            CloseCell(i);
            continue;
        }
        // For type 0 the cell is reopened with the device's current access key and URL. Its timer,
        // key and place in the order stay, so it still closes when its time is up.
        auto device = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // A device that cannot be read again leaves its cell closed.
        const int channel = cell->GetGridData()->GetChanIndex();
        const int stream = cell->GetGridData()->GetStream();
        m_panel->CloseGrid(i, true);
        if (DornGetDev(ServerHandle(), devid, device.Get()) != 0)
            continue;
        IVMSDataPanelGrid record;
        record.SetDevID(int(devid));
        record.SetChanIndex(channel);
        record.SetStream(stream);
        record.SetAccessKey(device->GetAccessKey().toUtf8());
        record.SetName(ChannelName(devid, channel));
        CKelString url;
        device->GetStreamURL(url, channel, stream == 0 ? 1 : stream, true);
        record.SetStreamURL(QByteArray(url.GetBuffer()));
        cell->SetGridData(&record);
        cell->PlayLive(record.GetStreamURL());
    }
}

void AlarmPopup::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without a modifier closes the popup, in the same way as the title bar's button;
    // other keys go on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        OnClose();
        return;
    }
    QWidget::keyPressEvent(event);
}
