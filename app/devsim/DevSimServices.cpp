/*
 * Answers web requests to a simulated device from its world data. Cgi takes a path with its query
 * and returns a JSON object with a "code", or an empty one for a path it does not know. Open works
 * on the HTTP level instead: it fills in status, body and content type for a script and an XML
 * gateway, and returns false for the rest. The arming request is the one that changes the device.
 */
#include "DevSimServices.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QXmlStreamReader>

namespace {

QJsonObject Code(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

bool Has(const KelWorldDevice& d, int ability)
{
    return d.abilities.contains(ability);
}

// The fields of the gateway's envelope: username, password, command.
QHash<QString, QString> Envelope(const QByteArray& xml)
{
    // A parse error is reported as an extra "error" entry, which cannot clash with a field because
    // the name test lets just the three through. An empty body counts as an error too, as the
    // document ends too early. If a field is repeated, its last text counts.
    QHash<QString, QString> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            if (name == QLatin1String("username") || name == QLatin1String("password") || name == QLatin1String("command"))
                out.insert(name, r.readElementText());
        }
    }
    if (r.hasError())
        out.insert(QStringLiteral("error"), r.errorString());
    return out;
}

// Device names and keys are free text; a bare & or < in one would break the XML around it.
QByteArray Escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

namespace DevSimServices {

QJsonObject Cgi(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& q)
{
    // The days of a month (local time) that hold recordings of a channel: bit d - 1 = day d.
    if (path == "/cgi-bin/recordmonth") {
        bool ok1 = false, ok2 = false, ok3 = false;
        const int channel = q.queryItemValue(QStringLiteral("channel")).toInt(&ok1);
        const int year = q.queryItemValue(QStringLiteral("year")).toInt(&ok2);
        const int month = q.queryItemValue(QStringLiteral("month")).toInt(&ok3);
        if (!ok1 || !ok2 || !ok3 || channel < 1 || channel > d.channels.size() || month < 1 || month > 12)
            return Code(-6);
        // Year 0 makes no valid date, so daysInMonth() is 0 and the answer is 0 days.
        const QDate first(year, month, 1);
        qint64 bits = 0;
        for (const KelWorldSpan& span :
             DevSimWorld::Spans(d.channels[channel - 1], QDateTime::currentSecsSinceEpoch())) {
            for (int day = 1; day <= first.daysInMonth(); ++day) {
                const qint64 from = QDateTime(QDate(year, month, day), QTime(0, 0)).toSecsSinceEpoch();
                // The span must overlap the day, so one that ends exactly at midnight does not
                // mark the day that begins there. A span from 23:00 on day 3 to 01:00 on day 4
                // sets bits 2 and 3, giving 12.
                if (span.start < from + 86400 && span.end > from)
                    bits |= qint64(1) << (day - 1);
            }
        }
        QJsonObject answer = Code(0);
        answer.insert(QStringLiteral("days"), bits);
        return answer;
    }
    // Arming (ability 23): mode 0 arms, 1 and 3 disarm; the device keeps what it was sent.
    if (path == "/cgi-bin/almdisarm") {
        if (!Has(d, 23))
            return Code(-10);
        bool ok = false;
        const int mode = q.queryItemValue(QStringLiteral("mode")).toInt(&ok);
        // Without ok, a missing or garbled mode would read as 0, which is a valid mode and would
        // arm the device.
        if (!ok || (mode != 0 && mode != 1 && mode != 3))
            return Code(-6);
        d.armMode = mode;
        // FullyDecoded also resolves sequences such as %25, which the default decoding leaves
        // encoded. Parameters left out overwrite the earlier values with empty text.
        d.armNumber = q.queryItemValue(QStringLiteral("number"), QUrl::FullyDecoded);
        d.armStart = q.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded);
        d.armEnd = q.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded);
        return Code(0);
    }
    // The device's general system data: its local time (the world's clock).
    if (path == "/cgi-bin/systemgeneral") {
        const QDateTime now = QDateTime::currentDateTime().addSecs(d.clockOffset);
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("time"), now.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))},
                           {QStringLiteral("name"), d.name}};
    }
    if (path == "/cgi-bin/almdisarmnumber") {
        // Both conditions must hold. The number given is armingNumber, not the armNumber that
        // almdisarm stores.
        if (!Has(d, 23) || d.type != 1)
            return Code(-10);
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("number"), d.armingNumber}};
    }
    if (path == "/cgi-bin/iotstatus") {
        // A negative total means there is nothing to report; 0 is still answered as a size.
        if (d.iotTotalMB < 0)
            return Code(-10);
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("totalMB"), d.iotTotalMB},
                           {QStringLiteral("freeMB"), d.iotFreeMB}};
    }
    if (path == "/cgi-bin/iotqrcode") {
        if (d.type != 3)
            return Code(-10);
        const QJsonObject qr{{QStringLiteral("d"), QStringLiteral("a1")},
                             {QStringLiteral("m"), d.model},
                             {QStringLiteral("u"), d.cloudId}};
        // The code's content is JSON text inside a string, so the reader has to parse it a second
        // time.
        return QJsonObject{{QStringLiteral("code"), 0},
                           {QStringLiteral("qr"), QString::fromUtf8(QJsonDocument(qr).toJson(QJsonDocument::Compact))}};
    }
    if (path == "/cgi-bin/existkey") {
        if (d.streamKey.isEmpty())
            return Code(-10);
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("key"), d.streamKey}};
    }
    if (path == "/cgi-bin/ability") {
        QJsonArray bytes;
        for (int i = 0; i < 128; ++i) {
            // Byte 20 (smart searches) follows the device's "smartSearch" unless the block names it.
            const QJsonValue v = d.cgiAbility.value(QString::number(i));
            // Entries missing from the block give 0, and values are held to a byte, so 300 becomes
            // 255. With smartSearch 1, byte 20 is 1 if the block has no "20", but 0 if it has
            // "20": 0.
            bytes.append(qBound(0, i == 20 && v.isUndefined() ? d.smartSearch : v.toInt(), 255));
        }
        return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("bytes"), bytes}};
    }
    // Empty, unlike the -10 of a known path the device does not support.
    return QJsonObject();
}

