#pragma once

// One frame of a smart-metadata stream: the results a device found in one picture (faces,
// licence plates, human bodies, vehicles), each with its box and pictures. Made by the media
// engine (KelCoreSmart* calls) and lent to the notice 2131; a receiver that keeps a picture
// takes its own reference (CPacket::AddRef).

#include <KelBase/CPacket.h>

#include <QByteArray>
#include <QRect>
#include <QString>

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

    // Engine side.
    void Set(int id, const QRect& rect) { m_id = id; m_rect = rect; }
    void SetPackets(CPacket* own, CPacket* extra) { m_packet = own; m_packetEx = extra; }

private:
    int m_id = 0;
    QRect m_rect;
    CPacket* m_packet = nullptr;
    CPacket* m_packetEx = nullptr;
};

class IKelSmartFace : public IKelSmartObject
{
public:
    // Similarity in tenths of a percent with the library face that matched (0 none), its name.
    int GetSimilarity() const { return m_similarity; }
    QString GetMatchName() const { return m_name; }
    void SetMatch(int similarity, const QString& name) { m_similarity = similarity; m_name = name; }

private:
    int m_similarity = 0;
    QString m_name;
};

class IKelSmartHumanShape : public IKelSmartObject
{
};

class IKelSmartVehicleShape : public IKelSmartObject
{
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
    }

private:
    QString m_number, m_country;
    int m_listKind = 0;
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
