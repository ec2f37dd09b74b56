/*
 * Runs the players of the playback windows: it keeps a record per window with its file list,
 * player and play state, opens and closes the players, and carries engine notices over to the UI
 * thread. Opening or closing first raises the window's generation and waits for the three helper
 * threads to fall idle, so that a seek asked earlier can be told from a current one. m_lock guards
 * the maps of records and generations. Window -1 means the selected window in record lookups, but
 * all windows or the first one with a player in some setters and queries.
 */
#include "CDisplayManager.h"

#include "CPlaybackTime.h"
#include "CSeekTimeThread.h"
#include "CSmartSeekTimeThread.h"

#include "SysConfigPage.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelRecord/KelRecord.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcDisplayManager, "dorn.playback.display")

CDisplayManager* g_instance = nullptr;

// The settings page whose commit changes the display scale.
constexpr unsigned VideoSettingsPage = 3;
} // namespace

CDisplayManager::CDisplayManager(int windowCount) : DornDispatcher(QStringLiteral("CDisplayManager")), m_count(windowCount)
{
    // One callback of each kind serves the players of all windows; the handlers are static and get
    // this manager back as their context.
    m_streamCb = std::make_unique<IKelCallback>(this, &CDisplayManager::OnStream);
    m_drawCb = std::make_unique<IKelCallback>(this, &CDisplayManager::OnDraw);
    // The set of windows is fixed here. Records start out null, and CreateWindowData refuses a
    // number without an entry, so just 0 to m_count - 1 can hold a record.
    for (int i = 0; i < m_count; ++i) {
        m_windows[i] = nullptr;
        m_generation[i] = 0;
    }
    KelPlayerTaskCreate(&m_task, m_count);
    m_settingsCb = std::make_unique<IKelCallback>(this, &CDisplayManager::OnSettings);
    SysConfigPage::AttachConfigSignal(m_settingsCb.get(), &IKelCallback::OnSignal);
    m_seek = new CSeekTimeThread(this);
    m_poller = new CPlaybackTime(this);
    m_smartSeek = new CSmartSeekTimeThread(this);
    // The threads work through this manager, so they start once the maps, the task and all three
    // helper objects exist.
    m_seek->ThreadStart();
    m_poller->ThreadStart();
    m_smartSeek->ThreadStart();
}

CDisplayManager::~CDisplayManager()
{
    // An open player still holds the stream and draw callbacks: close before they go.
    for (int i = 0; i < m_count; ++i)
        if (GetWindowPlayer(i))
            ClosePlayer(i);
    // The threads take the window lock themselves (a seek checks its window's generation), so
    // they are joined before it is taken.
    m_seek->ThreadStop();
    m_poller->ThreadStop();
    m_smartSeek->ThreadStop();
    std::lock_guard<std::mutex> l(m_lock);
    delete m_seek;
    delete m_poller;
    delete m_smartSeek;
    m_seek = nullptr;
    m_poller = nullptr;
    m_smartSeek = nullptr;
    // Detached before the callback object is freed, so that the settings signal is not left with a
    // dangling receiver.
    SysConfigPage::DetachConfigSignal(m_settingsCb.get(), &IKelCallback::OnSignal);
    m_settingsCb.reset();
    // The loop at the top has closed the players that were created on this task.
    KelPlayerTaskDelete(m_task);
    m_task = nullptr;
    m_windows.clear();
    m_streamCb.reset();
    m_drawCb.reset();
}

CDisplayManager* CDisplayManager::Instance()
{
    // Nine windows, numbered 0 to 8.
    if (!g_instance)
        g_instance = new CDisplayManager(9);
    return g_instance;
}

void CDisplayManager::DestroyInstance()
{
    delete g_instance;
    // Reset to null, so that a later Instance() builds a new manager instead of returning the
    // deleted one.
    g_instance = nullptr;
}

void CDisplayManager::SetPanel(QObject* panel)
{
    // An object of another type gives null, the same as having no panel.
    m_panel = qobject_cast<INFRA::VideoDisplayPanel*>(panel);
}

