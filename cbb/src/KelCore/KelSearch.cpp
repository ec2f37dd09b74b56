// Record, day and event searches over the device protocol. The descriptors and parameters come
// from KelFSBase.
#include <KelCore/KelSearch.h>

#include <KelBase/CKelUrl.h>
#include <KelCore/VeskProtocol.h>
#include <KelFSBase/KelFSBase.h>

#include <QDateTime>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int BadParameter = -9;
constexpr int NotFound = -3;

// The state behind a KEL_MEDIASEARCH handle. It works in one of two modes: with recorded set, the
// results are already complete and dev stays null; otherwise dev is open and the pages are fetched
// on demand.
struct SearchState
{
    KEL_DEVICE dev = nullptr;
    std::vector<int> channels; // 0-based
    qint64 start = 0, end = 0;
    int types = KelRecordType::All, stream = 0, mediaType = 1;
    // With page, names the next page to fetch, not the one being handed out; files fetched but not
    // yet delivered wait in pending.
    size_t channel = 0; // cursor of KelMediaSearchNext
    int page = 0;
    QList<KelDeviceRecordFile> pending;
    // A search answered by a recording service: its descriptors, handed out page by page.
    std::unique_ptr<CKelFileDescList> recorded;
    int recordedNext = 0;
    // Runs for recorded searches and failed creations too, so KelDeviceClose has to accept a null
    // device.
    ~SearchState() { KelDeviceClose(dev); }
};

// The function and its context change together under the lock, so a reader never gets one from an
// old registration and the other from a new one.
struct RecorderSearch
{
    std::mutex lock;
    KelRecorderSearchFn fn = nullptr;
    void* context = nullptr;
};

RecorderSearch& TheRecorderSearch()
{
    // Never destroyed: registrations may come from static initialisers of other libraries.
    static RecorderSearch* r = new RecorderSearch;
    return *r;
}

// The registered recording-service search, when this search is one for it.
KelRecorderSearchFn RecorderSearchFor(const char* url, const IKelFSSearchParam* param, void** context)
{
    RecorderSearch& r = TheRecorderSearch();
    std::lock_guard<std::mutex> l(r.lock);
    const bool recorder = (url && std::strncmp(url, "kelfs://", 8) == 0) || (param && !param->GetCUIDs().empty());
    *context = r.context;
    return recorder ? r.fn : nullptr;
}

// Opens the device of a "vesk://" address with the key, or with the address's account.
int OpenFor(const char* url, const char* key1, const char* key2, KEL_DEVICE* dev)
{
    *dev = nullptr;
    const CKelUrl u(url ? url : "");
    if (!u.IsValid() || u.GetProtocol().ToQString() != QLatin1String("vesk") || !u.HasPort())
        return BadParameter;
    // A given key replaces the account of the address entirely. key1 is then the user, and the
    // password is key2 or, when key2 is null or empty, key1 again.
    const bool key = key1 && *key1;
    const QByteArray user = key ? QByteArray(key1) : u.GetUser().ToByteArray();
    const QByteArray password = key ? QByteArray(key2 && *key2 ? key2 : key1) : u.GetPassword().ToByteArray();
    // The data model's masked password is no password: trying it would only count toward a lock.
    if (password == "*****")
        return BadParameter;
    return KelDeviceOpen(dev, &u, user.constData(), password.constData());
}

int Fill(SearchState* s, IKelFSSearchParam* param)
{
    // The four 64-bit words cover channels 0 to 255 in ascending order; bit 2 of word 1 is channel
    // 1 * 64 + 2 = 66.
    for (int word = 0; word < 4; ++word) {
        const uint64_t mask = param->GetChannelMask(word);
        for (int bit = 0; bit < 64; ++bit) {
            if (mask & (uint64_t(1) << bit))
                s->channels.push_back(word * 64 + bit);
        }
    }
    s->start = param->GetTimeS().GetTime();
    s->end = param->GetTimeE().GetTime();
    // A record type of 0 means no restriction and becomes All. For the stream, any value but 1
    // becomes 0.
    s->types = param->GetRecordType() ? param->GetRecordType() : KelRecordType::All;
    s->stream = param->GetStreamType() == 1 ? 1 : 0;
    s->mediaType = param->GetMediaType();
    // At least one channel is guaranteed from here on; KelMediaSearchAVDays takes the first
    // without checking.
    if (s->channels.empty() || s->end <= s->start)
        return BadParameter;
    return 0;
}

CKelFileDesc* Descriptor(const KelDeviceRecordFile& f)
{
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(f.url.toUtf8().constData()));
    // The device names its files in their addresses; the name is what the lists show.
    const int at = f.url.lastIndexOf(QLatin1String("filename="));
    // The name starts after the 9 characters of "filename=" and ends at the next ampersand:
    // "filename=a.mp4&x=1" gives "a.mp4". An address without that field leaves the name unset.
    if (at >= 0)
        d->SetFileName(CKelString(f.url.mid(at + 9).section(QLatin1Char('&'), 0, 0).toUtf8().constData()));
    CKelTime s, e;
    // The device counts in seconds, SetTimeMS in milliseconds.
    s.SetTimeMS(f.start * 1000);
    e.SetTimeMS(f.end * 1000);
    d->SetTimeS(s);
    d->SetTimeE(e);
    d->SetChannelNum(f.channel);
    d->SetLength(uint64_t(qMax<qint64>(0, f.size)));
    d->SetRecordType(KelRecordFileTypeOf(f.type));
    d->SetLocked(f.locked);
    d->SetKind(2);
    d->SetVideoCodec(1);
    return d;
}

