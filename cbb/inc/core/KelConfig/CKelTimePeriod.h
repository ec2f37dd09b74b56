#pragma once

// A period of a day (begin and end times of day) with the kinds it is enabled for.

#include <KelBase/CKelTime.h>

#include <QSet>

class CKelTimePeriod
{
public:
    CKelTimePeriod() = default;
    CKelTimePeriod(const CKelTime& begin, const CKelTime& end) : m_begin(begin), m_end(end) {}
    CKelTime& GetBeginTime() { return m_begin; }
    CKelTime& GetEndtime() { return m_end; }
    const CKelTime& GetBeginTime() const { return m_begin; }
    const CKelTime& GetEndtime() const { return m_end; }
    bool IsEnabled(int kind) const { return m_enabled.contains(kind); }
    void SetEnable(int kind, bool on)
    {
        if (on)
            m_enabled.insert(kind);
        else
            m_enabled.remove(kind);
    }

private:
    CKelTime m_begin, m_end;
    QSet<int> m_enabled;
};
