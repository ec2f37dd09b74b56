// The answer objects and their JSON form (the wire form of the service's answers).
#include <PellRecord/PellRecord.h>

#include <SightCore/IVMSList.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

namespace {

QString Str(const CKelString& s)
{
    return s.ToQString();
}

// A value that is missing or not a string becomes an empty string.
CKelString Kel(const QJsonValue& v)
{
    return CKelString(v.toString());
}

// Reads a number too large for toInt(), which returns its default for anything outside the int
// range: 2147483649 would come back as 0. A missing key gives 0.
qint64 I64(const QJsonObject& o, const char* key)
{
    return qint64(o.value(QLatin1String(key)).toDouble());
}

// The unsigned values are cast to double because an int would turn anything above 2147483647
// negative. DiskFrom reads them back through I64.
QJsonObject DiskJson(const CKelFSDiskInfo& i)
{
    return QJsonObject{{"state", double(i.GetState())}, {"type", i.GetType()}, {"total", double(i.GetSpaceTotal())},
                       {"used", double(i.GetSpaceUsed())}, {"short", Str(i.GetShortName())}, {"name", Str(i.GetName())}};
}

// Overwrites every field set here, so an empty object resets the disk: state and space 0, names
// empty. The type is the exception, falling back to 1.
void DiskFrom(const QJsonObject& o, CKelFSDiskInfo& i)
{
    i.SetState(uint32_t(I64(o, "state")));
    i.SetType(o.value(QLatin1String("type")).toInt(1));
    // SetSpace takes the used space first and the total second.
    i.SetSpace(uint32_t(I64(o, "used")), uint32_t(I64(o, "total")));
    i.SetShortName(Kel(o.value(QLatin1String("short"))));
    i.SetName(Kel(o.value(QLatin1String("name"))));
}

// Times travel as ms since the epoch; empty as 0.
double TimeMs(const CKelTime& t)
{
    return t.IsEmpty() ? 0.0 : double(t.GetTimeMS());
}

// The reverse of TimeMs: 0, a negative number or a missing key leaves the time empty.
CKelTime TimeFrom(const QJsonObject& o, const char* key)
{
    CKelTime t;
    const qint64 ms = I64(o, key);
    if (ms > 0)
        t.SetTimeMS(ms);
    return t;
}

} // namespace

QJsonObject IOrvoDiskInfo::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("info"), DiskJson(m_info));
    return o;
}

// The return code is that of the base fields alone. The disk part is read whatever that code is,
// and the other FromJson methods below work the same way.
int IOrvoDiskInfo::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    DiskFrom(obj.value(QStringLiteral("info")).toObject(), m_info);
    return rc;
}

QJsonObject IOrvoStreamInfo::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("kind"), m_data.recordKind);
    o.insert(QStringLiteral("vcodec"), m_data.videoCodec);
    o.insert(QStringLiteral("acodec"), m_data.audioCodec);
    o.insert(QStringLiteral("width"), m_data.width);
    o.insert(QStringLiteral("height"), m_data.height);
    o.insert(QStringLiteral("fps"), m_data.frameRate);
    o.insert(QStringLiteral("kbps"), double(m_data.bitRate));
    return o;
}

int IOrvoStreamInfo::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    // These casts keep only the low bits of a number too large for the field; a width of 70000
    // would be stored as 4464.
    m_data.recordKind = uint16_t(obj.value(QStringLiteral("kind")).toInt());
    m_data.videoCodec = uint8_t(obj.value(QStringLiteral("vcodec")).toInt());
    m_data.audioCodec = uint8_t(obj.value(QStringLiteral("acodec")).toInt());
    m_data.width = uint16_t(obj.value(QStringLiteral("width")).toInt());
    m_data.height = uint16_t(obj.value(QStringLiteral("height")).toInt());
    m_data.frameRate = uint16_t(obj.value(QStringLiteral("fps")).toInt());
    m_data.bitRate = uint32_t(I64(obj, "kbps"));
    return rc;
}

// The list holds raw pointers, each with one reference that belongs to this channel and is given
// back here.
IOrvoChanInfo::~IOrvoChanInfo()
{
    for (IOrvoStreamInfo* s : m_streams)
        s->Release();
}

// The pointer is lent: no reference is added, so a caller that keeps it beyond the channel, or
// past Clear or FromJson, must call AddRef itself. An index out of range gives null.
IOrvoStreamInfo* IOrvoChanInfo::GetStreamInfo(int index) const
{
    return index >= 0 && index < m_streams.size() ? m_streams.at(index) : nullptr;
}

// Takes a reference of its own, so the caller still has to release the one it holds. Null is
// ignored.
void IOrvoChanInfo::AddStream(IOrvoStreamInfo* stream)
{
    if (!stream)
        return;
    stream->AddRef();
    m_streams.append(stream);
}

