// A device's web page: the language codes, the fetch behind the probe (on a loopback server),
// the probe's reading of "isEmbed", and the URLs opened per kind of device.
#include "DevServicesFixture.h"
#include "DevServicesTests.h"

#include "devices/DeviceOperationResult.h"
#include "devices/DeviceWebLogin.h"

#include <KelBase/KelCrypto.h>
#include <SightInfra/MultiMessageBox.h>
#include <test/DeviceWorldTest.h>

#include <QDesktopServices>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

namespace {

// A web server on 127.0.0.1 with canned answers by path: a body, or "302 <location>".
class CannedWeb : public QTcpServer
{
public:
    // The key is the path as it stands in the request line, leading slash included. It is looked
    // up when a request arrives, so a test can add answers after the server has started, as long
    // as they are there before the fetch.
    QHash<QByteArray, QByteArray> answers;
    // Paths in order of arrival. A path is noted before its answer is looked up, so one without an
    // answer is listed too, and so is each hop of a redirection.
    QList<QByteArray> asked;

    CannedWeb()
    {
        // Port 0 lets the system pick a free port. Tests read it back through serverPort() or
        // Url(), so several servers can exist without a clash.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray head = s->readAll();
                    // The second word of the request is the path: "GET /once HTTP/1.1" gives
                    // "/once". value(1) yields an empty path instead of failing when there is no
                    // second word.
                    const QByteArray path = head.split(' ').value(1);
                    asked << path;
                    // A path without an entry becomes the text "404", which selects the not-found
                    // branch below. An entry whose whole body is "404" would therefore be answered
                    // the same way.
                    const QByteArray a = answers.value(path, QByteArray("404"));
                    QByteArray out;
                    if (a.startsWith("302 "))
                        out = "HTTP/1.1 302 Found\r\nLocation: " + a.mid(4) + "\r\nContent-Length: 0\r\n";
                    else if (a == "404")
                        out = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
                    else
                        out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(a.size()) + "\r\n";
                    // The blank line ends the headers. Only a 200 answer carries a body; the other
                    // two announce a length of 0, so adding bytes there would contradict their
                    // headers.
                    s->write(out + "Connection: close\r\n\r\n" + (a.startsWith("302 ") || a == "404" ? QByteArray() : a));
                    // The socket closes only after the pending bytes are written, so the answer is
                    // not cut off. Each connection serves one answer, as "Connection: close"
                    // announces.
                    s->disconnectFromHost();
                });
                // Deleting is left to the event loop, because the signal comes from the socket
                // itself and it must outlive its own handler.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path)); }
};

// Takes the URLs the client hands to the browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as the string "open" in initTestCase(). It
    // must stay a slot taking one QUrl, or the URLs no longer arrive here.
    void open(const QUrl& url) { opened << url; }
};

// Builds a device from defaults that pass as an online device of the private protocol; the
// caller's fields override them key by key. Each test row thus names only what makes it special,
// e.g. {"type", 50} keeps the address, port and account.
KelRefPtr<IVMSDataDEV> Device(const QVariantMap& fields)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QVariantMap all{{"name", "web"}, {"addr", "127.0.0.1"}, {"port", 37123}, {"user", "admin"}, {"pwd", "pw"},
                    {"type", 0}, {"protocol", "vesk"}, {"online", 1}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        all[it.key()] = it.value();
    dev->FromJson(QJsonObject::fromVariantMap(all));
    // The online state is also set through its setter, from the caller's fields and with 1 as the
    // default, so {"online", 0} gives an offline device whatever FromJson does with that key.
    dev->SetOnline(fields.value("online", 1).toInt());
    return dev;
}

// The expected form of a credential in a URL: Base64 of the UTF-8 text, then percent-encoded,
// because '+', '/' and '=' have meanings of their own in a query. "pw" becomes "cHc=" and then
// "cHc%3D".
QString B64(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64())));
}

} // namespace

class TestWebLogin : public QObject
{
    Q_OBJECT

