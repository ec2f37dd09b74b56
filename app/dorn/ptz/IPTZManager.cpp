#include "ptz/IPTZManager.h"

#include "ptz/AFMFThread.h"
#include "ptz/PTZThread.h"
#include "ptz/PTZWidget.h"

#include <KelBase/CKelGuard.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/VMSDataTypes.h>

#include <QMetaObject>

#include <cstring>

namespace {
struct Lock
{
    explicit Lock(CKelMutex& m) : mutex(m) { mutex.Enter(); }
    ~Lock() { mutex.Leave(); }
    CKelMutex& mutex;
};
} // namespace

IPTZManager::IPTZManager(PTZWidget* panel) : CKelThread("PTZManager", 0, 30), m_panel(panel)
{
    ThreadStart();
}

IPTZManager::~IPTZManager()
{
    DeleteAllThreads();
}

int IPTZManager::OnThread()
{
    int wait = 0;
    while (IsRunning()) {
        if (CKelMessageT* m = KelGetMessage(wait)) {
            if (m->Command == KEL_MSG_QUIT)
                break;
        }
        wait = 100;
        ReapFinishedThreads();
    }
    return 0;
}

void IPTZManager::ReapFinishedThreads()
{
    PTZThread* ptz = nullptr;
    {
        Lock l(m_ptzListLock);
        for (auto it = m_ptzList.begin(); it != m_ptzList.end(); ++it) {
            if (it->worker->IsFinished()) {
                ptz = it->worker;
                m_ptzList.erase(it);
                break;
            }
        }
    }
    if (ptz) {
        // A device call that took this worker's handle before it was released ends first.
        { Lock io(m_ioLock); }
        ptz->ResultSignal().Detach(this);
        delete ptz;
    }
    AFMFThread* focus = nullptr;
    {
        Lock l(m_focusListLock);
        for (auto it = m_focusList.begin(); it != m_focusList.end(); ++it) {
            if (it->worker->IsFinished()) {
                focus = it->worker;
                m_focusList.erase(it);
                break;
            }
        }
    }
    if (focus) {
        focus->ResultSignal().Detach(this);
        delete focus;
    }
}

void IPTZManager::DeleteAllThreads()
{
    // Handlers go first, so no worker reports into a manager that is going away.
    std::list<PtzEntry> ptz;
    {
        Lock l(m_ptzListLock);
        ptz.swap(m_ptzList);
    }
    { Lock io(m_ioLock); }
    for (PtzEntry& e : ptz) {
        e.worker->ResultSignal().Detach(this);
        delete e.worker;
    }
    std::list<FocusEntry> focus;
    {
        Lock l(m_focusListLock);
        focus.swap(m_focusList);
    }
    for (FocusEntry& e : focus) {
        e.worker->ResultSignal().Detach(this);
        delete e.worker;
    }
    ThreadStop();
}

PTZThread* IPTZManager::FindPTZThread(const QString& key, int channelIndex)
{
    Lock l(m_ptzListLock);
    for (const PtzEntry& e : m_ptzList)
        if (e.key == key && e.channelIndex == channelIndex && e.binding == m_binding && !e.worker->IsFinished())
            return e.worker;
    return nullptr;
}

bool IPTZManager::OfCurrentBinding(PTZThread* worker)
{
    Lock l(m_ptzListLock);
    for (const PtzEntry& e : m_ptzList)
        if (e.worker == worker)
            return e.binding == m_binding;
    return false;
}

bool IPTZManager::OfCurrentBinding(AFMFThread* worker)
{
    Lock l(m_focusListLock);
    for (const FocusEntry& e : m_focusList)
        if (e.worker == worker)
            return e.binding == m_binding;
    return false;
}

void IPTZManager::AddPTZThread(const QString& key, int channelIndex, PTZThread* worker)
{
    if (!worker || FindPTZThread(key, channelIndex))
        return;
    Lock l(m_ptzListLock);
    m_ptzList.push_back({key, channelIndex, worker, m_binding});
}

