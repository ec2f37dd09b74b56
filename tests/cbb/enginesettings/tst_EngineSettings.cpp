// The engine's decode and sound output settings as they take effect: hardware decoding tries the
// configured device types and falls back to software with its reason (no GPU needed: the
// picture decodes either way), and the sound output picks a device by name or a null sink.

#include "TestVideo.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelSoundOutput.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <MediaHelper.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <QAudioDeviceInfo>

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

class TestEngineSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    KelCoreSettings m_saved;

    KEL_PLAYER Open()
    {
        CKelFileDescList list(true);
        CKelString uri;
        if (MediaHelper::LocalFileUri(m_file, &uri) != 0)
            return nullptr;
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        list.Add(d);
        KelRecordGetFileDesc(&list);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        if (KelPlayerOpenFile(p, &list) != 0) {
            KelPlayerDelete(p);
            return nullptr;
        }
        return p;
    }
    int Stamp(KEL_PLAYER p)
    {
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("s%1.bmp").arg(++n));
        CKelString saved;
        if (KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return -1;
        const QImage img(saved.ToQString());
        QFile::remove(saved.ToQString());
        return ReadStamp(img);
    }
    static QString Info(KEL_PLAYER p, int* hw)
    {
        char text[256] = "unset";
        if (KelPlayerGetDecoderInfo(p, hw, text, sizeof text) != 0)
            return QStringLiteral("<error>");
        return QString::fromUtf8(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_saved = KelCoreGetSettings();
        m_file = m_dir.filePath(QStringLiteral("clip.mp4"));
        TestVideoSpec spec;
        spec.path = m_file;
        spec.codec = H264OrFallback();
        spec.frames = 100;
        QCOMPARE(WriteTestVideo(spec), 0);
    }
    void cleanup()
    {
        KelCoreSetSettings(m_saved);
        KelCoreSetAudioOutput("");
    }

    void hardwareDecoding_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("reason"); // what a software decoder says; empty: hardware may work
        QTest::newRow("off") << false << QStringLiteral("vaapi") << QStringLiteral("software: hardware decoding is off");
        QTest::newRow("unknown type") << true << QStringLiteral("nosuch") << QStringLiteral("software: nosuch unknown");
        QTest::newRow("no types") << true << QString() << QStringLiteral("no hardware type is set");
        QTest::newRow("a type of this build") << true << QStringLiteral("vaapi,vdpau,cuda") << QString();
    }
    void hardwareDecoding()
    {
        QFETCH(bool, enable);
        QFETCH(QString, types);
        QFETCH(QString, reason);
        KelCoreSettings s = m_saved;
        s.hwDeviceTypes = types.toStdString();
        KelCoreSetSettings(s);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        int hw = -1;
        // Nothing open yet: nothing to tell.
        QCOMPARE(KelPlayerGetDecoderInfo(p, &hw, nullptr, 0), int(KelMediaError::BadParameter));
        KelPlayerDelete(p);

        p = Open();
        QVERIFY(p);
        QCOMPARE(Info(p, &hw), QStringLiteral("software: hardware decoding is off"));
        QCOMPARE(hw, 0);
        // Switched on (or off) between open and start, as the cells do: it takes effect now.
        QCOMPARE(KelPlayerEnableHWDecoder(p, enable), 0);
        const QString info = Info(p, &hw);
        if (!reason.isEmpty()) {
            QCOMPARE(info, reason);
            QCOMPARE(hw, 0);
        } else if (hw == 1) {
            QVERIFY2(types.split(QLatin1Char(',')).contains(info), qPrintable(info));
        } else {
            // No device on this machine: every type says why it was passed over.
            QCOMPARE(hw, 0);
            for (const QString& t : types.split(QLatin1Char(',')))
                QVERIFY2(info.contains(t), qPrintable(info));
        }
        // Either way the pictures decode and advance.
        QCOMPARE(KelPlayerStart(p), 0);
        int first = -1;
        QTRY_VERIFY_WITH_TIMEOUT((first = Stamp(p)) >= 0, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) > first, 15000);
        // A running player keeps its decoder.
        QCOMPARE(KelPlayerEnableHWDecoder(p, !enable), 0);
        int now = -1;
        QCOMPARE(Info(p, &now), info);
        QCOMPARE(now, hw);
        char tiny[5];
        QCOMPARE(KelPlayerGetDecoderInfo(p, nullptr, tiny, sizeof tiny), 0);
        QCOMPARE(int(std::strlen(tiny)), qMin(4, int(info.toUtf8().size())));
        QCOMPARE(KelPlayerStop(p), 0);
        QCOMPARE(KelPlayerDelete(p), 0);
        QCOMPARE(KelPlayerGetDecoderInfo(p, &hw, nullptr, 0), int(KelMediaError::BadHandle));
    }

    void hardwareChoiceAtOpen()
    {
        // Switched on before the source opens: the open itself tries the device types.
        KelCoreSettings s = m_saved;
        s.hwDeviceTypes = "nosuch";
        KelCoreSetSettings(s);
        CKelFileDescList list(true);
        CKelString uri;
        QCOMPARE(MediaHelper::LocalFileUri(m_file, &uri), 0);
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        list.Add(d);
        KelRecordGetFileDesc(&list);
        KEL_PLAYER p = nullptr;
        QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
        QCOMPARE(KelPlayerEnableHWDecoder(p, true), 0);
        QCOMPARE(KelPlayerOpenFile(p, &list), 0);
        int hw = -1;
        QCOMPARE(Info(p, &hw), QStringLiteral("software: nosuch unknown"));
        // And off again before the start: software because of the switch.
        QCOMPARE(KelPlayerEnableHWDecoder(p, false), 0);
        QCOMPARE(Info(p, &hw), QStringLiteral("software: hardware decoding is off"));
        QCOMPARE(KelPlayerDelete(p), 0);
    }

    void soundOutputChoice()
    {
        // The engine lists the devices Qt Multimedia knows, and takes only those names; the
        // nameless null entry of an audio system whose server is not running is none of them.
        QList<QAudioDeviceInfo> devices;
        for (const QAudioDeviceInfo& i : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
            if (!i.isNull() && !i.deviceName().isEmpty())
                devices << i;
        char names[4096];
        QCOMPARE(KelCoreListAudioOutputs(names, sizeof names), devices.size());
        QCOMPARE(KelCoreListAudioOutputs(nullptr, 0), devices.size());
        if (!devices.isEmpty())
            QVERIFY(!QString::fromUtf8(names).split('\n').contains(QString()));
        char chosen[64] = "x";
        QCOMPARE(KelCoreGetAudioOutput(chosen, sizeof chosen), 0);
        QCOMPARE(QString::fromUtf8(chosen), QString());
        QCOMPARE(KelCoreSetAudioOutput("null"), 0);
        QCOMPARE(KelCoreSetAudioOutput("no such speaker"), int(KelMediaError::BadHandle));
        QCOMPARE(KelCoreGetAudioOutput(chosen, sizeof chosen), 0);
        QCOMPARE(QString::fromUtf8(chosen), QStringLiteral("null"));
        QCOMPARE(KelCoreGetAudioOutput(nullptr, 0), int(KelMediaError::BadHandle));
        if (!devices.isEmpty()) {
            const QByteArray name = devices.first().deviceName().toUtf8();
            QCOMPARE(KelCoreSetAudioOutput(name.constData()), 0);
            QCOMPARE(KelCoreGetAudioOutput(chosen, sizeof chosen), 0);
            QCOMPARE(QByteArray(chosen), name.left(63));
        }
    }

    void nullSinkTakesTheSound()
    {
        QCOMPARE(KelCoreSetAudioOutput("null"), 0);
        KelAudioSink sink(8000, 1);
        QVERIFY(sink.IsNull());
        QVERIFY(sink.DeviceName().isEmpty());
        QCOMPARE(sink.Reason(), QStringLiteral("the null output is chosen"));
        // The speakers of the engine ask the same choice.
        QString name = QStringLiteral("x"), why;
        QVERIFY(!KelSoundOutputDevice(&name, &why));
        QVERIFY(name.isEmpty());
        QCOMPARE(why, sink.Reason());
        const QByteArray second(16000, '\x10');
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sink.Write(second.constData(), second.size()), qint64(second.size()));
        QCOMPARE(sink.Write(nullptr, 10), qint64(0));
        QCOMPARE(sink.BytesTaken(), qint64(3 * second.size()));
        QCOMPARE(sink.BytesDropped(), qint64(0));
        sink.SetVolume(2.5);
        QCOMPARE(sink.Volume(), 1.0);
        sink.SetVolume(-1);
        QCOMPARE(sink.Volume(), 0.0);
    }

    void defaultSinkPlaysOrSaysWhy()
    {
        // With a sound card the default device plays; without one the sink says so and still
        // takes the sound, so that listening never fails for want of a speaker.
        QCOMPARE(KelCoreSetAudioOutput(""), 0);
        KelAudioSink sink(8000, 1);
        const QAudioDeviceInfo def = QAudioDeviceInfo::defaultOutputDevice();
        QString name, why;
        QCOMPARE(KelSoundOutputDevice(&name, &why), !def.isNull());
        QCOMPARE(name, def.isNull() ? QString() : def.deviceName());
        if (sink.IsNull()) {
            QVERIFY(!sink.Reason().isEmpty());
            if (def.isNull())
                QCOMPARE(sink.Reason(), QStringLiteral("this machine has no sound output device"));
        } else {
            QCOMPARE(sink.DeviceName(), def.deviceName());
            QVERIFY(sink.Reason().isEmpty());
        }
        const QByteArray tenSeconds(160000, '\0');
        QCOMPARE(sink.Write(tenSeconds.constData(), tenSeconds.size()), qint64(tenSeconds.size()));
        // At most a second waits for a device; a null sink drops nothing.
        QVERIFY(sink.BytesDropped() == 0 || sink.BytesDropped() >= tenSeconds.size() - 16000 - 4096);
    }

    void optionChoosesTheOutput_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("engine");
        QTest::newRow("default") << QString() << 0 << QString();
        QTest::newRow("none") << QStringLiteral("null") << 0 << QStringLiteral("null");
        QTest::newRow("a device that is gone falls back to the default")
            << QStringLiteral("USB headset 9") << int(KelMediaError::BadHandle) << QString();
    }
    void optionChoosesTheOutput()
    {
        QFETCH(QString, option);
        QFETCH(int, result);
        QFETCH(QString, engine);
        KelCoreSetAudioOutput("null");
        Dorn::VideoOption& o = DornConfiguration::GetDornConfig()->GetVideoOption();
        const QString before = o.audioOutput;
        o.audioOutput = option;
        QCOMPARE(VMSUtility::SetAudioOutput(), result);
        char chosen[64];
        KelCoreGetAudioOutput(chosen, sizeof chosen);
        QCOMPARE(QString::fromUtf8(chosen), engine);
        o.audioOutput = before;
    }
};

QTEST_MAIN(TestEngineSettings)
#include "tst_EngineSettings.moc"
