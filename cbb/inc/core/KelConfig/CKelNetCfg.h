#pragma once

// Network record of a device (IO-control 7 reads it, 8 writes it back): its adapters, which of
// them is the default one, and the DNS servers. Texts are dotted IPv4 addresses in Latin-1.

#include <QByteArray>
#include <QList>

class CKelNetAdapterCfg
{
public:
    const char* GetHostIP() const { return m_ip.constData(); }
    void SetHostIP(const char* text, int len) { m_ip = QByteArray(text, len); }
    const char* GetGateway() const { return m_gateway.constData(); }
    void SetGateway(const char* text, int len) { m_gateway = QByteArray(text, len); }
    const char* GetSubMask() const { return m_mask.constData(); }
    void SetSubMask(const char* text, int len) { m_mask = QByteArray(text, len); }
    const char* GetMacAddr() const { return m_mac.constData(); }
    void SetMacAddr(const char* text, int len) { m_mac = QByteArray(text, len); }
    bool IsSupportDHCP() const { return m_dhcpSupport; }
    void SetSupportDHCP(bool support) { m_dhcpSupport = support; }
    int GetDHCPEnable() const { return m_dhcp; }
    void SetDHCPEnable(int enable) { m_dhcp = enable; }

private:
    QByteArray m_ip, m_gateway, m_mask, m_mac;
    bool m_dhcpSupport = false;
    int m_dhcp = 0;
};

class CKelNetCfg
{
public:
    QList<CKelNetAdapterCfg>& GetNetAdapterCfgList() { return m_adapters; }
    const QList<CKelNetAdapterCfg>& GetNetAdapterCfgList() const { return m_adapters; }
    // Index of the default adapter in the list.
    int GetDefaultEth() const { return m_defaultEth; }
    void SetDefaultEth(int index) { m_defaultEth = index; }
    const char* GetPrimaryDNS() const { return m_dns1.constData(); }
    void SetPrimaryDNS(const char* text, int len) { m_dns1 = QByteArray(text, len); }
    const char* GetSecondaryDNS() const { return m_dns2.constData(); }
    void SetSecondaryDNS(const char* text, int len) { m_dns2 = QByteArray(text, len); }

private:
    QList<CKelNetAdapterCfg> m_adapters;
    int m_defaultEth = 0;
    QByteArray m_dns1, m_dns2;
};
