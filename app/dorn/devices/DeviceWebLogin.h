#pragma once

// A device's own web interface in the operator's browser, logged in where the device offers it.

#include <QString>

class IVMSData;
class IVMSDataDEV;

// The language code the web pages get for a language setting ("English" -> "en", ...; "en" for
// any other), and for the client's setting.
QString WebLanguage(const QString& setting);
QString WebLanguage();

// GET of url with at most one redirection followed, each attempt at most 5000 ms (a local event
// loop runs meanwhile). True with the body in text; false on an error, a time-out or a second
// redirection. TLS with Qt's secure protocols; device certificates are commonly self-signed and
// not checked, since only whether the file says "isEmbed" is read from it.
bool FetchWebText(const QString& url, QString* text);

// What a web login takes from the settings: the cloud platform's web address, the language of
// the pages, and the nonce of a private-protocol login (empty: a fresh one for each call).
struct WebLoginContext
{
    QString cloudWeb;
    QString language;
    QString nonce;
    static WebLoginContext FromSettings();
};

// Does the device's web interface declare the embedded login ("isEmbed" true or !0)?
bool WebPluginProbe(IVMSData* device);
bool WebPluginProbe(IVMSData* device, const QString& cloudWeb);

// The URL OpenDeviceWebPage opens for a device, or the refusal code (then url is empty).
unsigned DeviceWebPageUrl(IVMSDataDEV* device, const WebLoginContext& context, QString* url);

// 32 random Latin letters from the system's random source.
QString WebLoginNonce();
