#include <SightInfra/DornConfiguration.h>

#include <KelBase/IKelCallback.h>

#include <QSettings>
#include <QStringList>

namespace Dorn {

namespace {

// "8,2" -> {8, 2}: button ids 0-11 in stored order; anything else in the text is dropped, and so
// is a repeated id.
QVector<int> ParseButtons(const QString& text)
{
    QVector<int> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id >= 0 && id <= 11 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString ButtonsText(const QVector<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

} // namespace

void ToolbarOption::reset(bool withSave)
{
    showToolbar = true;
    liveButtons = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    playbackButtons = {2, 3, 5, 9, 10, 11, 8};
    if (withSave)
        save();
}

void ToolbarOption::Read(QSettings& s)
{
    s.beginGroup(QStringLiteral("ToolbarOption"));
    showToolbar = s.value(QStringLiteral("show"), showToolbar).toBool();
    // An empty list is a choice of its own (no buttons), so only a missing key keeps the default.
    if (s.contains(QStringLiteral("live")))
        liveButtons = ParseButtons(s.value(QStringLiteral("live")).toString());
    if (s.contains(QStringLiteral("playback")))
        playbackButtons = ParseButtons(s.value(QStringLiteral("playback")).toString());
    s.endGroup();
}

void ToolbarOption::Write(QSettings& s) const
{
    s.beginGroup(QStringLiteral("ToolbarOption"));
    s.setValue(QStringLiteral("show"), showToolbar);
    s.setValue(QStringLiteral("live"), ButtonsText(liveButtons));
    s.setValue(QStringLiteral("playback"), ButtonsText(playbackButtons));
    s.endGroup();
}

} // namespace Dorn

void DornConfiguration::Attach(IKelCallback* callback)
{
    Attach(callback, &IKelCallback::OnSignal);
}

void DornConfiguration::Detach(IKelCallback* callback)
{
    Detach(callback, &IKelCallback::OnSignal);
}