// ---- window records ----

VMSDataPBGrid* CDisplayManager::RecordLocked(int window) const
{
    // The caller holds m_lock. It is a plain mutex that one thread must not take twice, so code
    // under the lock uses this method and not GetWindowData. Null means an unknown window or one
    // that has no record yet.
    if (window == -1)
        window = m_selected;
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second.get();
}

VMSDataPBGrid* CDisplayManager::GetWindowData(int window) const
{
    // The lock covers the lookup, not the use of the result. The map keeps ownership, and the
    // pointer dies when the record is replaced or the manager goes.
    std::lock_guard<std::mutex> l(m_lock);
    return RecordLocked(window);
}

void* CDisplayManager::GetWindowPlayer(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r ? r->GetPlayer() : nullptr;
}

CKelFileDescList* CDisplayManager::GetWindowFileList(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r ? r->GetFileList() : nullptr;
}

VMSDataPBGrid* CDisplayManager::CreateWindowData(int window)
{
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return nullptr;
    // The assignment frees an earlier record, and pointers to it become invalid. The setters and
    // OpenRecord come here just when the window has none, while CreateWindowDataLocked replaces
    // whatever is there.
    it->second = std::make_unique<VMSDataPBGrid>();
    it->second->SetIndex(window);
    return it->second.get();
}

VMSDataPBGrid* CDisplayManager::CreateWindowDataLocked(int window)
{
    std::lock_guard<std::mutex> l(m_lock);
    return CreateWindowData(window);
}

int CDisplayManager::SetWindowChannel(int window, int chanId, int groupId, int devId, int chanIndex)
{
    std::lock_guard<std::mutex> l(m_lock);
    // With -1 an existing record of the selected window is changed. If there is none, creation is
    // tried with -1 itself, finds no entry, and the call fails.
    VMSDataPBGrid* r = RecordLocked(window);
    if (!r)
        r = CreateWindowData(window);
    if (!r)
        return -1;
    r->SetChanID(chanId);
    r->SetGroupID(groupId);
    r->SetDevID(devId);
    r->SetChanIndex(chanIndex);
    return 0;
}

int CDisplayManager::SetWindowFiles(int window, CKelFileDescList* files)
{
    // The list belongs to this call from here on: the early return frees it, and release() hands
    // it to the record on success.
    std::unique_ptr<CKelFileDescList> owned(files);
    std::lock_guard<std::mutex> l(m_lock);
    // The count test comes first because operator[] would add an entry for an unknown window, and
    // CreateWindowData would then accept that number.
    VMSDataPBGrid* r = m_windows.count(window) ? m_windows[window].get() : nullptr;
    if (!r)
        r = CreateWindowData(window);
    if (!r)
        return -1;
    r->SetIndex(window);
    r->SetFileList(owned.release());
    return 0;
}

int CDisplayManager::SetWindowEventItems(int window, QList<EventSearchItem*>* items)
{
    std::lock_guard<std::mutex> l(m_lock);
    VMSDataPBGrid* r = m_windows.count(window) ? m_windows[window].get() : nullptr;
    if (!r)
        r = CreateWindowData(window);
    // As with the file list, the caller gives the items away even when the call fails. The list
    // holds plain pointers, so its elements are deleted before the list itself.
    if (!r) {
        if (items)
            qDeleteAll(*items);
        delete items;
        return -1;
    }
    r->SetIndex(window);
    r->SetEventItems(items);
    return 0;
}

template <typename F>
int CDisplayManager::ForWindows(int window, F&& set, bool needPlayer)
{
    // For -1 the setter runs under m_lock, so it must not call anything here that locks again, and
    // the result is 0 even if no record matched. A single window is changed after the lock is
    // released, and a missing record, or a missing player where one is needed, gives -1.
    if (window == -1) {
        std::lock_guard<std::mutex> l(m_lock);
        for (auto& w : m_windows)
            if (w.second && (!needPlayer || w.second->GetPlayer()))
                set(w.second.get());
        return 0;
    }
    VMSDataPBGrid* r = nullptr;
    {
        std::lock_guard<std::mutex> l(m_lock);
        const auto it = m_windows.find(window);
        r = it == m_windows.end() ? nullptr : it->second.get();
    }
    if (!r || (needPlayer && !r->GetPlayer()))
        return -1;
    set(r);
    return 0;
}

