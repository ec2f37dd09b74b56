// The base and device libraries' parts behind the device services: the CGI's key, ability and
// IoT calls and the XML gateway of a simulated device, the blocking HTTP request, the XML tree and
// the message pool.
#include "DevServicesFixture.h"
#include "DevServicesTests.h"

#include <KelBase/CKelHTTPSocket.h>
#include <KelBase/CKelThreadPool.h>
#include <KelBase/CKelXmlNode.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QJsonDocument>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

QByteArray CgiOf(const KelWorldDevice& d)
{
    return QStringLiteral("http://%1:%2@127.0.0.1:%3").arg(d.user, d.password).arg(d.httpPort).toUtf8();
}

QByteArray Envelope(const QString& user, const QString& password, const char* command)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><username>%1</username>"
                          "<password>%2</password></header><body><command>%3</command></body></envelope>")
        .arg(user, password, QLatin1String(command))
        .toUtf8();
}

struct Counter : CKelObject
{
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    QList<unsigned> commands; // written by the pool, one call at a time
    void OnMessage(CKelMessageT* m, unsigned, unsigned& interval)
    {
        inside = true;
        interval = 20;
        if (m)
            commands << m->Command;
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        inside = false;
    }
};

// Idle object of a large pool: counts its calls and when its message came.
struct Idle : CKelObject
{
    std::atomic<int> idleCalls{0};
    std::atomic<int> messages{0};
    void OnMessage(CKelMessageT* m, unsigned, unsigned& interval)
    {
        interval = 200;
        if (m)
            ++messages;
        else
            ++idleCalls;
    }
};

// Detaches itself from its handler and attaches again, once.
struct Rejoiner : CKelObject
{
    CKelThreadPool* pool = nullptr;
    std::atomic<int> calls{0};
    std::atomic<int> concurrent{0};
    std::atomic<int> overlaps{0};
    void OnMessage(CKelMessageT*, unsigned, unsigned& interval)
    {
        if (++concurrent > 1)
            ++overlaps;
        interval = 10;
        if (++calls == 3) {
            pool->Detach(this, &Rejoiner::OnMessage);
            pool->Attach(this, &Rejoiner::OnMessage);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --concurrent;
    }
};

} // namespace

class TestCbbServices : public QObject
{
    Q_OBJECT
private slots:
    void init() { DeviceWorldTest::Clear(); }
    void cleanup() { DeviceWorldTest::Clear(); }

