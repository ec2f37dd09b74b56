#pragma once

#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSData.h>

#include <QString>

// One row of the recordings table of the download dialog: a copy of one recorded file.
class IVMSDataVID : public IVMSData
{
public:
    enum Source { FromDevice = 0x1, FromRecordServer = 0x2 };

    // desc is copied; source: Source bits.
    static IVMSDataVID* CreateObject(const CKelFileDesc& desc, const QString& channelName, int source);

    const CKelFileDesc& GetDesc() const { return m_desc; }
    bool IsEvent() const { return m_event != 0; }
    int GetSource() const { return m_source; }
    const QString& GetChannelName() const { return m_channelName; }

    // Whether a record type counts as an event on a row of that source.
    static bool IsEventType(int recordType, int source);

    int Copy(const IVMSData* src, int mode = 1) override;

protected:
    IVMSDataVID() : IVMSData(-1) {}
    ~IVMSDataVID() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataVID; }

private:
    CKelFileDesc m_desc;
    int m_event = 0;
    int m_source = 0;
    QString m_channelName;
};