void IOrvoChanInfo::Clear()
{
    IVMSData::Clear();
    m_cuid = CKelString();
    m_name = CKelString();
    // The references must be given back before the list is emptied; clearing alone would lose the
    // pointers and leak the streams.
    for (IOrvoStreamInfo* s : m_streams)
        s->Release();
    m_streams.clear();
}

QJsonObject IOrvoChanInfo::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("cuid"), Str(m_cuid));
    o.insert(QStringLiteral("name"), Str(m_name));
    QJsonArray streams;
    // Array order is list order, so a stream keeps its index for GetStreamInfo on the receiving
    // side.
    for (const IOrvoStreamInfo* s : m_streams)
        streams.append(s->ToJson());
    o.insert(QStringLiteral("streams"), streams);
    return o;
}

int IOrvoChanInfo::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    m_cuid = Kel(obj.value(QStringLiteral("cuid")));
    m_name = Kel(obj.value(QStringLiteral("name")));
    // Drops the streams of an earlier fill, so reading into a used object replaces them and does
    // not add to them.
    for (IOrvoStreamInfo* s : m_streams)
        s->Release();
    m_streams.clear();
    for (const QJsonValue& v : obj.value(QStringLiteral("streams")).toArray()) {
        IOrvoStreamInfo* s = IOrvoStreamInfo::CreateObject();
        s->FromJson(v.toObject());
        // Appended directly because the reference from CreateObject passes to the list. AddStream
        // would take a second one that nobody releases.
        m_streams.append(s);
    }
    return rc;
}

QJsonObject IOrvoBlockInfo::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    const CKelFSBlockInfo& b = m_info;
    o.insert(QStringLiteral("idb"), b.GetIDB());
    o.insert(QStringLiteral("idd"), b.GetIDD());
    o.insert(QStringLiteral("ids"), b.GetIDS());
    o.insert(QStringLiteral("state"), double(b.GetState()));
    o.insert(QStringLiteral("clusters"), b.GetClusterUsed());
    o.insert(QStringLiteral("cuid"), Str(b.GetCUID()));
    o.insert(QStringLiteral("media"), b.GetMediaType());
    o.insert(QStringLiteral("start"), TimeMs(b.GetTimeS()));
    o.insert(QStringLiteral("end"), TimeMs(b.GetTimeE()));
    o.insert(QStringLiteral("rectype"), b.GetRecType());
    o.insert(QStringLiteral("usedtime"), b.GetUsedTime());
    o.insert(QStringLiteral("files"), b.GetFileNum());
    o.insert(QStringLiteral("frames"), b.GetFrameNum());
    return o;
}

// Mirrors ToJson key by key, so a key changed in one must be changed in the other; a missing
// number reads as 0 without an error.
int IOrvoBlockInfo::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    CKelFSBlockInfo& b = m_info;
    b.SetIDs(obj.value(QStringLiteral("idb")).toInt(), obj.value(QStringLiteral("idd")).toInt(),
             obj.value(QStringLiteral("ids")).toInt());
    // The state is unsigned and may exceed the int range, hence I64 and not toInt().
    b.SetState(uint32_t(I64(obj, "state")));
    b.SetClusterUsed(obj.value(QStringLiteral("clusters")).toInt());
    b.SetCUID(Kel(obj.value(QStringLiteral("cuid"))));
    b.SetMediaType(obj.value(QStringLiteral("media")).toInt());
    b.SetTimes(TimeFrom(obj, "start"), TimeFrom(obj, "end"));
    b.SetRecType(obj.value(QStringLiteral("rectype")).toInt());
    b.SetUsedTime(obj.value(QStringLiteral("usedtime")).toInt());
    b.SetFileNum(obj.value(QStringLiteral("files")).toInt());
    b.SetFrameNum(obj.value(QStringLiteral("frames")).toInt());
    return rc;
}

QJsonObject IOrvoFileInfoAV::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("uri"), Str(m_uri));
    o.insert(QStringLiteral("file"), Str(m_fileName));
    // The structure travels as its raw bytes in base64, so both ends must agree on its size, field
    // layout and byte order. Any change to its fields changes the wire form.
    o.insert(QStringLiteral("info"), QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(&m_info), sizeof m_info).toBase64()));
    return o;
}

int IOrvoFileInfoAV::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    m_uri = Kel(obj.value(QStringLiteral("uri")));
    m_fileName = Kel(obj.value(QStringLiteral("file")));
    const QByteArray raw = QByteArray::fromBase64(obj.value(QStringLiteral("info")).toString().toLatin1());
    // Reset first, so that bytes of the wrong length leave a default structure and not the data of
    // an earlier file.
    m_info = tag_KelFILEAVINFO();
    if (raw.size() == int(sizeof m_info))
        std::memcpy(&m_info, raw.constData(), sizeof m_info);
    // The received bytes may fill the whole array, so the last one is forced to 0 to keep the text
    // terminated.
    m_info.cuid[sizeof m_info.cuid - 1] = 0;
    return rc;
}

