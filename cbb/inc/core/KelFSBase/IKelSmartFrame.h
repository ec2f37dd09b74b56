#pragma once

// One frame of a smart-metadata stream: the results a device found in one picture (faces,
// licence plates, human bodies, vehicles), each with its box and pictures. Made by the media
// engine (KelCoreSmart* calls) and lent to the notice 2131; a receiver that keeps a picture
// takes its own reference (CPacket::AddRef).

#include <KelBase/CPacket.h>
#include <KelFSBase/KelSmartRecords.h>

#include <QByteArray>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

// Result types (the message's param1 of notice 2131, and IKelSmartFrame::GetType).
namespace KelSmartType {
enum : int { Face = 0, LicensePlate = 1, HumanShape = 2, VehicleShape = 3 };
}

class IKelSmartObject
{
public:
    IKelSmartObject() = default;
    IKelSmartObject(const IKelSmartObject&) = delete;
    IKelSmartObject& operator=(const IKelSmartObject&) = delete;
    virtual ~IKelSmartObject()
    {
        if (m_packet)
            m_packet->Release();
        if (m_packetEx)
            m_packetEx->Release();
    }
    int GetObjectId() const { return m_id; }
    // Box in the picture's pixels.
    QRect GetRect() const { return m_rect; }
    // The object's own picture and an extra one (a face's close-up); null when none.
    CPacket* GetPacket() const { return m_packet; }
    CPacket* GetPacketEx() const { return m_packetEx; }
    bool GetParsePacket() const { return m_packet != nullptr; }

    // The object's picture information (device and channel labels); null when it has none.
    const tag_KelSMART_PICINFO* GetPicInfo() const { return m_hasPicInfo ? &m_picInfo : nullptr; }

    // Engine side. Set also writes id and box into the object's record.
    void Set(int id, const QRect& rect)
    {
        m_id = id;
        m_rect = rect;
        if (tag_KelSMART_OBJHEAD* h = ObjectHead()) {
            h->id = uint32_t(id);
            KelSmartRecord::SetBox(h, rect);
        }
    }
    void SetPackets(CPacket* own, CPacket* extra) { m_packet = own; m_packetEx = extra; }
    void SetPicInfo(const tag_KelSMART_PICINFO& info) { m_picInfo = info; m_hasPicInfo = true; }
    // After the record was written whole: id and box follow it.
    void SyncFromRecord()
    {
        if (const tag_KelSMART_OBJHEAD* h = ObjectHead()) {
            m_id = int(h->id);
            m_rect = KelSmartRecord::Box(*h);
        }
    }

protected:
    virtual tag_KelSMART_OBJHEAD* ObjectHead() { return nullptr; }
    // For copies: id, box, picture information and the pictures (each gains a reference).
    void CopyObjectFrom(const IKelSmartObject& o)
    {
        m_id = o.m_id;
        m_rect = o.m_rect;
        m_picInfo = o.m_picInfo;
        m_hasPicInfo = o.m_hasPicInfo;
        m_packet = o.m_packet;
        m_packetEx = o.m_packetEx;
        if (m_packet)
            m_packet->AddRef();
        if (m_packetEx)
            m_packetEx->AddRef();
    }

private:
    int m_id = 0;
    QRect m_rect;
    CPacket* m_packet = nullptr;
    CPacket* m_packetEx = nullptr;
    tag_KelSMART_PICINFO m_picInfo{};
    bool m_hasPicInfo = false;
};

class IKelSmartFace : public IKelSmartObject
{
public:
    // Similarity in tenths of a percent with the library face that matched (0 none), its name.
    int GetSimilarity() const { return m_similarity; }
    QString GetMatchName() const { return m_name; }
    void SetMatch(int similarity, const QString& name)
    {
        m_similarity = similarity;
        m_name = name;
        m_head.similarity = uint32_t(similarity < 0 ? 0 : similarity);
    }

    const tag_KelSMART_FACE_HEAD* GetHead() const { return &m_head; }
    const tag_KelSMART_FACE_ATTR* GetAttr() const { return &m_attr; }
    const tag_KelSMART_FRAME_FACEOBJ* GetFaceObject() const { return &m_obj; }
    tag_KelSMART_FACE_HEAD* Head() { return &m_head; }
    tag_KelSMART_FACE_ATTR* Attr() { return &m_attr; }
    tag_KelSMART_FRAME_FACEOBJ* FaceObject() { return &m_obj; }
    // A copy that shares the pictures.
    IKelSmartFace* Clone() const
    {
        auto* c = new IKelSmartFace;
        c->CopyObjectFrom(*this);
        c->m_similarity = m_similarity;
        c->m_name = m_name;
        c->m_head = m_head;
        c->m_attr = m_attr;
        c->m_obj = m_obj;
        return c;
    }

protected:
    tag_KelSMART_OBJHEAD* ObjectHead() override { return &m_obj.head; }

private:
    int m_similarity = 0;
    QString m_name;
    tag_KelSMART_FACE_HEAD m_head{};
    tag_KelSMART_FACE_ATTR m_attr{};
    tag_KelSMART_FRAME_FACEOBJ m_obj{};
};

