/*
 * Checks the toolkit parts that the dialogs build on: the frameless dialog, the password field,
 * toasts, notices and the screen manager. The probe dialog counts its three ways out and passes
 * them on, so a test sees which operation ran as well as what exec returned. Toasts and notices
 * keep their records beyond a single test, so tests that count them reset the records first. Tests
 * that change the display time or the style sheet put them back at their end.
 */
#include "DialogTestSupport.h"

#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/ToastLabel.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the calls of the overridable operations.
class ProbeDialog : public INFRA::FrameLessDialog
{
public:
    using INFRA::FrameLessDialog::FrameLessDialog;
    int confirms = 0;
    int cancels = 0;
    int closes = 0;
    // The inherited operation does the closing; without that call the dialog would stay open and
    // exec would not return.
    void OnConfirm() override { ++confirms; INFRA::FrameLessDialog::OnConfirm(); }
    void OnCancel() override { ++cancels; INFRA::FrameLessDialog::OnCancel(); }
    void OnClose() override { ++closes; INFRA::FrameLessDialog::OnClose(); }
    void SetCode(int code) { setErrorCode(code); }
};

} // namespace

class TestToolkit : public QObject
{
    Q_OBJECT
private slots:
    void frameLessDialogButtonSets_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("1 both") << 1 << true << true;
        QTest::newRow("2 confirm only") << 2 << true << false;
        QTest::newRow("3 both") << 3 << true << true;
    }
    void frameLessDialogButtonSets()
    {
        QFETCH(int, set);
        QFETCH(bool, confirm);
        QFETCH(bool, cancel);
        INFRA::FrameLessDialog dlg(nullptr);
        // No button exists until a set has been chosen, so GetDefaultButton returns null before
        // that.
        QVERIFY(!dlg.GetDefaultButton(0));
        dlg.SetDefaultButton(set);
        QCOMPARE(dlg.GetDefaultButton(0) != nullptr, confirm);
        QCOMPARE(dlg.GetDefaultButton(1) != nullptr, cancel);
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dlg.GetMainWidget());
    }

    // exec returns what the operator chose; each way out goes through its overridable operation.
    void frameLessDialogExecResults_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("confirms");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<int>("closes");
        QTest::newRow("confirm button") << "confirm" << 1 << 1 << 0 << 0;
        QTest::newRow("cancel button") << "cancel" << 0 << 0 << 1 << 0;
        // The title button, Escape and closing the window all go through OnClose, and exec returns
        // 0 as for cancel. Only the counters tell these ways apart.
        QTest::newRow("title close") << "close" << 0 << 0 << 0 << 1;
        QTest::newRow("escape") << "escape" << 0 << 0 << 0 << 1;
        QTest::newRow("enter") << "enter" << 1 << 1 << 0 << 0;
        // This action matches none of the names compared in the timer's function and so reaches
        // the last branch, which calls close.
        QTest::newRow("window close") << "system" << 0 << 0 << 0 << 1;
    }
    void frameLessDialogExecResults()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        ProbeDialog dlg(nullptr);
        dlg.SetDefaultButton(3);
        dlg.SetTitle(QStringLiteral("Probe"));
        QCOMPARE(dlg.GetTitle(), QStringLiteral("Probe"));
        // Queued before exec blocks and run inside its loop. The captured locals are still alive
        // then, because exec has not returned.
        QTimer::singleShot(0, &dlg, [&] {
            if (action == QLatin1String("confirm"))
                QTest::mouseClick(dlg.GetDefaultButton(0), Qt::LeftButton);
            else if (action == QLatin1String("cancel"))
                QTest::mouseClick(dlg.GetDefaultButton(1), Qt::LeftButton);
            else if (action == QLatin1String("close"))
                QTest::mouseClick(dlg.findChild<QToolButton*>(QStringLiteral("FrameLessClose")), Qt::LeftButton);
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else if (action == QLatin1String("enter"))
                QTest::keyClick(&dlg, Qt::Key_Return);
            else
                dlg.close();
        });
        QSignalSpy closed(&dlg, &INFRA::FrameLessDialog::SigClosed);
        QCOMPARE(dlg.exec(INFRA::ShowAppModal), result);
        QTEST(dlg.confirms, "confirms");
        QTEST(dlg.cancels, "cancels");
        QTEST(dlg.closes, "closes");
        // A dialog may be left through an operation and then also receive the closing of its
        // window; the signal must still come once.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dlg.isVisible());
    }

    // Code written against QDialog gets the same run.
    void frameLessDialogExecThroughQDialog()
    {
        ProbeDialog dlg(nullptr);
        dlg.SetDefaultButton(3);
        QTimer::singleShot(0, &dlg, [&dlg] { QTest::mouseClick(dlg.GetDefaultButton(0), Qt::LeftButton); });
        // The reference selects the exec of QDialog that takes no mode. The run must still be
        // application modal and go through OnConfirm.
        QDialog& plain = dlg;
        QCOMPARE(plain.exec(), 1);
        QCOMPARE(dlg.confirms, 1);
        QCOMPARE(dlg.windowModality(), Qt::ApplicationModal);
    }

    void frameLessDialogNonModalAndErrorCode()
    {
        ProbeDialog dlg(nullptr);
        QCOMPARE(dlg.getErrorCode(), 0);
        dlg.SetCode(-70);
        QCOMPARE(dlg.getErrorCode(), -70);
        // A non-modal exec returns at once with the window still open, so this 0 does not mean
        // cancelled. The outcome is read later from result.
        QCOMPARE(dlg.exec(INFRA::ShowNonModal), 0);
        QVERIFY(dlg.isVisible());
        dlg.OnConfirm();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void passwordEditEye()
    {
        INFRA::PasswordEdit edit;
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
        QVERIFY(!edit.IsEyeVisible());
        edit.SetEyeVisible(true);
        auto* eye = edit.findChild<QAction*>(QStringLiteral("actShowPassword"));
        QVERIFY(eye);
        eye->trigger();
        QVERIFY(edit.IsTextShown());
        QCOMPARE(edit.echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
        edit.SetTextShown(true);
        // Taking the eye away also masks the text again; otherwise a shown password would stay
        // readable with no button to hide it.
        edit.SetEyeVisible(false);
        QVERIFY(!edit.IsEyeVisible());
        QCOMPARE(edit.echoMode(), QLineEdit::Password);
    }

    // Within 8 to 32 characters the level is the number of character kinds minus one, counting
    // small letters, capitals, digits and signs: three kinds give 2. One kind gives 0, as do a
    // wrong length, a blank or a character outside ASCII.
    void passwordRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::newRow("empty") << QString() << 0;
        // Has all four kinds, so its length of seven is the sole reason for level 0.
        QTest::newRow("seven chars") << "Ab1!xyz" << 0;
        QTest::newRow("one class") << "abcdefgh" << 0;
        QTest::newRow("two classes") << "abcdefg1" << 1;
        QTest::newRow("three classes") << "Abcdefg1" << 2;
        QTest::newRow("four classes") << "Abcdef1!" << 3;
        // 28 letters and 4 more characters reach the limit of 32; the next row has one more and
        // drops from 3 to 0.
        QTest::newRow("32 chars") << QString(28, 'a') + "B1!x" << 3;
        QTest::newRow("33 chars") << QString(29, 'a') + "B1!x" << 0;
        QTest::newRow("blank inside") << "Abc 1!xyz" << 0;
        // The literal is split because f is a hexadecimal digit and would be read as part of the
        // escape before it. The text has eight characters, so it is not refused for its length.
        QTest::newRow("non-ASCII") << QString::fromUtf8("Abcd\xC3\xA9""f1!") << 0;
    }
    void passwordRule()
    {
        QFETCH(QString, text);
        QTEST(int(INFRA::PasswordEdit::checkPasswordFormat(text)), "level");
    }

    void toastOverField()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Takes the upper part of the window, which leaves room above the tested field for the
        // toast.
        auto* top = new QLineEdit(&window);
        auto* field = new QLineEdit(&window);
        layout->addWidget(top);
        layout->addWidget(field);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        INFRA::ToastLabel::ResetLast();
        // Without a field there is nothing to attach to: no toast appears and the count stays at
        // 0.
        INFRA::ToastLabel::pop(nullptr, QStringLiteral("ignored"), 0, 12, 100);
        QCOMPARE(INFRA::ToastLabel::PopCount(), 0);

        // This toast would stay for a minute, so when it vanishes within the wait below, the
        // second one must have replaced it.
        INFRA::ToastLabel::pop(field, QStringLiteral("first"), 0, 12, 60000);
        INFRA::ToastLabel::pop(field, QStringLiteral("second"), 0, 12, 50);
        QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("second"));
        QCOMPARE(INFRA::ToastLabel::LastField(), field);
        QCOMPARE(INFRA::ToastLabel::PopCount(), 2);
        // The older note on the same field gives way at once.
        QTRY_COMPARE(window.findChildren<INFRA::ToastLabel*>().size(), 1);
        INFRA::ToastLabel* toast = window.findChildren<INFRA::ToastLabel*>().constFirst();
        QCOMPARE(toast->text(), QStringLiteral("second"));
        QVERIFY(toast->isVisible());
        // In whole pixels this means that bottom is at most equal to top: the toast may touch the
        // first row of the field but not cover more.
        QVERIFY(toast->geometry().bottom() < field->geometry().top() + 1);
        // Goes away by itself.
        QTRY_VERIFY(window.findChildren<INFRA::ToastLabel*>().isEmpty());
        // The record outlives the label, so a test can read the last text after the toast has
        // gone.
        QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("second"));
    }

    void notifierFromWorkerThread()
    {
        INFRA::NotifierManager* n = INFRA::NotifierManager::instance();
        n->ResetLast();
        // Kept short so that the window's disappearance can be awaited below.
        n->SetShowMs(200);
        QThread* worker = QThread::create([n] { n->notify(QStringLiteral("Title"), QStringLiteral("Text"), 1, "#"); });
        worker->start();
        // This thread handles no events while it waits, so notify must return without help from
        // the UI thread. The notice is already recorded then; the window follows once events run
        // again.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(n->NoticeCount(), 1);
        QCOMPARE(n->LastNotice().title, QStringLiteral("Title"));
        QCOMPARE(n->LastNotice().text, QStringLiteral("Text"));
        QCOMPARE(n->LastNotice().kind, 1);
        QCOMPARE(n->LastNotice().link, QStringLiteral("#"));
        QTRY_VERIFY(n->CurrentWindow());
        // Widgets have to live in the GUI thread, whichever thread raised the notice.
        QCOMPARE(n->CurrentWindow()->thread(), QThread::currentThread());
        QTRY_VERIFY(!n->CurrentWindow());
        n->SetShowMs(4000);
    }

    // A notice stays readable under the program's dark style: dark text on its light window.
    void noticeTextReadsOnTheDarkStyle()
    {
        const QString saved = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QWidget{background-color:#2B2B2B;color:#E6E6E6;}"));
        INFRA::NotifierManager* n = INFRA::NotifierManager::instance();
        n->SetShowMs(2000);
        n->notify(QStringLiteral("Title"), QStringLiteral("Saved."), 0, "#");
        QTRY_VERIFY(n->CurrentWindow());
        auto* text = n->CurrentWindow()->findChild<QLabel*>(QStringLiteral("NotifierText"));
        QVERIFY(text);
        // Applies the style sheet to the label now, so that its palette holds the final colours
        // when it is read.
        text->ensurePolished();
        const QImage shot = n->CurrentWindow()->grab().toImage();
        // One pixel inside the label's corner lies beside the letters, so this reads the
        // background.
        const QColor ground = shot.pixelColor(text->geometry().topLeft() + QPoint(1, 1));
        const QColor ink = text->palette().color(text->foregroundRole());
        // Restored before the check, because a failing QVERIFY2 leaves the function and later
        // tests would run in the dark style.
        qApp->setStyleSheet(saved);
        n->SetShowMs(4000);
        // Lightness runs from 0 to 255. The difference is signed, so light text on a dark ground
        // fails too: the style's text colour has lightness 230, and no ground can exceed that by
        // 120.
        QVERIFY2(ground.lightness() - ink.lightness() > 120,
                 qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), ground.name())));
    }

    // The system's monitors: the offscreen platform has one.
    void systemScreens()
    {
        // Removes a substituted manager, so that instance returns the one that reads the system's
        // monitors.
        INFRA::IVMSScreenManager::setInstance(nullptr);
        INFRA::IVMSScreenManager* mgr = INFRA::IVMSScreenManager::instance();
        QCOMPARE(mgr->GetScreenCount(), QGuiApplication::screens().size());
        QVERIFY(mgr->GetScreenCount() >= 1);
        const INFRA::VMSScreen first = mgr->GetScreens().first();
        QCOMPARE(first.number, 1);
        QCOMPARE(first.name, QGuiApplication::primaryScreen()->name());
        QCOMPARE(mgr->GetScreenGeometry(first.key), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(mgr->GetScreenNames().constFirst(), first.name);
        // An unknown key gives an empty rectangle.
        QVERIFY(mgr->GetScreenGeometry(999).isEmpty());
    }
};

QObject* NewToolkitTest()
{
    return new TestToolkit;
}

#include "tst_toolkit.moc"
