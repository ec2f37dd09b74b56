#include <SightCore/VMSDataTypes.h>

#include <KelBase/CKelString.h>

#include <QStringList>
#include <QUrl>

bool IVMSDataDEV::GetStreamURL(CKelString& url, int channelIndex, int stream, int flag) const
{
    Q_UNUSED(flag)
    url = CKelString();
    if (m_AccessUrl.isEmpty())
        return false;
    QString text = m_AccessUrl;
    if (text.section(QStringLiteral("://"), 0, 0).compare(QLatin1String("vesk"), Qt::CaseInsensitive) == 0) {
        if (!text.endsWith(QLatin1Char('/')))
            text += QLatin1Char('/');
        text += QStringLiteral("mode=real&idc=%1&ids=%2").arg(channelIndex).arg(stream == 2 || stream == 3 ? stream : 1);
    }
    url = CKelString(text);
    return true;
}

bool IVMSDataDEV::GetLoginStreamURL(CKelString& url, int channelIndex, int stream) const
{
    if (!GetStreamURL(url, channelIndex, stream, 1))
        return false;
    QUrl parsed(url.ToQString());
    // An access URL typed in by hand with an account in it is opened as it is.
    if (parsed.isValid() && !parsed.userInfo().isEmpty())
        return true;
    const bool ownAccount = !m_User.isEmpty();
    if (!parsed.isValid() || (!ownAccount && m_AccessKey.isEmpty())) {
        url = CKelString();
        return false;
    }
    parsed.setUserName(ownAccount ? m_User : m_AccessKey);
    parsed.setPassword(ownAccount ? m_Pwd : m_AccessKey);
    url = CKelString(parsed.toString(QUrl::FullyEncoded));
    return true;
}

bool IVMSDataDEV::GetTalkURL(CKelString& url, int channelIndex) const
{
    url = CKelString();
    QString text = m_AccessUrl;
    if (text.isEmpty()) {
        const QString scheme = m_Protocal.isEmpty() ? QStringLiteral("vesk") : m_Protocal.toLower();
        if (m_Address.isEmpty())
            return false;
        text = QStringLiteral("%1://%2:%3/").arg(scheme, m_Address).arg(m_IPPort);
    }
    if (channelIndex < 0 || text.section(QStringLiteral("://"), 0, 0).compare(QLatin1String("vesk"), Qt::CaseInsensitive) != 0)
        return false;
    // An access URL never carries an account, but one typed in by hand might: it stays out.
    QUrl parsed(text);
    if (!parsed.userInfo().isEmpty()) {
        parsed.setUserInfo(QString());
        text = parsed.toString();
    }
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    text += QStringLiteral("mode=talk&idc=%1").arg(channelIndex);
    url = CKelString(text);
    return true;
}

bool IVMSDataDEV::GetLoginTalkURL(CKelString& url, int channelIndex) const
{
    if (!GetTalkURL(url, channelIndex))
        return false;
    QUrl parsed(url.ToQString());
    parsed.setUserName(m_User);
    parsed.setPassword(m_Pwd);
    url = CKelString(parsed.toString(QUrl::FullyEncoded));
    return true;
}

namespace {

QString MaskList(const quint32* mask)
{
    QStringList out;
    if (!mask)
        return QString();
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 32; ++b)
            if ((mask[w] >> b) & 1u)
                out.append(QString::number(w * 32 + b + 1));
    return out.join(QLatin1Char(','));
}

} // namespace

bool IVMSDataDEV::GetBroadcastURL(CKelString& url, const quint32* videoMask, const quint32* ipsMask) const
{
    url = CKelString();
    const QString ipc = MaskList(videoMask);
    const QString ips = MaskList(ipsMask);
    if (ipc.isEmpty() && ips.isEmpty())
        return false;
    // The device's own talk address carries the access URL the broadcast goes to.
    CKelString talk;
    if (!GetTalkURL(talk, 0))
        return false;
    QString text = talk.ToQString();
    text.chop(int(qstrlen("mode=talk&idc=0")));
    text += QStringLiteral("mode=broadcast&ipc=%1&ips=%2").arg(ipc, ips);
    url = CKelString(text);
    return true;
}

bool IVMSDataDEV::GetLoginBroadcastURL(CKelString& url, const quint32* videoMask, const quint32* ipsMask) const
{
    if (!GetBroadcastURL(url, videoMask, ipsMask))
        return false;
    QUrl parsed(url.ToQString());
    parsed.setUserName(m_User);
    parsed.setPassword(m_Pwd);
    url = CKelString(parsed.toString(QUrl::FullyEncoded));
    return true;
}
