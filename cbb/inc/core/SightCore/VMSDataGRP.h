#pragma once

// Channel groups (category 3): a group (769) holds video items (770, one per camera channel)
// and alarm-in items (771, one per alarm input). An item's id is the id of its channel (1281)
// or alarm input (1282). The group with the id DefaultGroupId is the default group.

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QStringList>
#include <QVector>

class CKelString;
class IVMSDataDEV;
class IVMSList;

// State: 2 online, 1 offline (a tree shows state - 1 as the channel status). The device's
// address, port, user, password and GUID are filled in when an item is read; the store keeps
// none of them.
#define IVMSDataGRPItem_FIELDS(F)          \
    F(unsigned, DevId, "devid")            \
    F(unsigned, GroupId, "grpid")          \
    F(int, ChnIndex, "chnidx")             \
    F(QString, Name, "name")               \
    F(int, State, "state")                 \
    F(QString, DevIP, "devip")             \
    F(int, DevPort, "devport")             \
    F(QString, DevUser, "devuser")         \
    F(QString, DevPwd, "devpwd")           \
    F(QString, DevGuid, "devguid")

class IVMSDataGRPItem : public IVMSData
{
public:
    void VisitFields(IVMSFieldVisitor& visitor) override
    {
        IVMSData::VisitFields(visitor);
        IVMSDataGRPItem_FIELDS(VMS_VISIT_FIELD)
    }
    unsigned GetRelateDataID(int objectType) const override;
    // Takes the device's address (its cloud id when it has none), port, user, password and GUID.
    void TakeDeviceDetails(const IVMSDataDEV* device);
    // Forgets them again (what the store keeps).
    void ClearDeviceDetails();
    QStringList StateKeys() const override { return {"state"}; }

protected:
    explicit IVMSDataGRPItem(int objectType) : IVMSData(objectType) {}
    IVMSDataGRPItem_FIELDS(VMS_DECLARE_FIELD)
};

// StreamType: 0 automatic (the main stream), 1 main, 2 sub, 3 third. ProtocolType: 1 the
// device's own protocol, 2 ONVIF, 3 RTSP. TransProtocol: 1 TCP, 2 UDP, 3 multicast.
// StreamURLs: the channel's stream addresses (main, sub, ...).
#define IVMSDataGRPVideoItem_FIELDS(F)     \
    F(int, StreamType, "stream")           \
    F(int, ProtocolType, "prototype")      \
    F(QString, Protocol, "protocol")       \
    F(int, TransProtocol, "trans")         \
    F(QStringList, StreamURLs, "streams")

class IVMSDataGRPVideoItem : public IVMSDataGRPItem
{
    VMS_DATA_TYPE(IVMSDataGRPVideoItem, IVMSDataGRPItem, VMSType::GroupVideoItem, IVMSDataGRPVideoItem_FIELDS)
public:
    // Both forms are in use. The text form answers the stream address without credentials; the
    // second fills url with the address of that stream and, when user is given, with the user
    // and password put in (for handing to the media engine only, never for a log). Streams are
    // numbered as StreamType (0 and 1 the main stream, 2 the sub stream); a stream the channel
    // lacks gives an empty text (false).
    QString GetURL(int stream) const;
    bool GetURL(int stream, CKelString& url, const char* user, const char* password) const;
};

#define IVMSDataGRPAlarmInItem_FIELDS(F)

class IVMSDataGRPAlarmInItem : public IVMSDataGRPItem
{
    VMS_DATA_TYPE(IVMSDataGRPAlarmInItem, IVMSDataGRPItem, VMSType::GroupAlarmInItem, IVMSDataGRPAlarmInItem_FIELDS)
};

// A network alarm of a device that supports them (ability 11), as the device tree lists it:
// DevId, ChnIndex the alarm's index from 1 (its event source is 2000 + index), Name.
#define IVMSDataGRPNetAlarmItem_FIELDS(F)

class IVMSDataGRPNetAlarmItem : public IVMSDataGRPItem
{
    VMS_DATA_TYPE(IVMSDataGRPNetAlarmItem, IVMSDataGRPItem, VMSType::GroupNetAlarmItem, IVMSDataGRPNetAlarmItem_FIELDS)
};

// Owner: the id of the user who made the group. EMapBinderID: the group's map binder (0 none).
#define IVMSDataGRP_FIELDS(F)              \
    F(QString, Name, "name")               \
    F(unsigned, Owner, "owner")            \
    F(unsigned, EMapBinderID, "binder")

