/*
 * Formats raw record values as the cell texts the table models share. The functions keep no state
 * and depend on their arguments and, for names, on the installed translation. Codes without a name
 * fall back to dashes, to the caller's text or to the number itself.
 */
#include "VMRTexts.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <QObject>

namespace VMRTexts {

QString FileSizeText(uint32_t bytes)
{
    // The thresholds are powers of two while the divisions are by 1000: sizes just under a
    // threshold read as four integer digits ("1048.575KB"), as the recorder has always shown.
    const float size = float(bytes);
    float value = size;
    const char* unit = "B";
    // The largest unit is tested first. 1500 bytes pass the 1024 test and read "  1.500KB", while
    // 1073741824 bytes read "  1.074GB".
    if (bytes >= 1073741824u) {
        value = float(double(size) / 1000.0 / 1000.0 / 1000.0);
        unit = "GB";
    } else if (bytes >= 1048576u) {
        value = float(double(size) / 1000.0 / 1000.0);
        unit = "MB";
    } else if (bytes >= 1024u) {
        value = float(double(size) / 1000.0);
        unit = "KB";
    }
    const char* pad = value < 10.0f ? "  " : (value < 100.0f ? " " : "");
    return QString::asprintf("%s%.3f%s", pad, double(value), unit);
}

QString CodecText(int video, int audio, const QString& otherText)
{
    QString text;
    if (video == 1)
        text = QStringLiteral("H264");
    else if (video == 2)
        text = QStringLiteral("H265");
    else if (video >= 16 && video <= 31)
        text = QStringLiteral("H264P");
    else if (video >= 32 && video <= 47)
        text = QStringLiteral("H265P");
    else
        text = otherText;
    // The audio part is added even after otherText: video 20 with audio 5 gives "H264P/PCMU", an
    // unknown video with audio 4 and "N/A" gives "N/A/PCMA". Other audio codes add nothing.
    if (audio == 4)
        text += QStringLiteral("/PCMA");
    else if (audio == 5)
        text += QStringLiteral("/PCMU");
    return text;
}

QString StreamNumberText(int number)
{
    switch (number) {
    case 1: return QObject::tr("K0435_MainStream");
    case 2: return QObject::tr("K0436_SubStream");
    case 3: return QObject::tr("K0642_ThirdStream");
    default: return QObject::tr("--");
    }
}

// Counts from 0 where StreamNumberText counts from 1; passing one for the other names the
// neighbouring stream.
QString StreamIndexText(int index)
{
    switch (index) {
    case 0: return QObject::tr("K0435_MainStream");
    case 1: return QObject::tr("K0436_SubStream");
    case 2: return QObject::tr("K0642_ThirdStream");
    default: return QObject::tr("K4780_--");
    }
}

QString RecordKindText(int kind)
{
    switch (kind) {
    case 16: return QObject::tr("K3731_ManualRecord");
    case 1: return QObject::tr("K3732_ScheduleRecord");
    case 2: return QObject::tr("K3733_EventRecord");
    default: return QObject::tr("--");
    }
}

QString RecordFlagsText(unsigned flags)
{
    // The first set bit in this order wins, so flags 0x11 read as schedule although the manual bit
    // is set too. Flags 0 read "0".
    if (flags & 0x1)
        return QObject::tr("K3732_ScheduleRecord");
    if (flags & 0x2)
        return QObject::tr("K3733_EventRecord");
    if (flags & 0x10)
        return QObject::tr("K3731_ManualRecord");
    return QString::number(flags);
}

QString SpaceText(uint64_t used, uint64_t total)
{
    // The shift rounds down: 1536 used of 1048576 reads "1/1024".
    return QStringLiteral("%1/%2").arg(used >> 10).arg(total >> 10);
}

QString PackedTimeText(uint32_t packed, int ms)
{
    // Copied to a local because the time constructor takes an address. The milliseconds must be
    // set before the text is made.
    const PackedDeviceTime value = packed;
    CKelTime time(&value, 0);
    time.SetMS(ms);
    CKelString text;
    time.ToString(text, true);
    return QString::fromUtf8(text.ToByteArray());
}

} // namespace VMRTexts
