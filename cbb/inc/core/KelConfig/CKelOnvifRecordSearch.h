#pragma once

// Record search of an ONVIF device (IO-control 124, out): the caller sets the channel and the
// window, the device fills the replay address and the recordings it holds in that window.

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <QVector>

// One recording: start and end as ISO 8601 texts in UTC ("2025-03-01T01:00:00Z").
class CKelOnvifRecordResult
{
public:
    CKelOnvifRecordResult() = default;
    CKelOnvifRecordResult(const CKelString& start, const CKelString& end) : m_start(start), m_end(end) {}
    const CKelString& GetStartTime() const { return m_start; }
    const CKelString& GetEndTime() const { return m_end; }

private:
    CKelString m_start;
    CKelString m_end;
};

class CKelOnvifRecordSearch
{
public:
    // 1-based channel; 0 none set (the device answers -6).
    void SetChannelNum(int channel) { m_channel = channel; }
    int GetChannelNum() const { return m_channel; }
    // The window. Instants: the device is asked in UTC whatever the fields are kept in.
    void SetBeginTime(const CKelTime& t) { m_begin = t; }
    void SetEndTime(const CKelTime& t) { m_end = t; }
    const CKelTime& GetBeginTime() const { return m_begin; }
    const CKelTime& GetEndTime() const { return m_end; }

    // Filled by the device: the replay address of the channel (no credentials) and the results.
    const CKelString& GetUrl() const { return m_url; }
    void SetUrl(const CKelString& url) { m_url = url; }
    int GetResultCount() const { return m_results.size(); }
    const CKelOnvifRecordResult* GetResult(int i) const
    {
        return i >= 0 && i < m_results.size() ? &m_results[i] : nullptr;
    }
    void AddResult(const CKelOnvifRecordResult& r) { m_results.append(r); }
    void RemoveAllResults() { m_results.clear(); }

private:
    int m_channel = 0;
    CKelTime m_begin;
    CKelTime m_end;
    CKelString m_url;
    QVector<CKelOnvifRecordResult> m_results;
};
