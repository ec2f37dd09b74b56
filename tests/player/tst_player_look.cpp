// The player's windows as an operator sees them, with the shipped English texts and skin:
// every label and button shows its whole, translated text. Pictures go to DORN_SCREENSHOT_DIR
// (default: the temporary folder).

#include "support/ProgramDir.h"
#include "AddDiskFile.h"
#include "CutTip.h"
#include "DialogTip.h"
#include "MainWindow.h"
#include "PlayerConfig.h"
#include "PlayerDialogs.h"
#include "Setting.h"
#include "TamperVerificationDialog.h"

#include <SightInfra/VideoIntegrity.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QResource>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>
#include "dorn/TextsWhole.h"

// Builds the real windows and dialogs once translator and skin are in place, then measures their
// visible texts and saves a picture of each. initTestCase() must run first, because the windows
// take their texts and widths from what it sets up. Each test then makes its own main window,
// waits until it is exposed, and hands the window or dialog under test to CheckTexts() and Shot().
class TestPlayerLook : public QObject
{
    Q_OBJECT

    QTranslator m_shipped;

    static QString Program() { return ProgramDir(); }

    // Tells an untranslated key from a real text by its shape: K, four digits and an underscore,
    // or a lowercase word followed by underscore parts. "snap_done" matches; "SightPlayer" has no
    // underscore and "lobby.mp4" has a dot, so neither does.
    static bool IsKey(const QString& text)
    {
        static const QRegularExpression key(QStringLiteral("^(K\\d{4}_\\w+|[a-z]+(_[A-Za-z0-9]+)+)$"));
        return key.match(text).hasMatch();
    }

