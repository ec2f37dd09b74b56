#include <SightInfra/WardenLink.h>

#include <Platform/Platform.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <functional>

#include <algorithm>

namespace {

bool Store(const std::function<void(QSettings&)>& change)
{
    // The settings class merges this change into the file under its own lock file, so panels
    // that start or end together keep each other's entries.
    QDir().mkpath(QFileInfo(WardenLink::RegistryFile()).absolutePath());
    QSettings list(WardenLink::RegistryFile(), QSettings::IniFormat);
    list.beginGroup(QStringLiteral("Processes"));
    change(list);
    list.endGroup();
    list.sync();
    return list.status() == QSettings::NoError;
}

} // namespace

QString WardenLink::RegistryFile()
{
    return Platform::SuiteConfigFolder() + QStringLiteral("/WardenLink.ini");
}

bool WardenLink::Init(const QString& program, qint64 pid)
{
    if (pid <= 0)
        return false;
    return Store([&](QSettings& list) { list.setValue(QString::number(pid), program); });
}

bool WardenLink::TearDown(qint64 pid)
{
    return Store([&](QSettings& list) { list.remove(QString::number(pid)); });
}

QList<WardenLink::Entry> WardenLink::Registered()
{
    QSettings list(RegistryFile(), QSettings::IniFormat);
    list.beginGroup(QStringLiteral("Processes"));
    QList<Entry> entries;
    for (const QString& key : list.childKeys()) {
        bool ok = false;
        const qint64 pid = key.toLongLong(&ok);
        if (ok && pid > 0)
            entries.append({pid, list.value(key).toString()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return entries;
}
