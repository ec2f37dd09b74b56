#include "IVMSDataVID.h"

IVMSDataVID* IVMSDataVID::CreateObject(const CKelFileDesc& desc, const QString& channelName, int source)
{
    auto* row = new IVMSDataVID;
    row->m_desc = desc;
    row->m_channelName = channelName;
    row->m_source = source;
    row->m_event = IsEventType(desc.GetRecordType(), source) ? 1 : 0;
    return row;
}

bool IVMSDataVID::IsEventType(int recordType, int source)
{
    // Bit 5 and the upper half carry no type of their own.
    unsigned t = unsigned(recordType) & ~0x20u & 0xFFFFu;
    if (source & FromRecordServer) {
        // Recording servers give the type as one bit: its number is the type.
        int highest = 0;
        for (int b = 15; b > 0; --b) {
            if (t & (1u << b)) {
                highest = b;
                break;
            }
        }
        t = unsigned(highest);
    }
    return t == 1 || t == 2;
}

int IVMSDataVID::Copy(const IVMSData* src, int mode)
{
    const auto* o = dynamic_cast<const IVMSDataVID*>(src);
    if (!o)
        return -1;
    IVMSData::Copy(src, mode);
    m_desc = o->m_desc;
    m_event = o->m_event;
    m_source = o->m_source;
    m_channelName = o->m_channelName;
    return 0;
}
