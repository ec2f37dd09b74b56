/*
 * Writes the log table as XML in two passes over the model, one per section, each picking the rows
 * of its log type. Field texts go through XmlSafe, so a stray control character in a stored name
 * cannot make the file unreadable. Output goes to a QSaveFile, and the target changes only at the
 * final commit.
 */
#include "settings/LogBackupFile.h"

#include "settings/SystemLogModel.h"

#include <PellEvent/PellEvent.h>

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace LogBackupFile {

namespace {

// Surrogates fall into the gap between 0xD7FF and 0xE000. For example 0xA passes and 0xB does not.
bool XmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void WriteRecord(QXmlStreamWriter& xml, const IVMSDataLOG* record)
{
    const tag_LOGITEM& v = record->GetValue();
    const auto text = [&xml](const char* name, const QString& value) {
        xml.writeTextElement(QLatin1String(name), XmlSafe(value));
    };
    xml.writeStartElement(QStringLiteral("Log"));
    text("UserName", VMSLogText(v.userName));
    text("LogType", SystemLogModel::LogTypeText(v.logType));
    text("LogTime", SystemLogModel::RecordTimeUtc(record).ToString(false).ToQString());
    // A negative code gives an empty element rather than none, so records keep the same set of
    // elements.
    text("LogModule", v.module < 0 ? QString() : SystemLogModel::ModuleText(v.module));
    text("OperationInformation", v.operation < 0 ? QString() : SystemLogModel::OperationText(v.module, v.operation));
    text("DeviceType", SystemLogModel::DeviceTypeText(v.deviceType));
    text("DeviceName", VMSLogText(v.deviceName));
    text("GroupName", VMSLogText(v.groupName));
    text("ChannelType", SystemLogModel::NumberText(v.channelType));
    text("ChannelName", VMSLogText(v.channelName));
    text("ObjectName", VMSLogText(v.objectName));
    text("ObjectType", SystemLogModel::ObjectTypeText(v.objectType));
    text("Detail", SystemLogModel::NumberText(v.detail));
    xml.writeEndElement();
}

void WriteSection(QXmlStreamWriter& xml, const SystemLogModel& model, const char* name, int logType)
{
    // Both levels are written even when no row matches, so an empty section still appears.
    xml.writeStartElement(QLatin1String(name));
    xml.writeStartElement(QStringLiteral("Logs"));
    for (int row = 0; row < model.GetRowCount(); ++row) {
        const IVMSDataLOG* record = model.Record(row);
        if (record && record->GetValue().logType == logType)
            WriteRecord(xml, record);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        // A valid pair is copied whole, since either half alone would fail the test below; ++i
        // steps over the low half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.at(i));
            out.append(text.at(++i));
            continue;
        }
        // A lone surrogate is no character at all.
        if (QChar::isSurrogate(c) || !XmlChar(c))
            out.append(QChar(0xFFFD));
        else
            out.append(text.at(i));
    }
    return out;
}

bool Write(const SystemLogModel& model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("LogTypes"));
    WriteSection(xml, model, "OperationLog", 1);
    WriteSection(xml, model, "SystemLog", 0);
    xml.writeEndElement();
    xml.writeEndDocument();
    // Stream errors are caught before the commit; commit() reports its own failures, such as a
    // target that cannot be replaced.
    if (xml.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace LogBackupFile
