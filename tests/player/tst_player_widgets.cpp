// The play list widget and its row painter, the tip dialog, and the main window's play-list
// commands: adding, dropping, deleting and saving on close.

#include "DialogTip.h"
#include "KelFile.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include <KelFSBase/KelFSBase.h>

#include "TestVideo.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

using Player::KelPlayListItemDelegate;
using Player::PlayListWidget;

class TestPlayerWidgets : public QObject
{
    Q_OBJECT

private:
    static QRect RowRect(PlayListWidget& list, int row) { return list.visualItemRect(list.item(row)); }

private slots:
    void elideName_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        QTest::newRow("38 whole") << 38 << 38;
        QTest::newRow("39 cut") << 39 << 31; // 28 characters and "..."
    }
    void elideName()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        const QString name(length, QLatin1Char('n'));
        const QString text = KelPlayListItemDelegate::ElideName(name, 190);
        QCOMPARE(text.size(), shown);
        if (shown < length)
            QCOMPARE(text, name.left(28) + QStringLiteral("..."));
    }

    // A name within the character limit that is still wider than the row's 190 px line ends
    // in "…" inside the line; one that fits stays whole.
    void rowName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("wide letters") << QString(38, QLatin1Char('W')) << true;
        QTest::newRow("wide script") << QString(30, QChar(0x4E2D)) << true;
        QTest::newRow("short") << QStringLiteral("/rec/a.dav") << false;
    }
    void rowName()
    {
        QFETCH(QString, name);
        QFont font;
        font.setFamily(QStringLiteral("Microsoft Yahei"));
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        const QString shown = KelPlayListItemDelegate::RowName(name, metrics);
        QVERIFY2(metrics.horizontalAdvance(shown) <= 190, qPrintable(shown));
        QTEST(shown.endsWith(QChar(0x2026)), "cut");
        if (!shown.endsWith(QChar(0x2026)))
            QCOMPARE(shown, name);
    }

    void rowsAndRoles()
    {
        PlayListWidget list;
        const QDateTime start(QDate(2021, 3, 4), QTime(5, 6, 7));
        list.AddPlayFile(11, QStringLiteral("/rec/a.dav"), start, QDateTime(), 1536);
        list.AddPlayFile(12, QStringLiteral("/rec/a.DAV"), start, start, 0);
        list.AddPlayFile(13, QStringLiteral("vesk://admin:pw@127.0.0.1:37001/mode=real&idc=1&ids=1"), QDateTime(), QDateTime(), 0);
        QStyleOptionViewItem option;
        QCOMPARE(list.Delegate()->sizeHint(option, list.model()->index(0, 0)), QSize(240, 70));
        QCOMPARE(list.Delegate()->sizeHint(option, list.model()->index(1, 0)), QSize(240, 52)); // upper-case DAV
        QCOMPARE(list.GetFileHandle(0), quint64(11));
        QCOMPARE(list.GetFileHandle(9), quint64(0));
        QVERIFY(list.GetFileName(9).isNull());
        // A URL's password never reaches the row or its tool tip.
        QCOMPARE(list.GetFileName(2), QStringLiteral("vesk://admin:******@127.0.0.1:37001/mode=real&idc=1&ids=1"));
        QVERIFY(!list.item(2)->toolTip().contains(QLatin1String("pw")));
        QCOMPARE(KelPlayListItemDelegate::TimeSpanText(start, QDateTime()), QStringLiteral("2021/03/04 05:06:07_"));
        QCOMPARE(KelPlayListItemDelegate::SizeText(0), QStringLiteral("0.00 B"));
        QCOMPARE(KelPlayListItemDelegate::SizeText(1024), QStringLiteral("1024.00 B"));
        QCOMPARE(KelPlayListItemDelegate::SizeText(1536), QStringLiteral("1.50 KB"));
    }

    void viewMask_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<quint64>("mask");
        QTest::newRow("view 0") << 0 << quint64(1);
        QTest::newRow("view 16") << 16 << (quint64(1) << 16);
        QTest::newRow("view 17") << 17 << quint64(0);
    }
    void viewMask()
    {
        QFETCH(int, view);
        QFETCH(quint64, mask);
        PlayListWidget list;
        list.AddPlayFile(1, QStringLiteral("x"), QDateTime(), QDateTime(), 0);
        list.SetViewPlaying(0, view, true);
        QCOMPARE(list.GetViewMask(list.item(0)), mask);
        list.SetViewPlaying(0, view, false);
        QCOMPARE(list.GetViewMask(list.item(0)), quint64(0));
        QCOMPARE(list.GetViewMask(nullptr), quint64(0));
    }

    void playingColourWins()
    {
        KelPlayListItemDelegate d;
        d.SetColors(Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::red, Qt::gray);
        QCOMPARE(d.TextColour(true, true, true), QColor(Qt::green));
        QCOMPARE(d.TextColour(false, true, true), QColor(Qt::yellow));
        QCOMPARE(d.TextColour(false, false, true), QColor(Qt::cyan));
        QCOMPARE(d.TextColour(false, false, false), QColor(Qt::white));
    }

    void deleteButton()
    {
        PlayListWidget list;
        list.resize(260, 300);
        list.AddPlayFile(1, QStringLiteral("/a.mp4"), QDateTime(), QDateTime(), 0);
        list.AddPlayFile(2, QStringLiteral("/b.mp4"), QDateTime(), QDateTime(), 0);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy deleted(&list, &PlayListWidget::deleteItem);
        const QPoint button = KelPlayListItemDelegate::DeleteButtonRect(RowRect(list, 1)).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(list.Delegate()->ButtonState(), 2);
        QVERIFY(!list.item(1)->isSelected()); // a press on the button does not select
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, button);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).value<QModelIndex>().row(), 1);
        QTest::mousePress(list.viewport(), Qt::RightButton, {}, button);
        QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, button);
        QCOMPARE(deleted.count(), 1);
        // Elsewhere on the row a press selects it.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowRect(list, 0).topLeft() + QPoint(30, 10));
        QVERIFY(list.item(0)->isSelected());
    }

    void tipDialog()
    {
        DialogTip tip(QStringLiteral("t"), QStringLiteral("m"), nullptr, true, true);
        tip.SetFilePaths(QString(), QStringLiteral("/saved/x.jpg"));
        QVERIFY(tip.findChild<QLabel*>(QStringLiteral("labelFilePathInfo"))->isHidden());
        QCOMPARE(tip.findChild<QLabel*>(QStringLiteral("labelPathInfo"))->toolTip(), QStringLiteral("/saved/x.jpg"));
        tip.StartAutoClose(50);
        QVERIFY(tip.TimerId() != 0);
        QCOMPARE(tip.exec(), 0); // the auto-close ends it like Cancel
        DialogTip plain(QStringLiteral("t"), QStringLiteral("m"), nullptr, false, false);
        plain.StartAutoClose(50);
        QCOMPARE(plain.TimerId(), 0);
        QVERIFY(plain.findChild<QWidget*>(QStringLiteral("widgetFileInfo"))->isHidden());
    }

    void centring_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("centred") << QRect(100, 100, 801, 501) << QPoint(300, 200);
        QTest::newRow("left edge") << QRect(-600, 100, 801, 501) << QPoint(20, 200);
        QTest::newRow("right edge") << QRect(1000, 100, 801, 501) << QPoint(1280 - 20 - 400, 200);
        QTest::newRow("bottom edge") << QRect(100, 500, 801, 501) << QPoint(300, 720 - 60 - 300);
    }
    void centring()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, pos);
        QCOMPARE(MainWindow::CentredPos(window, QSize(400, 300), QRect(0, 0, 1280, 720)), pos);
    }

    void urlRowsAndDeletion()
    {
        MainWindow w;
        QString url = QStringLiteral("rtsp://admin:pw@127.0.0.1:1/mode=real&idc=1&ids=1");
        w.on_url_add(&url);
        w.on_url_add(&url); // the same source again adds nothing
        QCOMPARE(w.PlayList()->count(), 1);
        QVERIFY(!w.PlayList()->GetFileName(0).contains(QLatin1String("pw")));
        CKelPlayFileList* list = CPlayControler::GetInstance()->CurrentList();
        QVERIFY(list && list->Find(url.toUtf8().constData()));
        w.on_item_deleted(w.PlayList()->model()->index(0, 0));
        QCOMPARE(w.PlayList()->count(), 0);
        QVERIFY(!list->Find(url.toUtf8().constData()));
    }

    void dropTakesLocalFilesOnly()
    {
        MainWindow w;
        const int before = w.PlayList()->count();
        w.DropUrls({QUrl(QStringLiteral("http://127.0.0.1/x.mp4")), QUrl(QStringLiteral("smb://host/share/y.mp4"))});
        QCOMPARE(w.PlayList()->count(), before);
    }

    // A dropped local file is added and plays in the current view; dropped again, it is not
    // listed twice. The window's close button then writes the list for the next start.
    void droppedFilePlaysAndCloseSavesIt()
    {
        QTemporaryDir dir;
        TestVideoSpec spec;
        spec.path = dir.filePath(QStringLiteral("dropped clip & co.mp4"));
        spec.codec = H264OrFallback();
        spec.frames = 100;
        QCOMPARE(WriteTestVideo(spec), 0);
        auto* w = new MainWindow;
        w->show();
        const int before = w->PlayList()->count();
        for (int i = 0; i < 2; ++i)
            w->DropUrls({QUrl::fromLocalFile(spec.path)});
        QCOMPARE(w->PlayList()->count(), before + 1);
        const int row = w->PlayList()->count() - 1;
        QCOMPARE(w->PlayList()->GetFileName(row), spec.path);
        CPlayControler* c = CPlayControler::GetInstance();
        QTRY_VERIFY_WITH_TIMEOUT((c->GetState(0) & 0x10) != 0, 20000);
        QCOMPARE(w->PlayList()->GetViewMask(w->PlayList()->item(row)), quint64(1));
        CKelFile* playing = c->GetPlayFileEntry(0);
        QVERIFY(playing);
        QCOMPARE(playing->path.ToQString(), spec.path);
        QVERIFY(playing->width > 0);

        w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        QVERIFY(!w->isVisible());
        delete w;
        CPlayerConfig fresh(CPlayerConfig::GetInstance()->programFolder, CPlayerConfig::GetInstance()->userConfigFolder);
        fresh.Load();
        QStringList paths;
        for (const CKelFile* e = fresh.playFileList.First(); e; e = fresh.playFileList.Next(e))
            paths << e->path.ToQString();
        QVERIFY2(paths.contains(spec.path), qPrintable(paths.join(QLatin1Char('|'))));
    }

    void overLongPathIsRefused()
    {
        MainWindow w;
        const QString path = QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/x.mp4");
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* tip = qobject_cast<DialogTip*>(top))
                    tip->reject();
        });
        const int before = w.PlayList()->count();
        w.OpenCommandLineFile(path.toUtf8().constData());
        QCOMPARE(w.PlayList()->count(), before);
    }
};

QTEST_MAIN(TestPlayerWidgets)
#include "tst_player_widgets.moc"
