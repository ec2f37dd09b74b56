#pragma once

#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>

#include <QByteArray>

// A recorded file's descriptor with the span of it that a clip or download takes, and the
// target file URI ("filew://local/type=...&format=...&pathname=...") the clip goes to.
class RecordClipRange : public CKelFileDesc
{
public:
    RecordClipRange() : m_start(true), m_end(true) { Reset(); }

    void Reset()
    {
        m_start.Empty();
        m_end.Empty();
        m_target.clear();
        m_hasTarget = false;
    }
    void SetStartTime(const CKelTime& time) { m_start = time; }
    void SetEndTime(const CKelTime& time) { m_end = time; }
    const CKelTime& GetStartTime() const { return m_start; }
    const CKelTime& GetEndTime() const { return m_end; }
    // A copy of text (UTF-8); null clears the target.
    void SetTarget(const char* text)
    {
        m_hasTarget = text != nullptr;
        m_target = text ? QByteArray(text) : QByteArray();
    }
    // Null while no target is set.
    const char* GetTarget() const { return m_hasTarget ? m_target.constData() : nullptr; }

private:
    CKelTime m_start;
    CKelTime m_end;
    QByteArray m_target;
    bool m_hasTarget = false;
};