// The next page of the search: up to max files, over the channels in turn.
int NextPage(SearchState* s, int max, QList<KelDeviceRecordFile>* out)
{
    if (s->mediaType != 1 && s->mediaType != 2)
        return NotFound;
    // Both device searches have the same signature, so one paging loop serves pictures (media type
    // 2) and records (1).
    const auto search = s->mediaType == 2 ? &KelDeviceSearchPictures : &KelDeviceSearchRecords;
    while (out->size() < max) {
        // Refills only once the previous page is used up. A page larger than max is thus spread
        // over several calls, and a small one is topped up from the next page or channel.
        if (s->pending.isEmpty()) {
            if (s->channel >= s->channels.size())
                break;
            bool more = false;
            const int rc = search(s->dev, s->channels[s->channel], s->start, s->end, s->types, s->stream,
                                                  s->page, Vesk::MaxPage, &s->pending, &more);
            // These two codes do not end the whole search: unless more was set, the cursor moves
            // on to the next channel. Any other failure returns before the cursor moves, so a
            // further call asks for the same page again.
            if (rc != 0 && rc != KelDeviceError::NotFound && rc != KelDeviceError::BadArgument)
                return rc;
            if (more) {
                ++s->page;
            } else {
                ++s->channel;
                s->page = 0;
            }
            continue;
        }
        out->append(s->pending.takeFirst());
    }
    return out->isEmpty() ? NotFound : 0;
}

} // namespace

int KelMediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, int, const char* key1, const char* key2)
{
    KEL_MEDIASEARCH s = nullptr;
    if (!out)
        return BadParameter;
    int rc = KelMediaSearchCreate(&s, url, param, key1, key2);
    if (rc != 0)
        return rc;
    bool found = false;
    // Next returns 0 as long as it delivers files, and NotFound once the search is exhausted. That
    // final NotFound is the normal end, reported as such only if no page came before it; other
    // codes are passed on, with the files found so far left in out.
    while ((rc = KelMediaSearchNext(s, out, Vesk::MaxPage)) == 0)
        found = true;
    KelMediaSearchDelete(s);
    return rc == NotFound ? (found ? 0 : NotFound) : rc;
}

int KelMediaSearchCreate(KEL_MEDIASEARCH* search, const char* url, IKelFSSearchParam* param, const char* key1, const char* key2)
{
    if (!search)
        return BadParameter;
    *search = nullptr;
    if (!param)
        return BadParameter;
    // Held by a unique_ptr until the very end, so each early return frees the state and closes the
    // device, and the caller's handle stays null.
    auto s = std::make_unique<SearchState>();
    // A recorder disk of this computer, named by its folder.
    if (url && !std::strstr(url, "://") && KelIsDiskFolder(url)) {
        s->recorded.reset(new CKelFileDescList(true));
        const int rc = KelDiskFolderSearch(url, param, s->recorded.get());
        // Finding nothing still creates a search; its list is empty and the first
        // KelMediaSearchNext reports NotFound.
        if (rc != 0 && rc != NotFound)
            return rc;
        *search = s.release();
        return 0;
    }
    void* context = nullptr;
    // The function was copied out under the registration lock but runs here without it, so a long
    // search does not hold up KelCoreSetRecorderSearch.
    if (KelRecorderSearchFn fn = RecorderSearchFor(url, param, &context)) {
        s->recorded.reset(new CKelFileDescList(true));
        const int rc = fn(context, url, param, s->recorded.get(), key1, key2);
        if (rc != 0 && rc != NotFound)
            return rc;
        *search = s.release();
        return 0;
    }
    int rc = Fill(s.get(), param);
    // The parameters are checked before the device is opened, so a bad range or an empty channel
    // mask costs no connection.
    if (rc == 0)
        rc = OpenFor(url, key1, key2, &s->dev);
    if (rc != 0)
        return rc;
    *search = s.release();
    return 0;
}

int KelMediaSearchNext(KEL_MEDIASEARCH search, CKelFileDescList* out, int max)
{
    auto* s = static_cast<SearchState*>(search);
    if (!s || !out || max < 1 || max > Vesk::MaxPage)
        return BadParameter;
    // The stored list is only read and keeps its entries, because KelMediaSearchAVDays may still
    // need all of them after some pages were handed out.
    if (s->recorded) {
        int n = 0;
        for (; n < max && s->recordedNext < s->recorded->GetCount(); ++n)
            out->AddCopy(*s->recorded->GetAt(s->recordedNext++));
        return n > 0 ? 0 : NotFound;
    }
    QList<KelDeviceRecordFile> files;
    const int rc = NextPage(s, max, &files);
    // Files gathered before a failing page are delivered too, so out can grow although the result
    // is an error.
    for (const KelDeviceRecordFile& f : files)
        out->Add(Descriptor(f));
    return rc;
}

