/*
 * Turns one search request into workers, starts them and routes what they find. The kind and
 * subtype must be set before CreateWorkers, which picks the worker layout from them, and Start
 * then picks the search from the same fields. Each worker's end returns through search_end,
 * searchEvent_end or searchSmart_end, and TakeEnd decides whether it still counts. Files go to the
 * manager of the matching slot's window, events to the event search manager, and the smart hit map
 * stays here. The shared counters m_ended and m_failed tell when the last worker is done, while
 * m_serial separates the current search from one that was reset.
 */
#include "RecordSearchManager.h"

#include "SearchManager.h"
#include "SearchObject.h"

#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>

#include <QTime>

namespace {

// Null when there is no application instance, so callers test the handle before passing it to the
// client library.
DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

KelRefPtr<IVMSDataDEV> Device(unsigned id)
{
    DORN_HANDLE h = ServerHandle();
    auto obj = KelRefPtr<IVMSData>::Adopt(h ? DornGetVMSObject(h, VMSType::Device, id) : nullptr);
    // The cast yields null for an object that is not a device. The result takes its own reference
    // because obj gives up its own on return.
    return KelRefPtr<IVMSDataDEV>::Retain(dynamic_cast<IVMSDataDEV*>(obj.Get()));
}

// The channel's unique id cut to the 19 characters the searches compare.
QByteArray ShortCuid(const IVMSDataDEV* dev, int channel)
{
    // A null device gives an empty id, which processFiles treats as matching no file.
    return dev ? dev->GetCUID(channel).toUtf8().left(19) : QByteArray();
}

void FillFields(const CKelTime& t, uint32_t out[8])
{
    // Elements 3 and 7 stay zero and the time starts at element 4: 07:08:09 puts 7, 8 and 9 in
    // elements 4 to 6.
    const uint32_t v[8] = {uint32_t(t.GetYear()), uint32_t(t.GetMonth()), uint32_t(t.GetDay()), 0,
                           uint32_t(t.GetHour()), uint32_t(t.GetMinute()), uint32_t(t.GetSecond()), 0};
    std::copy(v, v + 8, out);
}

} // namespace

void BuildChannelMasks(const std::vector<int>& channels, uint64_t words[4])
{
    // Callers may pass an uninitialised array, as RunSearch does, and the loop below only ORs bits
    // in.
    for (int i = 0; i < 4; ++i)
        words[i] = 0;
    // Channel 64 sets bit 63 of word 0, channel 65 bit 0 of word 1. The range test keeps 257 from
    // writing past the four words and 0 from shifting by a negative amount. The one must be 64
    // bits wide for shifts above 31, and a repeated channel changes nothing.
    for (int c : channels)
        if (c >= 1 && c <= 256)
            words[(c - 1) / 64] |= uint64_t(1) << ((c - 1) % 64);
}

RecordSearchManager::RecordSearchManager(SearchManager* owner, int window, int windowCount)
    : m_owner(owner), m_window(window), m_windowCount(windowCount)
{
}

RecordSearchManager::~RecordSearchManager()
{
    // Joins the workers and drops the channel references. The region is freed separately because
    // Reset leaves it alone for a coming smart search.
    Reset();
    delete[] m_smartRegion;
}

void RecordSearchManager::SetTimes(const CKelTime* start, const CKelTime* end)
{
    // Both times change or neither does, so a missing end cannot leave a new start paired with an
    // old end.
    if (!start || !end)
        return;
    m_start = *start;
    m_end = *end;
}

void RecordSearchManager::SetSmartRegion(unsigned char* region)
{
    // Passing the pointer already held must not free it. Passing null frees the current region,
    // which StartSmartSearch uses when it gives up.
    if (region != m_smartRegion)
        delete[] m_smartRegion;
    m_smartRegion = region;
}

