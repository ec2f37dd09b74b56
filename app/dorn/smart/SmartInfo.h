#pragma once

// Result records of the smart pages: one per object a device found in a smart frame (face,
// licence plate, human body, vehicle), with references on the frame's pictures and copies of the
// object's byte records. The four result kinds are reference-counted (a new record holds one
// reference for its creator); IPictureInfo and IFaceCompareInfo have one owner that deletes them.
//
// ISmartInfo derives from IKelRef, which is itself a CKelObject, so the base order is CKelObject,
// then IKelRef. Result types: 0 face, 1 licence plate, 2 human body, 3 vehicle (KelSmartType).
// Female is gender 1 here (male 0, unknown -1); the records keep the device's bits.

#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelRef.h>
#include <KelFSBase/KelSmartRecords.h>

#include <QRect>
#include <QString>

#include <cstdint>

class ISmartInfo : public IKelRef
{
public:
    ISmartInfo();
    // A number no other record of this process has (copies and clones get their own).
    uint64_t GetSerial() const { return m_serial; }

    // Copies the fields of the kind when source is of the same kind (pictures with a reference
    // of this record), then the base fields whatever the kinds; null changes nothing.
    virtual void CopyFrom(const ISmartInfo* source);
    // A new record of the same kind with this one's content, holding one reference for the
    // caller; null on the base.
    virtual ISmartInfo* Clone() const { return nullptr; }

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetInfoText1(const QString& t) { m_info1 = t; }
    const QString& GetInfoText1() const { return m_info1; }
    void SetInfoText2(const QString& t) { m_info2 = t; }
    const QString& GetInfoText2() const { return m_info2; }
    void SetChannelLabel(const QString& t) { m_label = t; }
    const QString& GetChannelLabel() const { return m_label; }
    void SetDevId(int id) { m_devId = id; }
    int GetDevId() const { return m_devId; }
    void SetChnIndex(int index) { m_chnIndex = index; }
    int GetChnIndex() const { return m_chnIndex; }
    void SetNvrFlag(int flag) { m_nvr = flag; }
    int GetNvrFlag() const { return m_nvr; }

protected:
    ~ISmartInfo() override = default;
    // Replaces the picture held in slot by p, taking a reference on p first.
    static void Hold(CPacket*& slot, CPacket* p);

private:
    uint64_t m_serial;
    int m_type = 0;
    QString m_info1, m_info2, m_label;
    int m_devId = 0, m_chnIndex = 0, m_nvr = 0;
};

class INimboSmartFace : public ISmartInfo
{
public:
    INimboSmartFace();
    // Any pointer may be null; records are copied (zeros for null), pictures referenced. The
    // capture time is the packed device time, or the local time without one.
    INimboSmartFace(CPacket* face, CPacket* extra, CPacket* scene, const tag_KelSMART_FACE_HEAD* head,
                    const tag_KelSMART_FACE_ATTR* attr, const tag_KelSMART_FRAME_FACEOBJ* object,
                    const PackedDeviceTime* time, const QRect& box, int ms = 0);

    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;

    CPacket* GetFacePicture() const { return m_face; }
    CPacket* GetScenePicture() const { return m_scene; }
    CPacket* GetExtraPicture() const { return m_extra; }
    const tag_KelSMART_FACE_HEAD& GetHead() const { return m_head; }
    const tag_KelSMART_FACE_ATTR& GetAttr() const { return m_attr; }
    const tag_KelSMART_FRAME_FACEOBJ& GetFaceObject() const { return m_object; }
    const CKelTime& GetCaptureTime() const { return m_time; }
    QRect GetBox() const { return m_box; }

    void SetObjectPath(const QString& p) { m_facePath = p; }
    const QString& GetObjectPath() const { return m_facePath; }
    void SetExtraPath(const QString& p) { m_extraPath = p; }
    const QString& GetExtraPath() const { return m_extraPath; }
    void SetScenePath(const QString& p) { m_scenePath = p; }
    const QString& GetScenePath() const { return m_scenePath; }
    void SetDeviceUrl(const QString& u) { m_deviceUrl = u; }
    const QString& GetDeviceUrl() const { return m_deviceUrl; }

protected:
    ~INimboSmartFace() override;

private:
    CPacket* m_face = nullptr;
    CPacket* m_scene = nullptr;
    CPacket* m_extra = nullptr;
    tag_KelSMART_FACE_HEAD m_head{};
    tag_KelSMART_FACE_ATTR m_attr{};
    tag_KelSMART_FRAME_FACEOBJ m_object{};
    CKelTime m_time;
    QRect m_box;
    QString m_facePath, m_extraPath, m_scenePath, m_deviceUrl;
};

// Human-body and vehicle results share their shape: scene and object picture, the object's
// 24-byte record and 32-byte attributes.
template <typename Obj, typename Attr>
class IShapeInfoT : public ISmartInfo
{
public:
    IShapeInfoT() = default;
    IShapeInfoT(CPacket* object, CPacket* scene, const Obj* record, const Attr* attr, const PackedDeviceTime* time,
                const QRect& box, int ms = 0)
        : m_box(box)
    {
        Hold(m_object, object);
        Hold(m_scene, scene);
        if (record)
            m_record = *record;
        if (attr)
            m_attr = *attr;
        if (time)
            m_time.SetTime(time, ms);
        else
            m_time.FillCurrentTime(false);
    }

