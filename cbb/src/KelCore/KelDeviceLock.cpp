// The lock of a record file on a device: the file's name goes out, its lock state comes back.
#include "KelDeviceInternal.h"

#include <KelConfig/CKelPlayBackLock.h>

bool KelDeviceLockIoControl(KEL_DEVICE dev, int code, const void* in, void* out, int timeoutMs, int* rc)
{
    if (code != KelIoCode::PlayBackLockRead && code != KelIoCode::PlayBackLockWrite)
        return false;
    const auto* lock = static_cast<const CKelPlayBackLock*>(code == KelIoCode::PlayBackLockWrite ? (in ? in : out) : out);
    if (!lock || lock->get_file_name().IsEmpty()) {
        *rc = KelDeviceError::BadArgument;
        return true;
    }
    QJsonObject body{{QStringLiteral("file"), lock->get_file_name().ToQString()}};
    if (code == KelIoCode::PlayBackLockWrite)
        body.insert(QStringLiteral("lock"), lock->get_lock());
    QJsonObject answer;
    *rc = KelDeviceCallIo(dev, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("in"), body}}, timeoutMs, &answer);
    if (*rc == 0 && code == KelIoCode::PlayBackLockRead && out)
        static_cast<CKelPlayBackLock*>(out)->set_lock(answer.value(QLatin1String("out")).toObject().value(QLatin1String("lock")).toBool());
    return true;
}
