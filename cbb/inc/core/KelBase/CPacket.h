#pragma once

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelRef.h>

#include <QByteArray>

#include <cstdint>

// Head of a media frame: the device time it was taken at (packed) and its milliseconds.
struct FRAMEHEAD
{
    uint32_t magic = 0;
    uint32_t length = 0;
    PackedDeviceTime time = 0; // offset 8
    uint16_t ms = 0;           // offset 12
    uint16_t reserved = 0;
};

// Reference-counted media frame or stream notice. A packet handed to a callback carries one
// reference for the receiver, who releases it. Encoded bytes (a JPEG for pictures), the frame's
// kind and size, the status value of a stream notice and the URL a notice concerns (full form).
class CPacket : public IKelRef
{
public:
    CPacket() = default;
    CPacket(const void* data, int length) : m_data(static_cast<const char*>(data), length) {}

    const unsigned char* FrameGetData() const { return reinterpret_cast<const unsigned char*>(m_data.constData()); }
    int FrameGetLength() const { return m_data.size(); }
    int FrameGetWidth() const { return m_width; }
    int FrameGetHeight() const { return m_height; }
    bool FrameIsVideo() const { return m_video; }
    bool FrameIsKey() const { return m_key; }
    const FRAMEHEAD* FrameGetHead() const { return &m_head; }
    int GetStatus() const { return m_status; }
    // The URL of the source, with credentials (never to be logged).
    const CKelString& GetURLFull() const { return m_url; }

    void SetData(const QByteArray& bytes) { m_data = bytes; }
    void SetVideo(bool video, bool key, int width, int height)
    {
        m_video = video;
        m_key = key;
        m_width = width;
        m_height = height;
    }
    void SetTime(const CKelTime& t)
    {
        m_head.time = t.ToPacked();
        m_head.ms = uint16_t(t.GetMS());
    }
    void SetStatus(int status) { m_status = status; }
    void SetURL(const CKelString& url) { m_url = url; }

protected:
    ~CPacket() override = default;

private:
    QByteArray m_data;
    FRAMEHEAD m_head;
    CKelString m_url;
    int m_width = 0, m_height = 0, m_status = 0;
    bool m_video = false, m_key = false;
};
