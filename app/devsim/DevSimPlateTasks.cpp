/*
 * Lists and changes the recognition tasks of a plate channel, each an enable flag with a
 * comma-separated text of library names. Tasks gives a channel's stored list or, if there is none,
 * one derived from the device's libraries. Answer works on that list and stores it under the
 * channel's number on an update, so later reads find the stored one.
 */
#include "DevSimPlateTasks.h"

#include "DevSimPlates.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace DevSimPlateTasks {

namespace {

constexpr int MaxTasks = 5;
// Both text limits count UTF-8 bytes, this one the whole text with its commas, the next a single
// name.
constexpr int MaxLibraryText = 511;
constexpr int MaxLibraryName = 31;

QByteArray Json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray Code(int code)
{
    return Json(QJsonObject{{QStringLiteral("code"), code}});
}

// Task 0 is disabled and empty, and each library then gets an enabled task of its own. The limit
// includes task 0: six libraries give ids 0 to 4, covering the first four.
QJsonArray DefaultTasks(const KelWorldDevice& d)
{
    QJsonArray tasks{QJsonObject{{"id", 0}, {"enable", false}, {"libraries", QString()}}};
    for (const QJsonValue& l : d.plates.value(QLatin1String("libraries")).toArray()) {
        if (tasks.size() == MaxTasks)
            break;
        tasks.append(QJsonObject{{"id", tasks.size()}, {"enable", true}, {"libraries", l.toObject().value(QLatin1String("name")).toString()}});
    }
    return tasks;
}

// The world's tasks as given (a world may give more than a device keeps, to test readers).
QJsonArray Sorted(QJsonArray tasks)
{
    QVariantList list = tasks.toVariantList();
    // Stable, so tasks with equal ids keep the world's order; a missing id sorts as 0.
    std::stable_sort(list.begin(), list.end(), [](const QVariant& a, const QVariant& b) {
        return a.toMap().value(QStringLiteral("id")).toInt() < b.toMap().value(QStringLiteral("id")).toInt();
    });
    return QJsonArray::fromVariantList(list);
}

bool LibraryTextFits(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > MaxLibraryText)
        return false;
    for (const QByteArray& name : bytes.split(','))
        if (name.size() > MaxLibraryName)
            return false;
    return true;
}

} // namespace

QJsonArray Tasks(const KelWorldDevice& d, int channel)
{
    if (!DevSimPlates::PlateChannels(d).contains(channel))
        return QJsonArray();
    const QJsonObject all = d.plates.value(QLatin1String("tasks")).toObject();
    const QString key = QString::number(channel);
    return Sorted(all.contains(key) ? all.value(key).toArray() : DefaultTasks(d));
}

bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, QByteArray* answer)
{
    if (path != "/cgi-bin/platetask")
        return false;
    bool ok = false;
    const int channel = query.queryItemValue(QStringLiteral("channel")).toInt(&ok);
    // A channel the device lacks is a bad request, whereas an existing one without plate
    // recognition gets code 1.
    if (!ok || channel < 1 || channel > d.channels.size()) {
        *answer = Code(-6);
        return true;
    }
    if (!DevSimPlates::PlateChannels(d).contains(channel)) {
        *answer = Code(1);
        return true;
    }
    const QString op = query.queryItemValue(QStringLiteral("op"));
    QJsonArray tasks = Tasks(d, channel);
    if (op == QLatin1String("list")) {
        *answer = Json(QJsonObject{{"code", 0}, {"tasks", tasks}});
        return true;
    }
    if (op != QLatin1String("update")) {
        *answer = Code(-6);
        return true;
    }
    const int id = query.queryItemValue(QStringLiteral("task")).toInt(&ok);
    const QString enable = query.queryItemValue(QStringLiteral("enable"));
    // Decoded fully so that the limits measure the real text; the default decoding may leave some
    // percent escapes in it.
    const QString libraries = query.queryItemValue(QStringLiteral("libraries"), QUrl::FullyDecoded);
    if (!ok || (enable != QLatin1String("true") && enable != QLatin1String("false")) || !LibraryTextFits(libraries)) {
        *answer = Code(-6);
        return true;
    }
    int at = -1;
    for (int i = 0; i < tasks.size(); ++i)
        if (tasks[i].toObject().value(QLatin1String("id")).toInt() == id)
            at = i;
    if (at < 0) {
        *answer = Code(-7);
        return true;
    }
    // The task is replaced whole, so every update has to carry both the flag and the libraries.
    tasks[at] = QJsonObject{{"id", id}, {"enable", enable == QLatin1String("true")}, {"libraries", libraries}};
    QJsonObject all = d.plates.value(QLatin1String("tasks")).toObject();
    // The full list is stored, derived tasks included: after a first update, libraries added later
    // bring this channel no new tasks. Other channels keep their entries.
    all.insert(QString::number(channel), tasks);
    d.plates.insert(QStringLiteral("tasks"), all);
    *answer = Code(0);
    return true;
}

} // namespace DevSimPlateTasks
