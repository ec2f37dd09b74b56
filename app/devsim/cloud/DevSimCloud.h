#pragma once

// A loopback stand-in of the cloud platforms: one HTTPS server per platform type (1 serves the
// "um" cloud ids, 2 the accounts and their devices), JSON requests, its own certificate. It runs
// on a thread of its own, so callers may block on it from any thread, also the one that made it.
//
// Protocol: POST /api/<operation> with a JSON object, answer a JSON object with "code" (0 ok).
//   login    {user, password}       -> {token, lifetime}; -30 unknown user, -29 {tries} wrong
//                                        password, -32 {wait} locked (seconds left)
//   devices  {token}                -> {devices: [{cloudid, name, type, model, online, owner, memo,
//                                        state}]}
//   logout   {token}
//   password {token, password, new} -> a new password ends every token of the account
//   deviceinfo {token, cloudid}     -> {cloudid, name, owner, online, state, kind, giver, rights,
//                                        weekdays, periods}; -11 neither the account's device
//                                        nor shared with it
//   channels {token, cloudid}       -> {channels: [{channel, name, rights, weekdays, periods}]}
//   bind {token, cloudid, code, name}            binds an unbound device by its verification code
//   bindcheck {token, cloudid, user, password}   -> {bindable: 0|1} the device's own account checked
//   addbyid {token, cloudid, user, password, name} binds by the device's own account
//   rename {token, cloudid, name}  (the owner)   memo {token, cloudid, memo}  (a receiver)
//   unbind {token, cloudid}        (the owner)
//   audit {token, cloudid, accept} (the receiver: an offered share taken or rejected)
//   exitshare {token, cloudid}     (the receiver gives the share up)
//   share {token, shares: [{cloudid, receiver, hs, rights, weekdays, periods, channels?}]}
//                                  offers the owner's devices (whole, or the listed channels
//                                  [{code, channel, name, rights, weekdays, periods}]) to another
//                                  account; -11 no such receiver, -12 the receiver is the giver,
//                                  -13 not the owner's device. A share given again replaces it.
// Bind refusals: 100152004 no such cloud id, 100101152 bound already, 100152003 wrong
// verification code, 100101128 wrong device account.
// The devices list holds the account's own devices (state 0) and those shared with it: offered
// (state 1) and accepted (state 2). Share data go only to the giver and the receiver.
// A request with a token that has expired or was ended answers -33. GET /register serves a page
// that registers a new account (POST /register, form fields user and password).
//
// Passwords are kept only as salted PBKDF2 hashes. Tokens expire after the lifetime; the clock of
// the platform can be moved (tests, the simulator's runtime command) to let them or a lock run out.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace DevSimCloudCode {
enum : int { NotExist = 100152004, BoundAlready = 100101152, WrongCode = 100152003, WrongDeviceAccount = 100101128 };
enum : int { Ok = 0, Failed = -1, BadRequest = -6, NoSuchDevice = -11, WrongPassword = -29, UnknownUser = -30, Locked = -32,
             TokenInvalid = -33 };
}

struct DevSimCloudOptions
{
    QByteArray certificatePem; // the server's certificate; empty: the platform makes its own
    QByteArray keyPem;
    int tokenLifetimeSeconds = 3600;
    int maxTries = 5;      // wrong passwords in a row before the lock; the last answers Locked
    int lockSeconds = 300;
};

class QJsonObject;

class DevSimCloud
{
public:
    explicit DevSimCloud(const DevSimCloudOptions& options = DevSimCloudOptions());
    ~DevSimCloud();
    DevSimCloud(const DevSimCloud&) = delete;
    DevSimCloud& operator=(const DevSimCloud&) = delete;

    // Listens on 127.0.0.1 for platform type 1 and 2 (port 0: any free port; the ports are read
    // back with Port). False when a port cannot be bound.
    bool Start(quint16 port1, quint16 port2);
    quint16 Port(int platformType) const;
    // The certificate in PEM (for the clients' CA file).
    QByteArray CertificatePem() const;

    // Accounts of a platform type; a name is unique per platform. False for an empty name or
    // password, or a name already there.
    bool AddAccount(int platformType, const QString& user, const QString& password);
    // A new password; ends every token of the account.
    bool SetPassword(int platformType, const QString& user, const QString& password);
    // The stored record of an account as text (for tests: it must not hold the password).
    QByteArray StoredRecord(int platformType, const QString& user) const;

