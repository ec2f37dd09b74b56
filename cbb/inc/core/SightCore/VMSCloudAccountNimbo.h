#pragma once

#include <QStringList>

#include <cstddef>
#include <cstdint>

class CKelString;
class IVMSArray;
class IVMSDataDEV;
class VMSCloudConfig;

// Share information of a device for one account (the giver or the receiver of the share).
// Texts are UTF-8, NUL-terminated, cut to their fields on a character boundary.
#pragma pack(push, 1)
struct tag_NimboCLOUD_DEVICE_INFO
{
    char cloudId[64];      // @0
    char name[128];        // @64
    char owner[128];       // @192
    char memo[256];        // @320
    int32_t online;        // @576
    int32_t state;         // @580  0 own, 1 offered, 2 accepted
    char reserved1[576];   // @584
    int32_t shareKind;     // @1160 0 the whole device, 1 single channels
    char giver[24];        // @1164 user of the sharing account, cut
    char rights[50];       // @1188 rights text of a whole-device share
    char weekdays[14];     // @1238 weekdays text
    char periods[132];     // @1252 periods text
};
struct tag_NimboCLOUD_DEV_CHANNEL
{
    int32_t channel;       // @0   channel number
    char code[64];         // @4   the platform's code of the channel ("ch<number>")
    char name[160];        // @68
    char rights[50];       // @228
    char weekdays[14];     // @278
    char periods[156];     // @292
};
// What the bind check tells of a device; the int at byte 84 is 1 when the device may be added.
struct tag_NimboCLOUD_BINDINFO
{
    char cloudId[64];      // @0
    char owner[20];        // @64 the account it is bound to, cut; empty when unbound
    int32_t bindable;      // @84
    char reserved[44];     // @88
};
// The device a bind by the device's account added.
struct tag_NimboCLOUD_DEVINFO
{
    char cloudId[64];      // @0
    char name[128];        // @64
    int32_t online;        // @192
    char reserved[60];     // @196
};
// One channel of a channel share request.
struct ShareSubDeviceRecord
{
    char code[20];         // @0
    char name[96];         // @20
    char rights[50];       // @116
    char weekdays[14];     // @166
    char periods[128];     // @180
};
// A share request: a whole device (its texts) or channels (the array of channel records, which
// stays the caller's).
struct tag_NimboCLOUD_SHARE_DEVICE
{
    char cloudId[32];      // @0
    int32_t hsFlag;        // @32
    char accountId[16];    // @36  the receiving account's id (edit and cancel only)
    char account[144];     // @52  the receiving account's user name
    char rights[50];       // @196
    char weekdays[14];     // @246
    char periods[132];     // @260
    ShareSubDeviceRecord* channels; // @392
    int32_t channelCount;  // @400
    int32_t zero;          // @404
};
#pragma pack(pop)
static_assert(sizeof(ShareSubDeviceRecord) == 308, "channel share records are 308 bytes");
static_assert(offsetof(ShareSubDeviceRecord, rights) == 116 && offsetof(ShareSubDeviceRecord, weekdays) == 166 &&
                  offsetof(ShareSubDeviceRecord, periods) == 180,
              "channel share record layout");
static_assert(sizeof(tag_NimboCLOUD_SHARE_DEVICE) == 408, "share requests are 408 bytes");
static_assert(offsetof(tag_NimboCLOUD_SHARE_DEVICE, account) == 52 && offsetof(tag_NimboCLOUD_SHARE_DEVICE, rights) == 196 &&
                  offsetof(tag_NimboCLOUD_SHARE_DEVICE, weekdays) == 246 &&
                  offsetof(tag_NimboCLOUD_SHARE_DEVICE, periods) == 260 &&
                  offsetof(tag_NimboCLOUD_SHARE_DEVICE, channels) == 392 &&
                  offsetof(tag_NimboCLOUD_SHARE_DEVICE, channelCount) == 400,
              "share request layout");
static_assert(offsetof(tag_NimboCLOUD_BINDINFO, bindable) == 84, "the bind check's answer at 84");
static_assert(sizeof(tag_NimboCLOUD_DEVICE_INFO) == 1384, "device information is 1384 bytes");
static_assert(offsetof(tag_NimboCLOUD_DEVICE_INFO, shareKind) == 1160, "share kind at 1160");
static_assert(offsetof(tag_NimboCLOUD_DEVICE_INFO, rights) == 1188, "rights at 1188");
static_assert(offsetof(tag_NimboCLOUD_DEVICE_INFO, weekdays) == 1238, "weekdays at 1238");
static_assert(offsetof(tag_NimboCLOUD_DEVICE_INFO, periods) == 1252, "periods at 1252");
static_assert(sizeof(tag_NimboCLOUD_DEV_CHANNEL) == 448, "channel records are 448 bytes");
static_assert(offsetof(tag_NimboCLOUD_DEV_CHANNEL, rights) == 228, "channel rights at 228");
static_assert(offsetof(tag_NimboCLOUD_DEV_CHANNEL, weekdays) == 278, "channel weekdays at 278");
static_assert(offsetof(tag_NimboCLOUD_DEV_CHANNEL, periods) == 292, "channel periods at 292");