AFMFThread* IPTZManager::FindAFMFThread(const QString& key, int channelIndex)
{
    if (key.isEmpty())
        return nullptr;
    Lock l(m_focusListLock);
    for (const FocusEntry& e : m_focusList)
        if (e.key == key && e.channelIndex == channelIndex && e.binding == m_binding && !e.worker->IsFinished())
            return e.worker;
    return nullptr;
}

void IPTZManager::AddAFMFThread(const QString& key, int channelIndex, AFMFThread* worker)
{
    if (!worker || FindAFMFThread(key, channelIndex))
        return;
    Lock l(m_focusListLock);
    m_focusList.push_back({key, channelIndex, worker, m_binding});
}

void IPTZManager::OpenChannel(const QString& key, IVMSDataCHN* channel)
{
    if (!channel)
        return;
    const int index = channel->GetChnIndex();
    if (!FindPTZThread(key, index)) {
        auto* worker = new PTZThread(channel);
        AddPTZThread(key, index, worker);
        worker->ResultSignal().Attach(this, &IPTZManager::OnPTZThreadDone);
        worker->ThreadStart();
    }
    if (!FindAFMFThread(key, index)) {
        auto* worker = new AFMFThread(channel, 0);
        AddAFMFThread(key, index, worker);
        worker->ResultSignal().Attach(this, &IPTZManager::OnAFMFThreadDone);
        worker->ThreadStart();
    }
}

int IPTZManager::OnPTZThreadDone(CKelObject* sender, unsigned code, void* value1, void*)
{
    auto* worker = static_cast<PTZThread*>(sender);
    std::shared_ptr<CKelPtzAdvCfg> record;
    bool installed = false;
    if (code == 0) {
        // The check and the install under the lock a release takes: a release either comes
        // first (the report is stale) or finds this worker installed and ends it.
        Lock current(m_currentPtzLock);
        if (OfCurrentBinding(worker) && m_panel->IsCurrentChannel(worker->GetChannel())) {
            record = worker->GetRecord();
            {
                Lock l(m_connLock);
                m_record = record;
                m_channel = worker->GetChannel();
                m_handle = worker->GetHandle();
            }
            if (m_currentPtz && m_currentPtz != worker)
                m_currentPtz->SetFinished();
            m_currentPtz = worker;
            installed = true;
        }
    }
    if (installed) {
        const int channelId = int(worker->GetChannel()->GetID());
        const int onvif = int(reinterpret_cast<intptr_t>(value1));
        PTZWidget* panel = m_panel;
        QMetaObject::invokeMethod(panel, [panel, channelId, onvif] {
            panel->EnsureChannelState(channelId);
            panel->SetCurrentChannelKey(channelId);
            panel->SetOnvifFlag(onvif);
        }, Qt::QueuedConnection);
        emit panel->OnSignal3DPTZSupport(worker->Has3D());
        emit panel->OnSignalWiperSupport(worker->HasWiper());
        panel->OnPTZReady(record, onvif);
        return 0;
    }
    // Failed or stale: only this worker's own connection goes (another may be installed by now).
    {
        Lock l(m_connLock);
        if (m_handle && m_handle == worker->GetHandle()) {
            m_record.reset();
            m_channel = nullptr;
            m_handle = nullptr;
        }
    }
    {
        Lock l(m_currentPtzLock);
        if (m_currentPtz == worker)
            m_currentPtz = nullptr;
    }
    worker->SetFinished();
    return 0;
}

int IPTZManager::OnAFMFThreadDone(CKelObject* sender, unsigned code, void* value1, void* value2)
{
    auto* worker = static_cast<AFMFThread*>(sender);
    const unsigned focus = unsigned(reinterpret_cast<uintptr_t>(value1)) & 0xFF;
    const unsigned mask = unsigned(reinterpret_cast<uintptr_t>(value2));
    if (code == 0) {
        Lock l(m_currentFocusLock);
        if (OfCurrentBinding(worker) && m_panel->IsCurrentChannel(worker->GetChannel())) {
            m_panel->SetFocusState(focus, mask, worker->GetChannel());
            emit m_panel->OnSignalAutoIris(worker->AutoIris());
            if (m_currentFocus && m_currentFocus != worker)
                m_currentFocus->SetFinished();
            m_currentFocus = worker;
            return 0;
        }
    }
    if (code == 0) {
        m_panel->SetFocusState(0, 0, nullptr);
        emit m_panel->OnSignalAutoIris(worker->AutoIris());
    } else if (code == 1) {
        m_panel->SetFocusState(0, 0, nullptr);
    }
    worker->SetFinished();
    return 0;
}

