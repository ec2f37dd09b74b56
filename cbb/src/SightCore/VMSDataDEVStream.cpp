#include <SightCore/VMSDataTypes.h>

#include <KelBase/CKelString.h>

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
