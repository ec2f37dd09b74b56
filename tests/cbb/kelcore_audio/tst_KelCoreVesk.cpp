// The device connection's reads against the device simulator of this process: a read takes what
// has come in ahead of the frame it needs (the broadcast reads each device's answers in one
// system call), and a frame so taken is still found by the calls that wait on the socket.

#include "VeskClient.h"

#include <DeviceSimulator.h>
#include <KelCore/KelDevice.h>
#include <KelCore/VeskProtocol.h>
#include <test/DeviceWorldTest.h>

#include <QJsonObject>
#include <QtTest>

#include <sys/ioctl.h>

namespace {

// Bytes that have come in on the socket and not been read yet.
int Unread(const VeskClient& c)
{
    int n = -1;
    return ::ioctl(c.Fd(), FIONREAD, &n) == 0 ? n : -1;
}

} // namespace

class TestKelCoreVesk : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_device = KelWorldDevice();
        m_device.name = QStringLiteral("reads");
        m_device.password = QStringLiteral("vesk-pass");
        m_device.channels.append(KelWorldChannel(QStringLiteral("reads 1")));
        QCOMPARE(DeviceWorldTest::AddDevice(m_device), 0);
        KelDeviceLogin login;
        QCOMPARE(m_client.Open(QStringLiteral("127.0.0.1"), m_device.port, QString(), QStringLiteral("admin"),
                               m_device.password.toUtf8(), false, 5000, &login),
                 0);
    }
    void cleanup()
    {
        m_client.Close();
        DeviceWorldTest::Clear();
    }

    // Frames that came before the read: the first read takes them all, the frames after the
    // first wait in the connection and are found there, by an answer's read and by an event's
    // (which would otherwise wait on a socket that has nothing more to say).
    void framesReadAhead_data()
    {
        QTest::addColumn<bool>("event"); // false: a second answer; true: an event of the device
        QTest::newRow("answer behind an answer") << false;
        QTest::newRow("event behind an answer") << true;
    }
    void framesReadAhead()
    {
        QFETCH(bool, event);
        QJsonObject answer;
        if (event)
            QCOMPARE(m_client.Request(Vesk::Subscribe, QJsonObject(), 5000, &answer), 0);
        quint16 first = 0, second = 0;
        QCOMPARE(m_client.SendRequest(Vesk::Ping, QJsonObject(), 5000, &first), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Unread(m_client) > 0, 10000);
        const int one = Unread(m_client);
        if (event) {
            const QString sent = DeviceWorldTest::Simulator()->Command(QStringLiteral("event 127.0.0.1:%1 motion 1").arg(m_device.port));
            QVERIFY2(sent.startsWith(QLatin1String("ok")) && sent.contains(QLatin1String("to 1 subscribers")), qPrintable(sent));
        } else {
            QCOMPARE(m_client.SendRequest(Vesk::Ping, QJsonObject(), 5000, &second), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Unread(m_client) > one, 10000);
        // Whole frames only: a frame in two segments is not what this checks.
        QTRY_VERIFY_WITH_TIMEOUT(event || Unread(m_client) == 2 * one, 10000);

        QCOMPARE(m_client.ReadAnswer(Vesk::Ping, first, 5000, &answer), 0);
        QCOMPARE(answer.value(QStringLiteral("code")).toInt(-1), 0);
        QCOMPARE(Unread(m_client), 0);
        QVERIFY(m_client.HasBufferedFrame());
        if (event) {
            QJsonObject e;
            QCOMPARE(m_client.ReadEvent(500, &e), 0);
            QVERIFY(!e.isEmpty());
        } else {
            QCOMPARE(m_client.ReadAnswer(Vesk::Ping, second, 5000, &answer), 0);
            QCOMPARE(answer.value(QStringLiteral("code")).toInt(-1), 0);
        }
        QVERIFY(!m_client.HasBufferedFrame());
        // The connection goes on as before.
        QCOMPARE(m_client.Request(Vesk::Ping, QJsonObject(), 5000, &answer), 0);
    }

private:
    KelWorldDevice m_device;
    VeskClient m_client;
};

QTEST_MAIN(TestKelCoreVesk)
#include "tst_KelCoreVesk.moc"
