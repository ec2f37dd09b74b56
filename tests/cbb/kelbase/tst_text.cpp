#include "tst_kelbase.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelBase.h>

#include <QtTest>

#include <cstdlib>

void TestText::stringBasics()
{
    CKelString s;
    QVERIFY(s.IsEmpty());
    QVERIFY(s.GetBuffer() != nullptr);
    QCOMPARE(s.GetBuffer()[0], '\0');

    s = QStringLiteral("Kamera \u00fcber T\u00fcr");
    QCOMPARE(s.GetLength(), 17); // the two umlauts take two bytes each in UTF-8
    QCOMPARE(s.ToQString(), QStringLiteral("Kamera \u00fcber T\u00fcr"));

    QCOMPARE(s.Format("Client Update Group[%s] %d", "Lobby", 42), 29);
    QCOMPARE(QByteArray(s.GetBuffer()), QByteArray("Client Update Group[Lobby] 42"));
    s.AppendFormat("-%03d", 7);
    QCOMPARE(QByteArray(s.GetBuffer()), QByteArray("Client Update Group[Lobby] 42-007"));

    char* copy = s.Clone();
    QCOMPARE(QByteArray(copy), s.ToByteArray());
    std::free(copy);
    QVERIFY(CKelString::Clone(nullptr) == nullptr);

    s.Empty(false);
    QVERIFY(s.IsEmpty());
    QCOMPARE(CKelString("abc", 2).ToByteArray(), QByteArray("ab"));
    QCOMPARE((CKelString("ab") + CKelString("cd")).ToByteArray(), QByteArray("abcd"));

    // Picture data travels as Base64 text inside records.
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11);
    CKelString b64;
    b64.BASE64Encode(jpeg);
    CKelString back;
    QVERIFY(back.BASE64Decode(b64.GetBuffer()));
    QCOMPARE(back.ToByteArray(), jpeg);
    QVERIFY(!back.BASE64Decode("not base64!"));
    QVERIFY(back.IsEmpty());

    // Both value types travel through queued signals under their own names.
    KelRegisterMetaTypes();
    QVERIFY(QMetaType::type("CKelString") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("CKelTime") != QMetaType::UnknownType);
    const QVariant v = QVariant::fromValue(CKelString("queued"));
    QCOMPARE(v.value<CKelString>().ToByteArray(), QByteArray("queued"));
}

void TestText::stringReplace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("address") << QByteArray("rtsp://127.0.0.1:554/a?ip=127.0.0.1") << QByteArray("127.0.0.1")
                             << QByteArray("127.0.0.2") << QByteArray("rtsp://127.0.0.2:554/a?ip=127.0.0.2") << 2;
    QTest::newRow("case sensitive") << QByteArray("Aa aA") << QByteArray("a") << QByteArray("x")
                                    << QByteArray("Ax xA") << 2;
    QTest::newRow("replacement holds the pattern") << QByteArray("aaa") << QByteArray("a") << QByteArray("aa")
                                                   << QByteArray("aaaaaa") << 3;
    QTest::newRow("to empty") << QByteArray("a/b/c") << QByteArray("/") << QByteArray("")
                              << QByteArray("abc") << 2;
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("x") << QByteArray("y") << QByteArray("abc") << 0;
    QTest::newRow("empty pattern") << QByteArray("abc") << QByteArray("") << QByteArray("y") << QByteArray("abc") << 0;
}

void TestText::stringReplace()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, expected);
    QFETCH(int, count);
    CKelString s(text);
    QCOMPARE(s.Replace(from.constData(), to.constData()), count);
    QCOMPARE(s.ToByteArray(), expected);
}

void TestText::stringEquality()
{
    QVERIFY(CKelString("show").IsEqual("show"));
    QVERIFY(!CKelString("show").IsEqual("Show"));
    QVERIFY(CKelString().IsEqual(static_cast<const char*>(nullptr)));
    QVERIFY(CKelString::IsEqual("stop", "stop"));
    QVERIFY(!CKelString::IsEqual("stop", "stop "));
    QVERIFY(CKelString::IsEqual(nullptr, ""));
    QVERIFY(!CKelString::IsEqual(nullptr, "x"));
    QVERIFY(CKelString("a") == CKelString("a"));
    QVERIFY(CKelString("a") < CKelString("b"));
}