void IPTZManager::ReleaseConnection(bool clearPanel)
{
    PTZThread* current = nullptr;
    AFMFThread* focus = nullptr;
    {
        // A new binding: reports of workers started before it install nothing.
        Lock l(m_currentPtzLock);
        Lock f(m_currentFocusLock);
        ++m_binding;
        current = m_currentPtz;
        m_currentPtz = nullptr;
        focus = m_currentFocus;
        m_currentFocus = nullptr;
    }
    {
        Lock l(m_connLock);
        m_record.reset();
        m_channel = nullptr;
        m_handle = nullptr;
    }
    // The focus worker of the connection goes too: the next binding reads focus anew and a
    // focus change never writes another window's camera.
    if (focus)
        focus->SetFinished();
    if (current) {
        Lock l(m_ptzListLock);
        current->SetFinished();
    }
    if (clearPanel)
        m_panel->OnPTZReady(nullptr);
}

void IPTZManager::SetFocusMode(int value, IVMSDataCHN* channel)
{
    if (!channel)
        return;
    auto* worker = new AFMFThread(channel, 1);
    worker->SetFocusValue(value);
    worker->ResultSignal().Attach(this, &IPTZManager::OnAFMFThreadDone);
    {
        Lock l(m_focusListLock);
        m_focusList.push_back({QString(), channel->GetChnIndex(), worker, m_binding});
    }
    worker->ThreadStart();
}

bool IPTZManager::IsNewPTZ()
{
    Lock l(m_connLock);
    return m_record && m_record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
}

std::shared_ptr<CKelPtzAdvCfg> IPTZManager::ConnectionRecord()
{
    Lock l(m_connLock);
    return m_record;
}

bool IPTZManager::HasConnection()
{
    Lock l(m_connLock);
    return m_handle != nullptr;
}

bool IPTZManager::TakeConnection(std::shared_ptr<CKelPtzAdvCfg>* record, int* channelIndex, void** handle)
{
    Lock l(m_connLock);
    if (!m_record || !m_channel || !m_handle)
        return false;
    *record = m_record;
    *channelIndex = m_channel->GetChnIndex() - 1;
    *handle = m_handle;
    return true;
}

std::shared_ptr<CKelPtzAdvCfg> IPTZManager::ReadPresets()
{
    Lock io(m_ioLock);
    std::shared_ptr<CKelPtzAdvCfg> record;
    int channel = 0;
    void* handle = nullptr;
    if (!TakeConnection(&record, &channel, &handle))
        return nullptr;
    const bool isNew = record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    record->set_command(isNew ? PTZ_CMD_READ_PRESET_NEW : PTZ_CMD_READ_PRESET);
    record->set_channelIndex(channel);
    CKelPtzPresetPointCfg* part = record->get_preset_cfg();
    part->SetChannelID(channel);
    part->set_is_new_dev(isNew);
    if (KelDeviceIoControl(handle, KelIoCode::PtzPresetRead, nullptr, part, 5000) != 0)
        return nullptr;
    record->set_command(PTZ_CMD_READ_PRESET_2);
    KelDeviceIoControl(handle, KelIoCode::PtzConfig, nullptr, record.get(), m_ioTimeoutMs);
    return record;
}

std::shared_ptr<CKelPtzAdvCfg> IPTZManager::ReadTours()
{
    Lock io(m_ioLock);
    std::shared_ptr<CKelPtzAdvCfg> record;
    int channel = 0;
    void* handle = nullptr;
    if (!TakeConnection(&record, &channel, &handle))
        return nullptr;
    const bool isNew = record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    record->set_command(isNew ? PTZ_CMD_READ_TOUR_NEW : PTZ_CMD_READ_TOUR);
    record->set_channelIndex(channel);
    if (KelDeviceIoControl(handle, KelIoCode::PtzConfig, nullptr, record.get(), m_ioTimeoutMs) != 0)
        return nullptr;
    return record;
}

