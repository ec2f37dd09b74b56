#pragma once

#include <SightCore/IVMSData.h>

#include <QString>

// Row of the online-user table of the device details: one user logged in to the device.
// Never stored.
class IVMSDataOnlineUser : public IVMSData
{
public:
    static constexpr int TypeId = VMSType::OnlineUserRow;
    static IVMSDataOnlineUser* CreateObject() { return new IVMSDataOnlineUser(); }

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    const QString& GetIP() const { return m_ip; }
    void SetIP(const QString& ip) { m_ip = ip; }
    const QString& GetUserName() const { return m_userName; }
    void SetUserName(const QString& name) { m_userName = name; }
    unsigned GetLoginTime() const { return m_loginTime; }
    void SetLoginTime(unsigned seconds) { m_loginTime = seconds; }
    const QString& GetLoginType() const { return m_loginType; }
    void SetLoginType(const QString& type) { m_loginType = type; }

    void VisitFields(IVMSFieldVisitor& visitor) override
    {
        IVMSData::VisitFields(visitor);
        visitor.Visit("index", m_index);
        visitor.Visit("ip", m_ip);
        visitor.Visit("user", m_userName);
        visitor.Visit("logintime", m_loginTime);
        visitor.Visit("logintype", m_loginType);
    }

protected:
    IVMSDataOnlineUser() : IVMSData(TypeId) {}
    ~IVMSDataOnlineUser() override = default;
    IVMSData* CreateEmpty() const override { return new IVMSDataOnlineUser(); }

private:
    int m_index = -1;
    QString m_ip;
    QString m_userName;
    unsigned m_loginTime = 0;
    QString m_loginType;
};
