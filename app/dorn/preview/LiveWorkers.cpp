/*
 * Carries out device requests for the live page, each on a short-lived thread, and reports back
 * through the hub's signals. A hub request constructs a worker, whose constructor starts the
 * thread; Work talks to the device and gives Answer a closure, which Post queues to the hub's
 * thread and drops there if the cell has gone. The hub's sets own the workers: its timer deletes
 * finished ones, and listen workers stay longer so that their rights can be asked again. Closures
 * capture values and the hub pointer, not the worker, because the worker may be deleted before
 * they run.
 */
#include "LiveWorkers.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelCameraImageCfg.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VideoPanel.h>

#include <QThread>
#include <QTimerEvent>

#include <cstdio>
#include <cstring>

namespace {

// One CGI connection for the length of a request.
class CgiConnection
{
public:
    explicit CgiConnection(const CKelString& url)
    {
        // A nonzero result means there is no connection; the handle is then forced to null, so
        // users need to test just cgi.
        if (KelCGIConfigCreate(&cgi, url.GetBuffer()) != 0)
            cgi = nullptr;
    }
    ~CgiConnection() { KelCGIConfigDelete(cgi); }
    CgiConnection(const CgiConnection&) = delete;
    CgiConnection& operator=(const CgiConnection&) = delete;
    KEL_CGI cgi = nullptr;
};

} // namespace

// --- LiveWorkerCell ---------------------------------------------------------------------------

LiveWorkerCell::LiveWorkerCell(INFRA::VideoGrid* cell)
    : m_guard(std::make_shared<QPointer<QObject>>(cell)), m_raw(cell), m_given(cell != nullptr)
{
}

INFRA::VideoGrid* LiveWorkerCell::Get() const
{
    // Copies of a LiveWorkerCell share one QPointer through the shared_ptr, so a copy queued with
    // an answer sees the cell's deletion as well.
    return m_given && !m_guard->isNull() ? m_raw : nullptr;
}

bool LiveWorkerCell::Gone() const
{
    // Not the same as Get() being null: a worker made without a cell is not gone, and its answer
    // is still delivered, with a null cell.
    return m_given && m_guard->isNull();
}

// --- LiveWorker -------------------------------------------------------------------------------

LiveWorker::LiveWorker(LiveWorkerHub* page, INFRA::VideoGrid* cell) : CKelThread(nullptr, 0, 30), m_page(page), m_cell(cell)
{
}

LiveWorker::~LiveWorker()
{
    // By now the derived part, with its url and its Work, is already destroyed. That is why each
    // derived destructor stops the thread itself first; a new worker class must do the same.
    ThreadStop();
}

int LiveWorker::Run()
{
    Work();
    return 0;
}

void LiveWorker::Answer(std::function<void(INFRA::VideoGrid*)> answer)
{
    // Without a hub there is nobody to tell, and the answer is dropped.
    if (m_page)
        m_page->Post(m_cell, std::move(answer));
}

// --- AlarmOutThread ---------------------------------------------------------------------------

AlarmOutThread::AlarmOutThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& u, int o, int m)
    : LiveWorker(page, cell), url(u), mode(m), output(o)
{
    // The thread starts in the last constructor to run, when url, mode and output are set. Started
    // from LiveWorker's constructor, Run could reach Work before the derived object exists.
    ThreadStart();
}

AlarmOutThread::~AlarmOutThread()
{
    ThreadStop();
}

void AlarmOutThread::Work()
{
    // Without a connection none of the three modes sends an answer, so the page keeps what it
    // showed before.
    CgiConnection c(url);
    if (!c.cgi)
        return;
    // A local copy for the closures: capturing this instead would leave them with a dead worker
    // once the reaper has run.
    LiveWorkerHub* page = m_page;
    if (mode == 1) {
        KelCGIChannelAbility ability;
        memset(&ability, 0, sizeof(ability));
        // The structure goes both ways: words[0] carries the output index in, words[5] brings the
        // support flag back.
        ability.words[0] = uint32_t(output);
        const bool supported = KelCGIConfigGetChannelAbility(c.cgi, &ability) == 0 && ability.words[5] == 1;
        Answer([page, supported](INFRA::VideoGrid* cell) { emit page->SigSupportAlarmOut(cell, supported); });
    } else if (mode == 2) {
        KelCGIAlarmStatus status;
        memset(&status, 0, sizeof(status));
        bool ok = false;
        if (KelCGIGetAlarmStatus(c.cgi, output, &status) == 0) {
            const bool on = strncmp(status.state, "on", 2) == 0;
            // Sends the opposite of the state just read: "on" sends 0, "off" sends 1. If the state
            // cannot be read, nothing is switched and ok stays false.
            ok = KelCGISetAlarmOutSwitch(c.cgi, output, status.output, on ? 0 : 1) == 0;
        }
        Answer([page, ok](INFRA::VideoGrid*) { emit page->SigTipAlarmOut(ok); });
    } else if (mode == 3) {
        KelCGIAlarmStatus status;
        memset(&status, 0, sizeof(status));
        KelCGIGetAlarmStatus(c.cgi, output, &status);
        // Compares two characters against a zeroed structure, so a read that fills in nothing is
        // reported as off.
        const bool on = strncmp(status.state, "on", 2) == 0;
        Answer([page, on](INFRA::VideoGrid* cell) { emit page->SigAlarmOutStatus(cell, on); });
    }
}

