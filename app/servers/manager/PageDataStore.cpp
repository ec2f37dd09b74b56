/*
 * Moves page data between memory and one shared settings object. The first call of instance builds
 * the store, whose constructor loads each page's data, and Reload repeats that later.
 */
#include "PageDataStore.h"

#include "PanelUtils.h"

#include <QSettings>

QSettings* PageDataStore::Settings()
{
    // The file of the suite's settings folder, wherever the process was started from.
    static QSettings* settings =
        new QSettings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
    return settings;
}

bool PgConfigData::Save()
{
    // The settings object is shared, so each beginGroup needs its endGroup; a group left open
    // would prefix the keys of the next caller.
    QSettings* s = PageDataStore::Settings();
    s->beginGroup(QStringLiteral("PgConfigData"));
    s->setValue(QStringLiteral("port"), int(port));
    s->setValue(QStringLiteral("runstartup"), runstartup);
    s->endGroup();
    s->sync();
    return s->status() == QSettings::NoError;
}

bool PgConfigData::Load(bool defaults)
{
    QSettings* s = PageDataStore::Settings();
    // Syncing first picks up changes another process made to the file. A missing port gives 8088,
    // and text that is no number gives 0.
    s->sync();
    s->beginGroup(defaults ? QStringLiteral("DefaultPgConfigData") : QStringLiteral("PgConfigData"));
    // Read as an unsigned number and kept in 16 bits: 70000 becomes 4464.
    port = static_cast<quint16>(s->value(QStringLiteral("port"), 8088).toUInt());
    runstartup = s->value(QStringLiteral("runstartup"), false).toBool();
    s->endGroup();
    return true;
}

PageDataStore::PageDataStore()
{
    Reload();
}

PageDataStore* PageDataStore::instance()
{
    static PageDataStore store;
    return &store;
}

void PageDataStore::Reload()
{
    config.Load(false);
    maintain.Load(false);
    log.Load(false);
}
