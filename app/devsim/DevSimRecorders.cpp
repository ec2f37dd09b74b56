/*
 * Turns the "recorders" list of a world's JSON into running PellRecord services, which the Impl
 * owns until Clear, another Load or destruction. Load builds the settings of an entry, starts its
 * service and then has it format the disks marked for that. An entry that cannot be used is left
 * out with its reason noted, and the loop goes on to the next one.
 */
#include "DevSimRecorders.h"

#include <KelFS/KelFS.h>
#include <PellRecord/PellRecord.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <vector>

struct DevSimRecorders::Impl
{
    std::vector<std::unique_ptr<PellRecService>> services;
};

DevSimRecorders::DevSimRecorders() : d(new Impl) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
DevSimRecorders::~DevSimRecorders() = default;

void DevSimRecorders::Clear()
{
    d->services.clear();
}

bool DevSimRecorders::Load(const QByteArray& json, QString* error)
{
    // The old services go before the new ones start, so a reload that keeps a port does not run
    // into its own predecessor.
    Clear();
    QStringList problems;
    const QJsonArray list = QJsonDocument::fromJson(json).object().value(QStringLiteral("recorders")).toArray();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/devsim-recorders");
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const int port = o.value(QStringLiteral("port")).toInt();
        if (port <= 0 || port > 65535) {
            problems << QStringLiteral("recorder: bad port %1").arg(port);
            continue;
        }
        const QString home = QStringLiteral("%1/%2").arg(base).arg(port);
        PellRecSettings s;
        s.storePath = home + QStringLiteral("/pellrec.db");
        s.user = o.value(QStringLiteral("user")).toString(QStringLiteral("admin"));
        s.password = o.value(QStringLiteral("password")).toString();
        // A missing length gives 60; 0 or 1 is raised to 2.
        s.fileSeconds = qMax(2, o.value(QStringLiteral("fileSeconds")).toInt(60));
        s.diskFullPolicy = o.value(QStringLiteral("diskFullPolicy")).toInt() ? 1 : 0;
        QList<int> toFormat;
        const QJsonArray disks = o.value(QStringLiteral("disks")).toArray();
        for (int i = 0; i < disks.size(); ++i) {
            const QJsonObject disk = disks.at(i).toObject();
            QString folder = disk.value(QStringLiteral("folder")).toString();
            if (folder.isEmpty())
                folder = QStringLiteral("disk%1").arg(i + 1);
            if (QDir::isRelativePath(folder))
                folder = home + QLatin1Char('/') + folder;
            // One disk is appended per list entry, so the indexes in toFormat fit s.disks. The
            // quota goes in times 1024: 1024 MB becomes 1048576.
            s.disks.append({QDir::cleanPath(folder), quint32(qMax(1, disk.value(QStringLiteral("quotaMB")).toInt(1024))) * 1024});
            if (disk.value(QStringLiteral("formatted")).toBool())
                toFormat << i;
        }
        auto svc = std::make_unique<PellRecService>(s);
        const int rc = svc->Start(quint16(port));
        if (rc != 0) {
            problems << QStringLiteral("recorder %1: cannot start (%2)").arg(port).arg(rc);
            continue;
        }
        CKelFileSystem* fs = svc->FileSystem();
        // The disk list of the store comes in the order the folders were first added.
        for (int i : toFormat) {
            for (int k = 0; fs && k < fs->GetDiskCount(); ++k) {
                // Folders are compared as text. The request counts positions from 1, so k = 0 is
                // sent as 1. The IsFormatted test keeps a disk that was formatted in an earlier
                // run from being formatted again.
                if (fs->GetDiskFolder(k) == s.disks.at(i).folder && !fs->IsFormatted(k)) {
                    const QJsonObject req{{"op", "format"}, {"position", k + 1}, {"access", 0}};
                    svc->Handle(QJsonDocument(req).toJson(QJsonDocument::Compact));
                }
            }
        }
        d->services.push_back(std::move(svc));
    }
    if (error)
        *error = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

QStringList DevSimRecorders::Serving() const
{
    QStringList out;
    for (const auto& s : d->services)
        out << QStringLiteral("Recording service 127.0.0.1:%1 pellrec").arg(s->Port());
    return out;
}