// --- ImageStitchingThread ---------------------------------------------------------------------

ImageStitchingThread::ImageStitchingThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& u, int ch, int r)
    : LiveWorker(page, cell), request(r), url(u), channel(ch)
{
    ThreadStart();
}

ImageStitchingThread::~ImageStitchingThread()
{
    ThreadStop();
}

void ImageStitchingThread::Work()
{
    // Unlike the alarm output, both queries below answer even without a connection, with the zeros
    // set here: not supported, or distance 0.
    CgiConnection c(url);
    LiveWorkerHub* page = m_page;
    int32_t config[4] = {0, 0, 0, 0};
    if (request == -2) {
        char ability[128];
        memset(ability, 0, sizeof(ability));
        if (c.cgi) {
            KelCGIConfigGetABility(c.cgi, ability);
            KelCGIConfigGetImageStitchingConfig(c.cgi, channel, config);
        }
        // Both sources must agree: the ability byte is 1 and the low byte of config[0] is nonzero.
        // A config[0] of 0x100 counts as not supported, its low byte being 0.
        const bool supported = ability[25] == 1 && (config[0] & 0xFF) != 0;
        Answer([page, supported](INFRA::VideoGrid* cell) { emit page->SigSupportStitching(cell, supported); });
    } else if (request == -1) {
        if (c.cgi)
            KelCGIConfigGetImageStitchingConfig(c.cgi, channel, config);
        const int distance = config[1];
        Answer([page, distance](INFRA::VideoGrid* cell) { emit page->SigStitchingDistance(cell, distance); });
    } else if (c.cgi) {
        // The distance travels in the second word, the one the read above takes it from: a request
        // of 5 sends {0, 5, 0, 0}. A write sends no answer.
        const int32_t write[4] = {0, request, 0, 0};
        KelCGIConfigSetImageStitchingConfig(c.cgi, channel, write);
    }
}

// --- ListenThread -----------------------------------------------------------------------------

ListenThread::ListenThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& u, const CKelString& user, int ch)
    : LiveWorker(page, cell), url(u), userName(user), reuse(10000), channel(ch)
{
    ThreadStart();
}

ListenThread::~ListenThread()
{
    ThreadStop();
}

std::string ListenThread::RightKey(int channel)
{
    char key[32];
    // Pads to two digits; from 10 on the number stands as it is. The result must match the keys
    // KelCGIGetUserInfo puts in rights, or the lookup finds nothing.
    snprintf(key, sizeof(key), channel < 10 ? "Audio_0%d" : "Audio_%d", channel);
    return key;
}

bool ListenThread::CheckRight(int ch, const LiveWorkerCell& cell)
{
    // Uses find rather than [], so that asking adds no entry; a channel missing from the map
    // counts as not allowed.
    const auto it = rights.find(RightKey(ch));
    const bool allowed = it != rights.end() && it->second;
    if (m_page && cell.Given()) {
        LiveWorkerHub* page = m_page;
        // On the hub's thread the cell can be read and the signal goes out at once, before the
        // caller gets the result. From the worker's thread the same answer has to be queued.
        if (QThread::currentThread() == page->thread()) {
            if (INFRA::VideoGrid* c = cell.Get())
                emit page->sigSpportListen(c, allowed);
        } else {
            page->Post(cell, [page, allowed](INFRA::VideoGrid* c) { emit page->sigSpportListen(c, allowed); });
        }
    }
    return allowed;
}