void RecordSearchManager::Reset()
{
    if (m_events) {
        // The list owns its items, so pointers obtained through GetEventResults are dead after
        // this. The list object itself is kept for the next search.
        qDeleteAll(*m_events);
        m_events->clear();
    }
    // Once handed over the list belongs to the display manager.
    m_files = nullptr;
    // Pairs with the AddRef made for each entry in CreateWorkers.
    for (IVMSData* c : m_channels)
        c->Release();
    m_channels.clear();
    // A running worker's destructor stops and joins its thread.
    for (auto& w : m_workers)
        delete w.second;
    m_workers.clear();
    m_ended = 0;
    m_failed = 0;
    m_hitMap.reset();
    // The stream falls back to 1 here, so SetStream has to be called after Reset, not before it.
    // Type, subtype, times and event mask survive.
    m_stream = 1;
    m_searching = false;
    // An end already queued by a deleted worker still carries the old number, and TakeEnd drops
    // it. Start does not advance the number, it only hands it to the workers.
    ++m_serial;
}

// Adds to the workers and channels already held, so Reset comes first for a new set. A mode other
// than 0 or 1 can leave no workers and still return 0, and Start then returns -1.
int RecordSearchManager::CreateWorkers(IVMSList* channels, int mode, const QList<int>& eventTypes)
{
    m_mode = mode;
    const int base = m_window;
    const int count = channels ? channels->GetCount() : 0;
    // Any one of these conditions forces one worker per device, whatever mode was passed, and
    // m_mode is corrected so that the later matching of results follows the same layout.
    if (SearchManager::PublishedSearchKind() == 2 || mode == 1 || m_subtype == 1 || m_subtype == 2) {
        m_mode = 1;
        for (int i = 0; i < count; ++i) {
            auto* item = dynamic_cast<IVMSDataGRPItem*>(channels->GetDataByIndex(i));
            if (!item)
                continue;
            // The manager keeps the item beyond the caller's list, so it holds a reference until
            // Reset.
            item->AddRef();
            m_channels.push_back(item);
            // The index operator inserts null for a new device, which the test below fills.
            // Channels on devices 5, 5 and 7 give two workers, the first with two slots.
            SearchObject*& w = m_workers[item->GetDevId()];
            if (!w) {
                w = new SearchObject(item->GetDevId(), 1);
                w->SetEventTypes(eventTypes);
            }
            // Type 1 reports to window 0. Otherwise the window follows the list position: with a
            // base of 2, the item at index 1 gets window 3. Skipped items still use up a position,
            // so later channels keep their windows.
            w->AddChannel(new ChannelSlot(m_type == 1 ? 0 : base + i, item));
        }
        return 0;
    }
    if (mode == 0) {
        auto servers = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DORN_HANDLE h = ServerHandle();
        if (h)
            DornQueryDataByObj(h, VMSType::Device, servers.Get(), VMSType::Device, VMSQueryKey{IVMSDataDEV::RecordServer, false});
        // Also reached without a server handle, since the query is then skipped. No channel has
        // been referenced yet, so nothing needs undoing.
        if (servers->GetCount() == 0)
            return -1;
        for (int s = 0; s < servers->GetCount(); ++s) {
            IVMSData* server = servers->GetDataByIndex(s);
            // A server listed twice, or one that already has a worker, is skipped; replacing the
            // map entry would leak the earlier worker.
            if (!server || m_workers.count(server->GetID()))
                continue;
            auto* w = new SearchObject(server->GetID(), 0);
            w->SetEventTypes(eventTypes);
            // Every server gets a slot for every channel, so any one of these workers can later
            // report for all the windows.
            for (int i = 0; i < count; ++i)
                if (auto* item = dynamic_cast<IVMSDataGRPItem*>(channels->GetDataByIndex(i)))
                    w->AddChannel(new ChannelSlot(base + i, item));
            m_workers[server->GetID()] = w;
        }
        // Done once, outside the server loop, so each channel is held and released once however
        // many servers there are.
        for (int i = 0; i < count; ++i)
            if (IVMSData* item = channels->GetDataByIndex(i)) {
                item->AddRef();
                m_channels.push_back(item);
            }
    }
    return 0;
}

