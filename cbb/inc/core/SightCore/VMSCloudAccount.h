#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <string>

class IVMSArray;
class VMSCloudConfig;

// Cloud accounts of the programs. The client number identifies this installation towards the
// cloud services; it is set once at start-up and read by every account. The platform services
// are process-wide: one per platform type, started with the platform's configuration. All calls
// are thread-safe.
//
// An object of the class is the service of one cloud account: it logs the account in on the
// platform of its configuration (HTTPS, the server verified against the CA-file setting; plain
// HTTP only when the configuration's scheme says so), keeps the token the platform gives and
// asks with it. A token that the platform no longer takes (expired, or ended by a new password)
// is renewed once with the password the caller gave. Every call blocks its caller for at most
// the time-out setting per request; the password and the token never go into a log.
class VMSCloudAccount
{
public:
    // Results beyond the platform's own codes (0, -29 wrong password, -30 unknown user,
    // -32 locked, -33 token no longer valid).
    enum : int { NoConfig = -3, NetworkError = -7, BadAnswer = -8 };

    VMSCloudAccount();
    virtual ~VMSCloudAccount();
    VMSCloudAccount(const VMSCloudAccount&) = delete;
    VMSCloudAccount& operator=(const VMSCloudAccount&) = delete;

    // The account's user name and password (UTF-8); a new password ends the held token.
    void SetCredentials(const QString& user, const QString& password);
    std::string GetUser() const;
    // The platform's configuration (copied; null forgets it), the configuration of platform 1
    // for accounts of platform 2 (kept for the cloud-id devices of the account), and the Aws
    // switch of the build.
    void SetConfig(const VMSCloudConfig* config);
    void SetHSConfig(const VMSCloudConfig* config);
    void SetAwsEnable(int enable);

    // Logs in (mode 0). out, when given, receives {wait, tries}: the seconds a lock still lasts
    // (-32) and the tries left (-29); both 0 otherwise. 0 or the code above.
    virtual int Login(int mode, int* out);
    // Ends the token (the platform is told; the result is the platform's).
    virtual int Logout();
    // Fills list with the account's devices (IVMSDataCloudDev), after emptying it; logs in when
    // no token is held. 0, or the code of the failed call.
    virtual int LoadDevices(IVMSArray* list, bool all);
    bool IsLoggedIn() const;
    // One request of the account (operation and its fields; the token is added): logs in when no
    // token is held and renews an ended token once. 0 with the answer, or the code.
    int Call(const char* operation, const QJsonObject& fields, QJsonObject* answer);
    // Requests sent by this object (logins and others), for tests and benchmarks.
    int RequestCount() const;

    // The token of a logged-in account service of user (the services that accounts hold,
    // IVMSDataCloud::GetAccount), for the cloud relay: the first one found that holds a token;
    // when none does, or renew (the relay refused the token), one that holds a password logs
    // in again. Empty when none holds or gets one. Blocks like a login when it logs in.
    static QByteArray RelayToken(const QString& user, bool renew);
    // Makes the service of an account known to RelayToken (IVMSDataCloud::GetAccount does).
    static void Publish(const std::shared_ptr<VMSCloudAccount>& service);

    // Process-wide settings: the time-out of one request in milliseconds (at least 100; 10000
    // unless set) and the file of the certificates the platforms are verified against (PEM;
    // empty: the system's).
    static void SetTimeoutMs(int ms);
    static int TimeoutMs();
    static void SetCaFile(const QString& path);
    static QString CaFile();

    // utf8 null clears the number.
    static void SetClientNo(const char* utf8);
    static std::string GetClientNo();

    // Starts the service of a platform type (VMSCloudPlatform) with its configuration, which is
    // copied. 0; -1 without a configuration or for a type the configuration is not of. Starting
    // a running platform again takes the new configuration.
    static int InitServer(int platformType, const VMSCloudConfig* config);
    // Stops every platform service.
    static void UninServer();
    // The platform types whose service runs, in ascending order.
    static QList<int> RunningServers();
    // A copy of the configuration a running platform was started with (one reference), or null.
    static VMSCloudConfig* ServerConfig(int platformType);

private:
    int Request(const char* operation, const QByteArray& body, QByteArray* answer);
    int LoginLocked(int* out);
    int CallLocked(const char* operation, const QJsonObject& fields, QJsonObject* answer);

    mutable std::mutex m_mutex;
    QString m_user;
    QString m_password;
    QByteArray m_token;
    struct Endpoint
    {
        QString scheme;
        QString server;
        int port = 0;
        bool valid = false;
    };
    Endpoint m_config;
    Endpoint m_hsConfig;
    int m_aws = 0;
    int m_requests = 0;
};
