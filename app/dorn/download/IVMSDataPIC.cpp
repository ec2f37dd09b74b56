#include "IVMSDataPIC.h"

IVMSDataPIC* IVMSDataPIC::CreateObject(const CKelFileDesc& desc, int channelKey, const QString& channelName)
{
    auto* row = new IVMSDataPIC;
    row->m_desc = desc;
    row->m_channelKey = channelKey;
    row->m_channelName = channelName;
    return row;
}

int IVMSDataPIC::Copy(const IVMSData* src, int mode)
{
    const auto* o = dynamic_cast<const IVMSDataPIC*>(src);
    if (!o)
        return -1;
    IVMSData::Copy(src, mode);
    m_desc = o->m_desc;
    m_channelKey = o->m_channelKey;
    m_format = o->m_format;
    m_channelName = o->m_channelName;
    return 0;
}