// Cloud-id bookkeeping of the cloud platforms: the cloud ids whose state the client follows.
// Process-wide and thread-safe. The state requests themselves travel through the platform
// tunnels; until those exist a query only marks the ids as asked for.
class VMSCloudAccountNimbo
{
public:
    // Adds a cloud id to the followed ids; an empty id (after trimming) or one already followed
    // changes nothing. 0 when added, 1 when already there, -1 for an empty id.
    static int CloudidAddList(const char* cloudId);
    static int CloudidAddList(const QString& cloudId);
    // Asks for the state of every followed id; answers how many were asked for.
    static int QueryCloudidList();
    // The followed ids, in the order they were added.
    static QStringList CloudidList();
    // How many queries were made since the process started.
    static int QueryCount();
    // Forgets every followed id (a new connection follows its own devices).
    static void ClearCloudidList();

    // The share information of a device for the account (user, password) on the platform of the
    // configuration: fills record (cleared first). 0; -11 the device is not the account's nor
    // shared with it; -3 no configuration; the account service's codes otherwise.
    static int GetDeviceInfo(const char* user, const char* password, const VMSCloudConfig* config,
                             const char* cloudId, tag_NimboCLOUD_DEVICE_INFO* record);
    // The channel records of a device shared by channels: *list is an array the caller frees
    // with free() (null when the count is 0), *count its length. Codes as GetDeviceInfo.
    static int GetSubdevList(const char* user, const char* password, const VMSCloudConfig* config,
                             const char* cloudId, tag_NimboCLOUD_DEV_CHANNEL** list, int* count);
    // Binding and naming devices on the platform of the configuration, as the account of the
    // request (IVMSDataDEV::GetAccount / GetAccountPwd) with the request's cloud id and name:
    // by verification code (GetVerifiCodeValue; the text and int outputs are not filled), the
    // bind check with the device's own user and password, the bind with them, a new name of a
    // bound device and the memo of a shared one. 0, the platform's refusal codes (100152004 no
    // such cloud id, 100101152 bound already, 100152003 wrong code, 100101128 wrong device
    // account), -3 no configuration, the account service's codes otherwise.
    static int BindDevice(const IVMSDataDEV* request, const VMSCloudConfig* config, CKelString& text1,
                          CKelString& text2, int& value1, int& value2);
    static int DeviceBindCheck(const IVMSDataDEV* request, const VMSCloudConfig* config, tag_NimboCLOUD_BINDINFO* record);
    static int DeviceAddByID(const IVMSDataDEV* request, const VMSCloudConfig* config, tag_NimboCLOUD_DEVINFO* record);
    static int EditDeviceName(const IVMSDataDEV* request, const VMSCloudConfig* config);
    static int EditDeviceMemo(const IVMSDataDEV* request, const VMSCloudConfig* config);
    static int UnbindDevice(const IVMSDataDEV* request, const VMSCloudConfig* config);

    // Shares as the account (user, password): the whole device of the record with the account
    // named in it under the record's texts; the record's channels; several whole devices
    // (count records one after another). 0; -11 the receiving account does not exist; -12 the
    // receiver is the sharing account; the refusal codes above or the service's otherwise.
    static int AddFriendShare(const char* user, const char* password, const VMSCloudConfig* config,
                              const tag_NimboCLOUD_SHARE_DEVICE* record);
    static int ShareSubdevs(const char* user, const char* password, const char* cloudId, const VMSCloudConfig* config,
                            const tag_NimboCLOUD_SHARE_DEVICE* record);
    static int AddDeviceShare(const char* user, const char* password, const VMSCloudConfig* config,
                              const tag_NimboCLOUD_SHARE_DEVICE* records, int count);

    // The shares the account has given (IVMSCloudShareDevice), after emptying list; and the
    // end of one (the record's cloud id, hs flag, receiver id and name). 0 or the code.
    static int GetAllDevicesShareTo(const char* user, const char* password, const VMSCloudConfig* config, IVMSArray* list);
    static int CancelFriendShare(const char* user, const char* password, const VMSCloudConfig* config,
                                 const tag_NimboCLOUD_SHARE_DEVICE* record);

    // The receiver's answer to an offered share (accept 1 takes it, 0 rejects it); the owner's
    // unbind of a device; the receiver giving a share up. 0 or the code.
    static int ShareDeviceAudit(const char* user, const char* password, const VMSCloudConfig* config, const char* cloudId,
                                int accept);
    static int UnBindDevice2(const IVMSDataDEV* request, const VMSCloudConfig* config);
    static int ExitDeviceShare(const IVMSDataDEV* request, const VMSCloudConfig* config);

    // The build's Aws switch for the static calls (process-wide).
    static void SetAwsEnable(int enable);
    static int GetAwsEnable();
    // Copies text into a field of size bytes, cut on a UTF-8 character boundary, NUL-terminated.
    static void CopyText(char* field, int size, const QByteArray& text);
};
