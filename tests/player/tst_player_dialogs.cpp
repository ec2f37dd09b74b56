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
#include <QTranslator>
#include <QtTest>

namespace {

QPushButton* Button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which);
}

// Puts the nine settings of a first start (no configuration file) into the process's store.
void DefaultSettings()
{
    const CPlayerConfig fresh;
    CPlayerConfig* c = CPlayerConfig::GetInstance();
    c->Stick = fresh.Stick;
    c->CapPicFormat = fresh.CapPicFormat;
    c->CapPicFolder = fresh.CapPicFolder;
    c->CutRecordFormat = fresh.CutRecordFormat;
    c->CutRecordFolder = fresh.CutRecordFolder;
    c->BackupFormat = fresh.BackupFormat;
    c->BackupFolder = fresh.BackupFolder;
    c->ExitKeepPlaylistFiles = fresh.ExitKeepPlaylistFiles;
    c->SmartRule = fresh.SmartRule;
}

template <typename T>
T* Child(QWidget* w, const char* name)
{
    T* child = w->findChild<T*>(QLatin1String(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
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

    void settingsFirstStart()
    {
        DefaultSettings();
        Setting s;
        QVERIFY(Child<QRadioButton>(&s, "radioButtonNerverStick")->isChecked());
        QCOMPARE(Child<QComboBox>(&s, "comboBoxFormatSnap")->currentText(), QStringLiteral("JEPG"));
        QCOMPARE(Child<QComboBox>(&s, "comboBoxFormatCut")->currentText(), QStringLiteral("DAV"));
        QCOMPARE(Child<QComboBox>(&s, "comboBoxFormatBackup")->currentText(), QStringLiteral("DAV"));
        QCOMPARE(Child<QLineEdit>(&s, "lineEditFolderSnap")->text(), Config()->CapPicFolder);
        QCOMPARE(Child<QLineEdit>(&s, "lineEditFolderCut")->text(), Config()->CutRecordFolder);
        QCOMPARE(Child<QLineEdit>(&s, "lineEditFolderBackup")->text(), Config()->BackupFolder);
        QVERIFY(Config()->CapPicFolder.endsWith(QStringLiteral("Screenshot/")));
        QVERIFY(Child<QCheckBox>(&s, "checkBoxSavePlayList")->isChecked());
        QVERIFY(!Child<QCheckBox>(&s, "checkBoxSmartRule")->isChecked());
        // The form: a frameless cover window; the snapshot and clip folders only change through
        // their choosers; the backup row is built but never shown.
        QCOMPARE(int(s.windowFlags()), 0x841);
        QCOMPARE(s.size(), QSize(579, 401));
        QVERIFY(Child<QLineEdit>(&s, "lineEditFolderSnap")->isReadOnly());
        QVERIFY(Child<QLineEdit>(&s, "lineEditFolderCut")->isReadOnly());
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QVERIFY(!Child<QWidget>(&s, "widgetBackup")->isVisible());
        QVERIFY(!Child<QWidget>(&s, "widgetBackupInfo")->isVisible());
        QVERIFY(Child<QComboBox>(&s, "comboBoxFormatCut")->isVisible());
        QCOMPARE(Child<QLabel>(&s, "labelTittle")->text(), QStringLiteral("setting"));
        QCOMPARE(Child<QLabel>(&s, "labelStick")->text(), QStringLiteral("stick_set"));
        QCOMPARE(Child<QLabel>(&s, "labelSmartRule")->text(), QStringLiteral("K8626_SmartRegulation"));
        QCOMPARE(Child<QCheckBox>(&s, "checkBoxSavePlayList")->text(), QStringLiteral("record_playlist"));
        QCOMPARE(Child<QLabel>(&s, "labelFolderCut")->text(), QStringLiteral("saving_path"));
        QCOMPARE(Button(&s, QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    void settingsFormatCodes_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        const QString snap = QStringLiteral("comboBoxFormatSnap");
        const QString cut = QStringLiteral("comboBoxFormatCut");
        const QString backup = QStringLiteral("comboBoxFormatBackup");
        QTest::newRow("snapshot 7") << snap << 7 << QStringLiteral("BMP") << 35;
        QTest::newRow("snapshot 3") << snap << 3 << QStringLiteral("JEPG") << 3;
        QTest::newRow("snapshot 35") << snap << 35 << QStringLiteral("BMP") << 35;
        QTest::newRow("clip 1") << cut << 1 << QStringLiteral("AVI") << 1;
        QTest::newRow("clip 7") << cut << 7 << QStringLiteral("DAV") << 0;
        QTest::newRow("backup 2") << backup << 2 << QStringLiteral("AVI") << 2;
        QTest::newRow("backup 0") << backup << 0 << QStringLiteral("DAV") << 1;
    }

    void settingsFormatCodes()
    {
        QFETCH(QString, list);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        DefaultSettings();
        CPlayerConfig* c = Config();
        int& field = list.contains(QLatin1String("Snap")) ? c->CapPicFormat
                   : list.contains(QLatin1String("Cut")) ? c->CutRecordFormat : c->BackupFormat;
        field = stored;
        Setting s;
        s.show();
        auto* box = s.findChild<QComboBox*>(list);
        QCOMPARE(box->currentText(), shown);
        QCOMPARE(box->count(), 2);
        Button(&s, QDialogButtonBox::Ok)->click();
        QVERIFY(s.isHidden());
        QCOMPARE(field, saved);
        // Showing again rebuilds the list rather than adding to it.
        s.show();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), shown);
    }

    void settingsNotKept_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("close button") << false;
    }

    // Changes that are cancelled or closed away leave the store alone and do not show again.
    void settingsNotKept()
    {
        QFETCH(bool, cancel);
        DefaultSettings();
        CPlayerConfig* c = Config();
        c->Stick = 2;
        c->CutRecordFormat = 1;
        const QString snapFolder = c->CapPicFolder;
        Setting s;
        s.show();
        auto& chooser = Setting::FolderChooser();
        const auto real = chooser;
        chooser = [](QWidget*) { return QStringLiteral("/elsewhere"); };
        Child<QPushButton>(&s, "btnBrowseSnap")->click();
        chooser = real;
        Child<QRadioButton>(&s, "radioButtonAlwaysStick")->setChecked(true);
        Child<QComboBox>(&s, "comboBoxFormatCut")->setCurrentIndex(0);
        Child<QComboBox>(&s, "comboBoxFormatSnap")->setCurrentIndex(0);
        Child<QCheckBox>(&s, "checkBoxSavePlayList")->setChecked(false);
        Child<QCheckBox>(&s, "checkBoxSmartRule")->setChecked(true);
        QSignalSpy stick(&s, &Setting::onStickSel);
        QSignalSpy smart(&s, &Setting::EnableShowSmart);
        if (cancel)
            Button(&s, QDialogButtonBox::Cancel)->click();
        else
            QTest::mouseClick(Child<QPushButton>(&s, "btnClose"), Qt::LeftButton);
        QVERIFY(s.isHidden());
        QCOMPARE(stick.count(), 0);
        QCOMPARE(smart.count(), 0);
        QCOMPARE(c->Stick, 2);
        QCOMPARE(c->CutRecordFormat, 1);
        QCOMPARE(c->CapPicFormat, 3);
        QCOMPARE(c->CapPicFolder, snapFolder);
        QCOMPARE(c->ExitKeepPlaylistFiles, 1);
        QCOMPARE(c->SmartRule, 0);
        s.show();
        QVERIFY(Child<QRadioButton>(&s, "radioButtonPlayStick")->isChecked());
        QVERIFY(!Child<QRadioButton>(&s, "radioButtonAlwaysStick")->isChecked());
        QCOMPARE(Child<QComboBox>(&s, "comboBoxFormatCut")->currentText(), QStringLiteral("AVI"));
        QCOMPARE(Child<QComboBox>(&s, "comboBoxFormatSnap")->currentText(), QStringLiteral("JEPG"));
        QCOMPARE(Child<QLineEdit>(&s, "lineEditFolderSnap")->text(), snapFolder);
        QVERIFY(Child<QCheckBox>(&s, "checkBoxSavePlayList")->isChecked());
        QVERIFY(!Child<QCheckBox>(&s, "checkBoxSmartRule")->isChecked());
        DefaultSettings();
    }

    // OK with nothing changed still emits both signals, and each arrives before the values
    // after it are stored (the main window applies the mode while the dialog still stores).
    void settingsOkSignalOrder()
    {
        DefaultSettings();
        CPlayerConfig* c = Config();
        c->Stick = 1;
        Setting s;
        s.show();
        Child<QComboBox>(&s, "comboBoxFormatSnap")->setCurrentIndex(0);
        Child<QCheckBox>(&s, "checkBoxSmartRule")->setChecked(true);
        QList<QVariantList> seen;
        connect(&s, &Setting::onStickSel, this, [&](uint mode) {
            seen.append({QStringLiteral("stick"), mode, c->Stick, c->SmartRule, c->CapPicFormat});
        });
        connect(&s, &Setting::EnableShowSmart, this, [&](bool on) {
            seen.append({QStringLiteral("smart"), on, c->Stick, c->SmartRule, c->CapPicFormat});
        });
        Button(&s, QDialogButtonBox::Ok)->click();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], (QVariantList{QStringLiteral("stick"), 1u, 1, 0, 3}));
        QCOMPARE(seen[1], (QVariantList{QStringLiteral("smart"), true, 1, 1, 3}));
        QCOMPARE(c->CapPicFormat, 35);
        seen.clear();
        s.show();
        Button(&s, QDialogButtonBox::Ok)->click();
        QCOMPARE(seen.size(), 2);
        DefaultSettings();
    }

    void settingsBrowse_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        QTest::newRow("snapshot") << QStringLiteral("btnBrowseSnap") << QStringLiteral("lineEditFolderSnap");
        QTest::newRow("clip") << QStringLiteral("btnBrowseCut") << QStringLiteral("lineEditFolderCut");
        QTest::newRow("backup") << QStringLiteral("btnBrowseBackup") << QStringLiteral("lineEditFolderBackup");
    }

    void settingsBrowse()
    {
        QFETCH(QString, button);
        QFETCH(QString, line);
        DefaultSettings();
        Setting s;
        s.show();
        auto* browse = s.findChild<QPushButton*>(button);
        auto* edit = s.findChild<QLineEdit*>(line);
        QVERIFY(browse && edit);
        const QString before = edit->text();
        auto& chooser = Setting::FolderChooser();
        const auto real = chooser;
        chooser = [](QWidget*) { return QString(); };
        browse->click(); // cancelled: no change
        QCOMPARE(edit->text(), before);
        chooser = [](QWidget*) { return QStringLiteral("/media/disk/my clips/"); };
        browse->click();
        chooser = real;
        const QString expected = QDir::toNativeSeparators(QStringLiteral("/media/disk/my clips"));
        QCOMPARE(edit->text(), expected);
        Button(&s, QDialogButtonBox::Ok)->click();
        CPlayerConfig* c = Config();
        const QString stored = line.contains(QLatin1String("Snap")) ? c->CapPicFolder
                             : line.contains(QLatin1String("Cut")) ? c->CutRecordFolder : c->BackupFolder;
        QCOMPARE(stored, expected);
        DefaultSettings();
    }

    // What OK stored is what the next start reads.
    void settingsSurviveRestart()
    {
        DefaultSettings();
        Setting s;
        s.show();
        Child<QRadioButton>(&s, "radioButtonPlayStick")->setChecked(true);
        Child<QComboBox>(&s, "comboBoxFormatSnap")->setCurrentIndex(0);
        Child<QComboBox>(&s, "comboBoxFormatCut")->setCurrentIndex(1);
        Child<QComboBox>(&s, "comboBoxFormatBackup")->setCurrentIndex(1);
        auto& chooser = Setting::FolderChooser();
        const auto real = chooser;
        chooser = [](QWidget*) { return QStringLiteral("/srv/shots"); };
        Child<QPushButton>(&s, "btnBrowseSnap")->click();
        chooser = [](QWidget*) { return QStringLiteral("/srv/clips"); };
        Child<QPushButton>(&s, "btnBrowseCut")->click();
        chooser = real;
        Child<QCheckBox>(&s, "checkBoxSavePlayList")->setChecked(false);
        Child<QCheckBox>(&s, "checkBoxSmartRule")->setChecked(true);
        Button(&s, QDialogButtonBox::Ok)->click();
        QVERIFY(Config()->Save());
        CPlayerConfig next;
        next.Load();
        QCOMPARE(next.Stick, 2);
        QCOMPARE(next.CapPicFormat, 35);
        QCOMPARE(next.CapPicFolder, QDir::toNativeSeparators(QStringLiteral("/srv/shots")));
        QCOMPARE(next.CutRecordFormat, 1);
        QCOMPARE(next.CutRecordFolder, QDir::toNativeSeparators(QStringLiteral("/srv/clips")));
        QCOMPARE(next.BackupFormat, 2);
        QCOMPARE(next.ExitKeepPlaylistFiles, 0);
        QCOMPARE(next.SmartRule, 1);
        DefaultSettings();
        QVERIFY(Config()->Save());
    }

    void settingsLanguageChange()
    {
        struct Marks : QTranslator {
            bool isEmpty() const override { return false; }
            QString translate(const char* context, const char* source, const char*, int) const override
            {
                return QByteArray(context) == "Setting" ? QStringLiteral("fr:") + QLatin1String(source) : QString();
            }
        } marks;
        Setting s;
        s.show();
        QVERIFY(QCoreApplication::installTranslator(&marks));
        QTRY_COMPARE(Child<QLabel>(&s, "labelSnap")->text(), QStringLiteral("fr:snap_set"));
        QCOMPARE(Child<QLabel>(&s, "labelTittle")->text(), QStringLiteral("fr:setting"));
        QCOMPARE(Child<QRadioButton>(&s, "radioButtonPlayStick")->text(), QStringLiteral("fr:stick_playing"));
        QCOMPARE(Child<QLabel>(&s, "labelFormatSnap")->text(), QStringLiteral("fr:format"));
        QCOMPARE(Child<QCheckBox>(&s, "checkBoxSmartRule")->text(), QStringLiteral("fr:K2172_SmartReg"));
        QCOMPARE(Button(&s, QDialogButtonBox::Ok)->text(), QStringLiteral("fr:OK"));
        QCoreApplication::removeTranslator(&marks);
        QTRY_COMPARE(Child<QLabel>(&s, "labelSnap")->text(), QStringLiteral("snap_set"));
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
