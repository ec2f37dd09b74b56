#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdarg>

// Byte string taken as UTF-8. The buffer is always NUL-terminated, so GetBuffer() can be handed
// to C-style calls. Used as the out-parameter of many library calls and in queued signals
// (meta type "CKelString", registered by KelRegisterMetaTypes()).
class CKelString
{
public:
    CKelString() = default;
    CKelString(const char* text);
    CKelString(const char* data, int length);
    CKelString(const QString& text);
    CKelString(const QByteArray& bytes);

    CKelString& operator=(const char* text);
    CKelString& operator=(const QString& text);
    CKelString& operator=(const QByteArray& bytes) { m_data = bytes; return *this; }

    // Raw UTF-8 bytes; never null, NUL-terminated.
    const char* GetBuffer() const { return m_data.constData(); }
    int GetLength() const { return m_data.size(); }
    int length() const { return m_data.size(); }
    bool IsEmpty() const { return m_data.isEmpty(); }
    // Clears the text; with release the memory goes too, otherwise it is kept for reuse.
    void Empty(bool release = true);

    QString ToQString() const { return QString::fromUtf8(m_data); }
    const QByteArray& ToByteArray() const { return m_data; }

    // printf-style; returns the new length, or -1 when the format fails (the text stays unchanged).
    int Format(const char* fmt, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    int FormatV(const char* fmt, va_list args);
    int AppendFormat(const char* fmt, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    CKelString& Append(const char* data, int length = -1);
    CKelString& Append(const CKelString& other) { return Append(other.GetBuffer(), other.GetLength()); }

    // Heap copy made with malloc; the receiver frees it with free(). Null for a null source.
    char* Clone() const;
    static char* Clone(const char* text);

    // Byte-wise equality. A null C string equals only an empty text.
    bool IsEqual(const CKelString& other) const { return m_data == other.m_data; }
    bool IsEqual(const char* text) const;
    static bool IsEqual(const char* a, const char* b);

    // Replaces every occurrence of from (case-sensitive); returns how many were replaced.
    int Replace(const char* from, const char* to);

    // Local 8-bit code page <-> UTF-8. The member forms convert this text in place and return it.
    CKelString& UTF82Multi();
    CKelString& Multi2UTF8();
    // Bounded forms for fixed buffers: copy with NUL into out and return the length; a text that
    // does not fit (or a null argument) is refused with -1 and out gets an empty string.
    static int UTF82Multi(const char* utf8, char* out, int outSize);
    static int Multi2UTF8(const char* local, char* out, int outSize);

    // This text becomes the Base64 form of the bytes.
    void BASE64Encode(const void* data, int length);
    void BASE64Encode(const QByteArray& bytes) { BASE64Encode(bytes.constData(), bytes.size()); }
    // This text becomes the bytes that the Base64 text decodes to; false (and empty) when the text
    // is not valid Base64. length -1 = up to the NUL.
    bool BASE64Decode(const char* text, int length = -1);

    CKelString& operator+=(const CKelString& other) { return Append(other); }
    CKelString& operator+=(const char* text) { return Append(text); }
    friend CKelString operator+(CKelString a, const CKelString& b) { a += b; return a; }
    friend bool operator==(const CKelString& a, const CKelString& b) { return a.m_data == b.m_data; }
    friend bool operator!=(const CKelString& a, const CKelString& b) { return a.m_data != b.m_data; }
    friend bool operator<(const CKelString& a, const CKelString& b) { return a.m_data < b.m_data; }

private:
    QByteArray m_data;
};

inline uint qHash(const CKelString& s, uint seed = 0) { return qHash(s.ToByteArray(), seed); }

Q_DECLARE_METATYPE(CKelString)
