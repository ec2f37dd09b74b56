// The player's configuration store: ini reads and their normalisation, PlayerConfig.xml written
// byte for byte and read back, the play-list files, and the shared text routines.

#include "KelFile.h"
#include "PlayerConfig.h"
#include "UrlSecret.h"

#include <KelBase/CKelTime.h>
#include <Platform/Platform.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class Lists : public IPlayListSource
{
public:
    QStringList names;
    CKelPlayFileList* list = nullptr;
    QStringList ListNames() const override { return names; }
    CKelPlayFileList* FindList(const QString& name) const override
    {
        return list && list->Name().ToQString() == name ? list : nullptr;
    }
};

CKelFile* Entry(const char* source, int64_t startMs, uint64_t length, int fps)
{
    auto* e = new CKelFile;
    e->ClassifySource(source);
    e->startTime.SetTimeMS(startMs);
    e->endTime.SetTimeMS(startMs + 60000);
    e->length = length;
    e->width = 1920;
    e->height = 1080;
    e->videoCodec = 1;
    e->audioCodec = 4;
    e->frameRate = uint32_t(fps);
    return e;
}

const char Common[] = "<Config><Setting><Common>%1</Common></Setting><Play><PlayFileLists>"
                      "<CurrentListName>Playlist</CurrentListName></PlayFileLists></Play>"
                      "<UrlRecords>%2</UrlRecords></Config>";

} // namespace

class TestPlayerConfig : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString Program() const { return m_dir.path() + QStringLiteral("/program"); }
    QString User() const { return m_dir.path() + QStringLiteral("/user"); }
    std::unique_ptr<CPlayerConfig> Fresh()
    {
        return std::make_unique<CPlayerConfig>(Program(), User());
    }
    void WriteConfigXml(const QByteArray& bytes)
    {
        WriteAll(User() + QStringLiteral("/data/config/PlayerConfig.xml"), bytes);
    }

