#include <KelBase/CKelTime.h>

#include <QRegularExpression>
#include <QTimeZone>

CKelTime::CKelTime(bool empty)
{
    if (!empty)
        FillCurrentTime(false);
}

CKelTime::CKelTime(const PackedDeviceTime* packed, int ms)
{
    SetTime(packed, ms);
}

CKelTime::CKelTime(const QDateTime& dt)
{
    FromQDateTime(dt);
}

void CKelTime::touch()
{
    if (!m_empty)
        return;
    m_empty = false;
    m_utc = false;
    m_year = 2000;
    m_month = 1;
    m_day = 1;
    m_hour = m_minute = m_second = m_ms = 0;
}

void CKelTime::SetTime(uint64_t secondsSinceEpoch)
{
    SetTimeMS(int64_t(secondsSinceEpoch) * 1000, false);
}

void CKelTime::SetTime(const PackedDeviceTime* packed, int ms)
{
    if (!packed) {
        Empty();
        return;
    }
    const PackedDeviceTime v = *packed;
    m_empty = false;
    m_utc = false;
    m_second = int(v & 0x3F);
    m_minute = int((v >> 6) & 0x3F);
    m_hour = int((v >> 12) & 0x1F);
    m_day = int((v >> 17) & 0x1F);
    m_month = int((v >> 22) & 0x0F);
    m_year = int((v >> 26) & 0x3F) + 2000;
    m_ms = Field(ms);
}

PackedDeviceTime CKelTime::ToPacked() const
{
    if (m_empty)
        return 0;
    const int y = qBound(0, m_year - 2000, 63);
    return PackedDeviceTime(m_second & 0x3F) | PackedDeviceTime(m_minute & 0x3F) << 6
           | PackedDeviceTime(m_hour & 0x1F) << 12 | PackedDeviceTime(m_day & 0x1F) << 17
           | PackedDeviceTime(m_month & 0x0F) << 22 | PackedDeviceTime(y) << 26;
}

void CKelTime::SetTimeMS(int64_t msSinceEpoch, bool utc)
{
    FromQDateTime(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, utc ? Qt::UTC : Qt::LocalTime));
}

void CKelTime::FillCurrentTime(bool utc)
{
    FromQDateTime(utc ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTime());
}

void CKelTime::Empty()
{
    *this = CKelTime();
}

bool CKelTime::IsValid() const
{
    return !m_empty && ToQDateTime().isValid() && m_ms >= 0 && m_ms < 1000;
}

QDateTime CKelTime::ToQDateTime() const
{
    if (m_empty)
        return QDateTime();
    const QDate d(m_year, m_month, m_day);
    const QTime t(m_hour, m_minute, m_second, m_ms);
    return QDateTime(d, t, m_utc ? Qt::UTC : Qt::LocalTime);
}

void CKelTime::FromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) {
        Empty();
        return;
    }
    // Offset and zone times become local time; UTC stays UTC.
    const QDateTime v = dt.timeSpec() == Qt::UTC ? dt : dt.toLocalTime();
    m_empty = false;
    m_utc = dt.timeSpec() == Qt::UTC;
    m_year = v.date().year();
    m_month = v.date().month();
    m_day = v.date().day();
    m_hour = v.time().hour();
    m_minute = v.time().minute();
    m_second = v.time().second();
    m_ms = v.time().msec();
}

CKelTime CKelTime::ToUTC() const
{
    if (m_empty || m_utc)
        return *this;
    return CKelTime(ToQDateTime().toUTC());
}

CKelTime CKelTime::ToLocal() const
{
    if (m_empty || !m_utc)
        return *this;
    return CKelTime(ToQDateTime().toLocalTime());
}

int64_t CKelTime::GetTimeMS() const
{
    if (m_empty)
        return 0;
    const QDateTime dt = ToQDateTime();
    return dt.isValid() ? dt.toMSecsSinceEpoch() : 0;
}

