#include <KelFSBase/KelSmartFrameCodec.h>

#include <QtEndian>

#include <memory>

namespace {

constexpr char kMagic[4] = {'K', 'S', 'M', 'F'};
constexpr int kPicInfoSize = int(sizeof(tag_KelSMART_PICINFO));
constexpr int kFaceInfoSize = 512;

// Reads forward through the received bytes; every read checks the room left first.
class Reader
{
public:
    explicit Reader(const QByteArray& b) : m_b(b) {}
    int Pos() const { return m_pos; }
    int Left() const { return m_b.size() - m_pos; }
    bool Bytes(void* out, int n)
    {
        if (n < 0 || Left() < n)
            return false;
        std::memcpy(out, m_b.constData() + m_pos, size_t(n));
        m_pos += n;
        return true;
    }
    bool U32(uint32_t* v)
    {
        uchar b[4];
        if (!Bytes(b, 4))
            return false;
        *v = qFromLittleEndian<quint32>(b);
        return true;
    }
    bool U16(uint16_t* v)
    {
        uchar b[2];
        if (!Bytes(b, 2))
            return false;
        *v = qFromLittleEndian<quint16>(b);
        return true;
    }
    bool Slice(int n, QByteArray* out)
    {
        if (n < 0 || Left() < n)
            return false;
        *out = m_b.mid(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_b;
    int m_pos = 0;
};

void PutU32(QByteArray* b, uint32_t v)
{
    uchar x[4];
    qToLittleEndian<quint32>(v, x);
    b->append(reinterpret_cast<const char*>(x), 4);
}
void PutU16(QByteArray* b, uint16_t v)
{
    uchar x[2];
    qToLittleEndian<quint16>(v, x);
    b->append(reinterpret_cast<const char*>(x), 2);
}
template <typename T>
void PutRecord(QByteArray* b, const T& r)
{
    b->append(reinterpret_cast<const char*>(&r), int(sizeof r));
}
void PutPicture(QByteArray* b, const CPacket* p)
{
    const int n = p ? p->FrameGetLength() : 0;
    PutU32(b, uint32_t(n));
    if (n > 0)
        b->append(reinterpret_cast<const char*>(p->FrameGetData()), n);
}

int Fail(QString* error, int code, const QString& text)
{
    if (error)
        *error = text;
    return code;
}

struct PacketRef
{
    void operator()(CPacket* p) const
    {
        if (p)
            p->Release();
    }
};
using PacketPtr = std::unique_ptr<CPacket, PacketRef>;

} // namespace

namespace KelSmartFrameCodec {

int Parse(const QByteArray& bytes, IKelSmartFrame* frame, QString* error)
{
    if (!frame)
        return Fail(error, KelSmartFrameError::BadMagic, QStringLiteral("no frame to read into"));
    Reader r(bytes);
    char magic[4];
    if (!r.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0)
        return Fail(error, KelSmartFrameError::BadMagic, QStringLiteral("not a smart frame (no KSMF head)"));
    uint16_t version = 0, headSize = 0, count = 0, ms = 0, flags = 0;
    uint32_t length = 0, packed = 0, sceneLen = 0, compareLen = 0;
    uint8_t type = 0, channel = 0;
    if (!r.U16(&version) || !r.U16(&headSize))
        return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("frame head cut off at byte %1").arg(r.Pos()));
    if (version != 1 || headSize != kHeadSize)
        return Fail(error, KelSmartFrameError::BadVersion,
                    QStringLiteral("smart frame version %1 with a head of %2 bytes is not known").arg(version).arg(headSize));
    if (!r.U32(&length) || !r.Bytes(&type, 1) || !r.Bytes(&channel, 1) || !r.U16(&count) || !r.U32(&packed)
        || !r.U16(&ms) || !r.U16(&flags) || !r.U32(&sceneLen) || !r.U32(&compareLen))
        return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("frame head cut off at byte %1").arg(r.Pos()));
    if (length != uint32_t(bytes.size()))
        return Fail(error, KelSmartFrameError::BadLength,
                    QStringLiteral("frame says %1 bytes, %2 arrived").arg(length).arg(bytes.size()));
    if (type > KelSmartType::VehicleShape)
        return Fail(error, KelSmartFrameError::BadType, QStringLiteral("result type %1 is not 0..3").arg(type));
    if (count > kMaxObjects)
        return Fail(error, KelSmartFrameError::TooMany,
                    QStringLiteral("%1 objects, at most %2 are taken").arg(count).arg(kMaxObjects));

