#include "devices/status/DevicesStatusText.h"

#include <KelConfig/CKelHDDCfg.h>

#include <QCoreApplication>
#include <QSet>

namespace DevicesStatusText {

const char* PasswordStrengthKey(const QString& password)
{
    if (password.isNull())
        return "K0036_Weak";
    const QByteArray bytes = password.toUtf8();
    QSet<int> classes;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            classes.insert(-1);
        else if (c >= 'A' && c <= 'Z')
            classes.insert(-2);
        else if (c >= '0' && c <= '9')
            classes.insert(-3);
        else
            classes.insert(c);
    }
    const int n = bytes.size();
    const int c = classes.size();
    if (n <= 12)
        return c >= 4 ? "K0035_Strong" : c == 3 ? "K0037_Middle" : "K0036_Weak";
    return c >= 3 ? "K0035_Strong" : c == 2 ? "K0037_Middle" : "K0036_Weak";
}

QString PasswordStrengthText(const QString& password)
{
    return QCoreApplication::translate("DevicesStatusDlg", PasswordStrengthKey(password));
}

QString FormatStorageSize(quint64 mb)
{
    if (mb < 1024)
        return QStringLiteral("%1MB").arg(double(mb), 0, 'f', 2);
    if (mb < 1048576)
        return QStringLiteral("%1GB").arg(double(mb) / 1024.0, 0, 'f', 2);
    return QStringLiteral("%1TB").arg(double(mb) / 1048576.0, 0, 'f', 2);
}

QString DeviceTypeText(int type)
{
    switch (type) {
    case 0: return QStringLiteral("IPCamera");
    case 1: return QStringLiteral("NVR");
    case 2: return QStringLiteral("DVR");
    case 3: return QStringLiteral("IOT");
    case 5: return QStringLiteral("Decoder");
    case 50: return QStringLiteral("RecordServer");
    case 51: return QStringLiteral("EventServer");
    default: return QStringLiteral("--");
    }
}

QString DiskStateText(const CKelHDDInfo* disk)
{
    if (!disk || qstrcmp(disk->GetName(), "N/A") == 0)
        return QCoreApplication::translate("DevicesStatusDlg", "No Disk");
    const int s = disk->GetStatus();
    if (disk->GetIsBackup() || s == CKelHDDInfo::Broken || s == CKelHDDInfo::ReadOnly || s == CKelHDDInfo::Unformatted)
        return QCoreApplication::translate("DevicesStatusDlg", "Abnormal");
    return QCoreApplication::translate("DevicesStatusDlg", "Normal");
}

} // namespace DevicesStatusText