int CDisplayManager::SetWindowFlag(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetLocalFlag(value); });
}

int CDisplayManager::SetWindowState(int window, int value)
{
    // The play state is the one value here that needs a player: a window without one is left
    // alone.
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetPlayState(value); }, true);
}

int CDisplayManager::SetWindowDirection(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetDirection(value); });
}

int CDisplayManager::SetWindowSpeedLevel(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetSpeedLevel(value); });
}

int CDisplayManager::SetWindowListening(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetListening(value != 0); });
}

int CDisplayManager::SetWindowRecordStatus(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetRecordStatus(value); });
}

int CDisplayManager::SetWindowTalkStatus(int window, int value)
{
    return ForWindows(window, [value](VMSDataPBGrid* r) { r->SetTalkStatus(value); });
}

int CDisplayManager::SetWindowTimeout(int window, int ms)
{
    return ForWindows(window, [ms](VMSDataPBGrid* r) { r->GetTimeout().Setup(uint32_t(ms)); });
}

bool CDisplayManager::IsWindowTimedOut(int window) const
{
    VMSDataPBGrid* r = GetWindowData(window);
    return r && r->GetTimeout().Check();
}

int CDisplayManager::SetSelectedWindow(int window)
{
    // Returns 1 when the selection was taken and 0 when refused, unlike the setters above, where 0
    // is success.
    if (window < 0 || !m_panel)
        return 0;
    m_selected = window;
    return 1;
}

void CDisplayManager::OnPBSelectGridViewChanged(IVMSDataPRE*, int index)
{
    m_selected = index;
}

void CDisplayManager::ExchangeWindows(int a, int b)
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        const auto ia = m_windows.find(a), ib = m_windows.find(b);
        // The generation moves with its record: with counts 3 for a and 5 for b, a has 5
        // afterwards. A record also stores its own window number, which has to follow the swap.
        if (ia != m_windows.end() && ib != m_windows.end()) {
            std::swap(ia->second, ib->second);
            std::swap(m_generation[a], m_generation[b]);
            if (ia->second)
                ia->second->SetIndex(a);
            if (ib->second)
                ib->second->SetIndex(b);
        }
        m_selected = a;
    }
    // Called after the lock is released, because code reached from here may ask this manager for a
    // record and would need m_lock itself.
    if (m_search)
        m_search->ExchangeWindows(b, a);
    RefreshAll(a);
    RefreshAll(b);
}

int CDisplayManager::FindWindowByPlayer(void* player) const
{
    // Without this test null would match the first record that has no player.
    if (!player)
        return -1;
    std::lock_guard<std::mutex> l(m_lock);
    for (const auto& w : m_windows)
        if (w.second && w.second->GetPlayer() == player)
            return w.first;
    return -1;
}

VMSDataPBGrid* CDisplayManager::FindWindowByChannel(int chanId) const
{
    // A channel shown in several windows gives the first one in the map's order.
    std::lock_guard<std::mutex> l(m_lock);
    for (const auto& w : m_windows)
        if (w.second && w.second->GetChanID() == chanId)
            return w.second.get();
    return nullptr;
}

// ---- queries ----

int CDisplayManager::GetPlayState(int window) const
{
    std::lock_guard<std::mutex> l(m_lock);
    // Here -1 is not the selected window but the first one that has a player.
    if (window == -1) {
        for (const auto& w : m_windows)
            if (w.second && w.second->GetPlayer())
                return w.second->GetPlayState();
        return 0;
    }
    const auto it = m_windows.find(window);
    return it != m_windows.end() && it->second ? it->second->GetPlayState() : 0;
}