bool IPTZManager::WriteConfig(int oldCommand, int newCommand, int code, CKelPtzAdvCfg* write)
{
    Lock io(m_ioLock);
    std::shared_ptr<CKelPtzAdvCfg> record;
    int channel = 0;
    void* handle = nullptr;
    if (!write || !TakeConnection(&record, &channel, &handle))
        return false;
    const bool isNew = record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    write->set_command(isNew ? newCommand : oldCommand);
    write->set_channelIndex(channel);
    return KelDeviceIoControl(handle, code, nullptr, write, m_ioTimeoutMs) == 0;
}

bool IPTZManager::PresetWrite(int oldCommand, int newCommand, int code, CKelPtzAdvCfg* write)
{
    Q_UNUSED(oldCommand)
    Lock io(m_ioLock);
    std::shared_ptr<CKelPtzAdvCfg> record;
    int channel = 0;
    void* handle = nullptr;
    if (!write || !TakeConnection(&record, &channel, &handle))
        return false;
    const bool isNew = record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    CKelPtzPresetPointCfg* part = write->get_preset_cfg();
    part->SetChannelID(channel);
    part->set_is_new_dev(isNew && newCommand != 0);
    return KelDeviceIoControl(handle, code, nullptr, part, 5000) == 0;
}

bool IPTZManager::SetPreset(CKelPtzAdvCfg* record)
{
    return PresetWrite(PTZ_CMD_SET_PRESET, PTZ_CMD_SET_PRESET_NEW, KelIoCode::PtzSetPreset, record);
}

bool IPTZManager::DeletePreset(CKelPtzAdvCfg* record)
{
    return PresetWrite(PTZ_CMD_DELETE_PRESET, PTZ_CMD_DELETE_PRESET_NEW, KelIoCode::PtzDeletePreset, record);
}

bool IPTZManager::SaveTour(CKelPtzAdvCfg* record)
{
    return WriteConfig(PTZ_CMD_SAVE_TOUR, PTZ_CMD_SAVE_TOUR_NEW, KelIoCode::PtzTourWrite, record);
}

bool IPTZManager::DeleteTourPoint(CKelPtzAdvCfg* record)
{
    return WriteConfig(PTZ_CMD_DELETE_TOUR_POINT, PTZ_CMD_DELETE_TOUR_POINT_NEW, KelIoCode::PtzTourWrite, record);
}

bool IPTZManager::DeleteTour(CKelPtzAdvCfg* record)
{
    return WriteConfig(PTZ_CMD_DELETE_TOUR, PTZ_CMD_DELETE_TOUR_NEW, KelIoCode::PtzTourWrite, record);
}

bool IPTZManager::SendPTZCommand(unsigned command, int p1, int p2, int p3, bool stop, const char*, void* player,
                                 bool transparent)
{
    if (transparent) {
        uint32_t words[2] = {stop ? 4u : command, 0u};
        unsigned char bytes[8];
        std::memcpy(bytes, words, sizeof bytes);
        return KelPlayerTransparent(static_cast<KEL_PLAYER>(player), 0, bytes, 8, 0, 0) == 0;
    }
    Lock io(m_ioLock);
    int channel = 0;
    void* handle = nullptr;
    {
        Lock l(m_connLock);
        if (!m_channel || !m_handle)
            return false;
        channel = m_channel->GetChnIndex() - 1;
        handle = m_handle;
    }
    return KelDevicePTZControl(handle, int(command), channel, p1, p2, p3, stop) == 0;
}

int IPTZManager::WorkerCount()
{
    int n = 0;
    {
        Lock l(m_ptzListLock);
        n += int(m_ptzList.size());
    }
    Lock l(m_focusListLock);
    return n + int(m_focusList.size());
}