class IVMSDataGRP : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataGRP, IVMSData, VMSType::Group, IVMSDataGRP_FIELDS)
public:
    static constexpr unsigned DefaultGroupId = 99999999;
    // Kinds of the change items: items added (1) and items removed (0).
    enum ChangeKind { ChangeRemoved = 0, ChangeAdded = 1 };

    bool IsDefault() const { return GetID() == DefaultGroupId; }

    // type 0 counts every item, 770 the video items, 771 the alarm-in items.
    int GetItemCount(int type = 0) const;
    int GetVideoItemCount() const { return m_video.size(); }
    int GetAlarmInItemCount() const { return m_alarmIn.size(); }
    // Borrowed items, null when out of range or not found.
    IVMSDataGRPVideoItem* GetVideoItemByIndex(int index) const;
    IVMSDataGRPAlarmInItem* GetAlarmInItemByIndex(int index) const;
    IVMSDataGRPVideoItem* GetVideoItem(unsigned id) const;
    IVMSDataGRPAlarmInItem* GetAlarmInItem(unsigned id) const;
    IVMSDataGRPItem* GetItem(int type, unsigned id) const;
    // The items of one type (770 or 771; 0 both, video items first) appended to list; the count.
    int GetItems(int type, IVMSList* list) const;

    // A new item for a channel (1281) or alarm input (1282) of device, appended; null when data
    // is of another type or the group already holds that item. Borrowed.
    IVMSDataGRPItem* InsertItem(const IVMSDataDEV* device, const IVMSData* data);
    // InsertItem for every element; the number inserted.
    int InsertList(const IVMSDataDEV* device, const IVMSList* list);
    // Appends a copy of an item (its group id becomes this group's); false when held already.
    bool AppendItem(const IVMSDataGRPItem* item);
    // 0, or -1 when the group has no such item.
    int DeleteItem(int type, unsigned id);
    // Deletes every item of the list (group items); the number deleted.
    int DeleteItem(const IVMSList* items);

    // Change items "<type>,<id>" that tell the server which items were added or removed.
    static QString ChangeItem(int type, unsigned id) { return QStringLiteral("%1,%2").arg(type).arg(id); }
    void ClearChangeItems();
    void SetChangeItems(int kind, const QStringList& items);
    void AddChangeItems(int kind, const QString& item);
    const QStringList& GetChangeItems(int kind) const { return kind == ChangeAdded ? m_added : m_removed; }

    // Both forms are in use: a copy of the group without the zero-channel items (channel index 0),
    // one reference for the caller (filter false: a plain copy); the static one accepts null.
    IVMSDataGRP* FilterZeroChannel(bool filter) const;
    static IVMSDataGRP* FilterZeroChannel(const IVMSDataGRP* group, bool filter);

    // Items go into the JSON under "videos" and "alarmins"; the change items under "added" and
    // "removed".
    // The items are kept beside the fields.
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

private:
    QVector<KelRefPtr<IVMSDataGRPVideoItem>> m_video;
    QVector<KelRefPtr<IVMSDataGRPAlarmInItem>> m_alarmIn;
    QStringList m_added;
    QStringList m_removed;
};

// One thing placed on a map, by value: the id of the group's video item (a camera), of its
// alarm-in item, or of the map binder a hot zone leads to; the group of that object; the centre
// in whole pixels of the map picture at its own size; a reserved value (0); the view sector of a
// camera (start and end angle in degrees, counter-clockwise from the right) and its radius.
struct EMapPointItem
{
    unsigned id = 0;
    unsigned groupId = 0;
    double x = 0;
    double y = 0;
    double reserved = 0;
    double startAngle = 0;
    double endAngle = 120;
    int radius = 50;

    EMapPointItem() = default;
    EMapPointItem(unsigned id_, unsigned groupId_, double x_, double y_, double reserved_ = 0, double start = 0,
                  double end = 120, int radius_ = 50)
        : id(id_), groupId(groupId_), x(x_), y(y_), reserved(reserved_), startAngle(start), endAngle(end),
          radius(radius_)
    {
    }
    bool operator==(const EMapPointItem& o) const
    {
        return id == o.id && groupId == o.groupId && x == o.x && y == o.y && reserved == o.reserved &&
               startAngle == o.startAngle && endAngle == o.endAngle && radius == o.radius;
    }
};

// A map binder (3074, category 12): ties one map record (3073) to one group and holds what is
// placed on the map: camera points, alarm-input points and hot-zone points, each kept whole, in
// the JSON under "videos", "alarmins" and "hotzones".
#define IVMSDataEMAPBinder_FIELDS(F)       \
    F(int, MapId, "mapid")                 \
    F(unsigned, GroupId, "grpid")

class IVMSDataEMAPBinder : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataEMAPBinder, IVMSData, VMSType::MapBinder, IVMSDataEMAPBinder_FIELDS)
public:
    int GetVideoChnCount() const { return m_videos.size(); }
    int GetAlarmPortCount() const { return m_alarms.size(); }
    int GetHotZoneCount() const { return m_zones.size(); }
    void AddVideoChn(const EMapPointItem& p) { m_videos.append(p); }
    void AddAlarmPort(const EMapPointItem& p) { m_alarms.append(p); }
    void AddHotZone(const EMapPointItem& p) { m_zones.append(p); }
    // The point at index; a default point when the index is out of range.
    EMapPointItem FindVideoChnByIndex(int index) const { return m_videos.value(index); }
    EMapPointItem FindAlarmPortByIndex(int index) const { return m_alarms.value(index); }
    EMapPointItem FindHotZoneByIndex(int index) const { return m_zones.value(index); }
    // 0, or -1 for an index out of range.
    int DeleteHotzone(int index);
    void ClearItems()
    {
        m_videos.clear();
        m_alarms.clear();
        m_zones.clear();
    }

    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

private:
    QVector<EMapPointItem> m_videos;
    QVector<EMapPointItem> m_alarms;
    QVector<EMapPointItem> m_zones;
};