int CDisplayManager::GetActiveWindowCount() const
{
    std::lock_guard<std::mutex> l(m_lock);
    int n = 0;
    for (const auto& w : m_windows)
        if (w.second) {
            const int s = w.second->GetPlayState();
            // The comparison adds 0 or 1, so states 0, 1, 3 and 4 in four windows count as 2.
            // HasPlayingWindow is wider and takes any state but 0.
            n += s == 1 || s == 2 || s == 4;
        }
    return n;
}

bool CDisplayManager::HasPlayingWindow() const
{
    std::lock_guard<std::mutex> l(m_lock);
    for (const auto& w : m_windows)
        if (w.second && w.second->GetPlayState() != 0)
            return true;
    return false;
}

int CDisplayManager::GetPlayDirection(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    // A window without a record counts as playing forward (1); backward is -1.
    return r ? r->GetDirection() : 1;
}

int CDisplayManager::GetSpeedLevel(int window) const
{
    std::lock_guard<std::mutex> l(m_lock);
    // In synchronous play the window argument is ignored, and the first window with a player
    // speaks for the rest.
    if (m_sync) {
        for (const auto& w : m_windows)
            if (w.second && w.second->GetPlayer())
                return w.second->GetSpeedLevel();
        return 0;
    }
    const VMSDataPBGrid* r = RecordLocked(window);
    return r ? r->GetSpeedLevel() : 0;
}

bool CDisplayManager::IsListening(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r && r->GetListening();
}

int CDisplayManager::GetChanID(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r ? r->GetChanID() : 0;
}

int CDisplayManager::GetRecordStatus(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r ? r->GetRecordStatus() : 0;
}

int CDisplayManager::GetTalkStatus(int window) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    return r ? r->GetTalkStatus() : 0;
}

int CDisplayManager::GetCurrentFile(int window, CKelFileDesc* out) const
{
    const VMSDataPBGrid* r = GetWindowData(window);
    if (!r || !out)
        return -1;
    *out = r->GetCurrentFile();
    return 0;
}

// ---- generations ----

void CDisplayManager::BumpGeneration(int window)
{
    std::lock_guard<std::mutex> l(m_lock);
    // A window that has no counter yet starts from 0, so its first bump gives 1.
    ++m_generation[window];
}

uint64_t CDisplayManager::WindowGeneration(int window) const
{
    // A count noted here, say 4, stops matching once the window is closed: the counter is then 5
    // and IsCurrentGeneration answers false for 4.
    std::lock_guard<std::mutex> l(m_lock);
    if (window == -1)
        window = m_selected;
    const auto it = m_generation.find(window);
    return it == m_generation.end() ? 0 : it->second;
}

bool CDisplayManager::IsCurrentGeneration(int window, uint64_t generation) const
{
    // A request for -1 is not tied to one window's counter, so it passes.
    if (window == -1)
        return true;
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_generation.find(window);
    return it != m_generation.end() && it->second == generation;
}

// ---- opening and closing ----

QByteArray CDisplayManager::WithCloudCredentials(const QByteArray& uri, const QString& user, const QString& password)
{
    const int cloud = uri.indexOf("/cloudid=");
    if (cloud < 0)
        return uri;
    // Percent encoding keeps a '&' or '/' inside the user name or password from being read as a
    // separator of the address.
    const QByteArray text = "/authen=" + QUrl::toPercentEncoding(user) + '&' + QUrl::toPercentEncoding(password);
    const int authen = uri.indexOf("/authen=");
    if (authen < 0)
        return uri.left(cloud) + text + uri.mid(cloud);
    // The old part up to "/cloudid=" is replaced: "x/authen=old/cloudid=7" becomes
    // "x/authen=u&p/cloudid=7". Without an old part the new one is inserted at the same place, and
    // an "/authen=" that follows the cloud id leaves the address as it is.
    if (authen < cloud)
        return uri.left(authen) + text + uri.mid(cloud);
    return uri;
}