QJsonObject IOrvoDiskFormat::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("access"), m_access);
    return o;
}

int IOrvoDiskFormat::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    m_access = obj.value(QStringLiteral("access")).toInt();
    return rc;
}

QJsonObject IOrvoAnswer::ToJson() const
{
    QJsonObject o = IVMSData::ToJson();
    o.insert(QStringLiteral("code"), m_code);
    o.insert(QStringLiteral("disk"), DiskJson(m_disk));
    return o;
}

// A missing code reads as 0, which is why PellRecFormatDisk puts its own result into the JSON it
// passes here.
int IOrvoAnswer::FromJson(const QJsonObject& obj)
{
    const int rc = IVMSData::FromJson(obj);
    m_code = obj.value(QStringLiteral("code")).toInt();
    DiskFrom(obj.value(QStringLiteral("disk")).toObject(), m_disk);
    return rc;
}

// --- Descriptors ------------------------------------------------------------------------------

int PellRecFileDesc2OrvoFileInfo(const CKelFileDescList* descs, IVMSList* files)
{
    if (!descs || !files)
        return -4;
    int n = 0;
    for (int i = 0; i < descs->GetCount(); ++i) {
        const CKelFileDesc* d = descs->GetAt(i);
        auto* f = IOrvoFileInfoAV::CreateObject();
        // Ids continue from what the list already holds: with three entries present, the next gets
        // 4. This must come before Add, which changes the count.
        f->SetID(unsigned(files->GetCount() + 1));
        f->SetURI(d->GetUri());
        f->SetFileName(d->GetFileName());
        f->SetFileLockStatus(d->IsLocked());
        tag_KelFILEAVINFO& info = f->GetInfo();
        info.fileNo = d->GetWord();
        // Descriptors count channels from 0 and the file information from 1, so channel 0 becomes
        // 1.
        info.channel = uint8_t(d->GetChannelNum() + 1);
        info.videoCodec = uint8_t(d->GetVideoCodec());
        info.audioCodec = uint8_t(d->GetAudioCodec());
        info.width = uint16_t(d->GetWidth());
        info.height = uint16_t(d->GetHeight());
        info.start = d->GetTimeS().IsEmpty() ? 0 : d->GetTimeS().ToPacked();
        info.end = d->GetTimeE().IsEmpty() ? 0 : d->GetTimeE().ToPacked();
        info.startMs = uint16_t(d->GetTimeS().GetMS());
        info.endMs = uint16_t(d->GetTimeE().GetMS());
        // The field has 32 bits, so longer files are capped: 5368709120 bytes are stored as
        // 4294967295, where a plain cast would give 1073741824.
        info.size = uint32_t(qMin<uint64_t>(d->GetLength(), 0xFFFFFFFFu));
        const int rt = d->GetRecordType();
        // Record types 1 and 2 share flag 0x2, type 3 gives 0x10, and any other value, 0 included,
        // gives 0x1.
        info.flags = rt == 1 || rt == 2 ? 0x2 : (rt == 3 ? 0x10 : 0x1);
        // Cut to one byte less than the array. The copy writes no terminator, so it relies on the
        // rest of the array being zero already.
        const QByteArray cuid = d->GetCUID().ToByteArray().left(int(sizeof info.cuid) - 1);
        std::memcpy(info.cuid, cuid.constData(), size_t(cuid.size()));
        files->Add(f);
        f->Release();
        ++n;
    }
    return n;
}

// Appends to descs and returns how many it accepted. Entries of another type are skipped, so the
// count can be lower than the length of files.
int PellRecOrvoFileInfo2FileDesc(const IVMSList* files, CKelFileDescList* descs)
{
    if (!files || !descs)
        return -4;
    int n = 0;
    for (IVMSData* data : files->GetTable()) {
        const auto* f = VMSDataCast<IOrvoFileInfoAV>(data);
        if (!f)
            continue;
        auto* d = new CKelFileDesc;
        // Setup must not keep this pointer, since PellRecSearchFiles releases the file list right
        // after the conversion.
        d->Setup(&f->GetInfo());
        d->SetUri(f->GetURI());
        d->SetFileName(f->GetFileName());
        // A download names its file after this, with the target's own extension.
        QString save = f->GetFileName().ToQString();
        // The comparison is case-sensitive: "a.dav" becomes "a", while "a.DAV" keeps its ending.
        if (save.endsWith(QLatin1String(".dav")))
            save.chop(4);
        d->SetSaveFileName(CKelString(save));
        // An accepted descriptor belongs to the list; only a refused one is deleted here.
        if (!descs->Add(d))
            delete d;
        else
            ++n;
    }
    return n;
}