private slots:
    void init()
    {
        QDir(Program()).removeRecursively();
        QDir(User()).removeRecursively();
        QDir().mkpath(Program() + QStringLiteral("/data/skin"));
        QDir().mkpath(Program() + QStringLiteral("/data/config"));
    }

    void defaultsOnFirstStart()
    {
        WriteAll(Program() + QStringLiteral("/data/config/config.ini"),
                 "[App]\nApp=Title\n[Language]\nDefault=Chinese\nChinese=Zhongwen\nEnglish=English\n");
        auto c = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Config file does not exeist ...");
        QVERIFY(!c->Load());
        QCOMPARE(c->Language, QStringLiteral("Zhongwen"));
        QCOMPARE(c->appTitle, QStringLiteral("Title"));
        QCOMPARE(c->CapPicFolder, User() + QStringLiteral("/Screenshot/"));
        QCOMPARE(c->CutRecordFolder, User() + QStringLiteral("/Cut/"));
        QCOMPARE(c->BackupFolder, User() + QStringLiteral("/Backup/"));
        QCOMPARE(c->CurrentListName, QStringLiteral("Playlist"));
        QVERIFY(c->urlRecords.isEmpty());
        QCOMPARE(c->languageNames, (QStringList{QStringLiteral("Zhongwen"), QStringLiteral("English")}));
        // A missing custom.ini: six black colours and the default font, and an empty file left behind.
        QCOMPARE(c->playListColours.size(), 6);
        for (const QColor& k : c->playListColours)
            QCOMPARE(k, QColor(0, 0, 0));
        QCOMPARE(c->appFontFamily, QStringLiteral("Microsoft Yahei"));
        QVERIFY(QFileInfo::exists(c->customIniPath));
        QCOMPARE(QFileInfo(c->customIniPath).size(), qint64(0));
    }

    void defaultLanguageNotListed()
    {
        WriteAll(Program() + QStringLiteral("/data/config/config.ini"), "[Language]\nDefault=French\nEnglish=Eng\n");
        auto c = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Config file does not exeist ...");
        c->Load();
        QCOMPARE(c->Language, QStringLiteral("English"));
    }

    void goldenBytes()
    {
        auto c = Fresh();
        c->Language = QStringLiteral("English");
        c->CapPicFolder = QStringLiteral("/pic & <snaps>/");
        c->urlRecords = QStringList{QStringLiteral("rtsp://127.0.0.1:554/a?x=1&y=2"), QStringLiteral("vesk://127.0.0.1:37001/mode=real&idc=1&ids=1")};
        CKelPlayFileList list("Playlist", 100, false);
        Lists lists;
        lists.names = QStringList{QStringLiteral("Playlist")};
        lists.list = &list;
        c->SetPlayListSource(&lists);
        QVERIFY(c->Save());
        const QString u = User();
        const QByteArray expected = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>")
            + "\r\n<Config>"
              "\r\n\t<Setting>"
              "\r\n\t\t<Common>"
              "\r\n\t\t\t<Language>English</Language>"
              "\r\n\t\t\t<CapPicFormat>3</CapPicFormat>"
              "\r\n\t\t\t<CapPicFolder>/pic &amp; &lt;snaps&gt;/</CapPicFolder>"
              "\r\n\t\t\t<CutRecordFormat>0</CutRecordFormat>"
              "\r\n\t\t\t<CutRecordSize>1</CutRecordSize>"
              "\r\n\t\t\t<CutRecordFolder>" + u.toUtf8() + "/Cut/</CutRecordFolder>"
              "\r\n\t\t\t<BackupFormat>1</BackupFormat>"
              "\r\n\t\t\t<BackupFolder>" + u.toUtf8() + "/Backup/</BackupFolder>"
              "\r\n\t\t\t<ExitKeepPlaylistFiles>1</ExitKeepPlaylistFiles>"
              "\r\n\t\t\t<Stick>0</Stick>"
              "\r\n\t\t\t<SmartRule>0</SmartRule>"
              "\r\n\t\t</Common>"
              "\r\n\t</Setting>"
              "\r\n\t<Play>"
              "\r\n\t\t<PlayFileLists>"
              "\r\n\t\t\t<ListNum>1</ListNum>"
              "\r\n\t\t\t<ListItem>Playlist</ListItem>"
              "\r\n\t\t\t<CurrentListName>Playlist</CurrentListName>"
              "\r\n\t\t</PlayFileLists>"
              "\r\n\t</Play>"
              "\r\n\t<UrlRecords>"
              "\r\n\t\t<ItemCount>2</ItemCount>"
              "\r\n\t\t\t<Url>rtsp://127.0.0.1:554/a?x=1&amp;y=2</Url>"
              "\r\n\t\t\t<Url>vesk://127.0.0.1:37001/mode=real&amp;idc=1&amp;ids=1</Url>"
              "\r\n\t</UrlRecords>"
              "\r\n</Config>";
        QCOMPARE(ReadAll(c->ConfigFilePath()), expected);

        // Read back: every text decoded.
        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->CapPicFolder, QStringLiteral("/pic & <snaps>/"));
        QCOMPARE(again->urlRecords, c->urlRecords);
    }

    void noKeptPlayList()
    {
        auto c = Fresh();
        c->ExitKeepPlaylistFiles = 0;
        c->CurrentListName = QStringLiteral("Mine");
        CKelPlayFileList list("Mine", 100, false);
        Lists lists;
        lists.names = QStringList{QStringLiteral("Mine")};
        lists.list = &list;
        c->SetPlayListSource(&lists);
        QVERIFY(c->Save());
        const QByteArray text = ReadAll(c->ConfigFilePath());
        QVERIFY(text.contains("\r\n\t\t\t<ListNum>0</ListNum>\r\n\t\t</PlayFileLists>"));
        QVERIFY(!text.contains("CurrentListName"));
        QVERIFY(!QFileInfo::exists(c->PlayListPath(QStringLiteral("Mine"))));
        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->CurrentListName, QStringLiteral("Playlist"));
    }

    // Every Load outcome with its debug text.
    void loadCases_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("debug");
        QTest::newRow("not well-formed") << QByteArray("<Config><Setting></Config>") << false
                                         << QStringLiteral("Parse config xml file failed ...");
        QTest::newRow("no UrlRecords")
            << QByteArray("<Config><Setting><Common><Stick>2</Stick></Common></Setting><Play/></Config>") << false
            << QStringLiteral("Parse config file failed ...");
        QTest::newRow("complete") << QByteArray(Common).replace("%1", "<Stick>2</Stick>").replace("%2", "")
                                  << true << QString();
        QTest::newRow("bare ampersand")
            << QByteArray(Common).replace("%1", "<Stick>2</Stick><BackupFolder>/a&b/</BackupFolder>").replace("%2", "")
            << true << QString();
    }
    void loadCases()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, result);
        QFETCH(QString, debug);
        WriteConfigXml(xml);
        auto c = Fresh();
        if (!debug.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, debug.toUtf8().constData());
        QCOMPARE(c->Load(), result);
        if (!xml.contains("Setting></Config"))
            QCOMPARE(c->Stick, 2); // Common is taken even when the file is incomplete
        if (xml.contains("a&b"))
            QCOMPARE(c->BackupFolder, QStringLiteral("/a&b/"));
    }

    void unreadableFile()
    {
        WriteConfigXml(QByteArray(Common).replace("%1", "").replace("%2", ""));
        QFile::setPermissions(Fresh()->ConfigFilePath(), QFileDevice::Permissions());
        if (QFile(Fresh()->ConfigFilePath()).open(QIODevice::ReadOnly))
            QSKIP("the file stays readable for this user (root)");
        auto c = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Open config file failed ...");
        QVERIFY(!c->Load());
    }

    void commonRules_data()
    {
        QTest::addColumn<QByteArray>("common");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("empty folder") << QByteArray("<CapPicFolder></CapPicFolder>") << "CapPicFolder" << QVariant("DEFAULT/Screenshot/");
        QTest::newRow("(null) folder") << QByteArray("<CapPicFolder>(null)</CapPicFolder>") << "CapPicFolder" << QVariant("DEFAULT/Screenshot/");
        QTest::newRow("first backup folder") << QByteArray("<BackupFolder>/one/</BackupFolder><BackupFolder>/two/</BackupFolder><CutRecordFolder>/cut/</CutRecordFolder>")
                                             << "BackupFolder" << QVariant("/one/");
        QTest::newRow("later cut folder") << QByteArray("<BackupFolder>/one/</BackupFolder><BackupFolder>/two/</BackupFolder><CutRecordFolder>/cut/</CutRecordFolder>")
                                          << "CutRecordFolder" << QVariant("/cut/");
        QTest::newRow("number after a non-number") << QByteArray("<CapPicFormat>jpeg</CapPicFormat><CapPicFormat>35</CapPicFormat>")
                                                   << "CapPicFormat" << QVariant(35);
        QTest::newRow("blanks, sign and a tail") << QByteArray("<Stick>  -2xyz</Stick>") << "Stick" << QVariant(-2);
        QTest::newRow("escaped language") << QByteArray("<Language>A &lt;&amp;&gt; B</Language>") << "Language" << QVariant("A <&> B");
    }
    void commonRules()
    {
        QFETCH(QByteArray, common);
        QFETCH(QString, member);
        QFETCH(QVariant, value);
        WriteConfigXml(QByteArray(Common).replace("%1", common).replace("%2", ""));
        auto c = Fresh();
        QVERIFY(c->Load());
        const QMap<QString, QVariant> got{{"CapPicFolder", c->CapPicFolder}, {"BackupFolder", c->BackupFolder},
                                          {"CutRecordFolder", c->CutRecordFolder}, {"CapPicFormat", c->CapPicFormat},
                                          {"Stick", c->Stick}, {"Language", c->Language}};
        QVariant expected = value;
        if (value.type() == QVariant::String)
            expected = value.toString().replace(QLatin1String("DEFAULT"), User());
        QCOMPARE(got.value(member), expected);
    }

    void urlPasswords()
    {
        const QString url = QStringLiteral("rtsp://admin:s3cr&t@127.0.0.1:554/cam/realmonitor?channel=1");
        auto c = Fresh();
        c->urlRecords = QStringList{url, QStringLiteral("rtsp://127.0.0.1/plain")};
        QVERIFY(c->Save());
        const QByteArray text = ReadAll(c->ConfigFilePath());
        QVERIFY(!text.contains("s3cr"));
        QVERIFY(text.contains(QByteArray("admin:") + Platform::ProtectedDataMarker));
        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->urlRecords.value(0), url);
        QCOMPARE(again->urlRecords.value(1), QStringLiteral("rtsp://127.0.0.1/plain"));
    }

    void clearPasswordOfAnOlderFile()
    {
        WriteConfigXml(QByteArray(Common).replace("%1", "").replace("%2", "<Url>rtsp://admin:old@127.0.0.1/x</Url>"));
        auto c = Fresh();
        QVERIFY(c->Load());
        QCOMPARE(c->urlRecords, QStringList{QStringLiteral("rtsp://admin:old@127.0.0.1/x")});
        QVERIFY(c->Save());
        QVERIFY(!ReadAll(c->ConfigFilePath()).contains(":old@"));
        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->urlRecords, c->urlRecords);
    }

    void anotherUsersPasswordDropsTheRecord()
    {
        auto c = Fresh();
        c->urlRecords = QStringList{QStringLiteral("rtsp://admin:pw@127.0.0.1/x"), QStringLiteral("rtsp://127.0.0.1/y")};
        QVERIFY(c->Save());
        // Another user: another key.
        QVERIFY(QFile::remove(Platform::UserDataKeyFile()));
        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->urlRecords, QStringList{QStringLiteral("rtsp://127.0.0.1/y")});
    }

    void saveKeepsTheOldFileUntilTheNewOneIsComplete()
    {
        auto c = Fresh();
        QVERIFY(c->Save());
        const QString path = c->ConfigFilePath();
        const QByteArray before = ReadAll(path);
        // A folder that cannot take a new file: the old one stays whole.
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("the folder stays writable for this user (root)");
        }
        c->Stick = 2;
        QTest::ignoreMessage(QtDebugMsg, "Save config failed ...");
        QVERIFY(!c->Save());
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(ReadAll(path), before);
    }

    void normaliseIniFile()
    {
        const QString ini = Program() + QStringLiteral("/data/skin/custom.ini");
        WriteAll(ini, "[Font]\nApp=C:\\Fonts\\Face\n[PlayList]\ndefault_color=1,2,3\n");
        auto c = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Config file does not exeist ...");
        c->Load();
        // This start uses what the reader made of the backslashes; the next one reads slashes.
        QVERIFY(c->appFontFamily != QStringLiteral("C:/Fonts/Face"));
        QCOMPARE(c->playListColours.value(0), QColor(1, 2, 3));
        QCOMPARE(ReadAll(ini), QByteArray("\xEF\xBB\xBF[Font]\nApp=C:/Fonts/Face\n[PlayList]\ndefault_color=1,2,3\n"));
        QVERIFY(!QFileInfo::exists(Program() + QStringLiteral("/data/skin/temp.temp")));
        auto again = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Config file does not exeist ...");
        again->Load();
        QCOMPARE(again->appFontFamily, QStringLiteral("C:/Fonts/Face"));
    }

    void normaliseMissingFolder()
    {
        QVERIFY(!CPlayerConfig::NormaliseIniFile(m_dir.path() + QStringLiteral("/nowhere/x.ini")));
    }

    void parseColour_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("three") << "10,20,30" << QColor(10, 20, 30);
        QTest::newRow("two") << "10,20" << QColor(10, 20, 0);
        QTest::newRow("empty") << "" << QColor(0, 0, 0);
        QTest::newRow("garbage") << "red" << QColor(0, 0, 0);
    }
    void parseColour()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        const QColor c = CPlayerConfig::ParseColour(text);
        QCOMPARE(c, colour);
        QCOMPARE(c.alpha(), 255);
    }

    // Shared routines.
    void localeLanguage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("language");
        QTest::newRow("Portugal...") << "PortugalBrazil" << int(QLocale::Portuguese);
        QTest::newRow("Chinese") << "ChineseSimple" << int(QLocale::Chinese);
        QTest::newRow("unknown") << "Klingon" << int(QLocale::English);
        QTest::newRow("French") << "French" << int(QLocale::French);
    }
    void localeLanguage()
    {
        QFETCH(QString, key);
        QFETCH(int, language);
        auto c = Fresh();
        c->LanguageTable = {{key, QStringLiteral("Shown")}};
        c->Language = QStringLiteral("Shown");
        QCOMPARE(c->LocaleLanguage(), language);
        c->Language = QStringLiteral("Other");
        QCOMPARE(c->LocaleLanguage(), int(QLocale::AnyLanguage));
    }

    void loadLanguage()
    {
        auto c = Fresh();
        c->LanguageTable = {{QStringLiteral("English"), QStringLiteral("English")}, {QStringLiteral("French"), QStringLiteral("Francais")}};
        QTest::ignoreMessage(QtDebugMsg, "Language file does not exists ...");
        QVERIFY(!c->LoadLanguage(QStringLiteral("Deutsch")));
        QTest::ignoreMessage(QtDebugMsg, "Sorry, language file does not exists ...");
        QVERIFY(!c->LoadLanguage(QStringLiteral("Francais")));
        QCOMPARE(c->LanguageFilePath(QStringLiteral("French")), Program() + QStringLiteral("/res/translations/sight_fr.qm"));
    }

    void elideText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QString>("expected");
        const QString t = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
        QTest::newRow("cut") << 30 << 10 << t.left(10) + QStringLiteral("...");
        QTest::newRow("margin over limit") << 30 << 25 << t;
        QTest::newRow("negative margin") << 30 << -12 << t;
        QTest::newRow("short") << 20 << 10 << t.left(20);
    }
    void elideText()
    {
        QFETCH(int, length);
        QFETCH(int, margin);
        QFETCH(QString, expected);
        QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123").left(length);
        CPlayerConfig::ElideText(text, 100, 5, margin);
        QCOMPARE(text, expected);
    }

    void sizeText_data()
    {
        QTest::addColumn<quint32>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024") << quint32(1024) << "1024.0 B";
        QTest::newRow("1025") << quint32(1025) << "1.1 KB";
        QTest::newRow("1536") << quint32(1536) << "1.512 KB";
        QTest::newRow("2048") << quint32(2048) << "2.0 KB";
        QTest::newRow("3 GiB") << quint32(3u << 30) << "3.0 GB";
    }
    void sizeText()
    {
        QFETCH(quint32, bytes);
        QFETCH(QString, text);
        QCOMPARE(CPlayerConfig::SizeText(bytes), text);
    }

    void timeRangeText()
    {
        CKelTime s, e;
        s.SetYear(2021), s.SetMonth(3), s.SetDay(4), s.SetHour(5), s.SetMinute(6), s.SetSecond(7);
        e = s;
        e.SetHour(8), e.SetMinute(9), e.SetSecond(10);
        QCOMPARE(CPlayerConfig::TimeRangeText(s, e, true).ToQString(), QStringLiteral("2021/03/04  05:06:07_08:09:10"));
        QCOMPARE(CPlayerConfig::TimeRangeText(s, e, false).ToQString(), QStringLiteral("05:06:07_08:09:10"));
    }

    void isDavAndLocal8Bit()
    {
        QVERIFY(CPlayerConfig::IsDavFile(QStringLiteral("a.dav")));
        QVERIFY(!CPlayerConfig::IsDavFile(QStringLiteral("a.DAV")));
        char buffer[256];
        QCOMPARE(CPlayerConfig::ToLocal8Bit(QString(300, QLatin1Char('x')), buffer, 256), 0);
        QCOMPARE(int(strlen(buffer)), 255);
        QCOMPARE(CPlayerConfig::ToLocal8Bit(QStringLiteral("x"), nullptr, 256), -1);
        QString out = QStringLiteral("kept");
        QCOMPARE(CPlayerConfig::FromLocal8Bit(nullptr, out), -1);
        QCOMPARE(out, QStringLiteral("kept"));
    }

    // Play-list files.
    void playListRoundTrip()
    {
        auto c = Fresh();
        CKelPlayFileList list("Playlist", 100, false);
        list.Append(Entry(CKelFile::LocalFileAddress(QStringLiteral("/rec/a&b.mp4"), QStringLiteral("mp4")).constData(), 1600000000000, 123456, 25));
        list.Append(Entry("rtsp://admin:pw@127.0.0.1:554/mode=real&idc=1&ids=1", 1600000100000, 0, 30));
        list.Append(Entry(CKelFile::LocalFileAddress(QStringLiteral("/rec/c.dav"), QStringLiteral("dav")).constData(), 1600000200000, 7, -1));
        Lists lists;
        lists.names = QStringList{QStringLiteral("Playlist")};
        lists.list = &list;
        c->SetPlayListSource(&lists);
        QVERIFY(c->Save());
        const QByteArray text = ReadAll(c->PlayListPath(QStringLiteral("Playlist")));
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<PlayList>\r\n\t<ListName>Playlist</ListName>\r\n\t<FileNum>3</FileNum>\r\n\t<PlayFiles>\r\n\t\t<FileItem>\r\n\t\t\t<Uri>"));
        QCOMPARE(text.count("<FileItem>"), 3);
        QVERIFY(!text.contains(":pw@"));
        QVERIFY(text.endsWith("\r\n\t</PlayFiles>\r\n</PlayList>"));

        auto again = Fresh();
        QVERIFY(again->Load());
        QCOMPARE(again->playFileList.Count(), 3);
        const CKelFile* a = list.First();
        for (const CKelFile* b = again->playFileList.First(); b; b = again->playFileList.Next(b), a = list.Next(a)) {
            QCOMPARE(b->source.ToQString(), a->source.ToQString());
            QCOMPARE(b->startTime.GetTimeMS(), a->startTime.GetTimeMS());
            QCOMPARE(b->endTime.GetTimeMS(), a->endTime.GetTimeMS());
            QCOMPARE(b->length, a->length);
            QCOMPARE(b->width, a->width);
            QCOMPARE(b->height, a->height);
            QCOMPARE(b->videoCodec, a->videoCodec);
            QCOMPARE(b->audioCodec, a->audioCodec);
            QCOMPARE(b->frameRate, a->frameRate);
            QCOMPARE(b->kind, a->kind);
        }
        QCOMPARE(again->playFileList.First()->path.ToQString(), QStringLiteral("/rec/a&b.mp4"));
    }

    void playListItems_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("length");
        const QByteArray full = "<Uri>%1</Uri><TimeS>2020-01-01T00:00:00.000Z</TimeS><TimeE>2020-01-01T00:01:00.000Z</TimeE>"
                                "<Length>%2</Length><Width>1</Width><Height>2</Height><Codev>1</Codev><Codea>0</Codea>";
        auto item = [&](const char* uri, const char* length, bool rate) {
            return "<FileItem>" + QByteArray(full).replace("%1", uri).replace("%2", length)
                + (rate ? QByteArray("<FrameRate>25</FrameRate>") : QByteArray()) + "</FileItem>";
        };
        QTest::newRow("no FrameRate") << item("rtsp://a/1", "1", true) + item("rtsp://a/2", "1", false) + item("rtsp://a/3", "1", true)
                                      << QStringList{"rtsp://a/1", "rtsp://a/3"} << "1";
        QTest::newRow("hex length") << item("rtsp://a/1", "0x10", true) << QStringList{"rtsp://a/1"} << "16";
        QTest::newRow("octal length") << item("rtsp://a/1", "010", true) << QStringList{"rtsp://a/1"} << "8";
        QTest::newRow("ampersand") << item("rtsp://a/1?x=1&amp;y=2", "1", true) << QStringList{"rtsp://a/1?x=1&y=2"} << "1";
        QTest::newRow("bad time still counts")
            << QByteArray("<FileItem><Uri>rtsp://a/1</Uri><TimeS>yesterday</TimeS><TimeE>x</TimeE><Length>1</Length><Width>1</Width>"
               "<Height>2</Height><Codev>1</Codev><Codea>0</Codea><FrameRate>25</FrameRate></FileItem>")
            << QStringList{"rtsp://a/1"} << "1";
        QTest::newRow("stream without span")
            << QByteArray("<FileItem><Uri>rtsp://a/1</Uri><TimeS></TimeS><TimeE/><Length>0</Length><Width>0</Width>"
                          "<Height>0</Height><Codev>0</Codev><Codea>0</Codea><FrameRate>0</FrameRate></FileItem>")
            << QStringList{"rtsp://a/1"} << "0";
        // A local file of no length was never readable: it does not come back.
        QTest::newRow("unreadable local file dropped")
            << item("filer://local/type=rec&amp;format=mp4&amp;filename=\\rec\\bad.mp4", "0", true) + item("rtsp://a/2", "1", true)
            << QStringList{"rtsp://a/2"} << "1";
        QTest::newRow("readable local file kept")
            << item("filer://local/type=rec&amp;format=mp4&amp;filename=\\rec\\good.mp4", "5", true)
            << QStringList{"filer://local/type=rec&format=mp4&filename=\\rec\\good.mp4"} << "5";
        const QByteArray longUri = "rtsp://a/" + QByteArray(260, 'x');
        QTest::newRow("over-long address dropped") << item(longUri.constData(), "1", true) + item("rtsp://a/2", "1", true)
                                                   << QStringList{"rtsp://a/2"} << "1";
    }
    void playListItems()
    {
        QFETCH(QByteArray, items);
        QFETCH(QStringList, sources);
        QFETCH(QString, length);
        WriteConfigXml(QByteArray(Common).replace("%1", "").replace("%2", ""));
        auto c = Fresh();
        WriteAll(c->PlayListPath(QStringLiteral("Playlist")), "<PlayList><PlayFiles>" + items + "</PlayFiles></PlayList>");
        QVERIFY(c->Load());
        QStringList got;
        for (const CKelFile* e = c->playFileList.First(); e; e = c->playFileList.Next(e))
            got << e->source.ToQString();
        QCOMPARE(got, sources);
        QCOMPARE(QString::number(c->playFileList.First()->length), length);
    }

    void missingListLeavesAnEmptyFile()
    {
        auto c = Fresh();
        Lists lists;
        lists.names = QStringList{QStringLiteral("Playlist")}; // reported, but not found
        c->SetPlayListSource(&lists);
        QVERIFY(c->Save());
        QCOMPARE(QFileInfo(c->PlayListPath(QStringLiteral("Playlist"))).size(), qint64(0));
        auto again = Fresh();
        QTest::ignoreMessage(QtDebugMsg, "Parse playlist xml file failed ...");
        QVERIFY(again->Load());
        QCOMPARE(again->playFileList.Count(), 0);
    }

    void listFileFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("debug");
        QTest::newRow("missing") << QByteArray() << "Config file does not exeist ...";
        QTest::newRow("no PlayFiles") << QByteArray("<PlayList><ListName>x</ListName></PlayList>") << "Parse playlist file failed ...";
    }
    void listFileFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, debug);
        auto c = Fresh();
        if (!content.isEmpty())
            WriteAll(c->PlayListPath(QStringLiteral("Playlist")), content);
        QTest::ignoreMessage(QtDebugMsg, debug.toUtf8().constData());
        QVERIFY(!c->LoadPlayList(QStringLiteral("Playlist")));
    }

    void listNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Mine" << "Mine.xml";
        QTest::newRow("slash") << "../x" << "Playlist.xml";
        QTest::newRow("backslash") << "a\\b" << "Playlist.xml";
        QTest::newRow("dots") << ".." << "Playlist.xml";
        QTest::newRow("empty") << "" << "Playlist.xml";
    }
    void listNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        auto c = Fresh();
        QCOMPARE(c->PlayListPath(name), User() + QStringLiteral("/data/config/") + file);
    }

    void urlSecretMask()
    {
        QCOMPARE(UrlSecret::Mask(QStringLiteral("vesk://admin:pw@127.0.0.1:37001/mode=real&idc=1&ids=1")),
                 QStringLiteral("vesk://admin:******@127.0.0.1:37001/mode=real&idc=1&ids=1"));
        QCOMPARE(UrlSecret::Mask(QStringLiteral("rtsp://127.0.0.1/a@b")), QStringLiteral("rtsp://127.0.0.1/a@b"));
        QCOMPARE(UrlSecret::Mask(QStringLiteral("rtsp://user@127.0.0.1/")), QStringLiteral("rtsp://user@127.0.0.1/"));
    }

    void classifySource_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("windows file") << QByteArray("filer://local/type=rec&format=DAV&filename=D:\\rec\\a.dav") << 1 << "a.dav" << "dav";
        QTest::newRow("local file") << CKelFile::LocalFileAddress("/v/x y.mp4", "MP4") << 1 << "x y.mp4" << "mp4";
        QTest::newRow("no folder") << QByteArray("filer://local/type=rec&format=mp4&filename=a.mp4") << 0 << "" << "";
        QTest::newRow("stream") << QByteArray("vesk://127.0.0.1:37001/mode=real&idc=1&ids=1") << 4
                                << "vesk://127.0.0.1:37001/mode=real&idc=1&ids=1" << "vesk";
        QTest::newRow("disk") << QByteArray("kelfs://local/disk=/d1&path=x&filename=01_00_0001_03_01_0002") << 2
                              << "kelfs://disk=/d1&idc=4&ids=2" << "kelfs";
        QTest::newRow("other") << QByteArray("http://127.0.0.1/") << 0 << "" << "";
    }
    void classifySource()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, format);
        CKelFile f;
        f.ClassifySource(source.constData());
        QCOMPARE(int(f.kind), kind);
        QCOMPARE(f.name.ToQString(), name);
        QCOMPARE(f.format.ToQString(), format);
    }
};

QTEST_MAIN(TestPlayerConfig)
#include "tst_player_config.moc"