CKelFileDesc* CDisplayManager::FindFileAt(CKelFileDescList* list, CKelTime* time) const
{
    if (!list || !time)
        return nullptr;
    const bool backward = GetPlayDirection(-1) == -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        CKelFileDesc* f = list->GetAt(i);
        const CKelTime &s = f->GetTimeS(), &e = f->GetTimeE();
        // One end of the file is excluded, depending on the direction. Where one file ends and the
        // next starts at 10:00:00, forward play takes the one that starts there and backward play
        // the one that ends there. The direction is that of the selected window.
        const bool in = backward ? (s < *time && !(e < *time)) : (!(*time < s) && *time < e);
        if (in)
            return f;
    }
    return nullptr;
}

const CKelTime* CDisplayManager::FindTimeInList(CKelFileDescList* list, CKelTime* time) const
{
    if (!list || !time)
        return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CKelFileDesc* f = list->GetAt(i);
        // Both ends count here. A time inside a file comes back as the caller's own pointer, while
        // a time in a hole falls back to the first file's start, a pointer into the list that is
        // valid as long as the list is. An empty list gives null.
        if (!(*time < f->GetTimeS()) && !(f->GetTimeE() < *time))
            return time;
    }
    const CKelFileDesc* head = list->GetHead();
    return head ? &head->GetTimeS() : nullptr;
}

void CDisplayManager::ClampFirstFileStart(CKelFileDescList* list, int window)
{
    CKelTime day;
    if (!list || !list->GetHead() || !m_search || !m_search->GetWindowDate(window, &day))
        return;
    CKelFileDesc* head = list->GetHead();
    // Just the first file is examined. One that began at 23:50 on the evening before, or that has
    // no start, gets the searched day's time, and the change is made in the caller's list.
    if (head->GetTimeS().IsEmpty() || head->GetTimeS() < day)
        head->SetTimeS(day);
}