    void cgiCallsOfTheWorld()
    {
        KelWorldDevice iot = WorldDevice(QStringLiteral("IOT-c"), 3);
        iot.cloudId = QStringLiteral("VKIOT1");
        iot.model = QStringLiteral("T-1");
        iot.iotTotalMB = 4096;
        iot.iotFreeMB = 100;
        iot.streamKey = QStringLiteral("key-0123456789");
        iot.cgiAbility = QJsonObject{{QStringLiteral("20"), 1}, {QStringLiteral("25"), 1}};
        QCOMPARE(DeviceWorldTest::AddDevice(iot), 0);
        KelWorldDevice cam = WorldDevice(QStringLiteral("CAM-c"), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);

        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, CgiOf(iot).constData()), 0);
        KelCGIIOTDeviceStatus status{};
        QCOMPARE(KelCGIIOTConfigGetDeviceStatus(cgi, &status), 0);
        QCOMPARE(status.totalMB, 4096);
        QCOMPARE(status.freeMB, 100);
        char qr[1024];
        QCOMPARE(KelCGIConfigGetIOTQRCode(cgi, qr), 0);
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(qr)).object();
        QVERIFY(o.value(QLatin1String("d")).toString().contains(QLatin1Char('a')));
        QCOMPARE(o.value(QLatin1String("m")).toString(), QStringLiteral("T-1"));
        QCOMPARE(o.value(QLatin1String("u")).toString(), QStringLiteral("VKIOT1"));
        char key[256];
        QCOMPARE(KelCGIConfigGetExistKey(cgi, key), 0);
        QCOMPARE(QByteArray(key), QByteArray("key-0123456789"));
        char block[128];
        QCOMPARE(KelCGIConfigGetABility(cgi, block), 0);
        QCOMPARE(int(block[20]), 1);
        QCOMPARE(int(block[25]), 1);
        QCOMPARE(int(block[21]), 0);
        KelCGIConfigDelete(cgi);

        // A camera has none of these.
        QCOMPARE(KelCGIConfigCreate(&cgi, CgiOf(cam).constData()), 0);
        QCOMPARE(KelCGIIOTConfigGetDeviceStatus(cgi, &status), -10);
        QCOMPARE(KelCGIConfigGetIOTQRCode(cgi, qr), -10);
        QCOMPARE(KelCGIConfigGetExistKey(cgi, key), -10);
        CKelString number;
        QCOMPARE(KelCGIGetAlmDisarmNumber(cgi, number), -10);
        QCOMPARE(KelCGISetAlmDisarm(cgi, 0, nullptr, "2024-05-01 22:30:00", "2024-05-02 06:30:00"), -10);
        KelCGIConfigDelete(cgi);
    }

    void xmlGateway_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<int>("status");
        QTest::newRow("account") << true << 200;
        QTest::newRow("wrong password") << false << 401;
    }

    void xmlGateway()
    {
        QFETCH(bool, rightPassword);
        QFETCH(int, status);
        KelWorldDevice d = WorldDevice(QStringLiteral("GW <1> & co"), 0);
        d.mac = QStringLiteral("02:00:5e:01:02:03");
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        CKelString body(Envelope(d.user, rightPassword ? d.password : QStringLiteral("nope"), "get.system.info"));
        CKelHTTPSocket http;
        const QByteArray url = QStringLiteral("http://127.0.0.1:%1/nimbocgi").arg(d.httpPort).toUtf8();
        QCOMPARE(http.Commit("POST", url.constData(), body, 5000), status);
        std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(body.GetBuffer(), body.GetLength()));
        QVERIFY(root);
        QCOMPARE(root->GetName().ToQString(), QStringLiteral("envelope"));
        if (status == 200) {
            QCOMPARE(root->FindNode("mac")->GetText().ToQString(), d.mac);
            QCOMPARE(root->FindNode("name")->GetText().ToQString(), d.name);
        } else {
            QVERIFY(!root->FindNode("mac"));
        }
        // The script of the web page needs no login.
        CKelString none;
        QCOMPARE(http.Commit("GET", QStringLiteral("http://127.0.0.1:%1/js/Common.js").arg(d.httpPort).toUtf8().constData(),
                             none, 5000),
                 200);
        QVERIFY(none.ToQString().contains(QLatin1String("isEmbed:false")));
    }

    void httpRequestFailures()
    {
        CKelString body("x");
        CKelHTTPSocket http;
        QCOMPARE(http.Commit("POST", "not a url", body, 1000), -1);
        QCOMPARE(http.Commit("POST", QStringLiteral("http://127.0.0.1:%1/").arg(DeviceWorldTest::FreePort()).toUtf8().constData(),
                             body, 1000),
                 -1);
    }

    void xmlTree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nested") << QByteArray("<a><b>1</b><c><d>x &amp; y</d></c></a>") << true;
        QTest::newRow("not closed") << QByteArray("<a><b>1</b>") << false;
        QTest::newRow("two roots") << QByteArray("<a/><b/>") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void xmlTree()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(text.constData(), text.size()));
        QCOMPARE(bool(root), ok);
        if (!root)
            return;
        CKelXmlNode* b = root->GetFirstChild();
        QCOMPARE(b->GetName().ToQString(), QStringLiteral("b"));
        QCOMPARE(root->GetNextChild(b)->GetName().ToQString(), QStringLiteral("c"));
        QVERIFY(!root->GetNextChild(root->GetNextChild(b)));
        QCOMPARE(root->FindNode("d")->GetText().ToQString(), QStringLiteral("x & y"));
    }

    // Messages reach their object in order, one call at a time; calls without a message follow
    // at the interval; after Detach no call comes, even one that was running then.
    void messagePool()
    {
        CKelThreadPool pool(4, "test");
        Counter a;
        QVERIFY(pool.Attach(&a, &Counter::OnMessage));
        for (unsigned c = 200; c < 210; ++c)
            QVERIFY(pool.PostPoolMessage(&a, c, nullptr));
        QTRY_VERIFY(a.calls.load() > 14);
        pool.Detach(&a, &Counter::OnMessage);
        QVERIFY(!a.inside.load());
        const int after = a.calls.load();
        QList<unsigned> expected;
        for (unsigned c = 200; c < 210; ++c)
            expected << c;
        QCOMPARE(a.commands, expected);
        QTest::qWait(100);
        QCOMPARE(a.calls.load(), after);
        QVERIFY(!pool.PostPoolMessage(&a, 1, nullptr));
    }

    // Thousands of idle objects: each is called at its interval, none is left out, and a message
    // posted to any of them (the last attached too) is served.
    void largePoolServesEveryObject()
    {
        CKelThreadPool pool(8, "test");
        std::vector<std::unique_ptr<Idle>> objects;
        for (int i = 0; i < 3000; ++i) {
            objects.push_back(std::make_unique<Idle>());
            QVERIFY(pool.Attach(objects.back().get(), &Idle::OnMessage));
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o->idleCalls.load() >= 2; }),
                                 20000);
        for (int i : {0, 1499, 2999})
            QVERIFY(pool.PostPoolMessage(objects[size_t(i)].get(), 7, nullptr));
        QTRY_VERIFY(objects[0]->messages.load() == 1 && objects[1499]->messages.load() == 1 && objects[2999]->messages.load() == 1);
        for (auto& o : objects)
            pool.Detach(o.get(), &Idle::OnMessage);
    }

    // A handler that detaches its own object and attaches it again keeps one schedule: its calls
    // go on at the interval, never two at once.
    void handlerRejoinsItsPool()
    {
        CKelThreadPool pool(4, "test");
        Rejoiner r;
        r.pool = &pool;
        QVERIFY(pool.Attach(&r, &Rejoiner::OnMessage));
        QTRY_VERIFY(r.calls.load() > 20);
        pool.Detach(&r, &Rejoiner::OnMessage);
        QCOMPARE(r.overlaps.load(), 0);
        const int after = r.calls.load();
        QTest::qWait(50);
        QCOMPARE(r.calls.load(), after);
    }
};

int RunCbbServicesTests(int argc, char** argv)
{
    TestCbbServices test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cbbservices.moc"