int64_t CKelTime::GetTicks() const
{
    if (m_empty)
        return 0;
    return ((int64_t(m_hour) * 60 + m_minute) * 60 + m_second) * 1000 + m_ms;
}

int64_t CKelTime::GetTimeSpan(const CKelTime& a, const CKelTime& b)
{
    return a.GetTimeMS() - b.GetTimeMS();
}

int64_t CKelTime::operator-(const CKelTime& other) const
{
    return GetTimeSpan(*this, other) / 1000;
}

CKelTime& CKelTime::operator+=(int seconds)
{
    Add(int64_t(seconds) * 1000);
    return *this;
}

CKelTime& CKelTime::operator-=(int seconds)
{
    Add(-int64_t(seconds) * 1000);
    return *this;
}

void CKelTime::Add(int64_t ms)
{
    if (m_empty || ms == 0)
        return;
    const bool utc = m_utc;
    SetTimeMS(GetTimeMS() + ms, utc);
}

int CKelTime::Compare(const CKelTime& a, const CKelTime& b, int level)
{
    if (a.m_empty || b.m_empty)
        return a.m_empty == b.m_empty ? 0 : (a.m_empty ? -1 : 1);
    // Compare the fields of one zone, so that "to the day" means the same calendar day.
    const CKelTime x = a.m_utc == b.m_utc ? a : a.ToLocal();
    const CKelTime y = a.m_utc == b.m_utc ? b : b.ToLocal();
    const int fx[] = {x.m_year, x.m_month, x.m_day, x.m_hour, x.m_minute, x.m_second, x.m_ms};
    const int fy[] = {y.m_year, y.m_month, y.m_day, y.m_hour, y.m_minute, y.m_second, y.m_ms};
    const int last = qBound(0, level, 6);
    for (int i = 0; i <= last; ++i) {
        if (fx[i] != fy[i])
            return fx[i] < fy[i] ? -1 : 1;
    }
    return 0;
}

void CKelTime::ToString(CKelString& text, bool withMs) const
{
    if (m_empty) {
        text.Empty();
        return;
    }
    if (withMs)
        text.Format("%04d-%02d-%02d %02d:%02d:%02d.%03d", m_year, m_month, m_day, m_hour, m_minute, m_second, m_ms);
    else
        text.Format("%04d-%02d-%02d %02d:%02d:%02d", m_year, m_month, m_day, m_hour, m_minute, m_second);
}

CKelString CKelTime::ToString(bool withMs) const
{
    CKelString s;
    ToString(s, withMs);
    return s;
}

void CKelTime::BuildISO8601(CKelString& text) const
{
    if (m_empty) {
        text.Empty();
        return;
    }
    text.Format("%04d-%02d-%02dT%02d:%02d:%02d.%03d", m_year, m_month, m_day, m_hour, m_minute, m_second, m_ms);
    if (m_utc) {
        text.Append("Z");
        return;
    }
    const int offset = ToQDateTime().offsetFromUtc();
    const int a = offset < 0 ? -offset : offset;
    text.AppendFormat("%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
}

bool CKelTime::ParseISO8601(const char* text)
{
    if (!text || !*text)
        return false;
    QString s = QString::fromUtf8(text).trimmed();
    // The basic form ("20250301T010000Z", as devices send it with the separators left out)
    // reads as the extended one.
    static const QRegularExpression basic(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})T(\\d{2})(\\d{2})(\\d{2})(\\.\\d+)?(Z|[+-]\\d{2}(\\d{2})?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = basic.match(s);
    if (m.hasMatch()) {
        QString zone = m.captured(8);
        if (zone.size() == 5)
            zone = zone.left(3) + QLatin1Char(':') + zone.mid(3);
        s = QStringLiteral("%1-%2-%3T%4:%5:%6%7%8")
                .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6),
                     m.captured(7), zone);
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    // Qt reads "+00:00" as UTC too; only "Z" asks for UTC fields.
    const bool utc = s.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive);
    FromQDateTime(utc ? dt.toUTC() : dt.toLocalTime());
    return true;
}