    // A failed QVERIFY2 returns from this helper alone: the test is marked as failed, the
    // remaining widgets go unchecked, and the caller carries on to Shot().
    static void CheckTexts(QWidget* root)
    {
        for (QLabel* l : root->findChildren<QLabel*>()) {
            // Hidden labels are skipped, so a page that is not showing is not tested. Labels
            // holding a picture have no text to measure.
            if (!l->isVisible() || l->text().isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull())
                continue;
            // The text is measured as a single line, so a label that wraps must still be as wide
            // as its whole unwrapped text.
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                     qPrintable(QStringLiteral("%1: %2 (%3 < %4)").arg(l->objectName(), l->text()).arg(l->width()).arg(l->fontMetrics().horizontalAdvance(l->text()))));
            // A translation key shows through only where no text was shipped for it.
            QVERIFY2(!IsKey(l->text()), qPrintable(l->objectName() + ": " + l->text()));
        }
        for (QComboBox* b : root->findChildren<QComboBox*>()) {
            // Only the current entry is measured, not the rest of the list. It needs 30 pixels
            // beyond the text: a text 70 wide asks for a box of at least 100.
            if (b->isVisible() && !b->isEditable() && !b->currentText().isEmpty())
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->currentText()) + 30,
                         qPrintable(b->objectName() + ": " + b->currentText()));
        }
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->text().isEmpty())
                continue;
            // Buttons marked "channel" or at most 24 pixels wide may be filled to the edge; others
            // need 8 pixels to spare. An 80 pixel button thus passes with a text up to 72 wide.
            const int room = b->property("channel").toBool() || b->width() <= 24 ? 0 : 8;
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + room, qPrintable(b->objectName() + ": " + b->text()));
            QVERIFY2(!IsKey(b->text()), qPrintable(b->objectName() + ": " + b->text()));
        }
    }

    static void Shot(QWidget* w, const QString& name)
    {
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        const QImage shot = w->grab().toImage();
        // QImage::save() makes no folders, so a folder given in the variable must already exist.
        // The name "main" ends up as player_main.png.
        QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/player_") + name + QStringLiteral(".png")));
        VERIFY_TEXTS_WHOLE(w);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_shipped.load(QDir(Program()).filePath(QStringLiteral("res/translations/sight_en.qm"))));
        // The icon font of the picture buttons, from the pack the program registers at start.
        QResource::registerResource(QDir(Program()).filePath(QStringLiteral("vmsres.xdll")));
        // The application does not take ownership of the translator, so it is a member that lives
        // as long as the test object. It is installed before any window exists, so texts set in
        // constructors are already translated.
        qApp->installTranslator(&m_shipped);
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        c->programFolder = Program();
        c->skinPictureFolder = Program() + QStringLiteral("/data/skin/picture/");
        c->appName = QStringLiteral("SightPlayer");
        c->appVersion = QStringLiteral("1.0.0");
        c->appBuild = QStringLiteral("2026.12.27");
        c->appTitle = QStringLiteral("SightPlayer");
        c->ApplySkin();
        // Without a style sheet the later width checks would measure unskinned widgets, so an
        // empty one stops the run here.
        QVERIFY(!qApp->styleSheet().isEmpty());
    }

    void mainWindow()
    {
        MainWindow w;
        w.resize(1280, 720);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CheckTexts(&w);
        // Holds only if no minimum size pushes the window beyond 1280 x 720; grab() counts device
        // pixels, so the scale must be 1 as well.
        QCOMPARE(w.grab().size(), QSize(1280, 720));
        Shot(&w, QStringLiteral("main"));
    }

    void dialogs_data()
    {
        // The value picks the branch in dialogs() and also becomes part of the picture's file
        // name; the row title just labels the test output.
        QTest::addColumn<QString>("name");
        QTest::newRow("about") << "about";
        QTest::newRow("url") << "url";
        QTest::newRow("disk") << "disk";
        QTest::newRow("clip") << "clip";
        QTest::newRow("tip") << "tip";
        QTest::newRow("file information") << "fileinfo";
        QTest::newRow("locate by time") << "locatetime";
        QTest::newRow("locate by offset") << "locateoffset";
        QTest::newRow("backup") << "backup";
        QTest::newRow("settings") << "setting";
    }
    void dialogs()
    {
        QFETCH(QString, name);
        MainWindow w;
        w.resize(1280, 720);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Declared after w and so destroyed before it: the dialog is gone by the time its parent
        // window deletes its children, and is not deleted twice.
        std::unique_ptr<QDialog> d;
        if (name == QLatin1String("about")) {
            d.reset(new About(&w));
        } else if (name == QLatin1String("url")) {
            d.reset(new AddUrl(&w));
        } else if (name == QLatin1String("disk")) {
            d.reset(new AddDiskFile(&w));
        } else if (name == QLatin1String("clip")) {
            auto* c = new CutTip(&w);
            CutInfo info;
            // As milliseconds since 1970 these are 22:13:20 and 22:14:20 UTC on 14 November 2023,
            // matching the fixed text below. The clip covers the whole file.
            info.fileStart.SetTimeMS(1700000000000);
            info.fileEnd.SetTimeMS(1700000060000);
            info.start = info.fileStart;
            info.end = info.fileEnd;
            info.fileTimeText = QStringLiteral("2023/11/14  22:13:20_22:14:20");
            info.filePath = QStringLiteral("/videos/lobby.mp4");
            info.folder = QStringLiteral("/videos/clips/");
            c->SetCutInfo(info);
            d.reset(c);
        } else if (name == QLatin1String("tip")) {
            // tr() returns the key itself when no translation is found, so a missing text shows up
            // as "snap_done" and IsKey() catches it.
            auto* t = new DialogTip(w.tr("snap_done"), w.tr("snap_success"), &w, true, true);
            t->SetFilePaths(QString(), QStringLiteral("/pictures/Snap_1.jpg"));
            d.reset(t);
        } else if (name == QLatin1String("fileinfo")) {
            auto* f = new FileInfo(&w);
            MediaFileInfo info;
            info.name = QStringLiteral("lobby.mp4");
            info.path = QStringLiteral("/videos/lobby.mp4");
            info.width = 1920;
            info.height = 1080;
            info.frameRate = 25;
            info.videoCodec = 1;
            info.start = QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0));
            info.end = info.start.addSecs(600);
            f->SetFileInfo(info);
            d.reset(f);
        } else if (name == QLatin1String("locatetime")) {
            auto* l = new LocateByAccurateTime(&w);
            const QDateTime t(QDate(2024, 5, 6), QTime(10, 0, 0));
            l->SetDateTime(t, t, t.addSecs(600));
            d.reset(l);
        } else if (name == QLatin1String("locateoffset")) {
            auto* l = new LocateByTimeStamp(&w);
            l->SetRange(600);
            d.reset(l);
        } else if (name == QLatin1String("setting")) {
            d.reset(new Setting(&w));
        } else {
            // "backup" has no branch of its own and lands here, as would any unknown name. A new
            // row in dialogs_data() needs its own branch above.
            d.reset(new BackupManager(&w));
        }
        // The dialog must be showing before CheckTexts(), which skips invisible widgets and would
        // otherwise pass without measuring anything.
        w.ShowCentred(d.get());
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        CheckTexts(d.get());
        Shot(d.get(), name);
    }

    // The integrity dialog after a check of a sealed file and a changed copy: the rows' texts and
    // colours show whole beside the file names.
    void integrityResults()
    {
        QTemporaryDir dir;
        const QString sealed = dir.filePath(QStringLiteral("lobby.dav"));
        const QString changed = dir.filePath(QStringLiteral("lobby-copy.dav"));
        // Both files start with the same 200000 bytes, so the single byte changed below is what
        // sets them apart.
        for (const QString& path : {sealed, changed}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(200000, 'v'));
        }
        QVERIFY(VideoIntegrity::AppendTrailer(sealed.toUtf8(), nullptr) == VideoIntegrity::Ok);
        QVERIFY(VideoIntegrity::AppendTrailer(changed.toUtf8(), nullptr) == VideoIntegrity::Ok);
        {
            // ReadWrite keeps the contents, where WriteOnly would empty the file. One "v" at
            // offset 1000 becomes "w" after sealing, with the length unchanged; the block closes
            // the file before the check reads it.
            QFile f(changed);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(1000);
            f.write("w");
        }
        MainWindow w;
        w.resize(1280, 720);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TamperVerificationDialog d(&w);
        auto& chooser = TamperVerificationDialog::FileChooser();
        const auto real = chooser;
        chooser = [&](QWidget*, const QString&, const QString&) { return QStringList{sealed, changed}; };
        d.findChild<QPushButton*>(QStringLiteral("btnTamperAdd"))->click();
        chooser = real;
        w.ShowCentred(&d);
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.findChild<QPushButton*>(QStringLiteral("btnTamperStart"))->click();
        // The wait keeps processing events while the check runs, and gives up after 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
        CheckTexts(&d);
        auto* results = d.findChild<QTableWidget*>(QStringLiteral("tamperResultTable"));
        QCOMPARE(results->rowCount(), 2);
        // Table cells are items, not labels, so CheckTexts() does not reach them. Each needs 12
        // pixels of column width beyond its text.
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const QString text = results->item(row, column)->text();
                QVERIFY2(!IsKey(text), qPrintable(text));
                QVERIFY2(results->columnWidth(column) >= results->fontMetrics().horizontalAdvance(text) + 12,
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(results->columnWidth(column)).arg(results->fontMetrics().horizontalAdvance(text))));
            }
        // Rows follow the order the chooser returned: the sealed file first in green, the changed
        // copy second in red.
        QCOMPARE(results->item(0, 1)->foreground().color(), QColor(109, 207, 91));
        QCOMPARE(results->item(1, 1)->foreground().color(), QColor(240, 91, 91));
        Shot(&d, QStringLiteral("integrity"));
    }
};

QTEST_MAIN(TestPlayerLook)
#include "tst_player_look.moc"