int RecordSearchManager::Start()
{
    if (m_searching)
        return -1;
    m_searching = true;
    emit signalSearchStart();
    m_ended = 0;
    m_failed = 0;
    // Stays -1 when no branch below fits the type, so every worker then counts as not started.
    int rc = -1;
    int failed = 0;
    QList<QPair<SearchObject*, int>> notStarted;
    for (auto& entry : m_workers) {
        SearchObject* w = entry.second;
        // Must precede the start, because an end without the current serial is ignored.
        w->SetSerial(m_serial);
        if (m_type == 1 && m_subtype == 1)
            rc = StartEventSearch(w);
        else if ((m_type == 1 && m_subtype == 0) || m_type == 0 || (m_type == 2 && m_subtype == 0))
            rc = StartFileSearch(w);
        else if (m_type == 2)
            rc = StartSmartSearch(w);
        else if (m_type == 3)
            rc = StartPictureSearch(w);
        if (rc != 0) {
            ++failed;
            notStarted.append({w, rc});
        }
    }
    // With no workers this is 0 == 0, so an empty search also fails here. The flag is cleared so
    // that Start can be called again, though signalSearchStart has already gone out.
    if (failed == int(m_workers.size())) {
        m_searching = false;
        return -1;
    }
    // A worker that did not start ends at once with its failure, so the search still completes
    // (queued, after Start returned, as a worker's end would come).
    for (const auto& n : notStarted) {
        SearchObject* w = n.first;
        // The slot is looked up by name at run time, so renaming one of these slots or changing
        // its parameters still compiles but breaks this call. The choice mirrors the branches
        // above.
        const char* slot = m_type == 1 && m_subtype == 1 ? "searchEvent_end" : m_type == 2 && m_subtype != 0 ? "searchSmart_end" : "search_end";
        QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection, Q_ARG(int, n.second), Q_ARG(uint, w->GetDeviceId()),
                                  Q_ARG(int, w->GetType()), Q_ARG(int, w->GetSubtype()), Q_ARG(uint, m_serial));
    }
    return rc;
}

int RecordSearchManager::StartFileSearch(SearchObject* w)
{
    IKelFSSearchParam param(1);
    param.SetTimeS(m_start);
    param.SetTimeE(m_end);
    std::vector<int> channels;
    DORN_HANDLE h = ServerHandle();
    for (ChannelSlot* s : w->GetChannels()) {
        IVMSDataGRPItem* item = s->GetItem();
        if (!item)
            continue;
        if (m_mode == 1) {
            channels.push_back(item->GetChnIndex());
        } else if (m_mode == 0 && h) {
            // Channel indexes repeat between devices, so a recording server also gets each
            // channel's id; processFiles compares the same 19 characters. A channel whose device
            // cannot be found is left out.
            KelRefPtr<IVMSDataDEV> dev = Device(item->GetDevId());
            if (!dev)
                continue;
            channels.push_back(item->GetChnIndex());
            param.AddCUID(ShortCuid(dev.Get(), item->GetChnIndex()).constData());
        }
    }
    w->SetSubStreamFirst(m_subStreamFirst);
    return RunSearch(w, param, channels);
}

// Differs from the file search only in its parameters and shares RunSearch, so its end also
// arrives in search_end.
int RecordSearchManager::StartPictureSearch(SearchObject* w)
{
    IKelFSSearchParam param(2);
    param.SetMediaType(2);
    param.SetTimeS(m_start);
    param.SetTimeE(m_end);
    std::vector<int> channels;
    for (ChannelSlot* s : w->GetChannels())
        if (s->GetItem())
            channels.push_back(s->GetItem()->GetChnIndex());
    return RunSearch(w, param, channels);
}