int CDisplayManager::OpenRecord(int window, CKelTime* time, bool localFile, bool noSeek, const char* key)
{
    // Needs a file list set beforehand. The result is -1 without a list or a window cell, 0 with
    // no player opened when no local file fits, and otherwise the engine's code.
    CKelFileDescList* files = GetWindowFileList(window);
    if (!files)
        return -1;
    VMSDataPBGrid* record = GetWindowData(window);

    // The engine gets a copy of the list; only that copy carries cloud credentials.
    CKelFileDescList deviceList(*files);
    if (!localFile && record) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (DornGetDev(CVMSApplication::GetInstance()->GetServerHandle(), unsigned(record->GetDevID()), dev.Get()) == 0) {
            for (int i = 0; i < deviceList.GetCount(); ++i) {
                CKelFileDesc* f = deviceList.GetAt(i);
                const QByteArray uri = f->GetUri().ToByteArray();
                if (!uri.contains("/cloudid="))
                    continue;
                QString password;
                bool use = false;
                // A device with sub-device passwords is asked per channel, counted from 1, and an
                // empty password is not used. Otherwise the device's own password serves, provided
                // it is a cloud device whose login type is not 4. With neither, the address stays
                // as it was.
                if (dev->GetSubDevPwd()) {
                    use = dev->CheckSubDevList(f->GetChannelNum() + 1, false, &password) && !password.isEmpty();
                } else if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
                    password = dev->GetPwd();
                    use = true;
                }
                if (use)
                    f->SetUri(CKelString(WithCloudCredentials(uri, dev->GetUser(), password).constData()));
            }
        }
    }

    // Seeks asked before this open belong to what the window showed before.
    BumpGeneration(window);
    // Blocks until the helper threads are idle. The generation goes up before this, so that
    // requests taken earlier already count as old while they are being drained.
    CancelPending();

    const CKelFileDesc* seekFile = nullptr;
    std::unique_ptr<CKelFileDescList> localList;
    if (localFile) {
        const CKelFileDesc* chosen = time ? FindFileAt(files, time) : files->GetHead();
        if (!chosen)
            return 0;
        // Local play opens a list of one copied file, so KelRecordGetFileDesc works on the copy
        // and not on the window's list. seekFile points into this list, which therefore has to
        // live until the seek below.
        localList = std::make_unique<CKelFileDescList>(true);
        localList->AddCopy(*chosen);
        KelRecordGetFileDesc(localList.get());
        seekFile = localList->GetHead();
    }

    QWidget* cell = nullptr;
    if (m_panel) {
        m_panel->CreatePlayerWnd(window);
        cell = m_panel->GetPlayerWnd(window);
    }
    if (!cell)
        return -1;

    KEL_PLAYER player = nullptr;
    int rc = KelPlayerCreate(&player, KelPlayerWindow(cell), m_task);
    if (rc != 0)
        return rc;
    INFRA::VideoGrid* grid = m_panel->GetIndexGrid(window);
    if (grid)
        grid->DelegatePainting(player);
    // Attached before the file is opened, so that notices raised by the opening find a receiver.
    // ClosePlayer detaches the same pair.
    KelPlayerAttachStream(player, m_streamCb.get(), &IKelCallback::OnSignal);
    KelPlayerAttachDraw(player, m_drawCb.get(), &IKelCallback::OnSignal);
    {
        // The player is stored before it is opened, because the failure paths below clean up
        // through CloseWindow, which finds it in the record. The block ends the lock first:
        // ClosePlayer takes m_lock itself and also waits for threads that need it.
        std::lock_guard<std::mutex> l(m_lock);
        VMSDataPBGrid* r = RecordLocked(window);
        if (!r)
            r = CreateWindowData(window);
        record = r;
        r->SetLocalFlag(localFile ? 1 : 0);
        r->SetPlayer(player);
        r->SetIndex(window);
        r->SetPlayState(1);
        r->SetDirection(1);
        r->SetSpeedLevel(0);
    }
    rc = KelPlayerOpenFile(player, localFile ? localList.get() : &deviceList);
    if (rc != 0) {
        qCDebug(lcDisplayManager) << "window" << window << "open failed" << rc;
        CloseWindow(window, true);
        return rc;
    }
    VMSUtility::SetEnableHWDecoder(player);
    // A null or empty key leaves the player without one, and local files are played without a key
    // in any case.
    if (!localFile && key && *key)
        KelPlayerSetKey(player, key, key, key);
    rc = KelPlayerStart(player);
    if (rc != 0) {
        qCDebug(lcDisplayManager) << "window" << window << "start failed" << rc;
        CloseWindow(window, true);
        return rc;
    }
    VMSUtility::SetDisplayScale(player);
    // A local file is sought by its descriptor, a device record by time unless noSeek is set. The
    // seek's code becomes the result.
    if (localFile) {
        rc = KelPlayerSeekFile(player, seekFile);
    } else if (!noSeek) {
        rc = KelPlayerSeekTime(player, time);
        KelPlayerSetPlayBackMode(player, record->GetDirection());
    }
    if (grid) {
        grid->SetStop(false);
        // The player paints the cell's view from now on.
        if (grid->GetPlayView())
            grid->GetPlayView()->SetHaveVideo(true);
    }
    // After a failed seek the player stays open; the status signal is held back and the caller
    // gets the code.
    if (rc == 0)
        emit signalPlayStatusChanged(uint(record->GetGroupID()), uint(record->GetChanID()), 1);
    return rc;
}

int CDisplayManager::CloseWindow(int window, bool)
{
    // -1 is resolved before the comparison, since m_listening holds a real window number.
    const int effective = window == -1 ? m_selected : window;
    const int rc = ClosePlayer(window);
    if (effective >= 0 && effective == m_listening)
        m_listening = -1;
    return rc;
}

int CDisplayManager::CancelPending()
{
    // Must be called without m_lock: a seek at work takes that lock to check its generation, so
    // waiting here with the lock held could never end.
    m_seek->Cancel();
    while (m_seek->IsBusy())
        KelSleepMS(10);
    m_smartSeek->Cancel();
    while (m_smartSeek->IsBusy())
        KelSleepMS(10);
    m_poller->Stop();
    while (m_poller->IsBusy())
        KelSleepMS(10);
    return 0;
}