class IKelSmartHumanShape : public IKelSmartObject
{
public:
    const tag_KelSMART_FRAME_PEDSOBJ* GetHumanShapeObj() const { return &m_obj; }
    const tag_KelSMART_FRAME_PEDS_ATTR* GetHumanShapeAttr() const { return &m_attr; }
    tag_KelSMART_FRAME_PEDSOBJ* HumanShapeObj() { return &m_obj; }
    tag_KelSMART_FRAME_PEDS_ATTR* HumanShapeAttr() { return &m_attr; }
    IKelSmartHumanShape* Clone() const
    {
        auto* c = new IKelSmartHumanShape;
        c->CopyObjectFrom(*this);
        c->m_obj = m_obj;
        c->m_attr = m_attr;
        return c;
    }

protected:
    tag_KelSMART_OBJHEAD* ObjectHead() override { return &m_obj.head; }

private:
    tag_KelSMART_FRAME_PEDSOBJ m_obj{};
    tag_KelSMART_FRAME_PEDS_ATTR m_attr{};
};

class IKelSmartVehicleShape : public IKelSmartObject
{
public:
    const tag_KelSMART_FRAME_VEHCOBJ* GetVehicleShapeObj() const { return &m_obj; }
    const tag_KelSMART_FRAME_VEHC_ATTR* GetVehicleShapeAttr() const { return &m_attr; }
    tag_KelSMART_FRAME_VEHCOBJ* VehicleShapeObj() { return &m_obj; }
    tag_KelSMART_FRAME_VEHC_ATTR* VehicleShapeAttr() { return &m_attr; }
    IKelSmartVehicleShape* Clone() const
    {
        auto* c = new IKelSmartVehicleShape;
        c->CopyObjectFrom(*this);
        c->m_obj = m_obj;
        c->m_attr = m_attr;
        return c;
    }

protected:
    tag_KelSMART_OBJHEAD* ObjectHead() override { return &m_obj.head; }

private:
    tag_KelSMART_FRAME_VEHCOBJ m_obj{};
    tag_KelSMART_FRAME_VEHC_ATTR m_attr{};
};

class IKelSmartLicensePlate : public IKelSmartObject
{
public:
    QString GetPlateNumber() const { return m_number; }
    QString GetCountry() const { return m_country; }
    // 0 not listed, 1 allow list, 2 block list.
    int GetListKind() const { return m_listKind; }
    void SetPlate(const QString& number, const QString& country, int listKind)
    {
        m_number = number;
        m_country = country;
        m_listKind = listKind;
        KelSmartRecord::SetText(m_obj.number, sizeof m_obj.number, number);
        KelSmartRecord::SetText(m_obj.country, sizeof m_obj.country, country);
        m_obj.listKind = uint8_t(listKind);
    }

    const tag_KelSMART_FRAME_LPROBJ* GetLicensePlateObj() const { return &m_obj; }
    tag_KelSMART_FRAME_LPROBJ* LicensePlateObj() { return &m_obj; }
    IKelSmartLicensePlate* Clone() const
    {
        auto* c = new IKelSmartLicensePlate;
        c->CopyObjectFrom(*this);
        c->m_number = m_number;
        c->m_country = m_country;
        c->m_listKind = m_listKind;
        c->m_obj = m_obj;
        return c;
    }
    // After the record was written whole: the texts and the list kind follow it too.
    void SyncPlateFromRecord()
    {
        SyncFromRecord();
        m_number = KelSmartRecord::Text(m_obj.number, sizeof m_obj.number);
        m_country = KelSmartRecord::Text(m_obj.country, sizeof m_obj.country);
        m_listKind = m_obj.listKind;
    }

protected:
    tag_KelSMART_OBJHEAD* ObjectHead() override { return &m_obj.head; }

private:
    QString m_number, m_country;
    int m_listKind = 0;
    tag_KelSMART_FRAME_LPROBJ m_obj{};
};

class IKelSmartFrame
{
public:
    IKelSmartFrame() = default;
    IKelSmartFrame(const IKelSmartFrame&) = delete;
    IKelSmartFrame& operator=(const IKelSmartFrame&) = delete;
    ~IKelSmartFrame()
    {
        for (auto* o : m_faces) delete o;
        for (auto* o : m_humans) delete o;
        for (auto* o : m_vehicles) delete o;
        for (auto* o : m_plates) delete o;
        if (m_scene)
            m_scene->Release();
        if (m_compare)
            m_compare->Release();
    }