int RecordSearchManager::RunSearch(SearchObject* w, IKelFSSearchParam& param, const std::vector<int>& channels)
{
    uint64_t words[4];
    BuildChannelMasks(channels, words);
    // Streams count from 1 here and from 0 in the parameters. The four words cover channels 1 to
    // 64, 65 to 128, 129 to 192 and 193 to 256.
    param.SetChannelMask(m_stream - 1, words[0]);
    param.SetChannelMaskEx128(m_stream - 1, words[1]);
    param.SetChannelMaskEx192(m_stream - 1, words[2]);
    param.SetChannelMaskEx256(m_stream - 1, words[3]);
    param.SetStreamType(m_stream - 1);
    param.SetRecordType(0xFFFF);
    // A worker may be started again without a Reset. A second connection would deliver its end
    // twice and push m_ended too high.
    connect(w, &SearchObject::searchEnd_signal, this, &RecordSearchManager::search_end, Qt::UniqueConnection);
    // Stamped before the start, since TakeEnd compares the type and subtype of an end with the
    // manager's.
    w->SetMode(m_mode);
    w->SetType(m_type);
    w->SetSubtype(m_subtype);
    if (m_local == 0)
        return w->StartSearch(&param);
    if (m_local == 1)
        return w->StartLocalSearch(&param);
    return -1;
}

int RecordSearchManager::StartEventSearch(SearchObject* w)
{
    KelRefPtr<IVMSDataDEV> dev = Device(w->GetDeviceId());
    if (!dev || m_mode != 1)
        return -1;
    const int count = dev->GetChanNumber();
    // Holds only the searched channels, one bit each: channel 3 gives 0x4. One word has no room
    // for channels above 64.
    uint64_t source = 0;
    for (ChannelSlot* s : w->GetChannels())
        if (s->GetItem() && s->GetItem()->GetChnIndex() >= 1 && s->GetItem()->GetChnIndex() <= 64)
            source |= uint64_t(1) << (s->GetItem()->GetChnIndex() - 1);
    // Covers all the device's channels: a count of 4 gives 0xF. Shifting a 64-bit value by 64 is
    // undefined, so 64 and above are handled apart.
    const uint64_t all = count >= 64 ? ~uint64_t(0) : count <= 0 ? 0 : (uint64_t(1) << count) - 1;
    IFSSearchEvtParam param(6);
    param.SetTimeS(m_start);
    param.SetTimeE(m_end);
    // A local copy, because the replacement below depends on the device and must not carry over to
    // the next worker.
    uint32_t mask = m_eventMask;
    const bool smartEvents = dev->IsSupport(30);
    // Without support 30, a type 0 device asked for mask 128 gets 0x400000 instead, while a smart
    // event search tells the user and fails with -10.
    if ((dev->GetType() == 0 && mask == 128) || m_smartEvent) {
        if (!smartEvents && dev->GetType() == 0 && mask == 128)
            mask = 0x400000;
        if (!smartEvents && m_smartEvent) {
            INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), tr("K6865_DeviceNoSupportFunction"), 1, QStringLiteral("#"));
            return -10;
        }
    }
    param.SetEventMask(mask);
    param.SetChannelMask(all);
    param.SetSourceMask(m_stream - 1, source);
    connect(w, &SearchObject::searchEnd_signal, this, &RecordSearchManager::searchEvent_end, Qt::UniqueConnection);
    w->SetMode(m_mode);
    w->SetType(m_type);
    w->SetSubtype(m_subtype);
    return w->StartEventSearch(&param);
}

int RecordSearchManager::StartSmartSearch(SearchObject* w)
{
    KelRefPtr<IVMSDataDEV> dev = Device(w->GetDeviceId());
    if (!dev) {
        // No worker will take the region now, so it is freed here.
        SetSmartRegion(nullptr);
        return -1;
    }
    SmartSearchRecord record;
    record.type = uint32_t(m_smartType);
    FillFields(m_start, record.start);
    FillFields(m_end, record.end);
    record.region = m_smartRegion;
    // The worker owns the region from here, and clearing the member keeps the destructor and
    // SetSmartRegion from freeing it again. SetSmartRegion must therefore be called before each
    // smart search.
    m_smartRegion = nullptr;
    connect(w, &SearchObject::searchEnd_signal, this, &RecordSearchManager::searchSmart_end, Qt::UniqueConnection);
    w->SetMode(m_mode);
    w->SetType(m_type);
    w->SetSubtype(m_subtype);
    return w->StartSmartSearch(&record);
}

