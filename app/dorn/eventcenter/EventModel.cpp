/*
 * Turns the events of a list into table cells and swaps a changed event into its row. Requests
 * arrive through data(), which answers the icon column's two special roles itself and leaves the
 * rest to the base class; GetColumnData supplies one value per column. A row that holds no
 * IVMSEvent yields an invalid value in both.
 */
#include "eventcenter/EventModel.h"

#include "eventcenter/EventCodes.h"

#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>

#include <QDateTime>
#include <QHash>

EventModel::EventModel(IVMSList* list, QObject* parent, int)
    : VMSTableDataModel(list, parent, true)
{
    SetHeaderLabels({{ColCheck, QString()},
                     {ColId, tr("NO")},
                     {ColIcon, tr("K5036_Design")},
                     {ColName, tr("K5018_EventName")},
                     {ColStart, tr("K3703_StartTime")},
                     {ColEnd, tr("K3704_EndTime")},
                     {ColAction, tr("K0474_Operation")},
                     {ColPriority, tr("K5005_EventUrgentType")},
                     {ColDeviceType, tr("K0402_DeviceType")},
                     {ColDevice, tr("K0400_DeviceName")},
                     {ColChannel, tr("K3725_ChnName")},
                     {ColSource, tr("K3904_Detailinfo")},
                     {ColHandled, tr("K5017_HandleStatus")}});
}

int EventModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant EventModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == ColIcon && (role == StateRole || role == CodeRole)) {
        auto* event = dynamic_cast<IVMSEvent*>(GetRowData(index.row()));
        if (!event)
            return QVariant();
        // GetCode() carries the state and GetEvent() the event code, the same value the name
        // column turns into text.
        return role == StateRole ? QVariant(unsigned(event->GetCode())) : QVariant(event->GetEvent());
    }
    return VMSTableDataModel::data(index, role);
}

QVariant EventModel::GetColumnData(IVMSData* row, int column) const
{
    auto* event = dynamic_cast<IVMSEvent*>(row);
    if (!event)
        return QVariant();
    switch (column) {
    case ColId: return event->GetID();
    case ColName: return EventCodeName(event->GetEvent());
    case ColStart: return TimeText(event->GetTimeS());
    case ColEnd: return TimeText(event->GetTimeE());
    case ColPriority: return EventPriorityName(event);
    case ColDeviceType: return DeviceTypeName(event);
    case ColDevice: return event->GetDeviceName().trimmed();
    case ColChannel: return event->GetChannelName().trimmed();
    case ColSource: return event->GetSrcID();
    case ColHandled: return event->GetNoteNum();
    // The check, icon and action columns end here with an empty but valid string, unlike a row
    // without an event.
    default: return QVariant(QString());
    }
}

int EventModel::UpdateRow(IVMSData* event)
{
    if (!event)
        return -1;
    const int row = FindDataByID(event->GetID());
    IVMSData* old = row >= 0 ? GetRowData(row) : nullptr;
    if (!old || !GetRawData())
        return -1;
    // The signal has to follow the replacement, since a view reading the row on dataChanged would
    // otherwise still get the old event.
    GetRawData()->Replace(old, event);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return 0;
}

QString EventModel::TimeText(qint64 ms)
{
    if (ms == 0)
        return QString();
    // Local time looks the zone up (a file check each time), and the table asks for every
    // shown time on every paint: texts are kept per second, the only resolution shown.
    thread_local QHash<qint64, QString> bySecond;
    // Rounds down on both sides of 1970, where plain division would round negative times up: 1999
    // gives 1, -1 gives -1, and -1500 gives -2 (2499 / 1000 is 2, then negated).
    const qint64 second = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const auto it = bySecond.constFind(second);
    if (it != bySecond.cend())
        return it.value();
    // Dropping the whole cache at 4096 entries bounds its memory; being thread_local, it needs no
    // lock.
    if (bySecond.size() >= 4096)
        bySecond.clear();
    const QString text = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bySecond.insert(second, text);
    return text;
}
