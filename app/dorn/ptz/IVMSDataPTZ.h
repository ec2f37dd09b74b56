#pragma once

// One row of the PTZ panel's preset, tour, line-scan or pattern table: the number, the name
// (UTF-8) and whether the slot holds a configured preset (a configured row is marked in its
// table); Special: a row of one of the camera's special presets.

#include <SightCore/IVMSData.h>

#include <QByteArray>

#define IVMSDataPTZ_FIELDS(F)          \
    F(int, Number, "number")           \
    F(bool, Configured, "configured")  \
    F(bool, Special, "special")

class IVMSDataPTZ : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPTZ, IVMSData, -1, IVMSDataPTZ_FIELDS)
public:
    // Keeps a copy; the same text again changes nothing.
    void SetName(const char* name)
    {
        const QByteArray text(name ? name : "");
        if (text != m_name)
            m_name = text;
    }
    void SetName(const QString& name) { SetName(name.toUtf8().constData()); }
    const char* GetName() const { return m_name.constData(); }
    QString GetNameText() const { return QString::fromUtf8(m_name); }
    bool HasDataBeyondFields() const override { return true; }
    int Copy(const IVMSData* src, int mode = 1) override
    {
        const int rc = IVMSData::Copy(src, mode);
        if (rc == 0)
            if (auto* o = dynamic_cast<const IVMSDataPTZ*>(src))
                m_name = o->m_name;
        return rc;
    }
    static IVMSDataPTZ* Make(int number, const QString& name, bool configured)
    {
        auto* row = CreateObject();
        row->SetNumber(number);
        row->SetName(name);
        row->SetConfigured(configured);
        return row;
    }

private:
    QByteArray m_name;
};

// One point of a tour: the preset it visits, stay time (s), speed, the label shown and its tour.
#define IVMSDataPTZCruiseInfo_FIELDS(F)   \
    F(int, PresetNumber, "preset")        \
    F(int, StayTime, "stay")              \
    F(int, Speed, "speed")                \
    F(QString, Label, "label")            \
    F(int, TourNumber, "tour")

class IVMSDataPTZCruiseInfo : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataPTZCruiseInfo, IVMSData, -1, IVMSDataPTZCruiseInfo_FIELDS)
};