SearchObject* RecordSearchManager::TakeEnd(uint devID, int type, int subtype, uint serial)
{
    // An end of a search that was reset since (its worker deleted) is not counted.
    if (serial != m_serial)
        return nullptr;
    auto it = m_workers.find(devID);
    if (it == m_workers.end())
        return nullptr;
    // Counted before the kind is compared: the worker has ended even if the manager's type was
    // changed meanwhile and its result is dropped.
    ++m_ended;
    if (type != m_type || subtype != m_subtype)
        return nullptr;
    return it->second;
}

void RecordSearchManager::EmitWorkerEnds(SearchObject* w, int code)
{
    // One signal per slot, so a device showing in three windows ends all three. The flag drops
    // only afterwards, so a directly connected receiver still sees IsSearching as true.
    for (ChannelSlot* s : w->GetChannels()) {
        qCDebug(lcDornPlayback) << "RecordSearchManager::search_end" << "end file search" << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        emit signalSearchEnd(code, m_type, m_subtype, s->GetWindow());
    }
    m_searching = false;
}

void RecordSearchManager::search_end(int nResult, uint devID, int type, int subtype, uint serial)
{
    // Held while the end signals go out. Being recursive, it lets a directly connected receiver
    // re-enter one of these slots on the same thread without deadlock.
    std::lock_guard<std::recursive_mutex> l(m_lock);
    SearchObject* w = TakeEnd(devID, type, subtype, serial);
    if (!w)
        return;
    if (nResult >= 0) {
        processFiles(w);
        return;
    }
    ++m_failed;
    const int workers = int(m_workers.size());
    // Per device, a failure is reported at once for that worker's windows. Across recording
    // servers only the last end reports, with 0 if any server succeeded: of three servers, two
    // failures still give 0.
    if (m_mode == 1 || m_ended >= workers) {
        const int code = m_mode == 0 && m_failed < workers ? 0 : nResult;
        EmitWorkerEnds(w, code);
    }
}

void RecordSearchManager::processFiles(SearchObject* w)
{
    CKelFileDescList* files = w->GetFileList();
    // Looked up once per slot, in slot order, so the file loop does not fetch a device for each
    // file.
    std::vector<QByteArray> slotCuids;
    if (m_mode == 0)
        for (ChannelSlot* s : w->GetChannels()) {
            KelRefPtr<IVMSDataDEV> dev = s->GetItem() ? Device(s->GetItem()->GetDevId()) : KelRefPtr<IVMSDataDEV>();
            slotCuids.push_back(dev ? ShortCuid(dev.Get(), s->GetItem()->GetChnIndex()) : QByteArray());
        }
    for (int f = 0; f < files->GetCount(); ++f) {
        const CKelFileDesc* file = files->GetAt(f);
        const auto& workerSlots = w->GetChannels();
        for (size_t i = 0; i < workerSlots.size(); ++i) {
            ChannelSlot* s = workerSlots[i];
            if (!s->GetItem())
                continue;
            // The file's channel number counts from 0 and the item's from 1, so file channel 3
            // belongs to index 4. An empty id never matches, or two unknown ids would look equal.
            const bool match = m_mode == 1 ? s->GetItem()->GetChnIndex() == file->GetChannelNum() + 1
                                           : !slotCuids[i].isEmpty() && slotCuids[i] == file->GetCUID().ToByteArray().left(19);
            if (!match)
                continue;
            // Each window's manager collects its own files, even though a single worker may have
            // found them for several windows.
            RecordSearchManager* target = m_owner ? m_owner->GetRecordSearchManager(s->GetWindow()) : this;
            if (!target)
                break;
            if (!target->GetFileList())
                target->SetFileList(new CKelFileDescList(true));
            auto* copy = new CKelFileDesc(*file);
            copy->SetServerId(int(w->GetDeviceId()));
            // A copy the list does not accept still belongs to this code and must be deleted.
            if (!target->GetFileList()->Add(copy))
                delete copy;
            // The first matching slot takes the file, so it is not added twice.
            break;
        }
    }
    files->RemoveAll();
    // Other servers may still add files for the same windows, so the end waits for the last one.
    if (m_mode == 0 && m_ended < int(m_workers.size()))
        return;
    EmitWorkerEnds(w, 0);
}

