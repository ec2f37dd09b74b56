#pragma once

#include <QString>

class SystemLogModel;

// The log page's XML backup: every row of the table model, operation logs first and system logs
// after, each as 13 text elements with the texts the table shows (user name as stored, time in
// UTC). Nothing in the system reads the file back.
namespace LogBackupFile {

// Writes the file through a temporary one, so that a failed write leaves no partial file and
// an existing file unchanged. False when it cannot be written.
bool Write(const SystemLogModel& model, const QString& path);

// The text with every character that XML 1.0 cannot carry replaced by U+FFFD.
QString XmlSafe(const QString& text);

} // namespace LogBackupFile
