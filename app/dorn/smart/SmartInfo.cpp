#include "smart/SmartInfo.h"

#include <atomic>
#include <cstring>

ISmartInfo::ISmartInfo()
{
    static std::atomic<uint64_t> next{1};
    m_serial = next++;
}

void ISmartInfo::Hold(CPacket*& slot, CPacket* p)
{
    if (p)
        p->AddRef();
    if (slot)
        slot->Release();
    slot = p;
}

void ISmartInfo::CopyFrom(const ISmartInfo* source)
{
    if (!source)
        return;
    m_type = source->m_type;
    m_info1 = source->m_info1;
    m_info2 = source->m_info2;
    m_label = source->m_label;
    m_devId = source->m_devId;
    m_chnIndex = source->m_chnIndex;
    m_nvr = source->m_nvr;
}

// --- faces ---------------------------------------------------------------------------------------

INimboSmartFace::INimboSmartFace()
{
    SetDevId(-1);
}

INimboSmartFace::INimboSmartFace(CPacket* face, CPacket* extra, CPacket* scene, const tag_KelSMART_FACE_HEAD* head,
                                 const tag_KelSMART_FACE_ATTR* attr, const tag_KelSMART_FRAME_FACEOBJ* object,
                                 const PackedDeviceTime* time, const QRect& box, int ms)
    : m_box(box)
{
    Hold(m_face, face);
    Hold(m_extra, extra);
    Hold(m_scene, scene);
    if (head)
        m_head = *head;
    if (attr)
        m_attr = *attr;
    if (object)
        m_object = *object;
    if (time)
        m_time.SetTime(time, ms);
    else
        m_time.FillCurrentTime(false);
    SetDevId(-1);
}

INimboSmartFace::~INimboSmartFace()
{
    for (CPacket* p : {m_face, m_scene, m_extra})
        if (p)
            p->Release();
}

void INimboSmartFace::CopyFrom(const ISmartInfo* source)
{
    if (auto* s = dynamic_cast<const INimboSmartFace*>(source)) {
        m_time = s->m_time;
        m_box = s->m_box;
        m_object = s->m_object;
        m_attr = s->m_attr;
        m_head = s->m_head;
        m_facePath = s->m_facePath;
        m_extraPath = s->m_extraPath;
        m_scenePath = s->m_scenePath;
        m_deviceUrl = s->m_deviceUrl;
        Hold(m_face, s->m_face);
        Hold(m_scene, s->m_scene);
        Hold(m_extra, s->m_extra);
    }
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* INimboSmartFace::Clone() const
{
    auto* c = new INimboSmartFace;
    c->CopyFrom(this);
    return c;
}

// --- human bodies and vehicles -------------------------------------------------------------------

void IHumanShapeInfo::CopyFrom(const ISmartInfo* source)
{
    if (auto* s = dynamic_cast<const IHumanShapeInfo*>(source))
        CopyShape(*s);
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* IHumanShapeInfo::Clone() const
{
    auto* c = new IHumanShapeInfo;
    c->CopyFrom(this);
    return c;
}

void IVehicleShapeInfo::CopyFrom(const ISmartInfo* source)
{
    if (auto* s = dynamic_cast<const IVehicleShapeInfo*>(source))
        CopyShape(*s);
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* IVehicleShapeInfo::Clone() const
{
    auto* c = new IVehicleShapeInfo;
    c->CopyFrom(this);
    return c;
}

// --- plates --------------------------------------------------------------------------------------

ILicencePlateInfo::ILicencePlateInfo(CPacket* plate, CPacket* extra, CPacket* scene, const tag_KelSMART_FRAME_LPROBJ* record)
{
    Hold(m_pic1, plate);
    Hold(m_pic2, extra);
    Hold(m_pic3, scene);
    if (record)
        m_record = *record;
    m_time.FillCurrentTime(false);
}

ILicencePlateInfo::~ILicencePlateInfo()
{
    for (CPacket* p : {m_pic1, m_pic2, m_pic3})
        if (p)
            p->Release();
}

void ILicencePlateInfo::CopyFrom(const ISmartInfo* source)
{
    if (auto* s = dynamic_cast<const ILicencePlateInfo*>(source)) {
        m_time = s->m_time;
        m_record = s->m_record;
        m_listMatch = s->m_listMatch;
        Hold(m_pic1, s->m_pic1);
        Hold(m_pic2, s->m_pic2);
        Hold(m_pic3, s->m_pic3);
    }
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* ILicencePlateInfo::Clone() const
{
    auto* c = new ILicencePlateInfo;
    c->CopyFrom(this);
    return c;
}

// --- pictures and comparisons --------------------------------------------------------------------

IPictureInfo::IPictureInfo(CPacket* picture, const QString& path) : m_picture(picture), m_path(path)
{
    if (m_picture)
        m_picture->AddRef();
}

IPictureInfo::~IPictureInfo()
{
    if (m_picture)
        m_picture->Release();
}

IFaceCompareInfo::IFaceCompareInfo(CPacket* snapshot, CPacket* library, const void* info)
    : m_snapshot(snapshot), m_library(library)
{
    if (m_snapshot)
        m_snapshot->AddRef();
    if (m_library)
        m_library->AddRef();
    if (info)
        std::memcpy(m_info, info, kInfoSize);
}

IFaceCompareInfo::~IFaceCompareInfo()
{
    if (m_snapshot)
        m_snapshot->Release();
    if (m_library)
        m_library->Release();
}

QString IFaceCompareInfo::GetName() const
{
    return KelSmartRecord::Text(reinterpret_cast<const char*>(m_info) + 60, 188 - 60);
}

unsigned IFaceCompareInfo::GetSimilarity() const
{
    uint32_t v = 0;
    std::memcpy(&v, m_info + 188, sizeof v);
    return v;
}

QString IFaceCompareInfo::GetListName() const
{
    return KelSmartRecord::Text(reinterpret_cast<const char*>(m_info) + 256, kInfoSize - 256);
}
