#pragma once

#include <SightCore/IVMSData.h>

#include <QString>

// Row of the channel table of the device details. Never stored.
class IVMSDataRecordStatus : public IVMSData
{
public:
    static constexpr int TypeId = VMSType::RecordStatusRow;
    // Recording state of a channel whose state could not be read.
    static constexpr int NoState = -1;

    static IVMSDataRecordStatus* CreateObject() { return new IVMSDataRecordStatus(); }

    // 1-based.
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    const QString& GetChnName() const { return m_name; }
    void SetChnName(const QString& name) { m_name = name; }
    // The channel's status: 2 online.
    int GetOnlineState() const { return m_online; }
    void SetOnlineState(int state) { m_online = state; }
    // 1 recording, 0 not, NoState unknown.
    int GetRecordState() const { return m_record; }
    void SetRecordState(int state) { m_record = state; }

    void VisitFields(IVMSFieldVisitor& visitor) override
    {
        IVMSData::VisitFields(visitor);
        visitor.Visit("number", m_number);
        visitor.Visit("name", m_name);
        visitor.Visit("online", m_online);
        visitor.Visit("record", m_record);
    }

protected:
    IVMSDataRecordStatus() : IVMSData(TypeId) {}
    ~IVMSDataRecordStatus() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataRecordStatus(); }

private:
    int m_number = 0;
    QString m_name;
    int m_online = 0;
    int m_record = NoState;
};