void CDisplayManager::ReleaseChannel(int window)
{
    // Under the manager's lock (ClosePlayer).
    const VMSDataPBGrid* r = RecordLocked(window);
    // Status 0 is reported when the last window with this group and channel closes: with channel 5
    // in windows 0 and 3, closing 0 sends nothing.
    if (!r)
        return;
    for (const auto& w : m_windows)
        if (w.first != window && w.second && w.second->GetGroupID() == r->GetGroupID() && w.second->GetChanID() == r->GetChanID())
            return;
    // Queued, so the receivers run after ClosePlayer has released m_lock and may call back into
    // this manager. The ids are copied because the record is cleared in the meantime.
    QMetaObject::invokeMethod(this, [this, g = uint(r->GetGroupID()), c = uint(r->GetChanID())] { emit signalPlayStatusChanged(g, c, 0); },
                              Qt::QueuedConnection);
}

int CDisplayManager::ClosePlayer(int window)
{
    if (window == -1)
        window = m_selected;
    // A seek taken before this close must not reach the player that goes now.
    BumpGeneration(window);
    CancelPending();
    ClearSmartSeek();
    // Taken after the wait above, never before it. A window without a player gives 0, though its
    // generation has gone up and pending seeks are cancelled all the same.
    std::lock_guard<std::mutex> l(m_lock);
    VMSDataPBGrid* r = RecordLocked(window);
    if (!r || !r->GetPlayer())
        return 0;
    KEL_PLAYER player = r->GetPlayer();
    r->SetZoom(0);
    // The callbacks and the cell let go of the player before it is stopped and deleted; otherwise
    // a repaint could reach a player that no longer exists.
    KelPlayerDetachStream(player, m_streamCb.get(), &IKelCallback::OnSignal);
    KelPlayerDetachDraw(player, m_drawCb.get(), &IKelCallback::OnSignal);
    INFRA::VideoGrid* grid = m_panel ? m_panel->GetIndexGrid(window, false) : nullptr;
    if (grid)
        grid->DelegatePainting(nullptr);
    // The task is shared, so in synchronous play closing one window puts the common speed back to
    // 0.
    if (m_sync)
        KelPlayerTaskSetSpeed(m_task, 0);
    // Has to come before Clear(), because it reads the group and channel from the record.
    ReleaseChannel(window);
    KelPlayerListen(player, 0);
    KelPlayerStop(player);
    const int rc = KelPlayerClose(player);
    KelPlayerDelete(player);
    r->Clear();
    if (grid) {
        grid->SetErr(0);
        grid->SetStop(true);
        grid->OnStopPlay(player);
        grid->update();
    }
    return rc;
}

// ---- notices ----

int CDisplayManager::OnStream(void* context, unsigned code, void* p1, void* p2, void* p3)
{
    // Each receiver owns the reference of the packet it is given (a frame notice's holds the
    // picture's bytes): nothing here keeps it.
    if (p2)
        static_cast<CPacket*>(p2)->Release();
    // Tested after the release above, so that notices of other codes give their packet back too.
    if (code != KelNotice::FileChanged)
        return 0;
    auto* self = static_cast<CDisplayManager*>(context);
    const auto* msg = static_cast<const CKelMsg*>(p3);
    QByteArray url;
    CKelFileDesc local;
    bool hasLocal = false;
    if (msg) {
        // The address and descriptor are copied into the queued call, because the message is the
        // sender's and is not held beyond this handler. hasLocal tells a missing descriptor from
        // an empty one.
        url = msg->GetUrl().GetURLFull().ToByteArray();
        if (const auto* d = static_cast<const CKelFileDesc*>(msg->GetParam0())) {
            local = *d;
            hasLocal = true;
        }
    }
    // On the UI thread: a window record is read only there, never racing a close.
    QMetaObject::invokeMethod(self, [self, player = p1, url, local, hasLocal] { self->HandleFileChanged(player, url, local, hasLocal); },
                              Qt::QueuedConnection);
    return 0;
}

