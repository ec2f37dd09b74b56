/*
 * Tests the password dialog at two depths: without a store handle for the entries it refuses
 * itself, and with a store for the answers that come from there. The dialog takes the handle from
 * the application object, so the store tests set handle and current user first and withdraw them
 * before the server is deleted. A confirmation that reaches the store is answered later: the tests
 * wait until IsBusy is false, then read error code, result, toast or notice, and log in again to
 * see what was kept. Recorded toasts, notices and injected failures are cleared before each row.
 */
#include "DialogTestSupport.h"

#include <core/ModifyPassword.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ToastLabel.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include "support/RelayedSession.h"
#include "support/UiLatency.h"

#include <DornClient/DornProtocol.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

const char* const AdminPassword = "Adm1n-Dialog-Phrase";
// Has upper and lower case letters, a digit and signs in 17 characters, so it meets the password
// rule and a refusal must come from another check.
const char* const NewPassword = "N3w-Dialog-Phrase";

// Adopt takes over the reference that CreateObject returns instead of adding one, so the result
// holds the single reference. cancelAndRelease counts on that.
KelRefPtr<IVMSDataUSR> MakeUser(const QString& name)
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetType(IVMSDataUSR::Operator);
    return user;
}

// Finds the field by its object name, so these tests depend on the names set in the dialog.
QLineEdit* edit(ModifyPassword& d, const char* name)
{
    return d.findChild<QLineEdit*>(QLatin1String(name));
}

// setText needs neither focus nor a visible window, so this also serves the tests that fill a
// dialog before it is shown.
void fill(ModifyPassword& d, const QString& oldPwd, const QString& newPwd, const QString& confirm)
{
    edit(d, "lineEditOldPassword")->setText(oldPwd);
    edit(d, "lineEditPassword")->setText(newPwd);
    edit(d, "lineEditConfirmPassword")->setText(confirm);
}

// A store in a temporary folder with "admin" logged in; the application object hands its handle
// and the account to the dialog, as after a login.
struct LoggedInStore
{
    // A constructor cannot return a code, so rc keeps the first failure and the later steps are
    // skipped. Tests compare rc with Ok before they use the handle.
    LoggedInStore()
    {
        const QByteArray path = dir.filePath(QStringLiteral("store/dorn.db")).toUtf8();
        rc = DornCreateServer(path.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, AdminPassword);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", AdminPassword, me.Out());
        testApp()->SetServerHandle(h);
        testApp()->SetCurrentUser(me.Get());
    }
    // The application object only borrows handle and user. Both are withdrawn first, then the user
    // reference is dropped, and the server goes last.
    ~LoggedInStore()
    {
        testApp()->SetCurrentUser(nullptr);
        testApp()->SetServerHandle(nullptr);
        me.Reset();
        DornDeleteServer(h);
    }
    // Members are destroyed after the destructor body, so the folder is removed once the server
    // that keeps its database there has been deleted.
    QTemporaryDir dir;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> me;
    int rc = DornResult::Failed;
};

} // namespace