void TestText::stringBoundedConversion()
{
    char buf[8];
    QCOMPARE(CKelString::UTF82Multi("short", buf, sizeof buf), 5);
    QCOMPARE(QByteArray(buf), QByteArray("short"));
    // A text that does not fit is refused, not cut.
    QCOMPARE(CKelString::UTF82Multi("too long text", buf, sizeof buf), -1);
    QCOMPARE(buf[0], '\0');
    QCOMPARE(CKelString::Multi2UTF8("1234567", buf, sizeof buf), 7);
    QCOMPARE(CKelString::Multi2UTF8("12345678", buf, sizeof buf), -1);
    QCOMPARE(CKelString::UTF82Multi(nullptr, buf, sizeof buf), -1);

    CKelString path(QStringLiteral("/tmp/\u00e4.json"));
    const QByteArray local = QString::fromUtf8(path.ToByteArray()).toLocal8Bit();
    QCOMPARE(path.UTF82Multi().ToByteArray(), local);
    QCOMPARE(path.Multi2UTF8().ToQString(), QStringLiteral("/tmp/\u00e4.json"));
}

void TestText::url_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("plain"); // GetURL

    QTest::newRow("rtsp with credentials")
        << QByteArray("rtsp://admin:12345@127.0.0.1:8554/Streaming/Channels/101") << true << QByteArray("rtsp")
        << QByteArray("admin") << QByteArray("12345") << QByteArray("127.0.0.1") << 8554
        << QByteArray("/Streaming/Channels/101") << QByteArray()
        << QByteArray("rtsp://127.0.0.1:8554/Streaming/Channels/101");
    QTest::newRow("at sign in password")
        << QByteArray("rtsp://admin:p@ss@127.0.0.1/live") << true << QByteArray("rtsp") << QByteArray("admin")
        << QByteArray("p@ss") << QByteArray("127.0.0.1") << 554 << QByteArray("/live") << QByteArray()
        << QByteArray("rtsp://127.0.0.1/live");
    QTest::newRow("encoded user")
        << QByteArray("http://us%3Aer:pw%2F1@localhost/") << true << QByteArray("http") << QByteArray("us:er")
        << QByteArray("pw/1") << QByteArray("localhost") << 80 << QByteArray("/") << QByteArray()
        << QByteArray("http://localhost/");
    QTest::newRow("ipv6 with port and query")
        << QByteArray("http://[::1]:8080/cgi-bin/ptz.cgi?action=start&code=Up") << true << QByteArray("http")
        << QByteArray() << QByteArray() << QByteArray("::1") << 8080 << QByteArray("/cgi-bin/ptz.cgi")
        << QByteArray("action=start&code=Up") << QByteArray("http://[::1]:8080/cgi-bin/ptz.cgi?action=start&code=Up");
    QTest::newRow("https default port, upper-case scheme")
        << QByteArray("HTTPS://Example.test") << true << QByteArray("https") << QByteArray() << QByteArray()
        << QByteArray("Example.test") << 443 << QByteArray() << QByteArray() << QByteArray("https://Example.test");
    QTest::newRow("query without path")
        << QByteArray("umsp://127.0.0.1:5000?sn=AB12") << true << QByteArray("umsp") << QByteArray() << QByteArray()
        << QByteArray("127.0.0.1") << 5000 << QByteArray() << QByteArray("sn=AB12")
        << QByteArray("umsp://127.0.0.1:5000?sn=AB12");
    QTest::newRow("user without password")
        << QByteArray("nimbos://guest@127.0.0.1/") << true << QByteArray("nimbos") << QByteArray("guest")
        << QByteArray() << QByteArray("127.0.0.1") << 0 << QByteArray("/") << QByteArray()
        << QByteArray("nimbos://127.0.0.1/");
    const QByteArray none;
    QTest::newRow("plain text") << QByteArray("not a url") << false << none << none << none << none << 0 << none << none << none;
    QTest::newRow("no host") << QByteArray("http://") << false << none << none << none << none << 0 << none << none << none;
    QTest::newRow("port out of range") << QByteArray("http://h:70000/") << false << none << none << none << none << 0 << none << none << none;
    QTest::newRow("bad port") << QByteArray("http://h:8o/") << false << none << none << none << none << 0 << none << none << none;
    QTest::newRow("no scheme") << QByteArray("://h/") << false << none << none << none << none << 0 << none << none << none;
    QTest::newRow("local path") << QByteArray("C:\\Record\\a.mp4") << false << none << none << none << none << 0 << none << none << none;
}

