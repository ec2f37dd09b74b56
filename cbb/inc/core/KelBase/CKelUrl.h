#pragma once

#include <KelBase/CKelString.h>

// URL of a device, stream or service: protocol://[user[:password]@]host[:port][/path][?query][#fragment].
// Host may be an IPv6 literal in brackets. User and password are kept decoded and written back
// percent-encoded where they contain reserved characters. A text without "://" or without a host
// is not a URL: IsValid() is false and GetURL()/GetURLFull() give empty texts.
class CKelUrl
{
public:
    CKelUrl() = default;
    explicit CKelUrl(const char* text) { Parse(text); }
    explicit CKelUrl(const CKelString& text) { Parse(text.GetBuffer()); }

    bool Parse(const char* text);
    bool IsValid() const { return !m_protocol.IsEmpty() && !m_host.IsEmpty(); }

    const CKelString& GetProtocol() const { return m_protocol; } // lower case
    const CKelString& GetUser() const { return m_user; }
    const CKelString& GetPassword() const { return m_password; }
    const CKelString& GetHost() const { return m_host; } // without brackets
    const CKelString& GetIP() const { return m_host; }
    // The port written in the URL, else the usual port of the protocol (http 80, https 443,
    // rtsp 554, ftp 21), else 0.
    int GetPort() const;
    bool HasPort() const { return m_port > 0; }
    const CKelString& GetPath() const { return m_path; } // "" or starting with "/"
    const CKelString& GetQuery() const { return m_query; } // without "?"
    const CKelString& GetFragment() const { return m_fragment; }
    // Value of a query item ("a=1&b=2"), percent-decoded; empty when absent.
    CKelString GetQueryValue(const char* key) const;

    void SetProtocol(const char* protocol);
    void SetUser(const char* user, const char* password);
    void SetHost(const char* host);
    void SetPort(int port) { m_port = port > 0 && port < 65536 ? port : 0; }
    void SetPath(const char* path);
    void SetQuery(const char* query);

    // Without user and password.
    CKelString GetURL() const { return compose(false, false); }
    // With user and password.
    CKelString GetURLFull() const { return compose(true, false); }
    // For logs and screens: with maskPassword the password shows as "******".
    CKelString ToString(bool maskPassword = true) const { return compose(true, maskPassword); }

    // url = streamUrl with the credentials put in (replacing any it had). False when streamUrl is
    // not a URL; url is then empty.
    static bool BuildURL(CKelString& url, const char* streamUrl, const char* user, const char* password);

private:
    CKelString compose(bool withCredentials, bool maskPassword) const;

    CKelString m_protocol, m_user, m_password, m_host, m_path, m_query, m_fragment;
    int m_port = 0;
    bool m_hasUserInfo = false;
};
