#include "MediaHelper.h"

#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <QDateTime>
#include <QDir>

namespace MediaHelper {

QString DefaultDeviceKey()
{
    const QVariant v = ClientCfg::GetInstance()->GetDeviceOption(QStringLiteral("DefaultDeviceKey"));
    const QString key = v.isValid() ? v.toString().trimmed() : QString();
    return key.isEmpty() ? QStringLiteral("5274093816502947") : key;
}

QString SaveFileName(unsigned devId, int chnIndex, int stream, const QDateTime& time, bool record)
{
    QString name = QStringLiteral("%1_%2_%3_%4").arg(devId).arg(chnIndex).arg(stream).arg(time.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    if (record)
        name += QStringLiteral("_rec");
    return name;
}

QString SnapshotSubFolder(bool playback, unsigned devId, int chnIndex)
{
    return QStringLiteral("%1/%2_%3").arg(playback ? QStringLiteral("Playback") : QStringLiteral("Live")).arg(devId).arg(chnIndex);
}

QString LocalRecordFolder(unsigned devId, unsigned chnObjectId)
{
    const QString base = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    return QDir::cleanPath(base + QStringLiteral("/%1_%2").arg(devId).arg(chnObjectId));
}

bool HasFreeSpace(const QString& folder, qint64 bytes)
{
    const qint64 free = VMSUtility::GetDiskFreeSpace(folder);
    return free >= 0 && free >= bytes;
}

} // namespace MediaHelper