    struct Device
    {
        QString cloudId;
        QString name;
        QString owner; // user name of the account it is bound to
        QString memo;
        QString type;  // the kind of device ("NVR", "IPC" ...) and its model, as the lists give them
        QString model;
        bool online = false;
        // What binding needs: the device's verification code and its own account; whether it
        // may be bound by that account (the bind check's answer).
        QString code;
        QString deviceUser;
        QString devicePassword;
        bool bindable = true;
        int channels = 1; // the owner's channel list: "ch1" .. "ch<channels>"

        // A device bound to owner, with no memo and no binding details.
        static Device Bound(const QString& cloudId, const QString& name, const QString& owner, bool online)
        {
            Device d;
            d.cloudId = cloudId;
            d.name = name;
            d.owner = owner;
            d.online = online;
            return d;
        }
    };
    void AddDevice(int platformType, const Device& device);
    void SetDeviceOnline(const QString& cloudId, bool online);

    // A share of a device (kind 0) or of single channels (kind 1) from the giver to the
    // receiver; texts as the share dialogs write them. State 0 offered, 1 accepted, 2 rejected.
    struct ShareChannel
    {
        int channel = 0;
        QString rights, weekdays, periods;
    };
    struct Share
    {
        QString cloudId, giver, receiver;
        int kind = 0;
        int state = 0;
        QString memo; // the receiver's name for the device
        QString rights, weekdays, periods;
        QList<ShareChannel> channels;
    };
    void AddShare(int platformType, const Share& share);
    QList<Share> Shares(int platformType) const;

    // Moves the platform's clock forward (tokens and locks run out by it).
    void AdvanceClock(int seconds);
    // Logins answered so far (also the failed ones), per platform type.
    int LoginCount(int platformType) const;
    // Requests of an operation ("channels", ...) answered so far, all platforms.
    int RequestCount(const QString& operation) const;

    // Options of a world file's "cloud" section: tokenLifetime, maxTries, lockSeconds.
    static DevSimCloudOptions OptionsFromWorld(const QJsonObject& section);
    // Adds the section's accounts ({platform, user, password}) and devices ({platform, cloudId,
    // name, type, model, owner, memo, online}; type and model, when left out, those of the world's
    // own device of the cloud id); onlineIds: cloud ids the world serves, online unless the entry
    // says otherwise. An entry that cannot be taken is named in errors.
    void LoadWorld(const QJsonObject& section, const QStringList& onlineIds, QStringList* errors);
    // The world's own devices with a cloud id ({cloudId, name, user, password}), unbound unless
    // the cloud section binds them; the section's entries override them.
    void LoadWorldDevices(const QList<Device>& served);
    // The section's shares ({cloudId, giver, receiver, rights, weekdays, periods, state});
    // offered (state 0) unless the entry says otherwise. LoadWorld runs it.
    void LoadWorldShares(const QJsonObject& section);
    // The device of a cloud id as the platform holds it (tests).
    bool FindDevice(const QString& cloudId, Device* out) const;
    // The relay's check of an account that asks for a device with its token: matches tells
    // whether a proof the caller holds was made with a token. Ok with that token when a valid
    // token of user (any platform) matches and its account owns the device of cloudId or holds
    // an accepted share of it on that platform; TokenInvalid when no valid token of user
    // matches (expired, ended, unknown user); NoSuchDevice when the account may not reach it.
    int RelayCheck(const QString& user, const QString& cloudId, const std::function<bool(const QByteArray&)>& matches,
                   QByteArray* token) const;
    // Relay checks answered so far, and those refused.
    int RelayCheckCount(bool refusedOnly) const;
    // Called, off the platform's lock, when a share ends (the receiver gives it up, or its giver
    // ends it) before the request is answered: the relay ends what it carries for the receiver.
    using ShareEnded = std::function<void(const QString& cloudId, const QString& receiver)>;
    void SetShareEnded(ShareEnded ended);

    // A runtime command ("cloud clock <seconds>", "cloud online <cloud id> 0|1"); the answer line.
    QString Command(const QString& line);

    // A self-signed certificate for 127.0.0.1 with its key, both PEM.
    static bool MakeCertificate(QByteArray* certificatePem, QByteArray* keyPem);

    struct State;

private:
    std::unique_ptr<State> m_state;
};
