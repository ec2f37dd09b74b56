// The play list and the per-view playback controller: how sources are classified and listed,
// the speed and step rules, the hardware-decoding switch, the stream-key queries and what a
// view keeps after opens and closes.

#include "KelFile.h"
#include "PlayControler.h"
#include "PlayerConfig.h"

#include "TestVideo.h"

#include <test/DeviceWorldTest.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelRecord/KelRecord.h>
#include <Platform/Platform.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

CKelFileDesc* Desc(const QByteArray& uri)
{
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(uri));
    return d;
}

QStringList Sources(const CKelPlayFileList& list)
{
    QStringList out;
    for (CKelFile* e = list.First(); e; e = list.Next(e))
        out << e->source.ToQString();
    return out;
}

QStringList Uris(const CKelFileDescList& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << list.GetAt(i)->GetUri().ToQString();
    return out;
}

// Records the key queries the controller makes and answers them from a script.
struct KeyQueries
{
    struct Call
    {
        QByteArray url;
        unsigned flags;
    };
    QList<Call> calls;
    QList<QPair<int, QByteArray>> answers; // per call: code and key

    CPlayControler::KeyQuery Function()
    {
        return [this](const QByteArray& url, unsigned flags, char key[256]) {
            calls.append({url, flags});
            const auto a = calls.size() <= answers.size() ? answers[calls.size() - 1] : qMakePair(-1, QByteArray());
            qstrncpy(key, a.second.constData(), 256);
            return a.first;
        };
    }
};

} // namespace

