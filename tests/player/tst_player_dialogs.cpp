// The player's small dialogs: about, stream URL entry and its history, the two locate dialogs,
// file information, the backup window, and the title-bar drag rule they share.

#include "CutTip.h"
#include "DialogTip.h"
#include "PlayerConfig.h"
#include "PlayerDialogs.h"
#include "Setting.h"
#include "TitleDragRule.h"
#include "player/TipWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

namespace {

QPushButton* Button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
}

} // namespace

class TestPlayerDialogs : public QObject
{
    Q_OBJECT

    CPlayerConfig* Config() { return CPlayerConfig::GetInstance(); }

private slots:
    void about()
    {
        Config()->appName = QStringLiteral("Name");
        Config()->appVersion = QString();
        Config()->appBuild = QStringLiteral("B1");
        About a;
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("labelAboutName"))->text(), QStringLiteral("Name"));
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("labelAboutVersion"))->text(), QString());
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("labelAboutBuild"))->text(), QStringLiteral("B1"));
        a.show();
        Button(&a, QDialogButtonBox::Ok)->click();
        QVERIFY(a.isHidden());
    }

    void urlHistoryEmpty()
    {
        Config()->urlRecords.clear();
        AddUrl d;
        QCOMPARE(d.UrlBox()->count(), 1);
        QCOMPARE(d.UrlBox()->currentText(), AddUrl::Example1());
        QVERIFY(AddUrl::Example1().contains(QLatin1String("@127.0.0.1:")));
        QVERIFY(AddUrl::Example2().startsWith(QLatin1String("rtsp://")));
        // The clear row while it is the only row empties the entry, nothing else.
        d.UrlBox()->setEditText(QStringLiteral("url_clear"));
        QCOMPARE(d.UrlBox()->currentText(), QString());
        QCOMPARE(d.UrlBox()->count(), 1);
    }

    void urlAccepted()
    {
        const QString known = QStringLiteral("rtsp://admin:pw@127.0.0.1:554/mode=real&idc=1&ids=1");
        Config()->urlRecords = QStringList{known};
        AddUrl d;
        // The row shows no password, and choosing it still enters the whole URL.
        QCOMPARE(d.UrlBox()->itemText(0), QStringLiteral("rtsp://admin:******@127.0.0.1:554/mode=real&idc=1&ids=1"));
        QCOMPARE(d.UrlBox()->currentText(), d.UrlBox()->itemText(0));
        QCOMPARE(d.EnteredUrl(), known);
        QSignalSpy spy(&d, &AddUrl::onAddUrl);
        QString got;
        connect(&d, &AddUrl::onAddUrl, this, [&](void* p) { got = *static_cast<QString*>(p); });
        d.show();
        Button(&d, QDialogButtonBox::Ok)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(got, known);
        QVERIFY(d.isHidden());
        QCOMPARE(Config()->urlRecords, QStringList{known}); // not duplicated, not moved

        // A new one goes first; one differing in case is another row.
        d.UrlBox()->setEditText(QStringLiteral("RTSP://127.0.0.1:554/x"));
        Button(&d, QDialogButtonBox::Ok)->click();
        QCOMPARE(Config()->urlRecords.size(), 2);
        QCOMPARE(Config()->urlRecords.value(1), known);
    }

    void urlRefused()
    {
        Config()->urlRecords.clear();
        AddUrl d;
        d.show();
        d.UrlBox()->setEditText(QStringLiteral("not a url"));
        QSignalSpy spy(&d, &AddUrl::onAddUrl);
        const QString tip = WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); });
        QCOMPARE(tip, QStringLiteral("enter_valid_url"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(d.UrlBox()->currentText(), QStringLiteral("not a url"));
        QVERIFY(Config()->urlRecords.isEmpty());
    }

    void urlClearForgets()
    {
        Config()->urlRecords = QStringList{QStringLiteral("rtsp://127.0.0.1/a"), QStringLiteral("rtsp://127.0.0.1/b")};
        AddUrl d;
        QCOMPARE(d.UrlBox()->count(), 3);
        d.UrlBox()->setCurrentIndex(2);
        QCOMPARE(d.UrlBox()->count(), 1);
        QCOMPARE(d.UrlBox()->currentText(), QString());
        QVERIFY(Config()->urlRecords.isEmpty());
    }

    void locateByAccurateTime_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first second") << 0 << true;
        QTest::newRow("last second") << 600 << true;
        QTest::newRow("before") << -1 << false;
        QTest::newRow("after") << 601 << false;
    }
    void locateByAccurateTime()
    {
        QFETCH(int, offset);
        QFETCH(bool, accepted);
        const QDateTime start(QDate(2024, 5, 6), QTime(10, 0, 0));
        LocateByAccurateTime d;
        d.SetDateTime(start.addSecs(30), start, start.addSecs(600));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelS"))->text(), QStringLiteral("2024/05/06 10:00:00"));
        QCOMPARE(d.GetDateTime(), start.addSecs(30));
        d.Editor()->setDateTime(start.addSecs(offset));
        d.show();
        const QString tip = WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); });
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        QCOMPARE(tip, accepted ? QString() : QStringLiteral("invalid_time"));
        QCOMPARE(d.isVisible(), !accepted);
    }

    void locateByTimeStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("L") << "90" << true;
        QTest::newRow("above L") << "95" << false;
        QTest::newRow("empty") << "" << false;
    }
    void locateByTimeStamp()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        LocateByTimeStamp d;
        d.SetRange(90);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelUnit"))->text(), QStringLiteral("( 0 ~ 90 s )"));
        d.Editor()->setText(text);
        d.show();
        const QString tip = WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); });
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        QCOMPARE(tip, accepted ? QString() : QStringLiteral("invalid_time"));
        if (accepted)
            QCOMPARE(d.GetSeconds(), text.toLongLong());
    }

    void codecNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "NONE";
        QTest::newRow("1") << 1 << "H264";
        QTest::newRow("8") << 8 << "AAC";
        QTest::newRow("11") << 11 << "CURRC";
        QTest::newRow("12") << 12 << "H265+";
        QTest::newRow("16") << 16 << "H264+";
        QTest::newRow("31") << 31 << "H264+";
        QTest::newRow("32") << 32 << "H265+";
        QTest::newRow("33") << 33 << "UYVY";
        QTest::newRow("36") << 36 << "ARGB";
        QTest::newRow("200") << 200 << "H265+";
    }
    void codecNames()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(FileInfo::CodecName(code), name);
    }

    void fileInfoSizes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1024") << quint64(1024) << "1024.0 B";
        QTest::newRow("1536") << quint64(1536) << "1.512 KB";
        QTest::newRow("5 GiB") << (quint64(5) << 30) << "5.0 GB";
        QTest::newRow("6 TiB") << (quint64(6) << 40) << "6144.0 GB";
    }
    void fileInfoSizes()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileInfo::SizeText(bytes), text);
    }

    void fileInfo()
    {
        FileInfo d;
        MediaFileInfo info;
        info.name = QStringLiteral("vesk://admin:pw@127.0.0.1:37001/mode=real&idc=1&ids=1");
        info.start = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
        info.end = QDateTime(QDate(2024, 1, 2), QTime(4, 5, 6));
        info.width = 1920;
        info.height = 1080;
        info.frameRate = -1;
        d.SetFileInfo(info);
        QVERIFY(!d.findChild<QLabel*>(QStringLiteral("labelFileName"))->text().contains(QLatin1String("pw")));
        QVERIFY(!d.findChild<QLabel*>(QStringLiteral("labelFileName"))->toolTip().contains(QLatin1String("pw")));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelFileTime"))->text(), QStringLiteral("2024/01/02 03:04:05_04:05:06"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelResolutionInfo"))->text(), QStringLiteral("1920*1080"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelFrameRateInfo"))->text(), QStringLiteral("--"));
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("labelFilePathInfo"))->isHidden());
        info.path = QStringLiteral("/rec/a.mp4");
        d.SetFileInfo(info);
        QVERIFY(!d.findChild<QLabel*>(QStringLiteral("labelFilePathInfo"))->isHidden());
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelFilePathInfo"))->toolTip(), info.path);
    }

    void backupWindow()
    {
        BackupManager b;
        for (const char* name : {"tableWidgetDoing", "tableWidgetDone"}) {
            auto* t = b.findChild<QTableWidget*>(QLatin1String(name));
            QVERIFY(t);
            QCOMPARE(t->columnCount(), 4);
            QCOMPARE(t->rowCount(), 0);
        }
        b.show();
        b.findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        QVERIFY(b.isHidden());
    }

    static CKelTime At(int y, int mo, int d, int h, int mi, int s)
    {
        CKelTime t;
        t.SetYear(y), t.SetMonth(mo), t.SetDay(d), t.SetHour(h), t.SetMinute(mi), t.SetSecond(s);
        return t;
    }

    void clipDialog_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QString>("tip");
        // The file runs from 23:50:00 to 00:10:00 of the next day: every end lies on the next
        // day, so the same time of day is past the file's end there.
        QTest::newRow("across midnight") << QTime(23, 55, 0) << QTime(0, 5, 0) << "";
        QTest::newRow("same time of day") << QTime(23, 55, 0) << QTime(23, 55, 0) << "enter_valid_cut_time";
        QTest::newRow("before the file") << QTime(23, 40, 0) << QTime(23, 55, 0) << "enter_valid_cut_time";
        QTest::newRow("after the file") << QTime(23, 55, 0) << QTime(0, 10, 1) << "enter_valid_cut_time";
        QTest::newRow("whole file") << QTime(23, 50, 0) << QTime(0, 10, 0) << "";
    }
    void clipDialog()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QString, tip);
        CutInfo info;
        info.fileStart = At(2024, 12, 31, 23, 50, 0);
        info.fileEnd = At(2025, 1, 1, 0, 10, 0);
        info.start = At(2024, 12, 31, 23, 52, 0);
        info.end = At(2024, 12, 31, 23, 51, 0); // marked the other way round: shown swapped
        info.filePath = QStringLiteral("/rec/a.dav");
        info.folder = QStringLiteral("/clips/");
        info.format = 7; // no such format: the first item
        CPlayerConfig::GetInstance()->CutRecordFormat = 1;
        CutTip d;
        d.SetCutInfo(info);
        QCOMPARE(d.StartEdit()->time(), QTime(23, 51, 0));
        QCOMPARE(d.EndEdit()->time(), QTime(23, 52, 0));
        QCOMPARE(d.FormatBox()->currentText(), QStringLiteral("DAV"));
        d.StartEdit()->setTime(from);
        d.EndEdit()->setTime(to);
        d.show();
        QCOMPARE(WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); }), tip);
        QCOMPARE(d.result() == QDialog::Accepted, tip.isEmpty());
        if (!tip.isEmpty()) {
            QVERIFY(d.isVisible());
            return;
        }
        CutInfo back = info;
        d.GetCutInfo(back);
        // The start lies on the file's first date, the end on its last.
        QCOMPARE(back.start.GetDay(), 31);
        QCOMPARE(back.end.GetDay(), 1);
        QCOMPARE(back.end.GetYear(), 2025);
        QCOMPARE(back.start.GetHour(), from.hour());
        QCOMPARE(back.end.GetMinute(), to.minute());
        QCOMPARE(back.format, 0u);
        QCOMPARE(CPlayerConfig::GetInstance()->CutRecordFormat, 0); // a changed format is stored
        QCOMPARE(CPlayerConfig::GetInstance()->CutRecordFolder, QStringLiteral("/clips/"));
    }

    void clipStartNotBeforeEnd()
    {
        CutInfo info;
        info.fileStart = At(2024, 1, 1, 10, 0, 0);
        info.fileEnd = At(2024, 1, 1, 11, 0, 0);
        info.start = At(2024, 1, 1, 10, 30, 0);
        info.end = info.start;
        CutTip d;
        d.SetCutInfo(info);
        d.show();
        QCOMPARE(WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); }), QStringLiteral("error_cut_time"));
        d.EndEdit()->setTime(QTime(10, 30, 1));
        QCOMPARE(WithTip([&] { Button(&d, QDialogButtonBox::Ok)->click(); }), QString());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void clipFolderChoice()
    {
        CutTip d;
        CutInfo info;
        info.fileStart = At(2024, 1, 1, 10, 0, 0);
        info.fileEnd = At(2024, 1, 1, 11, 0, 0);
        info.start = info.fileStart;
        info.end = info.fileEnd;
        info.folder = QStringLiteral("/old/");
        d.SetCutInfo(info);
        auto& chooser = CutTip::FolderChooser();
        const auto real = chooser;
        chooser = [](QWidget*) { return QStringLiteral("/new folder/clips"); };
        d.findChild<QPushButton*>(QStringLiteral("btnBrowseCut"))->click();
        CutInfo back;
        d.GetCutInfo(back);
        QCOMPARE(back.folder, QStringLiteral("/new folder/clips"));
        // A folder longer than the engine takes is refused whole, not cut.
        chooser = [](QWidget*) { return QStringLiteral("/") + QString(300, QLatin1Char('f')); };
        d.show();
        QCOMPARE(WithTip([&] { d.findChild<QPushButton*>(QStringLiteral("btnBrowseCut"))->click(); }), QStringLiteral("path_too_long"));
        d.GetCutInfo(back);
        QCOMPARE(back.folder, QStringLiteral("/new folder/clips"));
        chooser = [](QWidget*) { return QString(); }; // cancelled: no change
        d.findChild<QPushButton*>(QStringLiteral("btnBrowseCut"))->click();
        d.GetCutInfo(back);
        QCOMPARE(back.folder, QStringLiteral("/new folder/clips"));
        chooser = real;
    }

    void settings()
    {
        CPlayerConfig* c = Config();
        c->Stick = 2;
        c->CapPicFormat = 7; // not offered: the first item
        c->CutRecordFormat = 1;
        c->BackupFormat = 2;
        c->ExitKeepPlaylistFiles = 1;
        c->SmartRule = 0;
        Setting s;
        QVERIFY(s.findChild<QRadioButton*>(QStringLiteral("radioButtonPlayStick"))->isChecked());
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("comboBoxFormatSnap"))->currentText(), QStringLiteral("BMP"));
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("comboBoxFormatCut"))->currentText(), QStringLiteral("AVI"));
        QCOMPARE(s.findChild<QComboBox*>(QStringLiteral("comboBoxFormatBackup"))->currentText(), QStringLiteral("AVI"));
        QVERIFY(s.findChild<QCheckBox*>(QStringLiteral("checkBoxSavePlayList"))->isChecked());
        s.show(); // showing fills the controls again from the configuration
        s.findChild<QRadioButton*>(QStringLiteral("radioButtonAlwaysStick"))->setChecked(true);
        s.findChild<QCheckBox*>(QStringLiteral("checkBoxSmartRule"))->setChecked(true);
        s.findChild<QCheckBox*>(QStringLiteral("checkBoxSavePlayList"))->setChecked(false);
        QSignalSpy stick(&s, &Setting::onStickSel);
        QSignalSpy smart(&s, &Setting::EnableShowSmart);
        Button(&s, QDialogButtonBox::Ok)->click();
        QCOMPARE(c->Stick, 1);
        QCOMPARE(c->SmartRule, 1);
        QCOMPARE(c->ExitKeepPlaylistFiles, 0);
        QCOMPARE(c->CapPicFormat, 35);
        QCOMPARE(stick.count(), 1);
        QCOMPARE(stick.at(0).at(0).toUInt(), 1u);
        QCOMPARE(smart.at(0).at(0).toBool(), true);
        c->ExitKeepPlaylistFiles = 1;
        c->SmartRule = 0;
        c->Stick = 0;
        c->CapPicFormat = 3;
    }

    void dragRule()
    {
        About d;
        d.move(100, 100);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QWidget* bar = d.findChild<QWidget*>(QStringLiteral("widgetTittle"));
        QWidget* close = d.findChild<QWidget*>(QStringLiteral("btnClose"));
        TitleDragRule rule(&d, bar, close);
        auto send = [&](QObject* to, QEvent::Type t, QPoint global, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(t, QPointF(5, 5), QPointF(global), b, held, Qt::NoModifier);
            return rule.Filter(to, &e);
        };
        const QPoint start = d.pos();
        QVERIFY(send(bar, QEvent::MouseButtonPress, start + QPoint(10, 10), Qt::LeftButton, Qt::LeftButton));
        QVERIFY(send(bar, QEvent::MouseMove, start + QPoint(40, 30), Qt::NoButton, Qt::LeftButton));
        QCOMPARE(d.pos(), start + QPoint(30, 20));
        // Right or two buttons held: no move; a right press keeps the offset.
        QVERIFY(!send(bar, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::RightButton));
        QVERIFY(!send(bar, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::LeftButton | Qt::RightButton));
        QVERIFY(!send(bar, QEvent::MouseButtonPress, start + QPoint(0, 0), Qt::RightButton, Qt::RightButton));
        QCOMPARE(rule.DragOffset(), QPoint(10, 10));
        QCOMPARE(d.pos(), start + QPoint(30, 20));
        // A left press on the close button stops the moves until the title bar is pressed again.
        QVERIFY(!send(close, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton));
        QVERIFY(!send(bar, QEvent::MouseMove, start + QPoint(200, 200), Qt::NoButton, Qt::LeftButton));
        QCOMPARE(d.pos(), start + QPoint(30, 20));
        QVERIFY(send(bar, QEvent::MouseButtonPress, d.pos() + QPoint(1, 1), Qt::LeftButton, Qt::LeftButton));
        QVERIFY(send(bar, QEvent::MouseMove, d.pos() + QPoint(6, 1), Qt::NoButton, Qt::LeftButton));
        QCOMPARE(d.pos(), start + QPoint(35, 20));
    }
};

QTEST_MAIN(TestPlayerDialogs)
#include "tst_player_dialogs.moc"
