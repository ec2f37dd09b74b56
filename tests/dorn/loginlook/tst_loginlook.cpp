// The login dialog on a virtual X screen of 1280 x 720 with the program's English texts and style
// sheet, in both its modes: the first run (set the administrator password) and a plain login.
// Every field lies whole inside the dialog and every text fits its widget. The pictures go to
// DORN_SHOT_DIR (or the test's temporary folder).
#include "dorn/anpr/AnprShots.h"
#include "support/VirtualDisplay.h"

#include <DornClient/DornClient.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestLoginLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShippedLook> m_look;
    QTemporaryDir m_dir;

    // Visible fields, boxes and buttons of the dialog that it does not show whole.
    static QStringList CutWidgets(QWidget* dialog)
    {
        QStringList cut;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                                       qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w)))
                continue;
            const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
            // A field, box or button is as high as it asks to be; a label at least as high as
            // its least size.
            const int need = qobject_cast<QLabel*>(w) ? w->minimumSizeHint().height() : w->sizeHint().height();
            // Whole inside every box it sits in: a box smaller than its rows clips the last one.
            bool inside = true;
            for (QWidget* c = w; c != dialog && c->parentWidget(); c = c->parentWidget())
                inside = inside && c->parentWidget()->rect().contains(QRect(c->mapTo(c->parentWidget(), QPoint(0, 0)), c->size()));
            if (!inside || w->height() < need)
                cut << QStringLiteral("%1 %2,%3 %4x%5 (dialog %6x%7)")
                           .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                           .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                           .arg(dialog->width()).arg(dialog->height());
        }
        return cut;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_look = std::make_unique<ShippedLook>();
        QVERIFY(m_look->loaded);
    }

    // The mode comes from the server the dialog names: a store that does not exist yet is a
    // first run, one with its administrator a plain login. A server found without an account
    // only when logging in (a local server that was still starting when the dialog showed)
    // turns the shown dialog to the first run, with a note above the buttons.
    void dialogIsWhole_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("atLogin");
        QTest::newRow("first run") << true << false;
        QTest::newRow("login") << false << false;
        QTest::newRow("first run found at login") << true << true;
    }

    void dialogIsWhole()
    {
        QFETCH(bool, firstRun);
        QFETCH(bool, atLogin);
        const QString store = m_dir.filePath(firstRun && !atLogin ? QStringLiteral("new.db") : QStringLiteral("made.db"));
        if (!QFile::exists(store) && (!firstRun || atLogin)) {
            DORN_HANDLE h = nullptr;
            QCOMPARE(DornCreateServer(store.toUtf8().constData(), &h), 0);
            QCOMPARE(DornCreateFirstAdmin(h, "Corr3ct-horse"), 0);
            DornDeleteServer(h);
        }
        ClientCfg::Teardown();
        ClientCfg::GetInstance()->SetServerAddress(store);
        CLoginDlg dialog;
        // As the program runs it: shown, and the mode found when it shows.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsBusy(), 10000);
        if (atLogin) {
            QVERIFY(!dialog.IsFirstRun());
            dialog.findChild<QLineEdit*>(QStringLiteral("editServer"))->setText(m_dir.filePath(QStringLiteral("later.db")));
            dialog.findChild<QPushButton*>(QStringLiteral("btnLogin"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsBusy(), 10000);
            QVERIFY(!dialog.ErrorText().isEmpty());
        }
        QCOMPARE(dialog.IsFirstRun(), firstRun);
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("firstRunBox"))->isVisible(), firstRun);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("editConfirmPassword"))->isVisible(), firstRun);
        QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(shot.save(QDir(AnprShots::Folder()).filePath(atLogin ? QStringLiteral("login-first-run-at-login.png") : firstRun ? QStringLiteral("login-first-run.png") : QStringLiteral("login.png"))));
        const QStringList cut = CutWidgets(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
        const QStringList texts = TextsWhole::CutTexts(&dialog);
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1String("; "))));
        QVERIFY(dialog.frameGeometry().bottom() < 720);
    }
};

int main(int argc, char** argv)
{
    // A screen of the program's smallest size, on an X server of the test's own.
    VirtualDisplay display;
    if (!display.Start()) {
        fprintf(stderr, "%s\n", qPrintable(display.error));
        return 1;
    }
    INFRA::Applicatioin application(argc, argv);
    TestLoginLook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_loginlook.moc"