bool ListenThread::CheckListenRight(int ch, INFRA::VideoGrid* cell)
{
    // Wraps a raw pointer, so the cell must be alive and the caller on the UI thread. Work passes
    // its stored m_cell to CheckRight instead, because the cell may have been deleted while the
    // device answered.
    return CheckRight(ch, LiveWorkerCell(cell));
}

void ListenThread::Work()
{
    CgiConnection c(url);
    if (!c.cgi)
        return;
    // The map has no lock: it is written here while the thread runs, and RequestListen reads it
    // just from workers that have stopped running.
    rights.clear();
    KelCGIGetUserInfo(c.cgi, userName.GetBuffer(), rights);
    CheckRight(channel, m_cell);
}

// --- SmartLightThread -------------------------------------------------------------------------

SmartLightThread::SmartLightThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, int m) : LiveWorker(page, cell), mode(m)
{
    // The record is read here, on the UI thread: the worker never touches the cell.
    if (IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr) {
        // With no cell or no record this stays false, and Work ends before it contacts a device.
        m_hasRecord = true;
        m_devId = unsigned(record->GetDevID());
        m_chanIndex = record->GetChanIndex();
    }
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        m_server = app->GetServerHandle();
    ThreadStart();
}

SmartLightThread::~SmartLightThread()
{
    ThreadStop();
}

int SmartLightThread::NextMode(const QList<int>& supported, int current)
{
    if (supported.isEmpty())
        return -1;
    const int at = supported.indexOf(current);
    // The current mode is not in the list: take the second entry, or the first if there is just
    // one. {0, 2} with current 1 gives 2; {2} with current 0 gives 2.
    if (at < 0)
        return supported.value(1, supported.first());
    // Wraps round at the end: {0, 1, 2} with current 2 gives index 3 % 3 = 0, so mode 0.
    return supported.at((at + 1) % supported.size());
}

namespace {

// The device connection of a smart light request, closed when it goes.
class DeviceConnection
{
public:
    // A null device gives a null handle, so callers check the handle alone.
    explicit DeviceConnection(const IVMSDataDEV* dev) : handle(dev ? dev->Open(dev->GetUser(), dev->GetPwd()) : nullptr) {}
    ~DeviceConnection() { IVMSDataDEV::Close(handle); }
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;
    void* handle;
};

// The image parameters in force: profile 0 for image modes above 1, else 1 inside today's day
// period and 2 outside it.
CKelImageInfo* ImageInfoNow(CKelCameraImageChnCfg* part)
{
    const int imageMode = part->GetImageMode();
    int selector = 0;
    if (imageMode <= 1) {
        CKelTime now;
        now.FillCurrentTime(false);
        CKelTime begin = part->GetDayPeriod()->GetBeginTime(), end = part->GetDayPeriod()->GetEndtime();
        // The period's begin and end are moved to today's date, so that the comparison below
        // depends on the time of day and not on the stored date.
        for (CKelTime* t : {&begin, &end}) {
            t->SetYear(now.GetYear());
            t->SetMonth(now.GetMonth());
            t->SetDay(now.GetDay());
        }
        // Both ends are excluded: with a period from 06:00 to 18:00, 12:00 gives 1, while exactly
        // 06:00 gives 2.
        selector = begin < now && now < end ? 1 : 2;
    }
    return part->GetImageInfo(imageMode, selector);
}

} // namespace