void CDisplayManager::HandleFileChanged(void* player, const QByteArray& url, const CKelFileDesc& desc, bool hasDesc)
{
    // The window is looked up when the queued call runs. If the player was closed in between, no
    // window matches and the notice is dropped.
    const int window = FindWindowByPlayer(player);
    if (window < 0)
        return;
    VMSDataPBGrid* r = GetWindowData(window);
    if (!r)
        return;
    // A local file is known by the descriptor alone; a device file is looked up in the window's
    // own list.
    if (r->GetLocalFlag()) {
        if (hasDesc)
            UpdateCurrentFile(window, desc);
        return;
    }
    const int at = url.indexOf("filename=");
    if (at < 0)
        return;
    // Skips the 9 characters of "filename=" and cuts at the next parameter: "filename=a1&x=2"
    // gives "a1".
    QByteArray name = url.mid(at + 9);
    const int end = name.indexOf('&');
    if (end >= 0)
        name.truncate(end);
    CKelFileDesc found;
    const CKelFileDescList* files = r->GetFileList();
    const CKelFileDesc* match = nullptr;
    for (int i = 0; files && i < files->GetCount() && !match; ++i)
        if (files->GetAt(i)->GetFileName().ToByteArray() == name)
            match = files->GetAt(i);
    // A recorder's disk file carries its block name in the address and its disk name as the file
    // name: such a file is known by the descriptor the notice carries, by its times and channel
    // (the engine's copy of an address may hold credentials that the window's list has not).
    for (int i = 0; files && hasDesc && !desc.GetTimeS().IsEmpty() && i < files->GetCount() && !match; ++i) {
        const CKelFileDesc* f = files->GetAt(i);
        if (f->GetTimeS() == desc.GetTimeS() && f->GetTimeE() == desc.GetTimeE() && f->GetChannelNum() == desc.GetChannelNum())
            match = f;
    }
    if (match)
        found = *match;
    // Without a match found is still empty, so the window's current file is cleared rather than
    // left at the previous one.
    UpdateCurrentFile(window, found);
}

void CDisplayManager::UpdateCurrentFile(int window, const CKelFileDesc& file)
{
    VMSDataPBGrid* r = GetWindowData(window);
    // A repeated notice for the same file ends here and sends no signal.
    if (!r || r->GetCurrentFile() == file)
        return;
    r->SetCurrentFile(file);
    // The window whose file changed: the result table may show a window that is not the
    // selected one (after a group search, the one whose search ended last).
    emit onChangeFile(uint(window));
}

int CDisplayManager::OnDraw(void* context, unsigned code, void*, void*, void*)
{
    if (code != KelNotice::Draw)
        return 0;
    auto* self = static_cast<CDisplayManager*>(context);
    // One pass of the UI thread draws for every picture presented meanwhile.
    if (!self->m_drawPosted.exchange(true))
        QMetaObject::invokeMethod(self, [self] { self->HandleDraw(); }, Qt::QueuedConnection);
    return 0;
}

void CDisplayManager::HandleDraw()
{
    // Cleared before the drawing, not after: a picture that arrives meanwhile then posts another
    // pass, where a later reset would lose it.
    m_drawPosted = false;
    if (!m_panel)
        return;
    INFRA::VideoGrid* cell = m_panel->GetCurrentVideoGrid();
    if (!cell || !cell->GetPlayView())
        return;
    // Draws the panel's current cell, whichever player sent the notice.
    cell->GetPlayView()->onDraw(GetWindowPlayer(m_panel->GetCurrentGrid()), KelNotice::Draw, nullptr, nullptr);
}

int CDisplayManager::OnSettings(void* context, unsigned code, void*, void*, void*)
{
    if (code != VideoSettingsPage)
        return 0;
    auto* self = static_cast<CDisplayManager*>(context);
    // The players are looked up when the queued call runs, so a window closed since the commit is
    // passed over.
    QMetaObject::invokeMethod(self, [self] {
        for (int i = 0; i < self->m_count; ++i)
            if (void* p = self->GetWindowPlayer(i))
                VMSUtility::SetDisplayScale(p);
    }, Qt::QueuedConnection);
    return 0;
}
