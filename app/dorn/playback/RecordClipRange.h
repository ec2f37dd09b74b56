#pragma once

#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>

// A recorded file's descriptor with the span of it that a clip or download takes.
class RecordClipRange : public CKelFileDesc
{
public:
    RecordClipRange() : m_start(true), m_end(true) {}

    void SetStartTime(const CKelTime& time) { m_start = time; }
    void SetEndTime(const CKelTime& time) { m_end = time; }
    const CKelTime& GetStartTime() const { return m_start; }
    const CKelTime& GetEndTime() const { return m_end; }

private:
    CKelTime m_start;
    CKelTime m_end;
};
