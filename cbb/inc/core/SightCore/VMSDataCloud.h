#pragma once

// Cloud accounts (3585), their change records (3587) and the devices a cloud account holds
// (3586, the answers of the account service; not stored).

#include <SightCore/IVMSData.h>
#include <SightCore/VMSField.h>

#include <memory>

class IVMSArray;
class VMSCloudAccount;

// Account status numbers (the account manager's table).
namespace VMSCloudStatus {
enum : int { Disabled = 0, LoggedIn = 1, Locked = 2, Failed = 3, PasswordRejected = 4, PasswordChanged = 5,
             TimedOut = 6 };
}

// "pwd" is a secret: the store keeps it sealed; it is empty when the password is not saved.
#define IVMSDataCloud_FIELDS(F)               \
    F(QString, User, "user")                  \
    F(QString, Pwd, "pwd")                    \
    F(int, Type, "type")                      \
    F(int, Status, "status")                  \
    F(bool, Enabled, "enabled")               \
    F(bool, AutoLogin, "autologin")           \
    F(bool, SavePassword, "savepwd")          \
    F(unsigned, TotalDevice, "totaldevice")   \
    F(QString, Name, "name")                  \
    F(QStringList, CloudIds, "cloudids")

class IVMSDataCloud : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCloud, IVMSData, VMSType::CloudAccount, IVMSDataCloud_FIELDS)
public:
    bool IsEnabled() const { return m_Enabled; }
    // The account's service object, made on first use; copies of the account share it.
    VMSCloudAccount* GetAccount();
    void SetAccount(VMSCloudAccount* service);
    int Copy(const IVMSData* src, int mode = 1) override;
    void Clear() override;
    // Adds the devices (IVMSDataCloudDev) to the account's list of cloud ids: -1 when a cloud id
    // is in the list already (nothing added), -3 for an empty array; 0 added (the device count
    // follows).
    int AddDevice(IVMSArray* devices);

private:
    std::shared_ptr<VMSCloudAccount> m_service;
};

// The change of an account's password or enabled state, one record per account.
#define IVMSCloudChange_FIELDS(F)         \
    F(unsigned, AccountId, "accountid")   \
    F(QString, Account, "account")        \
    F(QString, Pwd, "pwd")                \
    F(bool, Enabled, "enabled")           \
    F(unsigned, UserId, "userid")         \
    F(bool, PwdCHG, "pwdchg")

class IVMSCloudChange : public IVMSData
{
    VMS_DATA_TYPE(IVMSCloudChange, IVMSData, VMSType::CloudChange, IVMSCloudChange_FIELDS)
public:
    void SetAccoundPwd(const QString& pwd) { m_Pwd = pwd; }
    const QString& GetAccountPwd() const { return m_Pwd; }
    bool IsEnabled() const { return m_Enabled; }
};

// One device of a cloud account as the platform lists it. State: 0 bound to the account,
// 1 offered by another account (to accept or reject), 2 shared and accepted. HSDevice: 3 a
// device reached with its own user name and password, 4 one reached by domain or address.
#define IVMSDataCloudDev_FIELDS(F)      \
    F(QString, CloudId, "cloudid")      \
    F(QString, Name, "name")            \
    F(QString, Memo, "memo")            \
    F(QString, Owner, "owner")          \
    F(int, Online, "online")            \
    F(int, State, "state")              \
    F(unsigned, AccountId, "accountid") \
    F(QString, Token, "token")          \
    F(QString, User, "user")            \
    F(QString, Pwd, "pwd")              \
    F(bool, Grouped, "grouped")         \
    F(int, HSDevice, "hsdevice")        \
    F(int, ShareSwitch, "shareswitch")  \
    F(bool, FromShare, "fromshare")     \
    F(QString, Domain, "domain")        \
    F(QString, Type, "type")            \
    F(QString, Model, "model")

class IVMSDataCloudDev : public IVMSData
{
    VMS_DATA_TYPE(IVMSDataCloudDev, IVMSData, 3586, IVMSDataCloudDev_FIELDS)
public:
    // Shared with the account by another account (offered or accepted).
    bool IsFromShare() const { return m_FromShare || m_State != 0; }
    bool IsOnline() const { return m_Online != 0; }
};

// One channel of a channel share.
#define IVMSCloudShareSubDevice_FIELDS(F) \
    F(QString, SubCode, "subcode")        \
    F(QString, Powers, "powers")          \
    F(QString, Weekdays, "weekdays")      \
    F(QString, Periods, "periods")

class IVMSCloudShareSubDevice : public IVMSData
{
    VMS_DATA_TYPE(IVMSCloudShareSubDevice, IVMSData, 3591, IVMSCloudShareSubDevice_FIELDS)
};

// A share given to another account: the device, the receiver, the share texts (a whole-device
// share) or the shared channels (SubDevs, IVMSCloudShareSubDevice records as JSON), and the
// share's state (0 offered, 1 accepted, 2 rejected).
#define IVMSCloudShareDevice_FIELDS(F)    \
    F(QString, Deviceid, "deviceid")      \
    F(QString, Account, "account")        \
    F(QString, Accountid, "accountid")    \
    F(int, IshsDevice, "ishs")            \
    F(QString, ShareMode, "sharemode")    \
    F(QString, Powers, "powers")          \
    F(QString, Weekdays, "weekdays")      \
    F(QString, Periods, "periods")        \
    F(int, ShareState, "sharestate")      \
    F(QJsonValue, SubDevList, "subdevs")

class IVMSCloudShareDevice : public IVMSData
{
    VMS_DATA_TYPE(IVMSCloudShareDevice, IVMSData, VMSType::CloudShare, IVMSCloudShareDevice_FIELDS)
public:
    // The shared channels, a new array (one reference for the caller).
    IVMSArray* GetSubDevs() const;
};