void SmartLightThread::Work()
{
    LiveWorkerHub* page = m_page;
    int answer = -1;
    // A read (mode 0) answers on every way out, with -1 for failure. A switch stays silent unless
    // it gets as far as writing and reading back, where reply is set.
    bool reply = mode == 0;
    auto finish = [&] {
        if (reply)
            Answer([page, answer](INFRA::VideoGrid* cell) { page->DeliverSmartLight(cell, answer); });
    };
    if (!m_hasRecord || !m_server) {
        finish();
        return;
    }
    // Declared before conn, so that the connection is closed before the device object it came from
    // is released.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(static_cast<DORN_HANDLE>(m_server), m_devId, dev.Get());
    DeviceConnection conn(dev.Get());
    if (!conn.handle) {
        finish();
        return;
    }
    // The record's channel index counts from 1, the image configuration from 0: index 1 becomes
    // channel 0.
    const int chn = m_chanIndex - 1;
    CKelCameraImageCfg cfg;
    cfg.SetDoChannelNo(chn);
    KelDeviceIoControl(static_cast<KEL_DEVICE>(conn.handle), 105, nullptr, &cfg, 5000);
    CKelCameraImageChnCfg* part = cfg.GetCameraImageChnCfgByChannelNo(chn);
    CKelImageInfo* info = part ? ImageInfoNow(part) : nullptr;
    // A missing channel part also ends here, since info is null then; below this point part can be
    // used without a test.
    if (!info) {
        finish();
        return;
    }
    CKelSmartLightCfg* light = part->GetSmartLightCfg();
    if (mode == 0) {
        // When abilities 0 and 1 are both there, -1 is reported in place of the mode; with one or
        // neither, the current mode.
        answer = light->GetIsSupportSmartLightAbility(0) && light->GetIsSupportSmartLightAbility(1) ? -1 : light->GetCurSmartLightMode();
        finish();
        return;
    }
    if (mode != 1 || !info->IsSupportFunc(22))
        return;
    QList<int> supported;
    // Goes upwards, which gives NextMode the order in which it steps through the modes.
    for (int m = 0; m <= 2; ++m) {
        if (light->GetIsSupportSmartLightMode(m))
            supported << m;
    }
    const int next = NextMode(supported, light->GetCurSmartLightMode());
    if (next < 0)
        return;
    // Changes the part that was read from the device and sends it back whole, so the other
    // settings in it keep the values just read.
    light->SetCurSmartLightMode(next);
    KelDeviceIoControl(static_cast<KEL_DEVICE>(conn.handle), 0x6A000F, part, nullptr, 5000);
    // Reads into a fresh object, so that the page is told the mode the device now reports rather
    // than the one asked for; -1 if the channel is missing.
    CKelCameraImageCfg again;
    again.SetDoChannelNo(chn);
    KelDeviceIoControl(static_cast<KEL_DEVICE>(conn.handle), 105, nullptr, &again, 5000);
    CKelCameraImageChnCfg* back = again.GetCameraImageChnCfgByChannelNo(chn);
    answer = back ? back->GetSmartLightCfg()->GetCurSmartLightMode() : -1;
    reply = true;
    finish();
}

// --- WhiteLightThread -------------------------------------------------------------------------

WhiteLightThread::WhiteLightThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, int m, const CKelString& u, int ch)
    : LiveWorker(page, cell), mode(m), url(u), channel(ch)
{
    ThreadStart();
}

WhiteLightThread::~WhiteLightThread()
{
    ThreadStop();
}

void WhiteLightThread::Work()
{
    if (mode < 0 || mode > 2)
        return;
    CgiConnection c(url);
    if (mode == 0) {
        KelCGILightWhistle record;
        memset(&record, 0, sizeof(record));
        // A failed call may have written part of the record, so it is cleared again; the page then
        // gets both lights off and unsupported, the same as without a connection.
        if (c.cgi && KelCGIConfigGetWarnningLightWhistle(c.cgi, channel, &record) != 0)
            memset(&record, 0, sizeof(record));
        LiveWorkerHub* page = m_page;
        Answer([page, record](INFRA::VideoGrid* cell) {
            emit page->sigWhiteLight(record.light, record.whistle, cell, record.lightPresent != 0, record.whistlePresent != 0);
        });
    } else if (c.cgi) {
        // Neither toggle sends an answer; the new state has to be asked for with mode 0.
        if (mode == 1)
            KelCGIConfigSetWhistle(c.cgi, channel);
        else
            KelCGIConfigSetWarnningLight(c.cgi, channel);
    }
}

// --- LiveWorkerHub ----------------------------------------------------------------------------

LiveWorkerHub::LiveWorkerHub(QObject* parent) : QObject(parent)
{
    m_reaper = startTimer(2000);
}

LiveWorkerHub::~LiveWorkerHub()
{
    // Must run while the hub still exists, because running workers hold a bare pointer to it and
    // post through it. Answers still queued are discarded by Qt with the object.
    StopAll();
}

void LiveWorkerHub::RequestAlarmOut(INFRA::VideoGrid* cell, const CKelString& url, int output, int mode)
{
    // The constructor has already started the thread; the set owns the worker until Reap or
    // StopAll deletes it.
    m_alarmOut.insert(new AlarmOutThread(this, cell, url, output, mode));
}

void LiveWorkerHub::RequestStitching(INFRA::VideoGrid* cell, const CKelString& url, int channel, int request)
{
    m_stitching.insert(new ImageStitchingThread(this, cell, url, channel, request));
}

