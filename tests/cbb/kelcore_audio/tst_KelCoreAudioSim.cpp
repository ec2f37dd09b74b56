// Talk and broadcast end to end against the device simulator of this process.

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelCore.h>
#include <test/DeviceWorldTest.h>

#include <QMutex>
#include <QtTest>
#include <test/KelAudioTest.h>

namespace {

struct Notices
{
    QMutex mutex;
    QList<int> talkCodes;
    QStringList talkUrls, texts;

    static int OnTalk(void* ctx, unsigned code, void* p1, void*, void*)
    {
        auto* n = static_cast<Notices*>(ctx);
        if (code == 2104) {
            auto* r = static_cast<IKelTalkResult*>(p1);
            QMutexLocker l(&n->mutex);
            n->talkCodes.append(r->GetErrorCode());
            n->talkUrls.append(QString::fromLatin1(r->GetTalkUrl()));
        }
        return 0;
    }
    static int OnBroadcast(void* ctx, unsigned code, void* p1, void*, void*)
    {
        auto* n = static_cast<Notices*>(ctx);
        if (code == 6101) {
            auto* msg = static_cast<CKelMsg*>(p1);
            QMutexLocker l(&n->mutex);
            n->texts.append(QString::fromLatin1(static_cast<CKelString*>(msg->GetParam0())->GetBuffer()));
        }
        return 0;
    }
    int Talks()
    {
        QMutexLocker l(&mutex);
        return talkCodes.size();
    }
    QStringList Texts()
    {
        QMutexLocker l(&mutex);
        return texts;
    }
};

KelWorldDevice Camera(const QString& name, int channels)
{
    KelWorldDevice d;
    d.name = name;
    d.port = DeviceWorldTest::FreePort();
    d.password = QStringLiteral("cam-pass");
    d.abilities = {15, 28}; // talk and broadcast
    for (int i = 0; i < channels; ++i)
        d.channels.append(KelWorldChannel(QStringLiteral("Cam %1").arg(i + 1)));
    return d;
}

QByteArray TalkUrl(const KelWorldDevice& d, int channel)
{
    return QStringLiteral("vesk://admin:cam-pass@127.0.0.1:%1/mode=talk&idc=%2").arg(d.port).arg(channel).toLatin1();
}

} // namespace

class TestKelCoreAudioSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        KelAudioSetSettings(KelAudioSettings());
        KelAudioTest::UseTone(440); // no microphone here
    }
    void cleanup() { DeviceWorldTest::Clear(); }

    void talkBothWays_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("the device") << 0;
        QTest::newRow("channel 2") << 2;
    }
    void talkBothWays()
    {
        QFETCH(int, channel);
        KelWorldDevice d = Camera(QStringLiteral("talker"), 2);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const QByteArray url = TalkUrl(d, channel);
        QCOMPARE(KelTalkStart(url.constData(), "", "", ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(d.address, d.port, channel) >= 5 * KelAudioProtocol::ChunkBytes, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(KelTalkReceivedBytes(url.constData()) >= 5 * KelAudioProtocol::ChunkBytes, 15000);
        // Only the talked-to channel hears it.
        for (int other = 0; other <= 2; ++other) {
            if (other != channel)
                QCOMPARE(DeviceWorldTest::AudioReceived(d.address, d.port, other), qint64(0));
        }
        QCOMPARE(KelTalkStop(url.constData()), 0);
        QCOMPARE(KelTalkReceivedBytes(url.constData()), qint64(KelMediaError::BadParameter));
        // Stopped: the device takes nothing more.
        QTest::qWait(300);
        const qint64 got = DeviceWorldTest::AudioReceived(d.address, d.port, channel);
        QTest::qWait(300);
        QCOMPARE(DeviceWorldTest::AudioReceived(d.address, d.port, channel), got);
    }

    void talkRefused_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("canTalk");
        QTest::addColumn<int>("code");
        QTest::newRow("no such channel") << 3 << "cam-pass" << true << -6;
        QTest::newRow("wrong password") << 1 << "nope" << true << -29;
        QTest::newRow("no talk ability") << 1 << "cam-pass" << false << -10;
    }
    void talkRefused()
    {
        QFETCH(int, channel);
        QFETCH(QString, password);
        QFETCH(bool, canTalk);
        QFETCH(int, code);
        KelWorldDevice d = Camera(QStringLiteral("talker"), 2);
        if (!canTalk)
            d.abilities = {28};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const QByteArray url = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=talk&idc=%3").arg(password).arg(d.port).arg(channel).toLatin1();
        QCOMPARE(KelTalkStart(url.constData(), "", "", ""), code);
        QCOMPARE(KelTalkStop(url.constData()), int(KelMediaError::BadParameter));
    }

    void offlineEndsTheTalk()
    {
        KelWorldDevice d = Camera(QStringLiteral("leaver"), 1);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        Notices n;
        QCOMPARE(KelTalkAttach(&n, &Notices::OnTalk), 0);
        const QByteArray url = TalkUrl(d, 1);
        QCOMPARE(KelTalkStart(url.constData(), "", "", ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(d.address, d.port, 1) > 0, 15000);
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
        QTRY_COMPARE_WITH_TIMEOUT(n.Talks(), 1, 15000);
        {
            QMutexLocker l(&n.mutex);
            QVERIFY(n.talkCodes.first() < 0);
            QCOMPARE(n.talkUrls.first(), QString::fromLatin1(url));
        }
        // Back online, a new start talks again.
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, true));
        const qint64 before = DeviceWorldTest::AudioReceived(d.address, d.port, 1);
        QCOMPARE(KelTalkStart(url.constData(), "", "", ""), 0);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(d.address, d.port, 1) > before, 15000);
        QCOMPARE(KelTalkStop(url.constData()), 0);
        QCOMPARE(KelTalkDetach(&n, &Notices::OnTalk), 0);
        QCOMPARE(n.Talks(), 1);
    }

    void broadcastToTwoDevices()
    {
        KelWorldDevice a = Camera(QStringLiteral("hall"), 2);
        KelWorldDevice b = Camera(QStringLiteral("yard"), 2);
        QCOMPARE(DeviceWorldTest::AddDevice(a), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(b), 0);
        Notices n;
        QCOMPARE(KelBroadcastAttach(&n, &Notices::OnBroadcast), 0);
        const QByteArray ua = QStringLiteral("vesk://admin:cam-pass@127.0.0.1:%1/mode=broadcast&ipc=1,2").arg(a.port).toLatin1();
        // Channel 5 is not there: the device says so for that channel and takes the others.
        const QByteArray ub = QStringLiteral("vesk://admin:cam-pass@127.0.0.1:%1/mode=broadcast&ipc=2,5").arg(b.port).toLatin1();
        QCOMPARE(KelBroadcastStart(ua.constData(), "", "", ""), 0);
        QCOMPARE(KelBroadcastStart(ub.constData(), "", "", ""), 0);
        QTRY_COMPARE_WITH_TIMEOUT(n.Texts().size(), 2, 15000);
        QVERIFY(n.Texts().contains(QStringLiteral("IPC(0=3)")));
        QVERIFY(n.Texts().contains(QStringLiteral("IPC(0=2&&110=16)")));
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(a.address, a.port, 1) > 0 && DeviceWorldTest::AudioReceived(a.address, a.port, 2) > 0 &&
                                     DeviceWorldTest::AudioReceived(b.address, b.port, 2) > 0,
                                 15000);
        QCOMPARE(DeviceWorldTest::AudioReceived(b.address, b.port, 1), qint64(0));
        QCOMPARE(KelBroadcastStopAll(), 0);
        QCOMPARE(KelBroadcastDetach(&n, &Notices::OnBroadcast), 0);
        // No channel of the device: the start fails with the device's code.
        const QByteArray none = QStringLiteral("vesk://admin:cam-pass@127.0.0.1:%1/mode=broadcast&ipc=9").arg(a.port).toLatin1();
        QCOMPARE(KelBroadcastStart(none.constData(), "", "", ""), -6);
    }
};

QTEST_MAIN(TestKelCoreAudioSim)
#include "tst_KelCoreAudioSim.moc"