void TestText::url()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    CKelUrl u(text.constData());
    QCOMPARE(u.IsValid(), valid);
    if (!valid) {
        QVERIFY(u.GetURL().IsEmpty());
        QVERIFY(u.GetURLFull().IsEmpty());
        return;
    }
    QTEST(u.GetProtocol().ToByteArray(), "protocol");
    QTEST(u.GetUser().ToByteArray(), "user");
    QTEST(u.GetPassword().ToByteArray(), "password");
    QTEST(u.GetHost().ToByteArray(), "host");
    QTEST(u.GetPort(), "port");
    QTEST(u.GetPath().ToByteArray(), "path");
    QTEST(u.GetQuery().ToByteArray(), "query");
    QTEST(u.GetURL().ToByteArray(), "plain");

    // The full form parses back to the same parts.
    CKelUrl again(u.GetURLFull());
    QCOMPARE(again.GetUser(), u.GetUser());
    QCOMPARE(again.GetPassword(), u.GetPassword());
    QCOMPARE(again.GetHost(), u.GetHost());
    QCOMPARE(again.GetPort(), u.GetPort());
    QCOMPARE(again.GetURL(), u.GetURL());
    // No password in the shown form.
    if (!u.GetPassword().IsEmpty())
        QVERIFY(!u.ToString(true).ToByteArray().contains(u.GetPassword().ToByteArray()));
}

void TestText::urlCompose()
{
    CKelUrl u("http://127.0.0.1:8080/cgi-bin/alarm.cgi?out=1");
    u.SetUser("admin", "se:cr@t");
    QCOMPARE(u.GetURLFull().ToByteArray(), QByteArray("http://admin:se%3Acr%40t@127.0.0.1:8080/cgi-bin/alarm.cgi?out=1"));
    QCOMPARE(u.ToString(true).ToByteArray(), QByteArray("http://admin:******@127.0.0.1:8080/cgi-bin/alarm.cgi?out=1"));
    QCOMPARE(u.GetURL().ToByteArray(), QByteArray("http://127.0.0.1:8080/cgi-bin/alarm.cgi?out=1"));
    QCOMPARE(u.GetQueryValue("out").ToByteArray(), QByteArray("1"));
    QVERIFY(u.GetQueryValue("in").IsEmpty());

    u.SetHost("::1");
    u.SetPath("snap.jpg");
    u.SetQuery("?a=%20b");
    QCOMPARE(u.GetURL().ToByteArray(), QByteArray("http://[::1]:8080/snap.jpg?a=%20b"));
    QCOMPARE(u.GetQueryValue("a").ToByteArray(), QByteArray(" b"));

    CKelString full;
    QVERIFY(CKelUrl::BuildURL(full, "rtsp://old:pw@127.0.0.1/main", "viewer", "x"));
    QCOMPARE(full.ToByteArray(), QByteArray("rtsp://viewer:x@127.0.0.1/main"));
    QVERIFY(!CKelUrl::BuildURL(full, "", "viewer", "x"));
    QVERIFY(full.IsEmpty());
}

void TestText::timePackedRoundTrip()
{
    // 2023-11-05 17:42:09
    const PackedDeviceTime packed = (23u << 26) | (11u << 22) | (5u << 17) | (17u << 12) | (42u << 6) | 9u;
    CKelTime t(&packed, 250);
    QCOMPARE(t.GetYear(), 2023);
    QCOMPARE(t.GetMonth(), 11);
    QCOMPARE(t.GetDay(), 5);
    QCOMPARE(t.GetHour(), 17);
    QCOMPARE(t.GetMinute(), 42);
    QCOMPARE(t.GetSecond(), 9);
    QCOMPARE(t.GetMS(), 250);
    QCOMPARE(t.ToPacked(), packed);
    QVERIFY(CKelTime(nullptr, 0).IsEmpty());
    QVERIFY(CKelTime(true).IsEmpty());
    QVERIFY(!CKelTime(false).IsEmpty());
    QCOMPARE(CKelTime().ToPacked(), PackedDeviceTime(0));
}

