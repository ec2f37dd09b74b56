// Export of the event search's results to an XML file.

#include "eventcenter/PageEventSearch.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventModel.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>

#include <QFileDialog>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

PageEventSearch::SaveFileAsker& Asker()
{
    static PageEventSearch::SaveFileAsker asker;
    return asker;
}

bool NameStartChar(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool NameChar(QChar c)
{
    return NameStartChar(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')
           || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

// The text with every character XML 1.0 cannot hold (control characters other than tab and line
// ends, lone surrogates, U+FFFE and U+FFFF) replaced by U+FFFD: device and channel names come
// from the devices, and one such character would fail the whole file.
QString XmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
                             || (u >= 0xE000 && u <= 0xFFFD);
        out += allowed ? c : QChar(QChar::ReplacementCharacter);
    }
    return out;
}

} // namespace

void PageEventSearch::SetSaveFileAsker(SaveFileAsker asker)
{
    Asker() = std::move(asker);
}

QString PageEventSearch::XmlName(const QString& text)
{
    // Translations give the element names; a blank or a character a name cannot hold would
    // make the whole file unreadable.
    QString name;
    for (QChar c : text)
        name += NameChar(c) && c != QLatin1Char(':') ? c : QLatin1Char('_');
    if (name.isEmpty() || !NameStartChar(name.at(0)))
        name.prepend(QLatin1Char('_'));
    return name;
}

bool PageEventSearch::WriteEventsXml(EventModel* model, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString names[] = {
        QStringLiteral("NO"),          XmlName(tr("K5018_EventName")),    XmlName(tr("K3703_StartTime")),
        XmlName(tr("K3704_EndTime")),  XmlName(tr("K5005_EventUrgentType")), XmlName(tr("K0402_DeviceType")),
        XmlName(tr("K0400_DeviceName")), XmlName(tr("K3725_ChnName")),    XmlName(tr("K3904_Detailinfo")),
        XmlName(tr("K5017_HandleStatus"))};
    const QString handled = XmlText(tr("K5025_Handled"));
    const QString unhandled = XmlText(tr("K5025_UnHandled"));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Events"));
    for (int row = 0; row < model->GetRowCount(); ++row) {
        auto* event = dynamic_cast<IVMSEvent*>(model->GetRowData(row));
        if (!event)
            continue;
        xml.writeStartElement(QStringLiteral("Event"));
        xml.writeTextElement(names[0], QString::number(event->GetID()));
        xml.writeTextElement(names[1], XmlText(EventCodeName(event->GetEvent())));
        xml.writeTextElement(names[2], EventModel::TimeText(event->GetTimeS()));
        xml.writeTextElement(names[3], EventModel::TimeText(event->GetTimeE()));
        xml.writeTextElement(names[4], XmlText(EventPriorityName(event)));
        xml.writeTextElement(names[5], XmlText(DeviceTypeName(event)));
        xml.writeTextElement(names[6], XmlText(event->GetDeviceName().trimmed()));
        xml.writeTextElement(names[7], XmlText(event->GetChannelName().trimmed()));
        xml.writeTextElement(names[8], QString::number(quint16(event->GetSrcID())));
        xml.writeTextElement(names[9], event->GetNoteNum() != 0 ? handled : unhandled);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError())
        return false;
    return file.commit();
}

void PageEventSearch::OnEventBackup()
{
    if (m_model->GetRowCount() == 0)
        return;
    const QString caption = tr("K2056_SelectFilePath");
    const QString filter = tr("xml Files (*.xml)");
    const QString path = Asker() ? Asker()(this, caption, filter)
                                 : QFileDialog::getSaveFileName(this, caption, QString(), filter);
    if (path.isNull())
        return;
    // An export that did not reach the disk is said so; the operator would otherwise believe
    // the file holds the results.
    if (!WriteEventsXml(m_model, path))
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K6948_EventBackUpFail"), 1,
                                                   QStringLiteral("#"));
}
