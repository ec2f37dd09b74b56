#include "record/IVMSDataRecordServer.h"

#include <KelBase/CKelString.h>

#include <cstdlib>
#include <cstring>

IVMSDataRecordServer* IVMSDataRecordServer::CreateObject()
{
    return new IVMSDataRecordServer;
}

IVMSDataRecordServer::~IVMSDataRecordServer()
{
    std::free(m_text);
}

void IVMSDataRecordServer::SetText(const char* text)
{
    if (text == m_text)
        return;
    // The copy is made first: text may point into the old copy.
    char* copy = CKelString::Clone(text);
    std::free(m_text);
    m_text = copy;
}

int IVMSDataRecordServer::Copy(const IVMSData* src, int mode)
{
    const auto* other = dynamic_cast<const IVMSDataRecordServer*>(src);
    if (!other)
        return -1;
    if (other == this)
        return 0;
    IVMSData::Copy(src, mode);
    SetText(other->m_text);
    m_number = other->m_number;
    return 0;
}

bool IVMSDataRecordServer::Equals(const IVMSData* other) const
{
    const auto* row = dynamic_cast<const IVMSDataRecordServer*>(other);
    if (!row || !IVMSData::Equals(other) || m_number != row->m_number)
        return false;
    if (!m_text || !row->m_text)
        return m_text == row->m_text;
    return std::strcmp(m_text, row->m_text) == 0;
}

void IVMSDataRecordServer::Clear()
{
    IVMSData::Clear();
    SetText(nullptr);
    m_number = 0;
}
