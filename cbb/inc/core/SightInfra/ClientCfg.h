#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

// Client configuration: login and start-up choices of the user, kept in client.ini of the suite's
// configuration folder (Platform::SuiteConfigFolder) with owner-only permissions. The password is never stored;
// a remembered login keeps the user name and a login token issued by the server.
class ClientCfg
{
public:
    static ClientCfg* GetInstance();
    // Drops the instance (tests change the config folder between cases).
    static void Teardown();

    // Path of the ini file; created with its folder on the first save.
    static QString FilePath();
    // Earlier versions kept client.ini and PageConfig.ini in the running program's own folder;
    // a copy of each is taken into the suite's folder when that has none yet.
    static void AdoptEarlierFiles();

    // Re-reads the file, dropping unsaved changes.
    void Reload();
    // Writes the file and sets owner-only permissions; false when it cannot be written.
    bool OnSave();

    // Set by the main window's user switch so the next start shows the login dialog.
    int GetSwitchLogin() const;
    void SetSwitchLogin(int value);

    QString GetServerAddress() const;
    void SetServerAddress(const QString& address);
    QString GetUserName() const;
    void SetUserName(const QString& user);
    QString GetLoginToken() const;
    void SetLoginToken(const QString& token);
    bool GetRememberPassword() const;
    void SetRememberPassword(bool on);
    bool GetAutoLogin() const;
    void SetAutoLogin(bool on);
    // Language name ("English", "Chinese", ...); empty when none was chosen.
    QString GetLanguage() const;
    // "Devices/World" of older files, read and kept as it is (the client never writes it). The
    // client no longer reads a device world: the device simulator does (its --world option).
    QString GetDeviceWorld() const;
    // A value of the "Devices" section (search address and port, heartbeat, time-outs); invalid
    // when the file has none. Read only; the client never writes them.
    QVariant GetDeviceOption(const QString& key) const;
    void SetLanguage(const QString& language);

    // Where a new store's cloud configuration of a platform (1 cloud id, 2 account) points: read
    // from "CloudPlatform<type>/Server", "/Port", "/Scheme" and "/Account" and kept as they are
    // (the client never writes them). Unset values are empty or 0: the library's defaults apply.
    struct CloudPlatform
    {
        QString server;
        int port = 0;
        QString scheme;
        QString account;
    };
    CloudPlatform GetCloudPlatform(int platformType) const;

    // The "Devices" options handed to the device libraries (KelDeviceSetNetSettings) over their
    // defaults, and the cloud platforms over the store library's defaults (DornSetCloudDefaults).
    // Both are process-wide settings of the process that does the work: SightClient, which
    // talks to devices itself, applies both; SightServer, whose device link logs in to the
    // devices and whose store gets the cloud configurations at its first start, applies both
    // before its server starts.
    void ApplyDeviceOptions() const;
    // Also hands the cloud account services "Cloud/CaFile" (the certificates the platforms are
    // verified against; relative to the program folder; without it the device simulator's
    // "<user data folder>/devsim/cloud-ca.pem" when it exists) and "Cloud/TimeoutMs".
    void ApplyCloudDefaults() const;

    // The account put on the stream addresses of cloud devices previewed in the item editor and
    // the quick preview: "Preview/CloudUser" and "Preview/CloudPassword", both "pluvora" unless
    // the file sets them. Read only; never written or logged.
    QString GetCloudPreviewUser() const;
    // The platform's app user through which devices added without their own account are
    // reached: "Cloud/AppUser", "adminapp" unless set. Never logged.
    QString GetCloudAppUser() const;
    QString GetCloudPreviewPassword() const;

private:
    ClientCfg();

    mutable QMutex m_mutex;
    int m_switchLogin = 0;
    QString m_server;
    QString m_user;
    QString m_token;
    bool m_remember = false;
    bool m_autoLogin = false;
    QString m_language;
    QString m_deviceWorld;
    CloudPlatform m_cloud[2];
    QString m_cloudCaFile;
    int m_cloudTimeoutMs = 0;
    QString m_cloudAppUser = QStringLiteral("adminapp");
    QString m_cloudPreviewUser;
    QString m_cloudPreviewPassword;
    QVariantMap m_deviceOptions;
};
