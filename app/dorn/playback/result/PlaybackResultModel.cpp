/*
 * Turns the record files of a search into table cells. GetColumnData reads the row's file info and
 * formats it through the static text helpers, while data answers the user role itself, through
 * GetUserData, and leaves other roles to the base model. The type flag setting must match the
 * origin of the rows, or column 9 misreads its number.
 */
#include "PlaybackResultModel.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>

PlaybackResultModel::PlaybackResultModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    // The keys are the column numbers that GetColumnData switches on. Columns 0 and 11 have
    // neither a header nor a value, and column 2 has its value in the user role.
    m_headerMap = {{0, QString()},
                   {1, tr("K2210_HvNo")},
                   {2, tr("K4762_Lock")},
                   {3, tr("K3703_StartTime")},
                   {4, tr("K3704_EndTime")},
                   {5, tr("K3701_FileSize")},
                   {6, tr("K4763_CUID")},
                   {7, tr("K3702_Resolution")},
                   {8, tr("K3527_EncodeingFormat")},
                   {9, tr("K3705_RecordType")},
                   {10, tr("K3706_FileName")},
                   {11, QString()}};
}

PlaybackResultModel::~PlaybackResultModel() = default;

int PlaybackResultModel::columnCount(const QModelIndex&) const
{
    return 12;
}

QStringList PlaybackResultModel::headerLabels() const
{
    return {};
}

QString PlaybackResultModel::SizeText(quint32 bytes)
{
    float value;
    const char* unit;
    if (bytes < 1024u) {
        value = float(bytes);
        unit = "B";
    } else if (bytes < 1048576u) {
        value = float(bytes) / 1024.0f;
        unit = "KB";
    } else if (bytes < 1073741824u) {
        value = float(bytes) / 1048576.0f;
        unit = "MB";
    } else {
        value = float(bytes) / 1073741824.0f;
        unit = "GB";
    }
    // The padding lines up the decimal points of values below 1000: 1572864 bytes gives "
    // 1.500MB" and ten times as much gives " 15.000MB".
    const char* format = value < 10 ? "  %.3f%s" : value < 100 ? " %.3f%s" : "%.3f%s";
    return QString::asprintf(format, double(value), unit);
}

QString PlaybackResultModel::EncodingText(int videoCodec, int audioCodec)
{
    QString text;
    if (videoCodec == 1)
        text = QStringLiteral("H264");
    else if (videoCodec == 2)
        text = QStringLiteral("H265");
    else if (videoCodec >= 16 && videoCodec <= 31)
        text = QStringLiteral("H264+");
    else if (videoCodec >= 32 && videoCodec <= 47)
        text = QStringLiteral("H265+");
    else
        text = QStringLiteral("N/A");
    // Other audio codes add nothing. The suffix does not depend on the video text, so an unknown
    // video codec with audio 4 reads "N/A/PCMA".
    if (audioCodec == 4)
        text += QStringLiteral("/PCMA");
    else if (audioCodec == 5)
        text += QStringLiteral("/PCMU");
    return text;
}

QString PlaybackResultModel::RecordTypeText(int type, bool flags)
{
    int kind = type;
    if (flags) {
        // The most telling flag names the file: an event, then a manual, then a schedule record.
        kind = (type & 0x02) ? 1 : (type & 0x10) ? 4 : (type & 0x01) ? 0 : -1;
    }
    // As flags, 0x11 (manual and schedule) becomes 4 and 0x13 becomes 1, since the event bit is
    // tested first. As a plain value 0x11 is 17, which matches no case and gives "--".
    switch (kind) {
    case 0:
        return tr("K3732_ScheduleRecord");
    case 1:
        return tr("K3733_EventRecord");
    case 4:
        return tr("K3731_ManualRecord");
    default:
        return QStringLiteral("--");
    }
}

QVariant PlaybackResultModel::GetColumnData(IVMSData* row, int column) const
{
    // A null row or one of another type gives an empty cell.
    auto* file = dynamic_cast<IOrvoFileInfoAV*>(row);
    if (!file)
        return QVariant();
    const tag_KelFILEAVINFO& info = file->GetInfo();
    switch (column) {
    case 1:
        // Ids count from 0, the shown numbers from 1.
        return uint(file->GetID() + 1);
    case 3:
    case 4: {
        const PackedDeviceTime packed = column == 3 ? info.start : info.end;
        const CKelTime t(&packed, column == 3 ? info.startMs : info.endMs);
        CKelString text;
        t.ToString(text, true);
        return QString::fromUtf8(text.ToByteArray());
    }
    case 5:
        return SizeText(info.size);
    case 6:
        // The length is bounded by the array, since an id that fills it has no terminating zero.
        return QString::fromLatin1(info.cuid, int(qstrnlen(info.cuid, sizeof info.cuid)));
    case 7:
        // One zero dimension is enough for "N/A". Shorter numbers are padded to four places: 704
        // by 576 gives " 704X 576".
        if (info.width && info.height)
            return QString::asprintf("%4dX%4d", info.width, info.height);
        return QStringLiteral("N/A");
    case 8:
        return EncodingText(info.videoCodec, info.audioCodec);
    case 9:
        return RecordTypeText(info.flags, m_typeFlags);
    case 10:
        return QString::fromUtf8(file->GetFileName().ToByteArray());
    default:
        return QVariant();
    }
}

QVariant PlaybackResultModel::GetUserData(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 2)
        return QVariant();
    auto* file = dynamic_cast<IOrvoFileInfoAV*>(GetRowData(index.row()));
    return file ? QVariant(file->GetFileLockStatus()) : QVariant();
}

QVariant PlaybackResultModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::UserRole)
        return GetUserData(index);
    return VMSTableDataModel::data(index, role);
}