void TestText::timeArithmetic()
{
    CKelTime a;
    a.SetYear(2024);
    a.SetMonth(2);
    a.SetDay(28);
    a.SetHour(23);
    a.SetMinute(59);
    a.SetSecond(59);
    a.SetMS(900);
    a = a.ToUTC(); // keep the test free of the machine's daylight-saving rules
    CKelTime b = a;
    b.Add(200); // into the leap day
    QCOMPARE(CKelTime::GetTimeSpan(b, a), qint64(200));
    QCOMPARE(b - a, qint64(0)); // whole seconds only
    b += 86400;
    QCOMPARE(b - a, qint64(86400));
    QCOMPARE(a - b, qint64(-86400));
    CKelTime c = a;
    c.Sub(1000);
    QCOMPARE(CKelTime::GetTimeSpan(c, a), qint64(-1000));
    c -= 59;
    QCOMPARE(a - c, qint64(60));

    CKelTime epoch;
    epoch.SetTime(uint64_t(1700000000));
    QCOMPARE(epoch.GetTime(), qint64(1700000000));
    QCOMPARE(epoch.GetTimeMS(), qint64(1700000000) * 1000);
    QCOMPARE(epoch.ToUTC().GetHour(), 22); // 2023-11-14 22:13:20 UTC
    QCOMPARE(epoch.ToUTC().GetTicks(), qint64((22 * 3600 + 13 * 60 + 20) * 1000));

    CKelTime empty;
    empty.Add(5000);
    QVERIFY(empty.IsEmpty());
}

void TestText::timeCompare()
{
    CKelTime a;
    a.SetTimeMS(1700000000123, true);
    CKelTime b;
    b.SetTimeMS(1700000000456, true);
    QCOMPARE(CKelTime::Compare(a, b, 5), 0); // same second
    QCOMPARE(CKelTime::Compare(a, b, 6), -1);
    QCOMPARE(CKelTime::Compare(b, a), 1);
    // The same instant in local fields compares equal.
    QCOMPARE(CKelTime::Compare(a, a.ToLocal()), 0);
    QVERIFY(CKelTime() < a);
    QCOMPARE(CKelTime::Compare(CKelTime(), CKelTime()), 0);
}

void TestText::timeText()
{
    CKelTime t;
    t.SetTimeMS(1700000000007, true);
    QCOMPARE(t.ToString(false).ToByteArray(), QByteArray("2023-11-14 22:13:20"));
    CKelString s;
    t.ToString(s, true);
    QCOMPARE(s.ToByteArray(), QByteArray("2023-11-14 22:13:20.007"));
    QVERIFY(CKelTime().ToString(true).IsEmpty());
    QCOMPARE(t.ToQDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000007, Qt::UTC));
}

void TestText::timeIso8601_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("ms"); // -1 = not accepted
    QTest::newRow("utc with ms") << QByteArray("2023-11-14T22:13:20.007Z") << qint64(1700000000007);
    QTest::newRow("utc without ms") << QByteArray("2023-11-14T22:13:20Z") << qint64(1700000000000);
    QTest::newRow("offset") << QByteArray("2023-11-15T00:13:20+02:00") << qint64(1700000000000);
    QTest::newRow("basic utc") << QByteArray("20231114T221320Z") << qint64(1700000000000);
    QTest::newRow("basic utc with ms") << QByteArray("20231114T221320.007z") << qint64(1700000000007);
    QTest::newRow("basic offset") << QByteArray("20231115T001320+0200") << qint64(1700000000000);
    QTest::newRow("basic month 13") << QByteArray("20231314T221320Z") << qint64(-1);
    QTest::newRow("garbage") << QByteArray("yesterday") << qint64(-1);
    QTest::newRow("empty") << QByteArray("") << qint64(-1);
}

void TestText::timeIso8601()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, ms);
    CKelTime t;
    const bool ok = t.ParseISO8601(text.constData());
    QCOMPARE(ok, ms >= 0);
    if (!ok)
        return;
    QCOMPARE(t.GetTimeMS(), ms);
    // Both the UTC and the local form survive a round trip.
    for (const CKelTime& form : {t.ToUTC(), t.ToLocal()}) {
        CKelString iso;
        form.BuildISO8601(iso);
        CKelTime back;
        QVERIFY2(back.ParseISO8601(iso.GetBuffer()), iso.GetBuffer());
        QCOMPARE(back.GetTimeMS(), ms);
        QCOMPARE(back.IsUTC(), form.IsUTC());
    }
}