int KelMediaSearchAVDays(KEL_MEDIASEARCH search, uint32_t* mask)
{
    auto* s = static_cast<SearchState*>(search);
    if (!s || !mask)
        return BadParameter;
    if (s->recorded) {
        // The days of the month of the first file that hold one of the found files.
        *mask = 0;
        const CKelFileDesc* first = s->recorded->GetHead();
        for (int i = 0; first && i < s->recorded->GetCount(); ++i) {
            const CKelTime& t = s->recorded->GetAt(i)->GetTimeS();
            // Day 1 is bit 0, so a file of the 3rd sets 1 << 2 = 4. Files of other months are
            // skipped, and an empty list leaves the mask 0.
            if (t.GetYear() == first->GetTimeS().GetYear() && t.GetMonth() == first->GetTimeS().GetMonth())
                *mask |= 1u << (t.GetDay() - 1);
        }
        return 0;
    }
    // On a device only the local month of the search's start and its first channel are asked for;
    // a range reaching into the next month does not add days. The caller's mask is written only on
    // success.
    const QDate day = QDateTime::fromSecsSinceEpoch(s->start).date();
    quint32 days = 0;
    const int rc = KelDeviceRecordDays(s->dev, s->channels.front(), day.year(), day.month(), s->types, &days);
    if (rc == 0)
        *mask = days;
    return rc;
}

int KelMediaSearchDelete(KEL_MEDIASEARCH search)
{
    delete static_cast<SearchState*>(search);
    return 0;
}

int KelEventSearch(const char* url, IFSSearchEvtParam* param, IKelEventList* out, int, const char* key1, const char* key2)
{
    if (!param || !out)
        return BadParameter;
    const qint64 start = param->GetTimeS().GetTime(), end = param->GetTimeE().GetTime();
    if (end <= start)
        return BadParameter;
    const uint64_t source = param->GetSourceMask();
    int channel = -1;
    // A single set bit selects one channel: 0x10 & 0x0F is 0, and the loop then stops at channel
    // 4. With no bit or several bits set, channel stays -1 and names no single channel.
    if (source != 0 && (source & (source - 1)) == 0) {
        channel = 0;
        while (!(source & (uint64_t(1) << channel)))
            ++channel;
    }
    // Device event types to the kinds of the device's records (bit kind - 1).
    // A smart subtype (32 to 48) asks for that kind alone.
    const uint32_t types = param->GetEventMask();
    const unsigned smart = param->GetEventType();
    // No event mask means all 48 kinds, bits 0 to 47. A mask with neither of the two bits tested
    // below leaves 0.
    quint64 kinds = types ? 0 : 0xFFFFFFFFFFFFull;
    if (types & KelEventMask::AlarmLocal)
        kinds |= 1u << 0;
    if (types & KelEventMask::Motion)
        kinds |= 1u << 1;
    // Overrides whatever the event mask selected. Subtype 48 needs bit 47, hence the 64-bit shift.
    if (smart >= 32 && smart <= 48)
        kinds = quint64(1) << (smart - 1);
    // Nothing the device could match was asked for, so it is not even opened.
    if (kinds == 0)
        return NotFound;
    KEL_DEVICE dev = nullptr;
    int rc = OpenFor(url, key1, key2, &dev);
    if (rc != 0)
        return rc;
    bool found = false, more = true;
    for (int page = 0; more; ++page) {
        QList<KelDeviceRecordEvent> events;
        // The call also sets more, which decides whether the loop goes on to another page.
        rc = KelDeviceSearchEvents(dev, channel, start, end, kinds, page, Vesk::MaxPage, &events, &more);
        if (rc != 0)
            break;
        for (const KelDeviceRecordEvent& e : events) {
            static_assert(sizeof(tag_KelEVT) == 28, "event records are 28 bytes");
            unsigned char bytes[28];
            KelDevicePackEvent(e, bytes);
            tag_KelEVT record;
            // Copied through a byte buffer, which avoids reading the packed bytes through a
            // pointer of another type; the assertion above keeps both sizes equal.
            memcpy(&record, bytes, sizeof(record));
            out->Add(record);
            found = true;
        }
    }
    KelDeviceClose(dev);
    // Running out of events is no error once some were found. Other failures are returned even
    // though out may already hold events of earlier pages.
    if (rc == KelDeviceError::NotFound || rc == 0)
        return found ? 0 : NotFound;
    return rc;
}

void KelCoreSetRecorderSearch(KelRecorderSearchFn fn, void* context)
{
    RecorderSearch& r = TheRecorderSearch();
    std::lock_guard<std::mutex> l(r.lock);
    r.fn = fn;
    r.context = context;
}
