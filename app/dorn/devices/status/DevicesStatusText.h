#pragma once

#include <QString>

class CKelHDDInfo;

// Texts of the status overview.
namespace DevicesStatusText {
// Strength key of a password ("K0035_Strong", "K0037_Middle", "K0036_Weak"), translated. A null
// password is weak. Lower-case letters, upper-case letters and digits are a class each, every
// other byte value a class of its own.
QString PasswordStrengthText(const QString& password);
// The untranslated key behind PasswordStrengthText.
const char* PasswordStrengthKey(const QString& password);
// Megabytes with two decimals in MB, GB or TB ("1.50TB").
QString FormatStorageSize(quint64 megabytes);
// "IPCamera", "NVR", ... "--" (not translated).
QString DeviceTypeText(int type);
// "No Disk", "Abnormal" or "Normal" (translated); a null disk has none.
QString DiskStateText(const CKelHDDInfo* disk);
}