    // Everything is read into a frame of our own first, so that a bad frame leaves the
    // caller's untouched.
    IKelSmartFrame f;
    const CKelTime when(&packed, ms);
    f.SetHead(type, channel, when.IsValid() && packed != 0 ? when.GetTimeMS() : 0);
    auto picture = [&](uint32_t n, const QString& what, PacketPtr* out) -> int {
        if (n > uint32_t(kMaxPicture))
            return Fail(error, KelSmartFrameError::TooLarge,
                        QStringLiteral("%1 of %2 bytes is over the limit of %3").arg(what).arg(n).arg(kMaxPicture));
        if (n == 0)
            return 0;
        QByteArray data;
        if (!r.Slice(int(n), &data))
            return Fail(error, KelSmartFrameError::Truncated,
                        QStringLiteral("%1 of %2 bytes cut off at byte %3").arg(what).arg(n).arg(r.Pos()));
        out->reset(new CPacket);
        (*out)->SetData(data);
        if (packed != 0)
            (*out)->SetTime(when);
        return 0;
    };
    if (flags & 0x01) {
        QByteArray info;
        if (!r.Slice(kPicInfoSize, &info))
            return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("frame picture information cut off"));
        f.SetPicInfo(info);
    }
    if (flags & 0x02) {
        QByteArray info;
        if (!r.Slice(kFaceInfoSize, &info))
            return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("face information block cut off"));
        f.SetFrameFaceInfo(info);
    }
    PacketPtr scene, compare;
    if (int rc = picture(sceneLen, QStringLiteral("scene picture"), &scene))
        return rc;
    if (int rc = picture(compareLen, QStringLiteral("library picture"), &compare))
        return rc;
    f.SetScene(scene.release());
    f.SetCompare(compare.release());

    for (int i = 0; i < count; ++i) {
        const int start = r.Pos();
        uint32_t objLen = 0;
        uint16_t objFlags = 0, reserved = 0;
        if (!r.U32(&objLen) || !r.U16(&objFlags) || !r.U16(&reserved))
            return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("object %1 cut off at its head").arg(i));
        const auto truncated = [&](const char* what) {
            return Fail(error, KelSmartFrameError::Truncated, QStringLiteral("object %1: %2 cut off").arg(i).arg(QLatin1String(what)));
        };
        std::unique_ptr<IKelSmartObject> obj;
        switch (type) {
        case KelSmartType::Face: {
            auto* o = new IKelSmartFace;
            obj.reset(o);
            if (!r.Bytes(o->Head(), sizeof *o->Head()) || !r.Bytes(o->Attr(), sizeof *o->Attr())
                || !r.Bytes(o->FaceObject(), sizeof *o->FaceObject()))
                return truncated("face records");
            o->SyncFromRecord();
            o->SetMatch(int(o->GetHead()->similarity), QString());
            break;
        }
        case KelSmartType::LicensePlate: {
            auto* o = new IKelSmartLicensePlate;
            obj.reset(o);
            if (!r.Bytes(o->LicensePlateObj(), sizeof *o->LicensePlateObj()))
                return truncated("plate record");
            o->SyncPlateFromRecord();
            break;
        }
        case KelSmartType::HumanShape: {
            auto* o = new IKelSmartHumanShape;
            obj.reset(o);
            if (!r.Bytes(o->HumanShapeObj(), sizeof *o->HumanShapeObj()) || !r.Bytes(o->HumanShapeAttr(), sizeof *o->HumanShapeAttr()))
                return truncated("human records");
            o->SyncFromRecord();
            break;
        }
        default: {
            auto* o = new IKelSmartVehicleShape;
            obj.reset(o);
            if (!r.Bytes(o->VehicleShapeObj(), sizeof *o->VehicleShapeObj()) || !r.Bytes(o->VehicleShapeAttr(), sizeof *o->VehicleShapeAttr()))
                return truncated("vehicle records");
            o->SyncFromRecord();
            break;
        }
        }
        if (objFlags & 0x01) {
            tag_KelSMART_PICINFO info;
            if (!r.Bytes(&info, sizeof info))
                return truncated("picture information");
            obj->SetPicInfo(info);
        }
        uint32_t n = 0;
        PacketPtr own, extra;
        if (!r.U32(&n))
            return truncated("picture length");
        if (int rc = picture(n, QStringLiteral("object %1 picture").arg(i), &own))
            return rc;
        if (!r.U32(&n))
            return truncated("extra picture length");
        if (int rc = picture(n, QStringLiteral("object %1 extra picture").arg(i), &extra))
            return rc;
        if (uint32_t(r.Pos() - start) != objLen)
            return Fail(error, KelSmartFrameError::BadObject,
                        QStringLiteral("object %1 says %2 bytes, its content is %3").arg(i).arg(objLen).arg(r.Pos() - start));
        obj->SetPackets(own.release(), extra.release());
        switch (type) {
        case KelSmartType::Face: f.AddFace(static_cast<IKelSmartFace*>(obj.release())); break;
        case KelSmartType::LicensePlate: f.AddLicensePlate(static_cast<IKelSmartLicensePlate*>(obj.release())); break;
        case KelSmartType::HumanShape: f.AddHumanShape(static_cast<IKelSmartHumanShape*>(obj.release())); break;
        default: f.AddVehicleShape(static_cast<IKelSmartVehicleShape*>(obj.release())); break;
        }
    }
    if (r.Left() != 0)
        return Fail(error, KelSmartFrameError::Trailing, QStringLiteral("%1 bytes after the last object").arg(r.Left()));
    frame->TakeFrom(&f);
    if (error)
        error->clear();
    return 0;
}

