#include <KelBase/CKelString.h>
#include <KelBase/KelCrypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

CKelString::CKelString(const char* text) : m_data(text ? text : "") {}

CKelString::CKelString(const char* data, int length)
{
    if (data && length > 0)
        m_data = QByteArray(data, length);
}

CKelString::CKelString(const QString& text) : m_data(text.toUtf8()) {}

CKelString::CKelString(const QByteArray& bytes) : m_data(bytes) {}

CKelString& CKelString::operator=(const char* text)
{
    m_data = text ? QByteArray(text) : QByteArray();
    return *this;
}

CKelString& CKelString::operator=(const QString& text)
{
    m_data = text.toUtf8();
    return *this;
}

void CKelString::Empty(bool release)
{
    if (release)
        m_data = QByteArray();
    else
        m_data.resize(0);
}

int CKelString::FormatV(const char* fmt, va_list args)
{
    if (!fmt)
        return -1;
    va_list probe;
    va_copy(probe, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, probe);
    va_end(probe);
    if (needed < 0)
        return -1;
    QByteArray out(needed, Qt::Uninitialized);
    std::vsnprintf(out.data(), size_t(needed) + 1, fmt, args);
    m_data = out;
    return m_data.size();
}

int CKelString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const int r = FormatV(fmt, args);
    va_end(args);
    return r;
}

int CKelString::AppendFormat(const char* fmt, ...)
{
    CKelString tail;
    va_list args;
    va_start(args, fmt);
    const int r = tail.FormatV(fmt, args);
    va_end(args);
    if (r < 0)
        return -1;
    Append(tail);
    return m_data.size();
}

CKelString& CKelString::Append(const char* data, int length)
{
    if (!data)
        return *this;
    if (length < 0)
        length = int(std::strlen(data));
    m_data.append(data, length);
    return *this;
}

char* CKelString::Clone() const
{
    char* copy = static_cast<char*>(std::malloc(size_t(m_data.size()) + 1));
    if (copy)
        std::memcpy(copy, m_data.constData(), size_t(m_data.size()) + 1);
    return copy;
}

char* CKelString::Clone(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

bool CKelString::IsEqual(const char* text) const
{
    if (!text)
        return m_data.isEmpty();
    return m_data == text;
}

bool CKelString::IsEqual(const char* a, const char* b)
{
    if (!a || !b)
        return (!a || !*a) && (!b || !*b);
    return std::strcmp(a, b) == 0;
}

int CKelString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    const QByteArray needle(from);
    const QByteArray with(to ? to : "");
    int count = 0;
    for (int at = m_data.indexOf(needle); at >= 0; at = m_data.indexOf(needle, at + with.size())) {
        m_data.replace(at, needle.size(), with);
        ++count;
    }
    return count;
}

CKelString& CKelString::UTF82Multi()
{
    m_data = QString::fromUtf8(m_data).toLocal8Bit();
    return *this;
}

CKelString& CKelString::Multi2UTF8()
{
    m_data = QString::fromLocal8Bit(m_data).toUtf8();
    return *this;
}

namespace {
int copyBounded(const QByteArray& text, char* out, int outSize)
{
    if (text.size() >= outSize) {
        out[0] = '\0';
        return -1;
    }
    std::memcpy(out, text.constData(), size_t(text.size()) + 1);
    return text.size();
}
} // namespace

int CKelString::UTF82Multi(const char* utf8, char* out, int outSize)
{
    if (!out || outSize <= 0)
        return -1;
    if (!utf8) {
        out[0] = '\0';
        return -1;
    }
    return copyBounded(QString::fromUtf8(utf8).toLocal8Bit(), out, outSize);
}

int CKelString::Multi2UTF8(const char* local, char* out, int outSize)
{
    if (!out || outSize <= 0)
        return -1;
    if (!local) {
        out[0] = '\0';
        return -1;
    }
    return copyBounded(QString::fromLocal8Bit(local).toUtf8(), out, outSize);
}

void CKelString::BASE64Encode(const void* data, int length)
{
    if (!data || length <= 0) {
        m_data.clear();
        return;
    }
    m_data = KelBase64Encode(QByteArray(static_cast<const char*>(data), length));
}

bool CKelString::BASE64Decode(const char* text, int length)
{
    m_data.clear();
    if (!text)
        return false;
    if (length < 0)
        length = int(std::strlen(text));
    QByteArray out;
    if (!KelBase64Decode(QByteArray(text, length), out))
        return false;
    m_data = out;
    return true;
}
