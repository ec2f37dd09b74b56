#include "devices/DeviceWebLogin.h"

#include "devices/DevManagerForm.h"
#include "devices/DeviceOperationResult.h"
#include "devices/DeviceUrls.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelCrypto.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>

#include <QDesktopServices>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace {

// Shared with the devices' auto-login pages: the key is SHA-256 of nonce + this + user name.
const char* const kKeySeparator = "::";
const char* const kAppUser = "adminapp";

QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString Base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

bool IsCloudWeb(const IVMSDataDEV* dev)
{
    return dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
}

} // namespace

QString WebLanguage(const QString& setting)
{
    if (setting == QLatin1String("Chinese"))
        return QStringLiteral("zh");
    if (setting == QLatin1String("Italian"))
        return QStringLiteral("It");
    if (setting == QLatin1String("Russian"))
        return QStringLiteral("Ru");
    if (setting == QLatin1String("Polish"))
        return QStringLiteral("pol");
    return QStringLiteral("en");
}

QString WebLanguage()
{
    const ClientCfg* cfg = ClientCfg::GetInstance();
    return WebLanguage(cfg ? cfg->GetLanguage() : QString());
}

bool FetchWebText(const QString& url, QString* text)
{
    if (text)
        text->clear();
    QNetworkAccessManager manager;
    QNetworkRequest request;
    QUrl target(url);
    for (int attempt = 0; attempt < 2; ++attempt) {
        request.setUrl(target);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.setProtocol(QSsl::SecureProtocols);
        request.setSslConfiguration(tls);
        QNetworkReply* reply = manager.get(request);
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(5000);
        if (!reply->isFinished())
            loop.exec();
        if (!reply->isFinished()) {
            reply->abort();
            delete reply;
            return false;
        }
        const QVariant redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (redirect.isValid()) {
            target = target.resolved(redirect.toUrl());
            delete reply;
            continue;
        }
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (ok && text)
            *text = QString::fromUtf8(reply->readAll());
        delete reply;
        return ok;
    }
    return false; // redirected twice
}

WebLoginContext WebLoginContext::FromSettings()
{
    WebLoginContext c;
    c.cloudWeb = INFRA::Customization().GetCloudWebAddr();
    c.language = WebLanguage();
    return c;
}

bool WebPluginProbe(IVMSData* device)
{
    return WebPluginProbe(device, INFRA::Customization().GetCloudWebAddr());
}

bool WebPluginProbe(IVMSData* device, const QString& web)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return false;
    QString file;
    if (IsCloudWeb(dev)) {
        const int hash = web.indexOf(QLatin1Char('#'));
        file = (hash >= 0 ? web.left(hash) : web) + QStringLiteral("static/config.json");
    } else {
        const CKelUrl cgi(DeviceCgiUrlOf(dev));
        file = QStringLiteral("%1://%2:%3/js/Common.js")
                   .arg(cgi.GetProtocol().ToQString(), dev->GetAddress())
                   .arg(cgi.GetPort());
    }
    QString text;
    if (!FetchWebText(file, &text))
        return false;
    const int at = text.indexOf(QLatin1String("isEmbed"));
    if (at < 0)
        return false;
    const QString window = text.mid(at, 32);
    const int colon = window.indexOf(QLatin1Char(':'));
    const QString value = (colon >= 0 ? window.mid(colon + 1) : QString()).left(8).trimmed();
    return value.startsWith(QLatin1String("true")) || value.startsWith(QLatin1String("!0"));
}

QString WebLoginNonce()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString nonce;
    for (int i = 0; i < 32; ++i)
        nonce += QLatin1Char(letters[QRandomGenerator::system()->bounded(52)]);
    return nonce;
}

unsigned DeviceWebPageUrl(IVMSDataDEV* dev, const WebLoginContext& context, QString* url)
{
    url->clear();
    const int type = dev->GetType();
    if (type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer)
        return DeviceOperationResult::NotSupported;
    if (dev->IsIOTDev())
        return DeviceOperationResult::IotDevice;
    if (dev->IsOnline() == 0)
        return DeviceOperationResult::DeviceOffline;
    QString out = QStringLiteral("http://%1").arg(dev->GetAddress());
    const QString& lang = context.language;
    const QString protocol = dev->GetProtocal();
    if (IsCloudWeb(dev)) {
        if (dev->GetUser().isNull() || dev->GetPwd().isNull())
            return DeviceOperationResult::NotSupported;
        if (dev->IsFromShare() && dev->GetShareState() == 0)
            return DeviceOperationResult::SharedDevice;
        QString base = context.cloudWeb;
        if (base.isEmpty())
            return DeviceOperationResult::NotSupported;
        out = base;
        const QString user64 = Encoded(Base64(dev->GetUser()));
        QString password64 = Encoded(Base64(dev->GetPwd()));
        QString key64 = Encoded(Base64(dev->GetAccessKey()));
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        if (password64.isEmpty())
            password64 = QStringLiteral("%20");
        const CKelUrl access{CKelString(dev->GetAccessUrl())};
        if (access.GetProtocol().IsEqual("nimbos") && dev->GetUser() != QLatin1String(kAppUser))
            key64.clear();
        if (WebPluginProbe(dev, context.cloudWeb))
            out = QStringLiteral("%1?%2&%3&%4&%5&encodeKey=%6&embedded=0")
                      .arg(base, Encoded(dev->GetCloudID()), user64, password64, lang, key64);
    } else if (protocol == QLatin1String("vesk")) {
        const QString password = dev->GetPwd();
        const CKelUrl cgi(DeviceCgiUrlOf(dev));
        if (WebPluginProbe(dev, context.cloudWeb)) {
            const QString nonce = context.nonce.isEmpty() ? WebLoginNonce() : context.nonce;
            const QByteArray key = KelSHA256((nonce + QLatin1String(kKeySeparator) + dev->GetUser()).toUtf8());
            QByteArray sealed;
            const QByteArray plain = password.toUtf8();
            KelAESCBCEncrypt(plain.constData(), plain.size(), reinterpret_cast<const unsigned char*>(key.constData()),
                             256, sealed);
            out = QStringLiteral("%1://%2:%3/autologin.html?%4&%5&%6&%7&0")
                      .arg(cgi.GetProtocol().ToQString(), dev->GetAddress())
                      .arg(cgi.GetPort())
                      .arg(Encoded(Base64(dev->GetUser())), nonce, Encoded(QString::fromLatin1(sealed.toBase64())), lang);
        } else {
            out = QStringLiteral("%1://%2:%3").arg(cgi.GetProtocol().ToQString(), dev->GetAddress()).arg(cgi.GetPort());
        }
    } else if (protocol == QLatin1String("onvif")) {
        out = QStringLiteral("http://%1:%2").arg(dev->GetAddress()).arg(static_cast<unsigned>(dev->GetIPPort()));
    }
    *url = out;
    return 0;
}

void DevManagerForm::OpenDeviceWebPage(IVMSData* device)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(device);
    if (!dev)
        return;
    QString url;
    if (const unsigned code = DeviceWebPageUrl(dev, WebLoginContext::FromSettings(), &url))
        return ShowOperationError(code);
    // The URL may carry credentials: it goes to the browser only, never to a log.
    QDesktopServices::openUrl(QUrl(url));
}
