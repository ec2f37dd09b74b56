#pragma once

// G.711 (A-law or mu-law) of 8000 Hz mono sound, one byte per sample, through libavcodec: the
// audio of talks and broadcasts on the wire.

#include <QByteArray>
#include <QString>

#include <memory>

namespace KelG711 {
enum Law { ALaw, MuLaw };
// The law's name on the wire: "g711a" or "g711u".
QString Name(Law law);
// false for a name that is neither.
bool FromName(const QString& name, Law* law);
} // namespace KelG711

// Encodes s16le samples (native order) into G.711 bytes, one per sample.
class KelG711Encoder
{
public:
    explicit KelG711Encoder(KelG711::Law law);
    ~KelG711Encoder();
    KelG711Encoder(const KelG711Encoder&) = delete;
    KelG711Encoder& operator=(const KelG711Encoder&) = delete;

    bool IsValid() const;
    KelG711::Law GetLaw() const { return m_law; }
    // Empty when the codec fails or pcm holds no whole sample.
    QByteArray Encode(const QByteArray& pcm);

private:
    struct Codec;
    KelG711::Law m_law;
    std::unique_ptr<Codec> m_codec;
};

// Decodes G.711 bytes into s16le samples (native order), two bytes per byte.
class KelG711Decoder
{
public:
    explicit KelG711Decoder(KelG711::Law law);
    ~KelG711Decoder();
    KelG711Decoder(const KelG711Decoder&) = delete;
    KelG711Decoder& operator=(const KelG711Decoder&) = delete;

    bool IsValid() const;
    KelG711::Law GetLaw() const { return m_law; }
    // Empty when the codec fails or g711 is empty.
    QByteArray Decode(const QByteArray& g711);

private:
    struct Codec;
    KelG711::Law m_law;
    std::unique_ptr<Codec> m_codec;
};