QByteArray Build(const IKelSmartFrame& frame)
{
    const int type = frame.GetType();
    int count = 0;
    switch (type) {
    case KelSmartType::Face: count = frame.GetFaceNum(); break;
    case KelSmartType::LicensePlate: count = frame.GetLicensePlateNum(); break;
    case KelSmartType::HumanShape: count = frame.GetHumanShapeNum(); break;
    case KelSmartType::VehicleShape: count = frame.GetVehicleShapeNum(); break;
    default: break;
    }
    QByteArray b;
    b.append(kMagic, 4);
    PutU16(&b, 1);
    PutU16(&b, kHeadSize);
    PutU32(&b, 0); // length, written last
    b.append(char(uint8_t(type)));
    b.append(char(uint8_t(frame.GetChannel())));
    PutU16(&b, uint16_t(count));
    CKelTime when;
    if (frame.GetTimeMS() > 0)
        when.SetTimeMS(frame.GetTimeMS());
    PutU32(&b, when.IsEmpty() ? 0 : when.ToPacked());
    PutU16(&b, uint16_t(when.IsEmpty() ? 0 : when.GetMS()));
    const QByteArray& picInfo = frame.GetPicInfo();
    const QByteArray& faceInfo = frame.GetFrameFaceInfo();
    PutU16(&b, uint16_t((picInfo.isEmpty() ? 0 : 0x01) | (faceInfo.isEmpty() ? 0 : 0x02)));
    PutU32(&b, uint32_t(frame.GetPacket() ? frame.GetPacket()->FrameGetLength() : 0));
    PutU32(&b, uint32_t(frame.GetComparePicture() ? frame.GetComparePicture()->FrameGetLength() : 0));
    if (!picInfo.isEmpty())
        b.append(picInfo.leftJustified(kPicInfoSize, '\0', true));
    if (!faceInfo.isEmpty())
        b.append(faceInfo.leftJustified(kFaceInfoSize, '\0', true));
    if (const CPacket* p = frame.GetPacket())
        b.append(reinterpret_cast<const char*>(p->FrameGetData()), p->FrameGetLength());
    if (const CPacket* p = frame.GetComparePicture())
        b.append(reinterpret_cast<const char*>(p->FrameGetData()), p->FrameGetLength());
    for (int i = 0; i < count; ++i) {
        const int start = b.size();
        PutU32(&b, 0);
        const IKelSmartObject* obj = nullptr;
        QByteArray records;
        switch (type) {
        case KelSmartType::Face: {
            const IKelSmartFace* o = frame.GetFace(i);
            PutRecord(&records, *o->GetHead());
            PutRecord(&records, *o->GetAttr());
            PutRecord(&records, *o->GetFaceObject());
            obj = o;
            break;
        }
        case KelSmartType::LicensePlate: {
            const IKelSmartLicensePlate* o = frame.GetLicensePlate(i);
            PutRecord(&records, *o->GetLicensePlateObj());
            obj = o;
            break;
        }
        case KelSmartType::HumanShape: {
            const IKelSmartHumanShape* o = frame.GetHumanShape(i);
            PutRecord(&records, *o->GetHumanShapeObj());
            PutRecord(&records, *o->GetHumanShapeAttr());
            obj = o;
            break;
        }
        default: {
            const IKelSmartVehicleShape* o = frame.GetVehicleShape(i);
            PutRecord(&records, *o->GetVehicleShapeObj());
            PutRecord(&records, *o->GetVehicleShapeAttr());
            obj = o;
            break;
        }
        }
        PutU16(&b, uint16_t(obj->GetPicInfo() ? 0x01 : 0));
        PutU16(&b, 0);
        b.append(records);
        if (const tag_KelSMART_PICINFO* info = obj->GetPicInfo())
            PutRecord(&b, *info);
        PutPicture(&b, obj->GetPacket());
        PutPicture(&b, obj->GetPacketEx());
        qToLittleEndian<quint32>(quint32(b.size() - start), reinterpret_cast<uchar*>(b.data() + start));
    }
    qToLittleEndian<quint32>(quint32(b.size()), reinterpret_cast<uchar*>(b.data() + 8));
    return b;
}

} // namespace KelSmartFrameCodec