// The three outputs are set when the result is true; on false they are left untouched.
bool Open(const KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QByteArray& body,
          int* status, QByteArray* answer, QByteArray* contentType)
{
    // The text is script, not JSON: keys are unquoted, and !0 is JavaScript for true.
    if (method == "GET" && path == "/js/Common.js") {
        *status = 200;
        *contentType = "application/javascript";
        *answer = QByteArrayLiteral("var webConfig={title:\"device\",") + (d.isEmbed ? "isEmbed:!0" : "isEmbed:false")
                + QByteArrayLiteral(",lang:\"en\"};\n");
        return true;
    }
    if (path == "/nimbocgi" || path == "/nimbocgi/") {
        *contentType = "text/xml";
        const QHash<QString, QString> e = Envelope(body);
        // The form of the request is judged before the account, so anything but a POST gets 400
        // whatever account it names.
        if (method != "POST" || e.contains(QStringLiteral("error"))) {
            *status = 400;
            *answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><status>400</status></header></envelope>";
            return true;
        }
        if (e.value(QStringLiteral("username")) != d.user || e.value(QStringLiteral("password")) != d.password) {
            *status = 401;
            *answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><status>401</status></header></envelope>";
            return true;
        }
        *status = 200;
        QByteArray content;
        // An unknown command leaves the content empty and is still answered with status 200.
        if (e.value(QStringLiteral("command")) == QLatin1String("get.system.info"))
            content = "<mac>" + Escaped(d.mac) + "</mac><model>" + Escaped(d.model) + "</model><name>" + Escaped(d.name)
                    + "</name>";
        else if (e.value(QStringLiteral("command")) == QLatin1String("get.stream.key"))
            content = "<key>" + Escaped(d.streamKey) + "</key>";
        *answer = "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><status>200</status></header><body><content>"
                + content + "</content></body></envelope>";
        return true;
    }
    return false;
}

} // namespace DevSimServices
