/*
 * Gives the page state its built-in colours, then lets an ini file override colours, calendar
 * choice and window limits. Values that cannot be used are replaced or clamped while loading, so
 * later readers need not check these again.
 */
#include "PlaybackPageData.h"

#include <QSettings>

#include <algorithm>

namespace {

QColor ColorOr(const QSettings& ini, const char* key, const char* fallback)
{
    const QColor c(ini.value(QLatin1String(key), QLatin1String(fallback)).toString());
    // A missing key yields the fallback text; text that does not parse as a colour is caught here.
    return c.isValid() ? c : QColor(QLatin1String(fallback));
}

} // namespace

PlaybackPageData::PlaybackPageData()
{
    colors[0] = QColor(QStringLiteral("#1AC4B6"));
    colors[1] = QColor(QStringLiteral("#A40010"));
    colors[2] = QColor(QStringLiteral("#1CFF12"));
    colors[3] = QColor(QStringLiteral("#494949"));
}

void PlaybackPageData::LoadCustomSettings(const QString& iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    // The codec has to be set before the first value is read.
    ini.setIniCodec("UTF8");
    colors[0] = ColorOr(ini, "Color/ColorNormal", "#1AC4B6");
    colors[1] = ColorOr(ini, "Color/ColorAlarm", "#A40010");
    colors[2] = ColorOr(ini, "Color/ColorIntelligent", "#1CFF12");
    colors[3] = ColorOr(ini, "Color/ColorDefaultTime", "#494949");
    jalaliEnabled = ini.value(QStringLiteral("Basic/presianCalendar"), QStringLiteral("0")).toBool();
    bool ok = false;
    const int wnd = ini.value(QStringLiteral("Playback/maxWndNum"), 9).toInt(&ok);
    // The panel holds 1..128 cells; a number outside that (or no number) would leave the page
    // without cells or past the panel's capacity.
    maxWndNum = ok ? std::clamp(wnd, 1, 128) : 9;
    const int sync = ini.value(QStringLiteral("Playback/maxSyncNum"), 4).toInt(&ok);
    maxSyncNum = ok ? std::clamp(sync, 1, 128) : 4;
    // Synchronised windows cannot outnumber the windows: maxWndNum 4 with maxSyncNum 9 gives 4.
    maxSyncNum = std::min(maxSyncNum, maxWndNum);
}
