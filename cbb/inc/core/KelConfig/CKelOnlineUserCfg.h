#pragma once

// Users logged in to a device (IO-control 126).

#include <KelBase/CKelString.h>

#include <QVector>

class CKelOnlineUser
{
public:
    CKelOnlineUser() = default;
    CKelOnlineUser(const char* name, const char* ip, const char* loginType, unsigned loginTime)
        : m_name(name), m_ip(ip), m_loginType(loginType), m_loginTime(loginTime)
    {
    }
    // UTF-8 texts, valid while the record holds the user.
    const char* GetUserNameW() const { return m_name.GetBuffer(); }
    const char* GetIP() const { return m_ip.GetBuffer(); }
    // "CMS", "WEB", "Local", ...
    const char* GetLoginType() const { return m_loginType.GetBuffer(); }
    // Seconds since the epoch (UTC).
    unsigned GetLoginTime() const { return m_loginTime; }

private:
    CKelString m_name, m_ip, m_loginType;
    unsigned m_loginTime = 0;
};

class CKelOnlineUserCfg
{
public:
    int GetOnlineUserCount() const { return m_users.size(); }
    // Owned by the record; null out of range.
    const CKelOnlineUser* GetOnlineUser(int index) const
    {
        return index >= 0 && index < m_users.size() ? &m_users[index] : nullptr;
    }
    void AddOnlineUser(const CKelOnlineUser& user) { m_users.append(user); }
    void RemoveAllOnlineUser() { m_users.clear(); }

private:
    QVector<CKelOnlineUser> m_users;
};
