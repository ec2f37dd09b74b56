#include "devices/details/DeviceInfoModel.h"

#include <SightCore/VMSDataTypes.h>

namespace {

const QString kNone = QStringLiteral("-/-");

// Position of the build mark that splits version and date; only after some version text.
int BuildMark(const QString& version)
{
    const int p = version.indexOf(QLatin1String("Build"), 0, Qt::CaseSensitive);
    return p > 0 ? p : -1;
}

QString Pair(int a, int b)
{
    return QStringLiteral("%1/%2").arg(a).arg(b);
}

} // namespace

DeviceInfoModel::DeviceInfoModel(QObject* parent)
    : VMSTableDataModel(nullptr, parent, false)
{
    m_headerMap[ColEmpty] = QString();
    m_headerMap[ColMac] = tr("K0448_MacAddr");
    m_headerMap[ColVersion] = tr("K0427_DevVer");
    m_headerMap[ColBuildDate] = tr("K0428_DevBuildDate");
    m_headerMap[ColAudio] = tr("K0509_DevAudio");
    m_headerMap[ColAlarm] = tr("K0510_DevAlarm");
}

DeviceInfoModel::~DeviceInfoModel() = default;

int DeviceInfoModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList DeviceInfoModel::headerLabels() const
{
    return QStringList();
}

QString DeviceInfoModel::VersionText(const QString& version)
{
    if (version.isEmpty())
        return kNone;
    const int p = BuildMark(version);
    return p > 0 ? version.left(p) : version.trimmed();
}

QString DeviceInfoModel::BuildDateText(const QString& version)
{
    if (BuildMark(version) < 0)
        return kNone;
    const int colon = version.indexOf(QLatin1Char(':'));
    // A build mark without a date after a colon has no date to show.
    return colon >= 0 ? version.mid(colon + 1) : kNone;
}

QVariant DeviceInfoModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* dev = VMSDataCast<IVMSDataDEV>(row);
    if (!dev)
        return QVariant();
    switch (column) {
    case ColMac:
        return dev->GetMAC().isEmpty() ? kNone : dev->GetMAC();
    case ColVersion:
        return VersionText(dev->GetNewVersion());
    case ColBuildDate:
        return BuildDateText(dev->GetNewVersion());
    case ColAudio: {
        const int type = dev->GetType();
        const QString& protocol = dev->GetProtocal();
        // Servers, decoders and generic-protocol devices report no audio ports of their own.
        if (type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer || type == IVMSDataDEV::Decoder
            || protocol == QLatin1String("onvif") || protocol == QLatin1String("rtsp"))
            return kNone;
        return Pair(dev->GetPortIAudioNumber(), dev->GetPortOAudioNumber());
    }
    case ColAlarm:
        if (dev->GetType() == IVMSDataDEV::Decoder)
            return kNone;
        return Pair(dev->GetPortINumber(), dev->GetPortONumber());
    default:
        return QVariant();
    }
}