void RecordSearchManager::searchEvent_end(int nResult, uint devID, int type, int subtype, uint serial)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    SearchObject* w = TakeEnd(devID, type, subtype, serial);
    if (!w)
        return;
    if (nResult < 0)
        ++m_failed;
    else
        processEvents(w);
    const int workers = int(m_workers.size());
    int code = nResult;
    // Waits for all workers unless every one failed. With two workers, one failing and one
    // succeeding, a single end with code 0 goes to window 0 after the second.
    if (m_failed < workers) {
        if (m_ended < workers)
            return;
        code = 0;
    }
    emit signalSearchEnd(code, m_type, m_subtype, 0);
    m_searching = false;
}

void RecordSearchManager::processEvents(SearchObject* w)
{
    IKelEventList* events = w->GetEventList();
    if (events->GetCount() == 0)
        return;
    // Results gather in one shared manager, whose list is created with the first events found, so
    // GetEventResults can be null after a search without hits.
    RecordSearchManager* target = m_owner ? m_owner->GetEventSearchManager() : this;
    if (!target->m_events)
        target->m_events.reset(new QList<EventSearchItem*>);
    for (ChannelSlot* s : w->GetChannels()) {
        IVMSDataGRPItem* item = s->GetItem();
        if (!item)
            continue;
        for (int i = 0; i < events->GetCount(); ++i) {
            const tag_KelEVT* e = events->GetAt(i);
            // Byte 6 names the event's channel; the devices leave byte 7 (sub stream) zero.
            const int channel = e->mainChannel;
            if (item->GetChnIndex() == channel + 1)
                target->m_events->append(new EventSearchItem(item->GetGroupId(), item->GetID(), e, item->GetName()));
        }
    }
    events->RemoveAll();
}

void RecordSearchManager::searchSmart_end(int nResult, uint devID, int type, int subtype, uint serial)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    SearchObject* w = TakeEnd(devID, type, subtype, serial);
    if (!w)
        return;
    if (nResult < 0) {
        ++m_failed;
    } else if (const unsigned char* map = w->GetSmartHitMap()) {
        if (!m_hitMap)
            m_hitMap.reset(new unsigned char[SearchObject::HitMapSize]);
        // The map is copied whole and not merged, so with several workers the last successful one
        // to end decides the content.
        std::copy(map, map + SearchObject::HitMapSize, m_hitMap.get());
    }
    const int workers = int(m_workers.size());
    int code = nResult;
    if (m_failed < workers) {
        if (m_ended < workers)
            return;
        code = 0;
    }
    emit signalSearchEnd(code, m_type, m_subtype, 0);
    m_searching = false;
}

IVMSDataGRPItem* RecordSearchManager::GetFirstChannel() const
{
    // Null when there are no channels, and also when the first entry is not a group item.
    return m_channels.empty() ? nullptr : dynamic_cast<IVMSDataGRPItem*>(m_channels.front());
}

// Searches by item id, not channel index. The pointer carries no extra reference and is good only
// until Reset.
IVMSDataGRPItem* RecordSearchManager::FindChannel(int itemId) const
{
    for (IVMSData* c : m_channels)
        if (int(c->GetID()) == itemId)
            return dynamic_cast<IVMSDataGRPItem*>(c);
    return nullptr;
}

SearchObject* RecordSearchManager::FindSearchObject(int itemId) const
{
    if (m_mode == 1) {
        IVMSDataGRPItem* item = FindChannel(itemId);
        if (!item)
            return nullptr;
        auto it = m_workers.find(item->GetDevId());
        return it == m_workers.end() ? nullptr : it->second;
    }
    // Any server's worker has slots for all the channels, so the one with the lowest server id is
    // returned and itemId is not checked.
    if (m_mode == 0)
        return m_workers.empty() ? nullptr : m_workers.begin()->second;
    return nullptr;
}