    Browser m_browser;

private slots:
    void initTestCase()
    {
        // Handlers are registered per scheme and hold for the whole process. Both schemes are
        // needed, since plainUrls() expects http and https addresses; without a handler the
        // desktop's real browser would be started.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "open");
    }

    // The handlers point at m_browser, a member of this test object, so they have to be gone
    // before the object is destroyed.
    void cleanupTestCase()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Runs before every data row as well as every test function, so a count of opened URLs covers
    // the current row alone.
    void init() { m_browser.opened.clear(); }

    // The setting must match a table name exactly, and the codes do not share one style ("It",
    // "Ru", "pol"). Whatever is not found, the empty setting included, falls back to "en".
    void language_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("code");
        QTest::newRow("English") << "English" << "en";
        QTest::newRow("Chinese") << "Chinese" << "zh";
        QTest::newRow("Italian") << "Italian" << "It";
        QTest::newRow("Russian") << "Russian" << "Ru";
        QTest::newRow("Polish") << "Polish" << "pol";
        QTest::newRow("French is not in the table") << "French" << "en";
        QTest::newRow("case counts") << "chinese" << "en";
        QTest::newRow("empty") << "" << "en";
    }

    void language()
    {
        QFETCH(QString, setting);
        QFETCH(QString, code);
        QCOMPARE(WebLanguage(setting), code);
    }

    void fetch_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("/js/Common.js") << true << "var a={isEmbed:!0};";
        QTest::newRow("one redirection is followed") << QByteArray("/once") << true << "var a={isEmbed:!0};";
        QTest::newRow("a second one is not") << QByteArray("/twice") << false << "";
        QTest::newRow("not found") << QByteArray("/missing") << false << "";
    }

    void fetch()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        // The server lives in the test's own thread, so it can answer only while FetchWebText()
        // lets this thread's events run. A fetch that blocked the thread would get nothing from
        // it.
        CannedWeb web;
        web.answers.insert("/js/Common.js", "var a={isEmbed:!0};");
        web.answers.insert("/once", "302 /js/Common.js");
        // "/once" redirects with a relative location, this one with an absolute URL, so both forms
        // are met. From "/twice" the script is two hops away (/twice, /once, /js/Common.js), one
        // more than is followed.
        web.answers.insert("/twice", "302 " + web.Url("/once").toLatin1());
        // Starts with old text to show that a failed fetch empties the output instead of leaving
        // it as it was.
        QString got = QStringLiteral("stale");
        QCOMPARE(FetchWebText(web.Url(path.constData()), &got), ok);
        QCOMPARE(got, text);
    }

    void fetchOfAClosedPortFails()
    {
        // A port this process holds without listening: it refuses every connection, and no
        // other program can take it meanwhile.
        const int port = DeviceWorldTest::FreePort();
        QVERIFY(port > 0);
        QString text;
        QVERIFY(!FetchWebText(QStringLiteral("http://127.0.0.1:%1/js/Common.js").arg(port), &text));
    }

    // The flag counts as set when the exact name is followed by a colon and then "!0" or "true",
    // with blanks allowed around the colon. An assignment with "=" does not count, even if its
    // value is true.
    void probe_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("!0") << QByteArray("var c={title:\"x\",isEmbed:!0,lang:1};") << true;
        QTest::newRow("true after blanks") << QByteArray("isEmbed :   true,") << true;
        QTest::newRow("false") << QByteArray("var c={isEmbed:false};") << false;
        QTest::newRow("!1") << QByteArray("isEmbed:!1") << false;
        QTest::newRow("no colon near it") << QByteArray("var isEmbed = true;") << false;
        QTest::newRow("other case") << QByteArray("IsEmbed:true") << false;
        QTest::newRow("absent") << QByteArray("var c={};") << false;
    }

    void probe()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, embedded);
        CannedWeb web;
        web.answers.insert("/js/Common.js", script);
        KelRefPtr<IVMSDataDEV> dev = Device({{"cgiurl", QStringLiteral("http://127.0.0.1:%1").arg(web.serverPort())}});
        QCOMPARE(WebPluginProbe(dev.Get(), QString()), embedded);
        // Comparing the whole list also checks that the probe asks once, and for nothing besides
        // the script.
        QCOMPARE(web.asked, QList<QByteArray>{"/js/Common.js"});
    }

    // The simulated devices serve their script by their "isEmbed".
    void probeOfSimulatedDevices()
    {
        // A failed check returns from the test at once and skips the Clear() at its end, so the
        // world is also cleared on the way in.
        DeviceWorldTest::Clear();
        KelWorldDevice on = WorldDevice(QStringLiteral("web-on"), 0);
        on.isEmbed = true;
        QCOMPARE(DeviceWorldTest::AddDevice(on), 0);
        KelWorldDevice off = WorldDevice(QStringLiteral("web-off"), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(off), 0);
        KelRefPtr<IVMSDataDEV> a = Device({{"cgiurl", QStringLiteral("http://127.0.0.1:%1").arg(on.httpPort)}});
        KelRefPtr<IVMSDataDEV> b = Device({{"cgiurl", QStringLiteral("http://127.0.0.1:%1").arg(off.httpPort)}});
        QVERIFY(WebPluginProbe(a.Get(), QString()));
        QVERIFY(!WebPluginProbe(b.Get(), QString()));
        DeviceWorldTest::Clear();
    }

    void refusals_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("cloudWeb");
        QTest::addColumn<unsigned>("code");
        QTest::newRow("recording server") << QVariantMap{{"type", 50}} << "" << unsigned(DeviceOperationResult::NotSupported);
        QTest::newRow("event server") << QVariantMap{{"type", 51}} << "" << unsigned(DeviceOperationResult::NotSupported);
        QTest::newRow("IoT") << QVariantMap{{"iot", true}} << "" << unsigned(DeviceOperationResult::IotDevice);
        QTest::newRow("offline") << QVariantMap{{"online", 0}} << "" << unsigned(DeviceOperationResult::DeviceOffline);
        QTest::newRow("cloud without address") << QVariantMap{{"cloud", 20000}} << "" << unsigned(DeviceOperationResult::NotSupported);
        // The cloud address is filled in so that the refusal cannot come from a missing one, as in
        // the row above; it has to come from the share state.
        QTest::newRow("cloud share not granted") << QVariantMap{{"cloud", 5}, {"fromshare", true}, {"sharestate", 0}}
                                                 << "http://127.0.0.1:1/" << unsigned(DeviceOperationResult::SharedDevice);
    }

    void refusals()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, cloudWeb);
        QFETCH(unsigned, code);
        KelRefPtr<IVMSDataDEV> dev = Device(fields);
        WebLoginContext context;
        context.cloudWeb = cloudWeb;
        context.language = QStringLiteral("en");
        // Prefilled so that the isEmpty() check below proves that a refusal clears the output.
        QString url = QStringLiteral("x");
        QCOMPARE(DeviceWebPageUrl(dev.Get(), context, &url), code);
        QVERIFY(url.isEmpty());
        // Through the page's entry: the notice, and nothing opened.
        INFRA::MultiMessageBox::Instance()->ResetLast();
        // OpenDeviceWebPage() takes only the device and no context, so a row that depends on its
        // own cloud address cannot be replayed through it.
        if (cloudWeb.isEmpty()) {
            DevManagerForm::OpenDeviceWebPage(dev.Get());
            QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, DeviceOperationResult::ErrorText(code));
            QVERIFY(m_browser.opened.isEmpty());
        }
    }

    void plainUrls_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("url");
        // The expected URL has no port: the 37123 that Device() fills in must not show up for
        // RTSP, while the ONVIF row below does expect its port.
        QTest::newRow("RTSP device: its address") << QVariantMap{{"protocol", "rtsp"}, {"addr", "127.0.0.5"}} << "http://127.0.0.5";
        QTest::newRow("ONVIF device: address and port") << QVariantMap{{"protocol", "onvif"}, {"port", 8080}} << "http://127.0.0.1:8080";
        // The row relies on the probe getting no "isEmbed" from this port. The stored CGI URL is
        // then opened unchanged, scheme and port included, with no credentials added.
        QTest::newRow("private protocol without embedded login")
            << QVariantMap{{"cgiurl", "https://127.0.0.1:9"}} << "https://127.0.0.1:9";
    }

    void plainUrls()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(QString, url);
        KelRefPtr<IVMSDataDEV> dev = Device(fields);
        DevManagerForm::OpenDeviceWebPage(dev.Get());
        QCOMPARE(m_browser.opened.size(), 1);
        QCOMPARE(m_browser.opened[0].toString(), url);
    }

    // Embedded login of the private protocol: user, a fresh nonce, the password sealed under a
    // key of nonce and user, the language; the device can unseal it, nobody stores the key.
    void privateProtocolAutoLogin()
    {
        CannedWeb web;
        web.answers.insert("/js/Common.js", "isEmbed:!0");
        // Blank, '+', '/', '=' and '&' would each break or alter the query if the password got
        // into it unencoded.
        const QString password = QStringLiteral("p+w/d=1 &x");
        KelRefPtr<IVMSDataDEV> dev = Device({{"cgiurl", QStringLiteral("http://127.0.0.1:%1").arg(web.serverPort())},
                                             {"user", "oper ator"}, {"pwd", password}});
        WebLoginContext context;
        context.language = QStringLiteral("pol");
        QString first, second;
        QCOMPARE(DeviceWebPageUrl(dev.Get(), context, &first), 0u);
        QCOMPARE(DeviceWebPageUrl(dev.Get(), context, &second), 0u);
        // Same device and context, yet a different URL: the nonce is drawn anew on each call, and
        // the sealed password changes with it because its key contains the nonce.
        QVERIFY(first != second);
        const QString prefix = QStringLiteral("http://127.0.0.1:%1/autologin.html?").arg(web.serverPort());
        QVERIFY2(first.startsWith(prefix), qPrintable(first));
        // Splitting at '&' is sound because percent-encoding leaves no '&' inside a field. The
        // five fields are user, nonce, sealed password, language and a closing "0".
        const QStringList parts = first.mid(prefix.size()).split(QLatin1Char('&'));
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0], B64(QStringLiteral("oper ator")));
        const QString nonce = parts[1];
        QCOMPARE(nonce.size(), 32);
        QVERIFY(QRegExp(QStringLiteral("[A-Za-z]{32}")).exactMatch(nonce));
        QVERIFY(second.contains(QLatin1Char('&') + nonce + QLatin1Char('&')) == false);
        QCOMPARE(parts[3], QStringLiteral("pol"));
        QCOMPARE(parts[4], QStringLiteral("0"));
        // The sealed password is percent-encoded Base64 and opens with the device's key.
        QVERIFY(!parts[2].contains(QLatin1Char('+')) && !parts[2].contains(QLatin1Char('/')));
        // Undoes the encoding in reverse order, percent signs first and Base64 second.
        const QByteArray sealed = QByteArray::fromBase64(QUrl::fromPercentEncoding(parts[2].toLatin1()).toLatin1());
        // The key is the SHA-256 of "<nonce>::<user>", with the user as plain text and not in the
        // Base64 form of the first field. Its 32 bytes are the 256 bits passed to the decryption.
        const QByteArray key = KelSHA256((nonce + QStringLiteral("::oper ator")).toUtf8());
        QByteArray plain;
        QVERIFY(KelAESDecrypt(sealed.constData(), sealed.size(), reinterpret_cast<const unsigned char*>(key.constData()), 256, plain));
        QCOMPARE(QString::fromUtf8(plain), password);
        QVERIFY(!first.contains(password));
    }

    void nonces()
    {
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString n = WebLoginNonce();
            QVERIFY(QRegExp(QStringLiteral("[A-Za-z]{32}")).exactMatch(n));
            seen.insert(n);
        }
        // A set drops duplicates, so 50 entries mean that no nonce came twice. With 52 letters in
        // 32 places, a chance repeat is practically impossible.
        QCOMPARE(seen.size(), 50);
    }

    // Cloud devices: the platform's page with the credentials in the query.
    void cloudUrls_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expectPassword");
        QTest::addColumn<bool>("key");
        QTest::newRow("base without slash") << "" << "cloud-pw" << "vesk://x" << "owner" << "/" << B64("cloud-pw") << true;
        QTest::newRow("base with slash gets no second") << "/" << "cloud-pw" << "vesk://x" << "owner" << "/" << B64("cloud-pw") << true;
        // An empty password is sent as an encoded blank, "%20", so its place in the query is not
        // left empty.
        QTest::newRow("empty password") << "" << "" << "vesk://x" << "owner" << "/" << "%20" << true;
        // The scheme of the device's access URL decides about the key. With "nimbos" the encodeKey
        // parameter stays in the query but is empty, unless the user is "adminapp" as in the next
        // row.
        QTest::newRow("nimbos scheme drops the key") << "" << "pw" << "nimbos://x" << "owner" << "/" << B64("pw") << false;
        QTest::newRow("nimbos scheme keeps it for the app user") << "" << "pw" << "nimbos://x" << "adminapp" << "/" << B64("pw") << true;
    }

    void cloudUrls()
    {
        QFETCH(QString, base);
        QFETCH(QString, password);
        QFETCH(QString, access);
        QFETCH(QString, user);
        QFETCH(QString, expectPassword);
        QFETCH(bool, key);
        CannedWeb web;
        // In JSON a quotation mark stands between the name and the colon, which the probe has to
        // accept as well as the script form without quotes.
        web.answers.insert("/static/config.json", "{\"isEmbed\":true}");
        WebLoginContext context;
        context.cloudWeb = web.Url("") + base + QStringLiteral("#/login");
        if (base.isEmpty())
            context.cloudWeb = web.Url("/") + QStringLiteral("#/login");
        context.language = QStringLiteral("zh");
        KelRefPtr<IVMSDataDEV> dev = Device({{"cloud", 20000}, {"cloudid", "VK 77"}, {"user", user}, {"pwd", password},
                                             {"accesskey", "k+y"}, {"accessurl", access}});
        QString url;
        QCOMPARE(DeviceWebPageUrl(dev.Get(), context, &url), 0u);
        // The address ends in "#/login", so a slash is added before the query:
        // ".../#/login/?VK%2077&...".
        const QString expectBase = context.cloudWeb.endsWith(QLatin1Char('/')) ? context.cloudWeb : context.cloudWeb + QLatin1Char('/');
        // The texts are passed to one arg() call, which replaces all markers in a single pass.
        // With chained calls, the "%20" of an already inserted text would itself be taken for a
        // marker. The key "k+y" appears as "ayt5".
        QCOMPARE(url, QStringLiteral("%1?%2&%3&%4&zh&encodeKey=%5&embedded=0")
                          .arg(expectBase, QStringLiteral("VK%2077"), B64(user), expectPassword, key ? B64("k+y") : QString()));
        QVERIFY(!url.contains(QLatin1String("//#")));
        // The probe asks at the root of the server and ignores the "#/login" part of the address.
        // value(0) gives an empty path, and so a plain mismatch, if nothing was asked.
        QCOMPARE(web.asked.value(0), QByteArray("/static/config.json"));
    }

    void cloudWithoutEmbeddedLoginOpensTheAddressItself()
    {
        CannedWeb web;
        web.answers.insert("/static/config.json", "{\"isEmbed\":false}");
        WebLoginContext context;
        context.cloudWeb = web.Url("/");
        KelRefPtr<IVMSDataDEV> dev = Device({{"cloud", 7}, {"cloudid", "VK1"}, {"pwd", "x"}});
        QString url;
        QCOMPARE(DeviceWebPageUrl(dev.Get(), context, &url), 0u);
        // The address comes back exactly as configured: no query, hence no cloud id, user or
        // password in it, although the device has them.
        QCOMPARE(url, context.cloudWeb);
    }
};

// Returns the result of qExec(), which is 0 only if no test failed.
int RunWebLoginTests(int argc, char** argv)
{
    TestWebLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weblogin.moc"