class TestPlayerControl : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_video;

    // A controller with its panel on a widget of the test.
    struct Rig
    {
        QWidget host;
        CPlayControler controler;
        Rig()
        {
            host.resize(640, 360);
            controler.CreatePanel(&host, 1, 1, QString());
            controler.AddPlayList("Playlist", 100);
            controler.SetCurrentList("Playlist");
        }
        ~Rig() { controler.DestroyPanel(); }
    };

    CKelFile* AddLocal(CPlayControler& c, const QString& path)
    {
        CKelFileDescList list(true);
        list.Add(Desc(CKelFile::LocalFileAddress(path, QFileInfo(path).suffix())));
        KelRecordGetFileDesc(&list);
        std::list<CKelFile*> added;
        c.AddEntries("Playlist", &list, &added);
        return added.empty() ? nullptr : added.front();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath(QStringLiteral("clip.mp4"));
        TestVideoSpec spec;
        spec.path = m_video;
        spec.codec = H264OrFallback();
        spec.frames = 100;
        QCOMPARE(WriteTestVideo(spec), 0);
    }

    void classify_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::newRow("local file") << QByteArray("filer://local/type=rec&format=DAV&filename=D:\\rec\\a.dav") << 1
                                    << "a.dav" << "D:/rec/a.dav" << "dav";
        QTest::newRow("forward slashes only") << QByteArray("filer://local/type=rec&format=mp4&filename=/rec/a.mp4") << 0
                                              << "" << "" << "";
        QTest::newRow("no & after format") << QByteArray("filer://local/type=rec&filename=\\rec\\b.avi&format=avi") << 0
                                           << "b.avi&format=avi" << "/rec/b.avi&format=avi" << "";
        QTest::newRow("rtsp live") << QByteArray("rtsp://10.0.0.2:554/mode=real&idc=1&ids=2") << 4
                                   << "rtsp://10.0.0.2:554/mode=real&idc=1&ids=2" << "" << "vesk";
        QTest::newRow("rtsp without mode=real") << QByteArray("rtsp://10.0.0.2:554/idc=1&ids=2") << 0 << "" << "" << "";
        QTest::newRow("disk record") << QByteArray("kelfs://local/disk=sdb1&path=/mnt/r&filename=01_00_0001_03_01_0002") << 2
                                     << "kelfs://disk=sdb1&idc=4&ids=2"
                                     << "kelfs://local/disk=sdb1&path=/mnt/r&filename=01_00_0001_03_01_0002" << "kelfs";
        QTest::newRow("disk record, other name") << QByteArray("kelfs://local/disk=sdb1&path=/mnt/r&filename=rec.dav") << 2
                                                 << "kelfs://disk=sdb1&idc=1&ids=1"
                                                 << "kelfs://local/disk=sdb1&path=/mnt/r&filename=rec.dav" << "kelfs";
        QTest::newRow("nothing known") << QByteArray("http://example/x") << 0 << "" << "" << "";
    }
    void classify()
    {
        QFETCH(QByteArray, source);
        CKelFile e;
        e.ClassifySource(source.constData());
        QCOMPARE(e.source.ToByteArray(), source);
        QTEST(int(e.kind), "kind");
        QTEST(e.name.ToQString(), "name");
        QTEST(e.path.ToQString(), "path");
        QTEST(e.format.ToQString(), "format");
        QCOMPARE(bool(e.flags & 8), e.kind == 1);
        QCOMPARE(bool(e.flags & 16), e.kind == 2);
    }

    // The address of a file of this machine names its folders with "\", and names with "%", "&"
    // or "\" come back whole; the engine plays it.
    void localAddressRoundTrip()
    {
        const QString odd = m_dir.filePath(QStringLiteral("a&b%c\\d.mp4"));
        QVERIFY(QFile::copy(m_video, odd));
        const QByteArray address = CKelFile::LocalFileAddress(odd, QStringLiteral("mp4"));
        QVERIFY(!address.mid(address.indexOf("filename=")).contains('/'));
        CKelFile e;
        e.ClassifySource(address.constData());
        QCOMPARE(int(e.kind), 1);
        QCOMPARE(e.path.ToQString(), odd);
        QCOMPARE(e.name.ToQString(), QStringLiteral("a&b%c\\d.mp4"));
        CKelFileDescList list(true);
        list.Add(Desc(address));
        QCOMPARE(KelRecordGetFileDesc(&list), 0);
        QVERIFY(list.GetAt(0)->GetLength() > 0);
    }

    // A descriptor list that holds a listed URI loses it; the rest is added.
    void addDescListDropsListed()
    {
        CKelPlayFileList list("L", 100, false);
        const QByteArray a = CKelFile::LocalFileAddress(QStringLiteral("/r/a.mp4"), QStringLiteral("mp4"));
        const QByteArray b = CKelFile::LocalFileAddress(QStringLiteral("/r/b.mp4"), QStringLiteral("mp4"));
        CKelFileDescList first(true);
        first.Add(Desc(a));
        QCOMPARE(list.AddDescList(&first, nullptr), 0);
        CKelFileDescList second(true);
        second.Add(Desc(b));
        second.Add(Desc(a));
        std::list<CKelFile*> added;
        QCOMPARE(list.AddDescList(&second, &added), 0);
        QCOMPARE(Uris(second), QStringList{QString::fromUtf8(b)});
        QCOMPARE(Sources(list), (QStringList{QString::fromUtf8(a), QString::fromUtf8(b)}));
        QCOMPARE(int(added.size()), 1);
        QCOMPARE(added.front()->source.ToByteArray(), b);

        // The controller's single add refuses a listed URI.
        CPlayControler c;
        QCOMPARE(c.AddPlayList("P", 100), 0);
        QCOMPARE(c.AddPlayList("Q", 100), -17);
        std::unique_ptr<CKelFileDesc> d(Desc(a));
        CKelFile* out = nullptr;
        QCOMPARE(c.AddEntry("Q", d.get(), &out), -11);
        QCOMPARE(c.AddEntry("P", d.get(), &out), 0);
        QCOMPARE(c.AddEntry("P", d.get(), &out), -17);
        QCOMPARE(c.FindPlayList("P")->Count(), 1);
        CKelFile* found = nullptr;
        QCOMPARE(c.FindEntry("P", a.constData(), &found), 0);
        QCOMPARE(found, out);
        QCOMPARE(c.FindEntry("P", b.constData(), &found), -11);
        QVERIFY(!found);
    }

    // Copying a list takes the listed entries out of the source (the caller owns them then).
    void copyFromListTakesOutListed()
    {
        CKelPlayFileList target("T", 100, false);
        CKelPlayFileList source("S", 100, false);
        auto* listed = new CKelFile;
        listed->ClassifySource("rtsp://h/mode=real&idc=1&ids=1");
        target.Append(listed);
        auto* same = new CKelFile;
        same->ClassifySource("rtsp://h/mode=real&idc=1&ids=1");
        auto* other = new CKelFile;
        other->ClassifySource("rtsp://h/mode=real&idc=2&ids=1");
        source.Append(same);
        source.Append(other);
        std::list<CKelFile*> added;
        QCOMPARE(target.CopyFromList(&source, &added), 0);
        QCOMPARE(Sources(source), QStringList{QStringLiteral("rtsp://h/mode=real&idc=2&ids=1")});
        QVERIFY(!same->owner());
        QCOMPARE(int(added.size()), 1);
        QCOMPARE(target.Count(), 2);
        delete same;
        // Remove: another list's entry is refused and stays; null is fine.
        QCOMPARE(target.Remove(other), -1);
        QCOMPARE(other->owner(), &source);
        QCOMPARE(target.Remove(nullptr), 0);
    }

    // Speed codes: the sequence of steps from normal speed and where it ends.
    void speed_data()
    {
        QTest::addColumn<QString>("steps"); // F faster, S slower
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lastResult");
        QTest::newRow("faster from 1") << "F" << 2 << 0;
        QTest::newRow("up to 16") << "FFFF" << 16 << 0;
        QTest::newRow("past 16") << "FFFFF" << 16 << -1;
        QTest::newRow("slower from 1") << "S" << -2 << 0;
        QTest::newRow("down to -16") << "SSSS" << -16 << 0;
        QTest::newRow("past -16") << "SSSSS" << -16 << -1;
        QTest::newRow("faster from -2") << "SF" << 1 << 0;
        QTest::newRow("faster from -16") << "SSSSF" << -8 << 0;
        QTest::newRow("slower from 16") << "FFFFS" << 8 << 0;
        QTest::newRow("slower from 2") << "FS" << 1 << 0;
    }
    void speed()
    {
        QFETCH(QString, steps);
        Rig rig;
        int result = 0, code = 0;
        for (const QChar s : steps) {
            int next = 99;
            result = s == QLatin1Char('F') ? rig.controler.Faster(0, &next) : rig.controler.Slower(0, &next);
            if (result == 0)
                QCOMPARE(next, code = next);
        }
        QCOMPARE(rig.controler.GetSpeed(0, &code), 0);
        QTEST(code, "code");
        QTEST(result, "lastResult");
        int unused = 0;
        QCOMPARE(rig.controler.Faster(16, &unused), -4);
        QCOMPARE(rig.controler.GetSpeed(-1, &unused), -4);
        rig.controler.NormalSpeed(0);
        QCOMPARE(rig.controler.GetSpeed(0, &code), 0);
        QCOMPARE(code, 1);
    }

    // Steps turn the direction first; other kinds do nothing.
    void stepDirection_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("direction");
        QTest::newRow("frame") << QList<int>{0} << 1;
        QTest::newRow("key frame back") << QList<int>{1} << -1;
        QTest::newRow("back, then frame") << QList<int>{1, 0} << 1;
        QTest::newRow("back, then key frame forward") << QList<int>{1, 2} << 1;
        QTest::newRow("back, then unknown kind") << QList<int>{1, 7} << -1;
    }
    void stepDirection()
    {
        QFETCH(QList<int>, kinds);
        Rig rig;
        for (int k : kinds)
            rig.controler.Step(0, k);
        QTEST(rig.controler.Direction(), "direction");
        QCOMPARE(rig.controler.Step(0, 7), 0);
    }

    // Each file on its own (the other one missing), then both: the user's file overrides the
    // program folder's where it names the switch.
    void pageConfig_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("hardware");
        const QByteArray on("[VideoOption]\nharddecoder=1\n"), off("[VideoOption]\nharddecoder=0\n");
        QTest::newRow("program folder on") << on << QByteArray() << true;
        QTest::newRow("user on") << QByteArray() << on << true;
        QTest::newRow("blanks removed") << QByteArray("[Video Option]\n harddecoder = 1 \n") << QByteArray() << true;
        QTest::newRow("switch off") << off << QByteArray() << false;
        QTest::newRow("above the section") << QByteArray("harddecoder=1\n[VideoOption]\n") << QByteArray() << false;
        QTest::newRow("in a later section") << QByteArray("[VideoOption]\n[Other]\nharddecoder=1\n") << QByteArray() << true;
        QTest::newRow("case matters") << QByteArray("[videooption]\nHardDecoder=1\n") << QByteArray() << false;
        QTest::newRow("no file") << QByteArray() << QByteArray() << false;
        QTest::newRow("user turns it off") << on << off << false;
        QTest::newRow("user turns it on") << off << on << true;
        QTest::newRow("user silent") << on << QByteArray("[Other]\nx=1\n") << true;
    }
    void pageConfig()
    {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, user);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString programFolder = dir.filePath(QStringLiteral("program")), userFolder = dir.filePath(QStringLiteral("user"));
        for (const auto& [folder, text] : {std::make_pair(programFolder, program), std::make_pair(userFolder, user)}) {
            QVERIFY(QDir().mkpath(folder));
            if (text.isNull())
                continue;
            QFile f(QDir(folder).filePath(QStringLiteral("PageConfig.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        QTEST(CPlayControler::IsHardDecodingEnabled(programFolder, userFolder), "hardware");
    }

    // The key queries of a stream source: https first, then http (digest only), then the default.
    void keyOrder_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<QList<QByteArray>>("urls");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("https answers")
            << QByteArray("vesk://admin:pw@10.1.1.5:37777/mode=real&idc=1&ids=1") << QList<int>{0} << QList<QByteArray>{"K1"}
            << QList<QByteArray>{"https://admin:pw@10.1.1.5:443/nimbocgi"} << QByteArray("K1");
        QTest::newRow("https fails, http answers")
            << QByteArray("vesk://admin:pw@10.1.1.5:37777/mode=real&idc=1&ids=1") << QList<int>{-1, 0}
            << QList<QByteArray>{"", "K2"}
            << QList<QByteArray>{"https://admin:pw@10.1.1.5:443/nimbocgi", "http://admin:pw@10.1.1.5:80/nimbocgi"}
            << QByteArray("K2");
        QTest::newRow("https empty, http empty")
            << QByteArray("VESK://admin:pw@10.1.1.5:37777/mode=real&idc=1&ids=1") << QList<int>{0, 0}
            << QList<QByteArray>{"", ""}
            << QList<QByteArray>{"https://admin:pw@10.1.1.5:443/nimbocgi", "http://admin:pw@10.1.1.5:80/nimbocgi"}
            << QByteArray("5274093816502947");
        QTest::newRow("no password: the user only")
            << QByteArray("vesk://guest@10.1.1.6:37777/mode=real&idc=1&ids=1") << QList<int>{0} << QList<QByteArray>{"K3"}
            << QList<QByteArray>{"https://guest@10.1.1.6:443/nimbocgi"} << QByteArray("K3");
        QTest::newRow("reserved characters encoded")
            << QByteArray("vesk://ad%40m:p%3Aw%2F@10.1.1.7:37777/mode=real&idc=1&ids=1") << QList<int>{0}
            << QList<QByteArray>{"K4"} << QList<QByteArray>{"https://ad%40m:p%3Aw%2F@10.1.1.7:443/nimbocgi"} << QByteArray("K4");
        QTest::newRow("rtsp asks nothing") << QByteArray("rtsp://admin:pw@10.1.1.5:554/mode=real&idc=1&ids=1") << QList<int>{}
                                           << QList<QByteArray>{} << QList<QByteArray>{} << QByteArray();
    }
    void keyOrder()
    {
        QFETCH(QByteArray, source);
        QFETCH(QList<int>, codes);
        QFETCH(QList<QByteArray>, keys);
        QFETCH(QList<QByteArray>, urls);
        KeyQueries q;
        for (int i = 0; i < codes.size(); ++i)
            q.answers.append({codes[i], keys[i]});
        const CPlayControler::KeyQuery saved = CPlayControler::KeyQueryFunction();
        CPlayControler::KeyQueryFunction() = q.Function();
        const QByteArray key = CPlayControler::FetchStreamKey(source.constData());
        CPlayControler::KeyQueryFunction() = saved;
        QList<QByteArray> made;
        for (const auto& c : q.calls) {
            made << c.url;
            // The password crosses plain http only as a Digest answer.
            QCOMPARE(bool(c.flags & KelCGIDigestOnly), c.url.startsWith("http:"));
        }
        QCOMPARE(made, urls);
        QTEST(key, "key");
    }

    // Against the simulated device: its https port takes no TLS, so the key comes over http.
    void keyFromDevice()
    {
        KelWorldDevice d;
        d.password = QStringLiteral("Secret#1");
        d.streamKey = QStringLiteral("DeviceKey-42");
        d.channels << KelWorldChannel(QStringLiteral("Door"));
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int https = c->KeyHttpsPort, http = c->KeyHttpPort;
        c->KeyHttpsPort = d.port; // a port that speaks the device protocol, not TLS
        c->KeyHttpPort = d.httpPort;
        const QByteArray source = QStringLiteral("vesk://admin:Secret%231@%1:%2/mode=real&idc=1&ids=1").arg(d.address).arg(d.port).toUtf8();
        const QByteArray key = CPlayControler::FetchStreamKey(source.constData());
        c->KeyHttpsPort = https;
        c->KeyHttpPort = http;
        QCOMPARE(key, QByteArray("DeviceKey-42"));
    }

    // A failed open leaves the view empty: no player, entry or source.
    void openFailureClearsView()
    {
        Rig rig;
        CKelFile* good = AddLocal(rig.controler, m_video);
        QVERIFY(good);
        QCOMPARE(rig.controler.OpenFiles(0, good, nullptr, nullptr), 0);
        QVERIFY(rig.controler.GetPlayer(0));
        auto* missing = new CKelFile;
        missing->ClassifySource(CKelFile::LocalFileAddress(m_dir.filePath(QStringLiteral("gone.mp4")), QStringLiteral("mp4")).constData());
        QCOMPARE(missing->kind, int16_t(1));
        // Only the missing file is listed: its open fails.
        rig.controler.ClearList("Playlist");
        rig.controler.CurrentList()->Append(missing);
        QVERIFY(rig.controler.OpenFiles(0, missing, nullptr, nullptr) != 0);
        QVERIFY(!rig.controler.GetPlayer(0));
        CKelFile* item = missing;
        QCOMPARE(rig.controler.GetViewItem(0, &item), 0);
        QVERIFY(!item);
        CKelString source("x");
        QCOMPARE(rig.controler.GetViewSource(0, source), 0);
        QVERIFY(source.IsEmpty());
        QCOMPARE(rig.controler.GetState(0), 0u);
        // A stream that cannot be reached fails the same way.
        auto* stream = new CKelFile;
        stream->ClassifySource("rtsp://127.0.0.1:1/mode=real&idc=1&ids=1");
        rig.controler.CurrentList()->Append(stream);
        QVERIFY(rig.controler.OpenStream(0, stream, nullptr, nullptr) != 0);
        QVERIFY(!rig.controler.GetPlayer(0));
    }

    // An open view plays and keeps its entry; closing releases it; a view without a grid
    // reports -1 after clearing its entry.
    void openAndClose()
    {
        Rig rig;
        rig.host.show();
        CKelFile* e = AddLocal(rig.controler, m_video);
        QVERIFY(e);
        auto* live = new CKelFile;
        live->ClassifySource("rtsp://127.0.0.1:1/mode=real&idc=1&ids=1");
        rig.controler.CurrentList()->Append(live);
        QCOMPARE(rig.controler.OpenFiles(0, e, nullptr, nullptr), 0);
        QCOMPARE(rig.controler.GetPlayFileEntry(0), e);
        QTRY_COMPARE(rig.controler.GetState(0) & 0x70u, 0x10u);
        CKelString source;
        rig.controler.GetViewSource(0, source);
        QCOMPARE(source.ToByteArray(), e->source.ToByteArray());
        QCOMPARE(rig.controler.CloseView(0), 0);
        QVERIFY(!rig.controler.GetPlayer(0));
        QVERIFY(!rig.controler.GetPlayFileEntry(0));
        QCOMPARE(rig.controler.GetState(0), 0u);
        rig.controler.SetViewItem(9, e);
        QCOMPARE(rig.controler.CloseView(9), -1);
        QVERIFY(!rig.controler.GetPlayFileEntry(9));
        QCOMPARE(rig.controler.GetViewItem(16, &e), -4);
    }
};

QTEST_MAIN(TestPlayerControl)
#include "tst_player_control.moc"
