#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>

// One blocking HTTP/1.1 request on a connection of its own (the caller's thread, no event loop).
// TLS when asked (SetUseSsl(1)); device certificates are commonly self-signed and are not checked.
// Credentials in the URL are not sent (the bodies of the calls carry their own).
class CKelHTTPSocket : public CKelObject
{
public:
    void SetUseSsl(int use) { m_ssl = use != 0; }
    // Sends method to url with body (text/xml when not empty); body is replaced by the answer's
    // body. The HTTP status, or -1 (not a URL, no connection, no whole answer within timeoutMs).
    int Commit(const char* method, const char* url, CKelString& body, int timeoutMs);

private:
    bool m_ssl = false;
};
