/*
 * Splits a URL into its parts and joins them again. Credentials are held decoded and are escaped
 * afresh on output, while path, query and fragment stay as written and query names and values are
 * decoded only at lookup. The host is held without IPv6 brackets, and a port that wasn't given
 * stays unset, so the output doesn't gain a default one. The setters bring their input to the form
 * that parsing leaves, which the joining step relies on.
 */
#include <KelBase/CKelUrl.h>

#include <QList>

namespace {

QByteArray decode(const QByteArray& s)
{
    return QByteArray::fromPercentEncoding(s);
}

// Credentials may hold any byte; only the separators of the authority and '%' are escaped.
QByteArray encodeUserInfo(const QByteArray& s)
{
    // ':', '/', '?', '#' and '@' aren't in this list of exceptions and so get escaped: the
    // password "a@b" is written as "a%40b", which Parse decodes again.
    return s.toPercentEncoding(QByteArray("!$&'()*+,;=-._~"));
}

} // namespace

bool CKelUrl::Parse(const char* text)
{
    *this = CKelUrl();
    if (!text)
        return false;
    const QByteArray all = QByteArray(text).trimmed();
    const int sep = all.indexOf("://");
    if (sep <= 0)
        return false;
    const QByteArray protocol = all.left(sep).toLower();
    for (char c : protocol) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    QByteArray rest = all.mid(sep + 3);

    // The fragment is cut off first, so that a '?' or '@' behind the '#' can't be taken for a
    // query or for credentials.
    const int hash = rest.indexOf('#');
    if (hash >= 0) {
        m_fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    // The authority ends at the first '/' or '?' after the last '@' (a password may hold '/').
    const int queryAt = rest.indexOf('?');
    const int at = rest.lastIndexOf('@', queryAt >= 0 ? queryAt : -1);
    int authorityStart = 0;
    if (at >= 0) {
        const QByteArray info = rest.left(at);
        // The first ':' ends the user, so a password may hold more of them: "u:a:b" gives "u" and
        // "a:b".
        const int colon = info.indexOf(':');
        m_user = decode(colon >= 0 ? info.left(colon) : info);
        m_password = colon >= 0 ? decode(info.mid(colon + 1)) : QByteArray();
        m_hasUserInfo = true;
        authorityStart = at + 1;
    }
    int end = rest.size();
    for (int i = authorityStart; i < rest.size(); ++i) {
        if (rest[i] == '/' || rest[i] == '?') {
            end = i;
            break;
        }
    }
    const QByteArray hostPort = rest.mid(authorityStart, end - authorityStart);
    QByteArray tail = rest.mid(end);

    QByteArray host = hostPort;
    QByteArray port;
    // Inside brackets a ':' belongs to the IPv6 address, so only what follows ']' can be a port:
    // "[::1]:554" gives host "::1" and port 554.
    if (hostPort.startsWith('[')) {
        const int close = hostPort.indexOf(']');
        if (close < 0)
            return false;
        host = hostPort.mid(1, close - 1);
        const QByteArray after = hostPort.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(':'))
                return false;
            port = after.mid(1);
        }
    } else {
        const int colon = hostPort.lastIndexOf(':');
        if (colon >= 0) {
            host = hostPort.left(colon);
            port = hostPort.mid(colon + 1);
        }
    }
    if (host.isEmpty()) {
        *this = CKelUrl();
        return false;
    }
    // An empty port, as in "host:", leaves m_port unset and GetPort falls back on the protocol;
    // "0" and "70000" make the whole parse fail.
    if (!port.isEmpty()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        if (!ok || p <= 0 || p > 65535) {
            *this = CKelUrl();
            return false;
        }
        m_port = p;
    }
    const int q = tail.indexOf('?');
    if (q >= 0) {
        m_query = tail.mid(q + 1);
        tail.truncate(q);
    }
    m_protocol = protocol;
    m_host = host;
    m_path = tail;
    return true;
}

int CKelUrl::GetPort() const
{
    if (m_port > 0)
        return m_port;
    const QByteArray& p = m_protocol.ToByteArray();
    if (p == "http" || p == "ws")
        return 80;
    if (p == "https" || p == "wss")
        return 443;
    if (p == "rtsp")
        return 554;
    if (p == "ftp")
        return 21;
    return 0;
}

CKelString CKelUrl::GetQueryValue(const char* key) const
{
    if (!key || !*key)
        return CKelString();
    // Split before decoding, so that an escaped '&' stays in its value: "a=x%26y&b=1" gives "x&y"
    // for "a". The first match wins, and a missing name gives the same empty string as an empty
    // value.
    const QList<QByteArray> items = m_query.ToByteArray().split('&');
    for (const QByteArray& item : items) {
        const int eq = item.indexOf('=');
        const QByteArray k = eq >= 0 ? item.left(eq) : item;
        if (decode(k) == key)
            return CKelString(decode(eq >= 0 ? item.mid(eq + 1) : QByteArray()));
    }
    return CKelString();
}

void CKelUrl::SetProtocol(const char* protocol)
{
    m_protocol = QByteArray(protocol ? protocol : "").toLower();
}

void CKelUrl::SetUser(const char* user, const char* password)
{
    m_user = user;
    m_password = password;
    m_hasUserInfo = !m_user.IsEmpty() || !m_password.IsEmpty();
}

void CKelUrl::SetHost(const char* host)
{
    QByteArray h(host ? host : "");
    if (h.startsWith('[') && h.endsWith(']'))
        h = h.mid(1, h.size() - 2);
    m_host = h;
}

void CKelUrl::SetPath(const char* path)
{
    QByteArray p(path ? path : "");
    if (!p.isEmpty() && !p.startsWith('/'))
        p.prepend('/');
    m_path = p;
}

void CKelUrl::SetQuery(const char* query)
{
    QByteArray q(query ? query : "");
    if (q.startsWith('?'))
        q.remove(0, 1);
    m_query = q;
}

CKelString CKelUrl::compose(bool withCredentials, bool maskPassword) const
{
    if (!IsValid())
        return CKelString();
    QByteArray out = m_protocol.ToByteArray() + "://";
    if (withCredentials && m_hasUserInfo) {
        out += encodeUserInfo(m_user.ToByteArray());
        if (!m_password.IsEmpty())
            out += ':' + (maskPassword ? QByteArray("******") : encodeUserInfo(m_password.ToByteArray()));
        out += '@';
    }
    // Puts back the brackets that Parse and SetHost take off; without them the address would run
    // into the port.
    if (m_host.ToByteArray().contains(':'))
        out += '[' + m_host.ToByteArray() + ']';
    else
        out += m_host.ToByteArray();
    if (m_port > 0)
        out += ':' + QByteArray::number(m_port);
    out += m_path.ToByteArray();
    if (!m_query.IsEmpty())
        out += '?' + m_query.ToByteArray();
    if (!m_fragment.IsEmpty())
        out += '#' + m_fragment.ToByteArray();
    return CKelString(out);
}

// The given user and password replace those in streamUrl, even when both are empty. On failure url
// is emptied, so no earlier value stays in it.
bool CKelUrl::BuildURL(CKelString& url, const char* streamUrl, const char* user, const char* password)
{
    CKelUrl u(streamUrl);
    if (!u.IsValid()) {
        url.Empty();
        return false;
    }
    u.SetUser(user, password);
    url = u.GetURLFull();
    return true;
}