    int GetType() const { return m_type; }
    int GetChannel() const { return m_channel; } // 1-based
    // Time of the picture on the device, ms since the epoch.
    qint64 GetTimeMS() const { return m_timeMs; }

    int GetFaceNum() const { return int(m_faces.size()); }
    IKelSmartFace* GetFace(int i) const { return At(m_faces, i); }
    int GetHumanShapeNum() const { return int(m_humans.size()); }
    IKelSmartHumanShape* GetHumanShape(int i) const { return At(m_humans, i); }
    int GetVehicleShapeNum() const { return int(m_vehicles.size()); }
    IKelSmartVehicleShape* GetVehicleShape(int i) const { return At(m_vehicles, i); }
    int GetLicensePlateNum() const { return int(m_plates.size()); }
    IKelSmartLicensePlate* GetLicensePlate(int i) const { return At(m_plates, i); }

    // Scene picture (the whole frame, JPEG); null when the device sent none.
    CPacket* GetPacket() const { return m_scene; }
    CPacket* GetOrgPicture() const { return m_scene; }
    // The library picture a face matched; null when none.
    CPacket* GetComparePicture() const { return m_compare; }
    // The device's face information block, 512 bytes: match name (UTF-8, NUL-ended) at 60,
    // similarity (u32, tenths of a percent) at 188, the channel label (UTF-8) at 256.
    const QByteArray& GetFrameFaceInfo() const { return m_faceInfo; }
    // Picture information texts (two of 32 bytes: device and channel labels) for file names.
    const QByteArray& GetPicInfo() const { return m_picInfo; }

    // Engine side: the frame takes ownership of what is added.
    void SetHead(int type, int channel, qint64 timeMs) { m_type = type; m_channel = channel; m_timeMs = timeMs; }
    void AddFace(IKelSmartFace* o) { m_faces.push_back(o); }
    void AddHumanShape(IKelSmartHumanShape* o) { m_humans.push_back(o); }
    void AddVehicleShape(IKelSmartVehicleShape* o) { m_vehicles.push_back(o); }
    void AddLicensePlate(IKelSmartLicensePlate* o) { m_plates.push_back(o); }
    void SetScene(CPacket* scene) { m_scene = scene; }
    void SetCompare(CPacket* compare) { m_compare = compare; }
    void SetFrameFaceInfo(const QByteArray& block) { m_faceInfo = block; }
    void SetPicInfo(const QByteArray& info) { m_picInfo = info; }
    // A copy for a receiver that keeps the frame past the notice: records and texts copied, the
    // pictures shared (each gains a reference), so no picture bytes are copied.
    IKelSmartFrame* Clone() const
    {
        auto* c = new IKelSmartFrame;
        c->m_type = m_type;
        c->m_channel = m_channel;
        c->m_timeMs = m_timeMs;
        for (auto* o : m_faces) c->m_faces.push_back(o ? o->Clone() : nullptr);
        for (auto* o : m_humans) c->m_humans.push_back(o ? o->Clone() : nullptr);
        for (auto* o : m_vehicles) c->m_vehicles.push_back(o ? o->Clone() : nullptr);
        for (auto* o : m_plates) c->m_plates.push_back(o ? o->Clone() : nullptr);
        c->m_scene = m_scene;
        c->m_compare = m_compare;
        if (c->m_scene)
            c->m_scene->AddRef();
        if (c->m_compare)
            c->m_compare->AddRef();
        c->m_faceInfo = m_faceInfo;
        c->m_picInfo = m_picInfo;
        return c;
    }
    // Moves everything of other into this frame, which must be empty; other is left empty.
    void TakeFrom(IKelSmartFrame* other)
    {
        m_type = other->m_type;
        m_channel = other->m_channel;
        m_timeMs = other->m_timeMs;
        m_faces.swap(other->m_faces);
        m_humans.swap(other->m_humans);
        m_vehicles.swap(other->m_vehicles);
        m_plates.swap(other->m_plates);
        std::swap(m_scene, other->m_scene);
        std::swap(m_compare, other->m_compare);
        m_faceInfo.swap(other->m_faceInfo);
        m_picInfo.swap(other->m_picInfo);
    }

private:
    template <typename T>
    static T* At(const std::vector<T*>& v, int i) { return i >= 0 && i < int(v.size()) ? v[size_t(i)] : nullptr; }

    int m_type = -1, m_channel = 0;
    qint64 m_timeMs = 0;
    std::vector<IKelSmartFace*> m_faces;
    std::vector<IKelSmartHumanShape*> m_humans;
    std::vector<IKelSmartVehicleShape*> m_vehicles;
    std::vector<IKelSmartLicensePlate*> m_plates;
    CPacket* m_scene = nullptr;
    CPacket* m_compare = nullptr;
    QByteArray m_faceInfo, m_picInfo;
};
