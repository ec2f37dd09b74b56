#pragma once

// What a result tile keeps of the last result of each type, for its detail dialogs. Each holds
// references on its pictures (given back when overwritten or destroyed). Boxes of human and
// vehicle details are in coordinates where 8192 spans the whole scene picture.
// Gender: -1 unknown, 0 male, 1 female.

#include <KelBase/CPacket.h>

#include <QDate>
#include <QRect>
#include <QString>

class PacketRef
{
public:
    PacketRef() = default;
    ~PacketRef() { Reset(nullptr); }
    PacketRef(const PacketRef&) = delete;
    PacketRef& operator=(const PacketRef&) = delete;
    void Reset(CPacket* p)
    {
        if (p)
            p->AddRef();
        if (m_p)
            m_p->Release();
        m_p = p;
    }
    CPacket* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    CPacket* m_p = nullptr;
};

struct SmartFaceDetail
{
    QString name;
    QDate birthday;
    QString nationality, province, city;
    int idType = -1;
    QString idNumber;
    int gender = -1;
    PacketRef facePicture, secondPicture, scenePicture;
    QRect faceBox;
    QString facePicturePath, secondPicturePath, scenePicturePath;
    QString infoText1, infoText2, timeText;
    char deviceUrl[256] = {};
    int deviceId = -1;
};

struct SmartHumanDetail
{
    int age = -1, gender = -1, coatColour = -1, dressColour = -1;
    PacketRef objectPicture, scenePicture;
    QRect objectBox;
    QString objectPicturePath, scenePicturePath;
    QString infoText1, infoText2, timeText;
};

struct SmartVehicleDetail
{
    PacketRef objectPicture, scenePicture;
    QRect objectBox;
    QString objectPicturePath, scenePicturePath;
    QString infoText1, infoText2, timeText;
};

struct SmartPlateDetail
{
    PacketRef picture;
    QString country, plateNumber, timeText, listNames;
};