void LiveWorkerHub::RequestListen(INFRA::VideoGrid* cell, const CKelString& url, const CKelString& user, int channel)
{
    for (ListenThread* w : qAsConst(m_listen)) {
        // A running worker is passed over because its rights are not complete yet, so a second
        // question meanwhile starts another worker. A finished one answers at 4 s; at 11 s a new
        // request goes out.
        if (w->IsSameUrl(url) && !w->IsRunning() && !w->ReuseExpired()) {
            w->CheckListenRight(channel, cell);
            return;
        }
    }
    m_listen.insert(new ListenThread(this, cell, url, user, channel));
}

void LiveWorkerHub::RequestSmartLight(INFRA::VideoGrid* cell, int mode)
{
    m_smartLight.insert(new SmartLightThread(this, cell, mode));
}

void LiveWorkerHub::RequestWhiteLight(INFRA::VideoGrid* cell, int mode, const CKelString& url, int channel)
{
    m_whiteLight.insert(new WhiteLightThread(this, cell, mode, url, channel));
}

template <class T> void LiveWorkerHub::ReapSet(QSet<T*>& set)
{
    for (auto it = set.begin(); it != set.end();) {
        T* w = *it;
        if (w->IsRunning()) {
            ++it;
            continue;
        }
        w->ThreadStop();
        delete w;
        // erase returns the next element, so the iterator is not advanced here as it is for a
        // running worker.
        it = set.erase(it);
    }
}

void LiveWorkerHub::Reap()
{
    ReapSet(m_alarmOut);
    ReapSet(m_stitching);
    ReapSet(m_smartLight);
    ReapSet(m_whiteLight);
    for (auto it = m_listen.begin(); it != m_listen.end();) {
        ListenThread* w = *it;
        // A finished listen worker is kept until its reuse time has also run out, since
        // RequestListen looks for it in this set.
        if (w->IsRunning() || !w->ReuseExpired()) {
            ++it;
            continue;
        }
        w->ThreadStop();
        delete w;
        it = m_listen.erase(it);
    }
}

void LiveWorkerHub::StopAll()
{
    auto clear = [](auto& set) {
        for (auto* w : set) {
            w->ThreadStop();
            delete w;
        }
        // Emptied after the loop so that no deleted pointer stays behind; this also makes a second
        // StopAll harmless.
        set.clear();
    };
    clear(m_alarmOut);
    clear(m_stitching);
    clear(m_listen);
    clear(m_smartLight);
    clear(m_whiteLight);
}

int LiveWorkerHub::WorkerCount(int kind) const
{
    switch (kind) {
    case 0: return m_alarmOut.size();
    case 1: return m_stitching.size();
    case 2: return m_listen.size();
    case 3: return m_smartLight.size();
    case 4: return m_whiteLight.size();
    default: return 0;
    }
}

int LiveWorkerHub::RunningCount(int kind) const
{
    auto running = [](const auto& set) {
        int n = 0;
        // A snapshot: a thread may end right after it has been counted.
        for (const auto* w : set)
            n += w->IsRunning() ? 1 : 0;
        return n;
    };
    switch (kind) {
    case 0: return running(m_alarmOut);
    case 1: return running(m_stitching);
    case 2: return running(m_listen);
    case 3: return running(m_smartLight);
    case 4: return running(m_whiteLight);
    default: return 0;
    }
}

void LiveWorkerHub::Post(const LiveWorkerCell& cell, std::function<void(INFRA::VideoGrid*)> answer)
{
    // Queued even when called on the hub's own thread, so answer runs after the caller returns.
    // The cell is therefore checked when the closure runs, not when it is posted.
    QMetaObject::invokeMethod(
        this,
        [cell, answer = std::move(answer)] {
            if (cell.Gone())
                return; // the cell was closed while the device answered
            answer(cell.Get());
        },
        Qt::QueuedConnection);
}

void LiveWorkerHub::DeliverSmartLight(INFRA::VideoGrid* cell, int mode)
{
    QWidget* bar = m_toolBar.data();
    // The signal names no cell, so the bar's position decides. If the bar has moved from cell A to
    // cell B and is visible, A's late answer is dropped; with no bar or a hidden one it passes.
    if (!bar || !bar->isVisible() || (cell && bar->parentWidget() == static_cast<QWidget*>(cell)))
        emit sigSmartLight(mode);
}

void LiveWorkerHub::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_reaper)
        Reap();
    else
        QObject::timerEvent(event);
}
