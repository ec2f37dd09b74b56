#pragma once

#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSData.h>

#include <QString>

// One row of the pictures table of the download dialog: a copy of one picture file and the
// key of the channel it came in.
class IVMSDataPIC : public IVMSData
{
public:
    static IVMSDataPIC* CreateObject(const CKelFileDesc& desc, int channelKey, const QString& channelName);

    const CKelFileDesc& GetDesc() const { return m_desc; }
    int GetChannelKey() const { return m_channelKey; }
    int GetPictureFormat() const { return m_format; }
    const QString& GetChannelName() const { return m_channelName; }

    int Copy(const IVMSData* src, int mode = 1) override;

protected:
    IVMSDataPIC() : IVMSData(-1) {}
    ~IVMSDataPIC() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataPIC; }

private:
    CKelFileDesc m_desc;
    int m_channelKey = 0;
    int m_format = 0; // always JPEG
    QString m_channelName;
};