class TestModifyPassword : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        INFRA::ToastLabel::ResetLast();
        INFRA::NotifierManager::instance()->ResetLast();
        DornTest::ClearFailures();
    }

    void construction()
    {
        ModifyPassword d(nullptr);
        QCOMPARE(d.GetTitle(), QStringLiteral("K0006_ModifyPassword"));
        QCOMPARE(d.size(), QSize(556, 315));
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        for (const char* name : {"lineEditOldPassword", "lineEditPassword", "lineEditConfirmPassword"})
            QCOMPARE(edit(d, name)->echoMode(), QLineEdit::Password);
        auto user = MakeUser(QStringLiteral("operator-1"));
        d.SetUser(user.Get());
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelUsernameValue"))->text(), QStringLiteral("operator-1"));
        // The dialog is not shown in this test, so isVisible would be false for the field in
        // either case; isHidden tells whether it was hidden explicitly.
        QVERIFY(!edit(d, "lineEditOldPassword")->isHidden());
        // A null user leaves the label as it was, with the previous account's name.
        d.SetUser(nullptr);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("labelUsernameValue"))->text(), QStringLiteral("operator-1"));
    }

    // The new password and its confirmation stop at 32 characters; the old one takes any length.
    void lengthLimits()
    {
        ModifyPassword d(nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // 40 characters. The two new-password fields keep the 20 small letters and the first 12
        // capitals, the old-password field keeps all 40.
        const QString longText = QString(20, 'a') + QString(20, 'B');
        for (const char* name : {"lineEditPassword", "lineEditConfirmPassword"}) {
            QTest::keyClicks(edit(d, name), longText);
            QCOMPARE(edit(d, name)->text(), longText.left(32));
        }
        QTest::keyClicks(edit(d, "lineEditOldPassword"), longText);
        QCOMPARE(edit(d, "lineEditOldPassword")->text(), longText);
    }

    // The label follows the kinds of characters in the text: two kinds are weak, three middle,
    // four strong. A text that fails the rule, here one of three letters, shows grey and no label,
    // as does an empty field.
    void strengthMeter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("refused") << "abc" << "" << QColor(170, 170, 170);
        QTest::newRow("weak") << "abcdefg1" << "K0036_Weak" << QColor(255, 0, 0);
        QTest::newRow("middle") << "Abcdefg1" << "K0037_Middle" << QColor(144, 144, 8);
        QTest::newRow("strong") << "Abcdef1!" << "K0035_Strong" << QColor(8, 128, 8);
        QTest::newRow("cleared") << "" << "" << QColor(170, 170, 170);
    }
    void strengthMeter()
    {
        QFETCH(QString, text);
        ModifyPassword d(nullptr);
        // Start from a rated text so that every row shows a change.
        edit(d, "lineEditPassword")->setText(QStringLiteral("Xyzxyz1!q"));
        edit(d, "lineEditPassword")->setText(text);
        auto* safety = d.findChild<QLabel*>(QStringLiteral("labelSafety"));
        QTEST(safety->text(), "label");
        // QLabel paints its text in the WindowText role by default; the meter sets Text to the
        // same colour, so both are checked.
        QTEST(safety->palette().color(QPalette::Text), "colour");
        QTEST(safety->palette().color(QPalette::WindowText), "colour");
    }

    // Entries refused before anything reaches the store.
    void refusedEntries_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("oldPwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("field");
        // In each row one check fails and the others would pass, so the expected toast does not
        // depend on the order of the checks.
        QTest::newRow("no old password") << true << "" << NewPassword << NewPassword
                                         << "K0060_OldPasswordIsWrong" << "lineEditOldPassword";
        QTest::newRow("rule") << true << "x" << "short" << "short" << "K0053_PasswordRuleDesc" << "lineEditPassword";
        QTest::newRow("empty new") << false << "" << "" << "" << "K0053_PasswordRuleDesc" << "lineEditPassword";
        // The confirmation differs in its last letter only, so comparing lengths or beginnings
        // would not notice it.
        QTest::newRow("not matched") << true << "x" << NewPassword << "N3w-Dialog-Phrasf"
                                     << "K0056_PasswordIsNotMatched" << "lineEditConfirmPassword";
        // The toast is attached to the confirmation field, not to the field of the new password.
        QTest::newRow("same as old") << true << NewPassword << NewPassword << NewPassword
                                     << "K6933_PwdSame" << "lineEditConfirmPassword";
    }
    void refusedEntries()
    {
        QFETCH(bool, verify);
        QFETCH(QString, oldPwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, confirm);
        QFETCH(QString, toast);
        QFETCH(QString, field);
        // Any store call would fail the row: there is no handle.
        testApp()->SetServerHandle(nullptr);
        ModifyPassword d(nullptr);
        // Set 3 brings both buttons: index 0 confirms and index 1 cancels.
        d.SetDefaultButton(3);
        d.SetVerifyOldPassword(verify);
        auto user = MakeUser(QStringLiteral("op"));
        d.SetUser(user.Get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        fill(d, oldPwd, newPwd, confirm);
        QTest::mouseClick(d.GetDefaultButton(0), Qt::LeftButton);
        QCOMPARE(INFRA::ToastLabel::LastText(), toast);
        QCOMPARE(INFRA::ToastLabel::LastField(), edit(d, qPrintable(field)));
        QVERIFY(d.isVisible());
        // A refusal by the dialog itself shows up as a toast alone: the error code stays 0 and no
        // notice is raised.
        QCOMPARE(d.getErrorCode(), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);
    }

    // The store checks the old password of one's own account.
    void ownPasswordRoundTrip()
    {
        LoggedInStore s;
        QCOMPARE(s.rc, int(DornResult::Ok));
        {
            // The inner block ends the dialog's life before the logins below ask the store.
            ModifyPassword d(nullptr);
            d.SetDefaultButton(3);
            // SetVerifyOldPassword is not called, so this also covers the default, in which the
            // old password is checked.
            d.SetUser(testApp()->GetCurrentUser());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            fill(d, QStringLiteral("Not-The-0ld-One"), NewPassword, NewPassword);
            d.OnConfirm();
            // The answer arrives through the event loop, which this macro keeps running. The 20
            // seconds are an upper bound; the wait ends as soon as the condition holds.
            QTRY_VERIFY_WITH_TIMEOUT(!d.IsBusy(), 20000);
            // A wrong old password keeps the dialog open with a toast at the field, so the
            // operator can try again. A store error closes it instead, as
            // storeFailureClosesWithCode shows.
            QCOMPARE(d.getErrorCode(), int(DornResult::WrongPassword));
            QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K0060_OldPasswordIsWrong"));
            QCOMPARE(INFRA::ToastLabel::LastField(), edit(d, "lineEditOldPassword"));
            QVERIFY(d.isVisible());
            QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), 0);

            // Corrected in the same dialog.
            edit(d, "lineEditOldPassword")->setText(QString::fromUtf8(AdminPassword));
            QTest::mouseClick(d.GetDefaultButton(0), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!d.IsBusy(), 20000);
            QCOMPARE(d.getErrorCode(), int(DornResult::Ok));
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(!d.isVisible());
            const INFRA::NotifierManager::Notice n = INFRA::NotifierManager::instance()->LastNotice();
            QCOMPARE(n.title, QStringLiteral("K4602_LbTitle"));
            QCOMPARE(n.text, QStringLiteral("K6403_OperationSuccess"));
            QCOMPARE(n.kind, 0);
            QCOMPARE(n.link, QStringLiteral("#"));
        }
        // The old password must fail and the new one work, which proves that the change reached
        // the store. The user object is not needed, hence the null.
        QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::WrongPassword));
        QCOMPARE(DornUserLogin(s.h, "admin", NewPassword, nullptr), int(DornResult::Ok));
    }

    // The accounts page changes another account without its old password, even to the same one.
    void otherAccountWithoutOldPassword()
    {
        LoggedInStore s;
        QCOMPARE(s.rc, int(DornResult::Ok));
        auto op = MakeUser(QStringLiteral("op"));
        op->SetPwd(QStringLiteral("0perator-Phrase"));
        QCOMPARE(DornAddUser(s.h, op.Get()), int(DornResult::Ok));
        // The account is read back by its id, so the dialog works on the object the store returns
        // and not on the one used to add it. Adopt takes over the returned reference.
        auto stored = KelRefPtr<IVMSDataUSR>::Adopt(
            static_cast<IVMSDataUSR*>(DornGetVMSObject(s.h, VMSType::User, op->GetID())));
        QVERIFY(stored);

        ModifyPassword d(nullptr);
        d.SetDefaultButton(3);
        // Hides the old-password field with its label and lets the empty entry pass, which is
        // refused while verification is on.
        d.SetVerifyOldPassword(false);
        d.SetUser(stored.Get());
        QVERIFY(edit(d, "lineEditOldPassword")->isHidden());
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("labelOldPassword"))->isHidden());
        fill(d, QString(), QStringLiteral("0perator-Phrase"), QStringLiteral("0perator-Phrase"));
        d.OnConfirm();
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsBusy(), 20000);
        QCOMPARE(d.getErrorCode(), int(DornResult::Ok));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(DornUserLogin(s.h, "op", "0perator-Phrase", nullptr), int(DornResult::Ok));
    }

    void storeFailureClosesWithCode()
    {
        LoggedInStore s;
        QCOMPARE(s.rc, int(DornResult::Ok));
        ModifyPassword d(nullptr);
        d.SetDefaultButton(3);
        d.SetUser(testApp()->GetCurrentUser());
        fill(d, QString::fromUtf8(AdminPassword), NewPassword, NewPassword);
        // Armed after the login, so that the failure hits the dialog's change and not the
        // preparation.
        DornTest::FailNext("DornModifyUser", DornResult::StoreError);
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.GetDefaultButton(0), Qt::LeftButton); });
        // exec returns 1 although the change failed: the dialog closes as accepted and reports the
        // failure through getErrorCode. A caller that looks at the result alone would take this
        // for a success.
        QCOMPARE(d.exec(INFRA::ShowWaitClose), 1);
        QCOMPARE(d.getErrorCode(), int(DornResult::StoreError));
        const INFRA::NotifierManager::Notice n = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(n.text, QStringLiteral("K6404_OperationFail"));
        QCOMPARE(n.kind, 1);
        // The failed change must leave the old password valid.
        QCOMPARE(DornUserLogin(s.h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    }


    // The account's connection passes a relay that freezes like a stopped SightServer: the
    // change waits on the worker while the UI thread goes on, the confirm button stays off, and
    // the dialog closes with the answer once the server answers.
    void silentServerLeavesTheDialogAnswering()
    {
        // Declared before the session, so it is destroyed after it and the relay does not outlive
        // the server behind it.
        DornTestStore store(AdminPassword);
        QVERIFY(store.ok());
        // Calls wait at the relay while it is frozen, on a connection the heartbeat keeps.
        RelayedSession session(store.address);
        FreezingRelay& relay = session.relay;
        KelRefPtr<IVMSDataUSR> me;
        QCOMPARE(session.Open("admin", AdminPassword, me.Out()), int(DornResult::Ok));
        DORN_HANDLE h = session.handle;
        // Runs its cleanup even when a failed check leaves the function early. Being declared
        // after the session and the user, it is destroyed before them; the dialog, declared later,
        // is already gone.
        struct Handle
        {
            DORN_HANDLE h;
            ~Handle()
            {
                testApp()->SetCurrentUser(nullptr);
                testApp()->SetServerHandle(nullptr);
                DornDeleteServer(h);
            }
        } handle{h};
        testApp()->SetServerHandle(h);
        testApp()->SetCurrentUser(me.Get());

        ModifyPassword d(nullptr);
        d.SetDefaultButton(3);
        d.SetUser(me.Get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        fill(d, QString::fromUtf8(AdminPassword), NewPassword, NewPassword);
        UiLatencyProbe probe;
        ProcessLateness process;
        // Frozen before the click, otherwise the change could be answered before the freeze.
        relay.SetFrozen(true);
        process.Start();
        probe.Start();
        QTest::mouseClick(d.GetDefaultButton(0), Qt::LeftButton);
        QVERIFY(d.IsBusy());
        // While the change is under way, the disabled button keeps a further click from starting
        // another one.
        QVERIFY(!d.GetDefaultButton(0)->isEnabled());
        // The change waits at the silent server.
        QTRY_VERIFY_WITH_TIMEOUT(relay.Held() > 0, 10000);
        QVERIFY(d.isVisible());
        // Released only after the relay has held something back; otherwise the test could pass
        // without the change ever having waited.
        relay.SetFrozen(false);
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsBusy(), 20000);
        const qint64 worst = probe.Stop();
        const qint64 machine = process.Stop();
        // The allowance grows with the lateness of the process itself, so a busy machine is not
        // mistaken for a blocked UI thread. If the process was 50 ms late, a worst delay of 240 ms
        // passes and 250 ms fails.
        QVERIFY2(worst < 200 + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
        QCOMPARE(d.getErrorCode(), int(DornResult::Ok));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        // Asks through the store's own handle, which does not depend on the relayed connection.
        QCOMPARE(DornUserLogin(store.h, "admin", NewPassword, nullptr), int(DornResult::Ok));
    }

    void cancelAndRelease()
    {
        auto user = MakeUser(QStringLiteral("op"));
        ModifyPassword d(nullptr);
        d.SetDefaultButton(3);
        d.SetUser(user.Get());
        fill(d, QStringLiteral("x"), QStringLiteral("short"), QStringLiteral("short"));
        d.OnConfirm(); // refused: the edited copy stays held
        QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.GetDefaultButton(1), Qt::LeftButton); });
        QCOMPARE(d.exec(INFRA::ShowAppModal), 0);
        // The second call must find nothing left to release; releasing twice would take away the
        // reference that belongs to the test.
        d.ReleaseUsers();
        d.ReleaseUsers();
        // Only the test's reference is left.
        user->AddRef();
        // Release returns the remaining count: AddRef makes it 2 and Release brings it back to 1.
        // A reference still held by the dialog would give 2. The dialog is alive here, so
        // ReleaseUsers gets the credit and not the destructor.
        QCOMPARE(int(user->Release()), 1);
    }

    void screenshot()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModifyPassword d(nullptr);
        d.SetDefaultButton(3);
        auto user = MakeUser(QStringLiteral("operator-1"));
        d.SetUser(user.Get());
        // A strong password makes the meter show its label, so the picture includes it.
        edit(d, "lineEditPassword")->setText(QStringLiteral("Abcdef1!"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QImage image = GrabToPng(&d, dir.path(), QStringLiteral("modifypassword.png"));
        QVERIFY(!image.isNull());
        QVERIFY(DistinctColours(image) > 2);
    }
};

QObject* NewModifyPasswordTest()
{
    return new TestModifyPassword;
}

#include "tst_modifypassword.moc"
