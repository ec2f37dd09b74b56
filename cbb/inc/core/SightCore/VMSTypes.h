#pragma once

// Data categories of the store (create, update and delete calls take the category alone).
namespace VMSCategory {
enum : int {
    Device = 1,
    User = 2,
    Group = 3,
    Log = 4,
    Channel = 5,
    Recording = 7,
    View = 10,
    EventConfig = 11,
    Map = 12,
    Cruise = 13,
    Cloud = 14,
    System = 0x7FFF,
};
}

// Object type ids: category << 8 | subtype.
namespace VMSType {
enum : int {
    Device = 257,
    DeviceEvent = 258,
    DeviceSearch = 259,
    OnlineUserRow = 260,
    RecordStatusRow = 261,
    User = 513,
    Group = 769,
    GroupVideoItem = 770,
    GroupAlarmInItem = 771,
    GroupNetAlarmItem = 772,
    LogCommand = 1026,
    Channel = 1281,
    AlarmIn = 1282,
    IpsChannel = 1283,
    RecordChannel = 1794,
    // Objects of the recording service's answers.
    OrvoStream = 1897,
    OrvoChan = 1898,
    OrvoDisk = 1899,
    OrvoBlock = 1900,
    OrvoFile = 1901,
    OrvoDiskFormat = 1902,
    OrvoAnswer = 1903,
    PreviewData = 2561,
    View = 2562,
    Layout = 2563,
    PreviewScreen = 2565,
    EventConfig = 2817,
    Event = 2818,
    Map = 3073,
    MapBinder = 3074,
    CruiseTask = 3329,
    CruiseSchedule = 3331,
    VirtualCruiseTask = 3333,
    CloudAccount = 3585,
    CloudChange = 3587,
    CloudConfig = 3588,
    CloudShare = 3590,
    List = 256002,
    Array = 256003,
    Hierarchy = 256004,
    Text = 256005,
};
}

// Kinds of a change notice: code = category << 16 | kind.
namespace VMSNotice {
enum : unsigned {
    Added = 0,
    Removed = 1,
    Changed = 2,
    Reset = 16,
    Synchronised = 32,
    // Kinds of the system category.
    ConnectionLost = 1,
    CurrentUserChanged = 2,
    SystemData = 3,
    SystemIgnored = 4,
    SystemData2 = 5,
};
inline constexpr unsigned Code(unsigned category, unsigned kind) { return category << 16 | kind; }
inline constexpr unsigned CategoryOf(unsigned code) { return code >> 16; }
inline constexpr unsigned KindOf(unsigned code) { return code & 0xFFFF; }
}