    CPacket* GetScenePicture() const { return m_scene; }
    CPacket* GetObjectPicture() const { return m_object; }
    const Obj& GetObjectRecord() const { return m_record; }
    const Attr& GetAttrRecord() const { return m_attr; }
    const CKelTime& GetCaptureTime() const { return m_time; }
    QRect GetBox() const { return m_box; }
    void SetObjectPath(const QString& p) { m_objectPath = p; }
    const QString& GetObjectPath() const { return m_objectPath; }
    void SetScenePath(const QString& p) { m_scenePath = p; }
    const QString& GetScenePath() const { return m_scenePath; }

protected:
    ~IShapeInfoT() override
    {
        if (m_scene)
            m_scene->Release();
        if (m_object)
            m_object->Release();
    }
    void CopyShape(const IShapeInfoT& s)
    {
        m_time = s.m_time;
        m_box = s.m_box;
        m_record = s.m_record;
        m_attr = s.m_attr;
        m_objectPath = s.m_objectPath;
        m_scenePath = s.m_scenePath;
        Hold(m_scene, s.m_scene);
        Hold(m_object, s.m_object);
    }

private:
    CPacket* m_scene = nullptr;
    CPacket* m_object = nullptr;
    Obj m_record{};
    Attr m_attr{};
    CKelTime m_time;
    QRect m_box;
    QString m_objectPath, m_scenePath;
};

class IHumanShapeInfo : public IShapeInfoT<tag_KelSMART_FRAME_PEDSOBJ, tag_KelSMART_FRAME_PEDS_ATTR>
{
public:
    using IShapeInfoT::IShapeInfoT;
    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;

protected:
    ~IHumanShapeInfo() override = default;
};

class IVehicleShapeInfo : public IShapeInfoT<tag_KelSMART_FRAME_VEHCOBJ, tag_KelSMART_FRAME_VEHC_ATTR>
{
public:
    using IShapeInfoT::IShapeInfoT;
    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;

protected:
    ~IVehicleShapeInfo() override = default;
};

class ILicencePlateInfo : public ISmartInfo
{
public:
    ILicencePlateInfo() = default;
    // The capture time is the computer's local time now, not the device's.
    ILicencePlateInfo(CPacket* plate, CPacket* extra, CPacket* scene, const tag_KelSMART_FRAME_LPROBJ* record);

    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;

    CPacket* GetPicture1() const { return m_pic1; }
    CPacket* GetPicture2() const { return m_pic2; }
    CPacket* GetPicture3() const { return m_pic3; }
    const CKelTime& GetCaptureTime() const { return m_time; }
    const tag_KelSMART_FRAME_LPROBJ& GetPlateRecord() const { return m_record; }
    void SetListMatch(int m) { m_listMatch = m; }
    int GetListMatch() const { return m_listMatch; }

protected:
    ~ILicencePlateInfo() override;

private:
    CPacket* m_pic1 = nullptr;
    CPacket* m_pic2 = nullptr;
    CPacket* m_pic3 = nullptr;
    CKelTime m_time;
    tag_KelSMART_FRAME_LPROBJ m_record{};
    int m_listMatch = 0;
};

// One picture to be written to a file; owned by the picture queue until it is written.
class IPictureInfo : public CKelObject
{
public:
    IPictureInfo(CPacket* picture, const QString& path);
    ~IPictureInfo() override;
    CPacket* GetPacket() const { return m_picture; }
    const QString& GetPath() const { return m_path; }

private:
    CPacket* m_picture = nullptr;
    QString m_path;
};

// One face-comparison result of the face page; one owner, which deletes it.
class IFaceCompareInfo
{
public:
    static constexpr int kInfoSize = 512;
    // info: the device's 512-byte face-information block, or null for zeros.
    IFaceCompareInfo(CPacket* snapshot, CPacket* library, const void* info);
    ~IFaceCompareInfo();
    IFaceCompareInfo(const IFaceCompareInfo&) = delete;
    IFaceCompareInfo& operator=(const IFaceCompareInfo&) = delete;

    CPacket* GetSnapshot() const { return m_snapshot; }
    CPacket* GetLibrary() const { return m_library; }
    const unsigned char* GetInfo() const { return m_info; }
    // The matched person's name (@60), similarity in tenths of a percent (@188) and the face
    // list's name (@256), each read within its field.
    QString GetName() const;
    unsigned GetSimilarity() const;
    QString GetListName() const;
    void SetChannelText(const QString& t) { m_channel = t; }
    const QString& GetChannelText() const { return m_channel; }

private:
    CPacket* m_snapshot = nullptr;
    CPacket* m_library = nullptr;
    unsigned char m_info[kInfoSize] = {};
    QString m_channel;
};
