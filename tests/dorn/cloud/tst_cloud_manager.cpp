// The cloud account manager and its login dialog, offscreen, against an in-process store and
// the loopback stand-in of the cloud platforms (with a certificate made here).
#include "cloud/AddCloudDevice.h"
#include "cloud/AddCloudDlg.h"
#include "cloud/CloudDevListDlg.h"
#include "cloud/CloudDeviceDetails.h"
#include "cloud/CloudDeviceManager.h"
#include "cloud/CloudShareRight.h"
#include "cloud/DeviceShareDlg.h"
#include "cloud/ShareChannelItem.h"
#include "cloud/ShareRecordDlg.h"
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"
#include "cloud/CloudAccountManager.h"
#include "cloud/DevSimCloud.h"
#include "dorn/cloud/CloudTestPlatform.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/DeviceWorldTest.h>
#include <DeviceSimulator.h>
#include <KelCore/KelDevice.h>
#include <QJsonDocument>
#include <QJsonObject>
#include "cloud/CloudServers.h"
#include "cloud/CloudDeviceEntry.h"
#include <test/SightInfraTest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/IVMSArray.h>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs fill on the next modal dialog once it shows, then confirms (1) or cancels it.
void OnNextDialog(std::function<void(AddCloudDlg*)> fill, int result)
{
    // The function sits behind a shared pointer so that it can hand itself to the timer again
    // until the dialog is up.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [fill, result, attempt] {
        // The cast gives null both when no modal widget is active and when the active one is of
        // another class; either way the next look comes 10 ms later. The first timer fires from an
        // event loop, so OnNextDialog has to be called before the line that opens the dialog: the
        // dialog's own modal loop then runs the attempt.
        auto* dialog = qobject_cast<AddCloudDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, *attempt);
            return;
        }
        fill(dialog);
        // done ends the modal loop with this result: 1 is QDialog::Accepted, 0 is
        // QDialog::Rejected. It comes after fill, so the opener reads the filled fields once its
        // dialog returns.
        static_cast<QDialog*>(dialog)->done(result);
    };
    QTimer::singleShot(0, *attempt);
}

// Replaces the whole file, so a key written by another test is gone after the next call; init
// calls this before each test for that reason. With (true, false) the file holds CloudAutoLogin=1
// and SavePassword=0. The file is closed when the function returns, so the text is on disk before
// the code under test is built. A failed QVERIFY here leaves just this helper, while the calling
// test goes on.
void WriteCustomization(const QString& path, bool autoLogin, bool savePassword)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[Feature]\nCloudAutoLogin=%1\nSavePassword=%2\n")
                   .arg(autoLogin ? 1 : 0)
                   .arg(savePassword ? 1 : 0)
                   .toUtf8());
}

// Reads the objects of one type into a new list, a snapshot that does not follow later changes of
// the store. The result code of the read is dropped, so a failed read shows up as a wrong count in
// the caller. Objects taken out of the list with GetDataByIndex belong to the list: a caller that
// keeps one beyond the list's life retains or duplicates it.
KelRefPtr<IVMSList> All(DORN_HANDLE h, int type)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, type, list.Get());
    return list;
}

// Own: VK-A1 online, VK-A2 offline, VK-A3 online and reached by domain; shared: VK-S1
// accepted and offline with a memo, VK-S2 offered and online.
KelRefPtr<IVMSArray> DetailRows()
{
    // A state other than 0 marks a row as coming from a share: 1 is an offer still open, 2 an
    // accepted one. Kind 4 goes with a domain, by which the device is reached in place of its
    // cloud id.
    struct R { const char* id; const char* name; bool online; int state; int kind; const char* domain; const char* memo; };
    const R rows[] = {{"VK-A1", "front door", true, 0, 0, "", ""},
                      {"VK-S1", "lobby", false, 2, 0, "", "from bob"},
                      {"VK-A2", "Back yard", false, 0, 0, "", ""},
                      {"VK-S2", "hall", true, 1, 0, "", ""},
                      {"VK-A3", "garage", true, 0, 4, "cam.local", ""}};
    // Own and shared rows alternate on purpose of the later lookups by row: split into two tables
    // they give own rows 0 to 2 as VK-A1, VK-A2, VK-A3 and shared rows 0 and 1 as VK-S1, VK-S2.
    // The details tests use these numbers, so a new or moved row shifts their expectations.
    auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    for (const R& r : rows) {
        auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        d->SetCloudId(QString::fromLatin1(r.id));
        d->SetName(QString::fromLatin1(r.name));
        d->SetOnline(r.online ? 1 : 0);
        d->SetState(r.state);
        d->SetFromShare(r.state != 0);
        d->SetHSDevice(r.kind);
        d->SetDomain(QString::fromLatin1(r.domain));
        d->SetMemo(QString::fromLatin1(r.memo));
        devices->Add(d.Get());
    }
    return devices;
}

// Lists the cloud ids of the rows that the view does not hide, in model order and joined by
// commas; no visible row gives an empty string. It relies on the table showing a VMSDataModel
// directly, with no proxy between them, so that a model row and a table row have the same number.
QString Shown(const INFRA::TableView* table)
{
    QStringList ids;
    const auto* model = static_cast<const VMSDataModel*>(table->model());
    for (int row = 0; row < model->GetRowCount(); ++row) {
        if (!table->isRowHidden(row))
            ids << VMSDataCast<IVMSDataCloudDev>(model->GetRowData(row))->GetCloudId();
    }
    return ids.join(QLatin1Char(','));
}

// Looks at both ways a row can be missing: rows dropped by the filter model do not count in
// rowCount, and rows hidden in the view are skipped. The names are sorted, so the expected lists
// must be in QStringList's order too, for example "cam.1" before "camx1", because the point sorts
// before the letter.
QStringList ShownNames(CloudDeviceManager& page)
{
    QStringList names;
    for (int row = 0; row < page.Filter()->rowCount(); ++row) {
        if (!page.Table()->isRowHidden(row))
            names << page.Filter()->index(row, CloudDeviceDataModel::ColName).data().toString();
    }
    names.sort();
    return names;
}

} // namespace

// The simulated cloud lives through the whole run, while each test gets a store of its own.
// Accounts, devices and shares therefore pile up on the platform: tests take user names and cloud
// ids of their own and compare request, login and toast counts with a value read just before. Qt
// Test runs the slots in the order they are declared, which matters where a test counts all shares
// of platform 2.
class TestCloudManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The temporary directory holds both the customization file and the certificate, so
        // nothing else can be set up when it could not be made.
        QVERIFY(m_dir.isValid());
        m_custom = m_dir.filePath(QStringLiteral("custom.ini"));
        // The path is set once here; the file behind it is rewritten by init and by single tests,
        // which is how they throw the feature switches.
        SightInfraTest::SetCustomizationFile(m_custom);
        DevSimCloudOptions options;
        // verificationCountsTriesDown depends on this number: with five tries the fifth wrong
        // password is the one that locks the account.
        options.maxTries = 5;
        options.lockSeconds = 90;
        m_cloud.reset(new DevSimCloud(options));
        QVERIFY(m_cloud->Start(0, 0));
        QVERIFY(CloudTest::TrustPlatform(*m_cloud, m_dir.filePath(QStringLiteral("ca.pem")), 20000));
        // A super user unless a test takes rights away.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("op@sight.test"), QStringLiteral("op-pass1")));
        QVERIFY(m_cloud->AddAccount(1, QStringLiteral("idonly"), QStringLiteral("id-pass1")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("Guest-free"), QStringLiteral("guest-pass1")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("auto1"), QStringLiteral("auto-pass1")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("auto2"), QStringLiteral("auto-pass2")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("changed"), QStringLiteral("new-pass")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("tries@sight.test"), QStringLiteral("tries-pass1")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("nosave@sight.test"), QStringLiteral("nosave-pass1")));
    }

    void init()
    {
        // Both switches go back on, since a previous test may have left the file with other values
        // or without these keys.
        WriteCustomization(m_custom, true, true);
        m_store.reset(new DornTestStore("cloud-test-only1"));
        QVERIFY(m_store->ok());
        // The managers and dialogs under test take no store in their constructors, so the
        // application's handle decides which store they work on. It is set before a test body
        // builds any of them.
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        QCOMPARE(CloudTest::PointStoreAt(m_store->h, *m_cloud), 0);
    }

    void cleanup()
    {
        // Qt Test calls cleanup after a failed test as well, so a test that took rights away, and
        // stopped half way, does not pass the restricted rights on to the next one.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // The handle is cleared before the store is closed, so the application does not keep a
        // handle to a store that is gone.
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }

    // --- The login dialog ------------------------------------------------------------------

    void dialogSwitches_data()
    {
        // The four rows are all combinations of the two switches. No column holds an expected
        // value, because each box has to be visible and checked exactly when its own switch is on.
        QTest::addColumn<bool>("autoSwitch");
        QTest::addColumn<bool>("saveSwitch");
        QTest::newRow("both on") << true << true;
        QTest::newRow("auto login off") << false << true;
        QTest::newRow("save password off") << true << false;
        QTest::newRow("both off") << false << false;
    }

    // A switch that is off hides its box and reads as cleared, whatever edit mode was given.
    void dialogSwitches()
    {
        QFETCH(bool, autoSwitch);
        QFETCH(bool, saveSwitch);
        // The switches are written before the dialog is built, and the dialog is asked to check
        // both boxes. A box that reads as cleared can then have been cleared by its switch alone.
        WriteCustomization(m_custom, autoSwitch, saveSwitch);
        AddCloudDlg edit(QStringLiteral("someone"), QStringLiteral("pw"), true, true, nullptr);
        // isVisible is false for any child of a window that is not shown, so without show() the
        // visibility checks below would fail for the switches that are on.
        edit.show();
        auto* autoBox = edit.findChild<QCheckBox*>(QStringLiteral("checkBox_AutoLogin"));
        auto* saveBox = edit.findChild<QCheckBox*>(QStringLiteral("checkBox_Save"));
        QVERIFY(autoBox && saveBox);
        QCOMPARE(autoBox->isVisible(), autoSwitch);
        // In the row "save password off" this expects true next to a cleared save box: the rule
        // that automatic login needs a saved password does not apply when saving is switched off.
        QCOMPARE(edit.IsAutoLoginChecked(), autoSwitch);
        QCOMPARE(saveBox->isVisible(), saveSwitch);
        QCOMPARE(edit.IsSavePasswordChecked(), saveSwitch);
        // Edit mode: the name cannot change and the enable box never shows.
        QVERIFY(!edit.findChild<QLineEdit*>(QStringLiteral("edtusr"))->isEnabled());
        QVERIFY(!edit.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isVisible());
        QCOMPARE(edit.GetUser(), QStringLiteral("someone"));
        QCOMPARE(edit.GetPassword(), QStringLiteral("pw"));
        // Texts are compared by their keys, here and in the rest of the tests.
        QCOMPARE(edit.GetTitle(), QStringLiteral("K0441_CloudAdd"));

        // With the save-password switch off neither box affects the other.
        if (autoSwitch && !saveSwitch) {
            // The box is already checked, and setChecked emits nothing for a value that does not
            // change. Clearing it first makes the second call a real toggle, which would take the
            // save box along if the two were still tied.
            autoBox->setChecked(false);
            autoBox->setChecked(true);
            QVERIFY(!saveBox->isChecked());
            QVERIFY(autoBox->isChecked());
        }
    }

    // Covers the add mode, where the enable box is shown and governs the password field, and the
    // tie between the save and the automatic-login box. The order of the clicks matters, since
    // each check builds on the state the step before has left.
    void dialogBoxesFollowEachOther()
    {
        AddCloudDlg add(nullptr);
        add.show();
        auto* enable = add.findChild<QCheckBox*>(QStringLiteral("checkBox"));
        auto* autoBox = add.findChild<QCheckBox*>(QStringLiteral("checkBox_AutoLogin"));
        auto* saveBox = add.findChild<QCheckBox*>(QStringLiteral("checkBox_Save"));
        auto* password = add.findChild<QLineEdit*>(QStringLiteral("edtpwd"));
        QVERIFY(enable && enable->isVisible() && enable->isChecked());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(add.GetTitle(), QStringLiteral("K0441_CloudAdd"));
        // A password is typed first so that its removal can be seen: switching the enable box off
        // empties and locks the field, and switching it on again unlocks the field but does not
        // bring the text back.
        password->setText(QStringLiteral("typed"));
        enable->click();
        QVERIFY(!password->isEnabled());
        QVERIFY(password->text().isEmpty());
        enable->click();
        QVERIFY(password->isEnabled());
        QVERIFY(password->text().isEmpty());

        // Automatic login needs a saved password, and goes when it goes.
        saveBox->setChecked(false);
        QVERIFY(!autoBox->isChecked());
        autoBox->setChecked(true);
        QVERIFY(saveBox->isChecked());
        // Here the automatic-login box is known to be checked, by the step above, so its clearing
        // is certain to come from the save box.
        saveBox->setChecked(false);
        QVERIFY(!autoBox->isChecked());

        // Edit mode given automatic login without a saved password ends with neither.
        AddCloudDlg edit(QStringLiteral("x"), QString(), true, false, nullptr);
        // The two arguments contradict each other, automatic login yes and saved password no. The
        // missing password wins, so both getters read false.
        QVERIFY(!edit.IsAutoLoginChecked());
        QVERIFY(!edit.IsSavePasswordChecked());
    }

    // --- Adding and verifying ----------------------------------------------------------------

    void addVerifies_data()
    {
        // status is the state expected on the row and in the store after the verification: 1 for a
        // login that worked, 3 for a user that neither platform knows, 4 for a wrong password.
        // type is the platform the account ends up with, -1 when none took it. enabled also says
        // whether the password has to survive.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        // An at sign: type unknown, platform 2 tried first and kept.
        QTest::newRow("platform 2") << "op@sight.test" << "op-pass1" << 1 << 2 << true;
        // No at sign: platform 1 directly.
        QTest::newRow("platform 1") << "idonly" << "id-pass1" << 1 << 1 << true;
        // The name has an at sign, so platform 2 is asked first and knows the user. The refusal is
        // about the password, so the account keeps type 2 although it could not log in.
        QTest::newRow("wrong password") << "tries@sight.test" << "wrong" << 4 << 2 << false;
        // Neither platform takes it: it stays unassigned, and the next try asks both again.
        QTest::newRow("unknown on both") << "nobody@sight.test" << "x" << 3 << -1 << false;
    }

    // Takes an account the whole way: the init event loads the empty store, the dialog adds the
    // account, the background verification logs it in, and the outcome is compared in the
    // manager's row, in the stored account and in the change record. The three have to agree,
    // since each is read on its own later.
    void addVerifies()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(int, type);
        QFETCH(bool, enabled);
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        IVMSDataCloud* row = AddThroughDialog(manager, user, password, true);
        // AddThroughDialog gives null when the store holds no account of that name, so the check
        // stops the test before the row is used.
        QVERIFY(row);
        // The verification runs in the background and needs this thread's event loop to deliver
        // its result. The macro keeps the loop running while it waits; a plain sleep would wait
        // for a result that cannot arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!manager.RunningWork(), 60000);
        QCOMPARE(row->GetStatus(), status);
        QCOMPARE(row->IsEnabled(), enabled);
        // The row is the manager's own object. The account is read from the store a second time to
        // show that the outcome was also written, not just set in memory.
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, row->GetID())));
        QVERIFY(stored);
        QCOMPARE(stored->GetStatus(), status);
        QCOMPARE(stored->GetType(), type);
        QCOMPARE(stored->IsEnabled(), enabled);
        // A refused password is forgotten, in memory, store and change record.
        const KelRefPtr<IVMSList> changes = All(m_store->h, VMSType::CloudChange);
        // One account in a new store and one verification give exactly one record, so a second one
        // would mean that the outcome was reported twice.
        QCOMPARE(changes->GetCount(), 1);
        const auto* change = VMSDataCast<IVMSCloudChange>(changes->GetDataByIndex(0));
        QCOMPARE(change->GetAccountId(), row->GetID());
        QCOMPARE(change->IsEnabled(), enabled);
        // The password is empty exactly when the login failed. For "wrong password" enabled is
        // false and the record, the stored account and the row all have to be empty; for "platform
        // 2" all three still hold it.
        QCOMPARE(change->GetAccountPwd().isEmpty(), !enabled);
        QCOMPARE(stored->GetPwd().isEmpty(), !enabled);
        QCOMPARE(row->GetPwd().isEmpty(), !enabled);
    }

    // The tries left reach the verification's message; the last try locks.
    void verificationCountsTriesDown()
    {
        // Calls the verification directly, without the dialog, to see the code of each try. The
        // account is put into the store and reported by hand, because OnVerifyCloud works on a row
        // of the manager's model.
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->Clear();
        account->SetUser(QStringLiteral("lockme"));
        account->SetType(2);
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("lockme"), QStringLiteral("lock-pass1")));
        account->SetPwd(QStringLiteral("wrong"));
        account->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // Code 0 reports a new object; the manager makes its row from it, which the next line
        // looks up by the id that the store gave the account.
        Notice(manager, 0, account.Get());
        IVMSDataCloud* row = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowDataByID(account->GetID()));
        QVERIFY(row);
        for (int i = 0; i < 5; ++i) {
            // A refused password is forgotten, so it has to be set again before each try;
            // otherwise the second round would send an empty one.
            row->SetPwd(QStringLiteral("wrong"));
            manager.SetCurrentAccount(row);
            // With five tries allowed, rounds 0 to 3 give -29 for a wrong password, and round 4,
            // the fifth try, gives -32 for the account that is now locked.
            QCOMPARE(manager.OnVerifyCloud(nullptr), i < 4 ? -29 : -32);
        }
        // Failed tries, the locking one included, leave the chosen account as it was.
        QCOMPARE(manager.CurrentAccount(), row);
    }

    // Without save password the password lives in memory only.
    void unsavedPasswordStaysInMemory()
    {
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        // The last argument clears both the save and the automatic-login box of the dialog.
        IVMSDataCloud* row = AddThroughDialog(manager, QStringLiteral("nosave@sight.test"),
                                              QStringLiteral("nosave-pass1"), false);
        QVERIFY(row);
        QTRY_VERIFY_WITH_TIMEOUT(!manager.RunningWork(), 60000);
        QCOMPARE(row->GetStatus(), 1);
        // The verification has succeeded, so the password is still needed for this session and
        // stays in the row, while the store and the change record must not have it.
        QCOMPARE(row->GetPwd(), QStringLiteral("nosave-pass1"));
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, row->GetID())));
        QVERIFY(stored->GetPwd().isEmpty());
        const KelRefPtr<IVMSList> changes = All(m_store->h, VMSType::CloudChange);
        QCOMPARE(changes->GetCount(), 1);
        QVERIFY(VMSDataCast<IVMSCloudChange>(changes->GetDataByIndex(0))->GetAccountPwd().isEmpty());
        // The raw bytes of the store's file are searched too. This finds a plain copy in any place
        // of the file, also one that the account and change objects read above would not show.
        QFile file(QString::fromUtf8(m_store->path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("nosave-pass1"));
    }

    // The store's report of a changed account keeps the password typed since the account's
    // last change record (a record from a failed verification has none).
    void changeNoticeKeepsTheNewPassword()
    {
        // Sets up a change record without a password, as a failed verification leaves it, next to
        // an account whose password is typed anew afterwards. A manager that took the password
        // from the record when the change is reported would lose what was typed.
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("again"));
        account->SetType(2);
        account->SetSavePassword(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        auto change = KelRefPtr<IVMSCloudChange>::Adopt(IVMSCloudChange::CreateObject());
        // The record is tied to the account by its id, so the account has to be created first. The
        // enabled flag and the password are left unset, and the last check depends on that flag.
        change->SetAccountId(account->GetID());
        change->SetAccount(account->GetUser());
        QCOMPARE(DornUpdateCloundAccont(m_store->h, change.Get()), 0);
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        auto* row = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowDataByID(account->GetID()));
        QVERIFY(row);
        // The new password is set on the manager's row and the row itself is written to the store,
        // the state right after an edit. Code 2 then reports the object as changed.
        row->SetPwd(QStringLiteral("typed-again1"));
        row->SetEnabled(true);
        QCOMPARE(DornUpdateData(m_store->h, VMSCategory::Cloud, row), 0);
        Notice(manager, 2, row);
        // The row is looked up again, because the manager may have put another object in its place
        // while it handled the change.
        row = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowDataByID(account->GetID()));
        QCOMPARE(row->GetPwd(), QStringLiteral("typed-again1"));
        QVERIFY(!row->IsEnabled()); // the record's enabled flag counts
    }

    // --- Automatic logins -------------------------------------------------------------------

    void automaticLogins()
    {
        // One account to be stored: the state it is left in by an earlier session and whether it
        // asks for automatic login. The expected outcome stands beside each row below and is
        // checked after the logins have ended.
        struct Row
        {
            const char* user;
            const char* password;
            int status;
            bool autoLogin;
        };
        // Four of the six log in: "auto1", "auto2", "changed" and the free account. A stored state
        // of 3 does not hold a login back, the state 2 of a locked account does. The platform does
        // not know "locked" and "manual" at all, so a login tried for them by mistake would change
        // their state.
        const Row rows[] = {
            {"auto1", "auto-pass1", 0, true},     // logs in
            {"auto2", "auto-pass2", 3, true},     // logs in
            {"changed", "old-pass", 1, true},     // -29: password changed
            {"locked", "x", 2, true},             // locked: skipped
            {"manual", "x", 0, false},            // no automatic login
            {"Guest-free", "guest-pass1", 0, false}, // the free account always logs in
        };
        for (const Row& r : rows) {
            auto a = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            a->Clear();
            a->SetUser(QString::fromLatin1(r.user));
            a->SetPwd(QString::fromLatin1(r.password));
            a->SetType(2);
            a->SetStatus(r.status);
            a->SetEnabled(true);
            a->SetAutoLogin(r.autoLogin);
            a->SetSavePassword(true);
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, a.Get()), 0);
        }
        // The same user twice gives one row.
        auto twin = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        // The store accepts the second "auto1", so it holds seven accounts while the manager is
        // expected to show six rows.
        twin->SetUser(QStringLiteral("auto1"));
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, twin.Get()), 0);

        // The dialog brings its own manager, so its title can be followed while the manager logs
        // in.
        CloudAccountDialog dialog;
        CloudAccountManager& manager = *dialog.Manager();
        // The spy is connected before the init event, because the first signal is sent while that
        // event is handled.
        QSignalSpy enable(&manager, &CloudAccountManager::SignalEnable);
        // Taken before the logins start: the platform has counted logins of earlier tests already.
        const int logins = m_cloud->LoginCount(2);
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        QCOMPARE(manager.Model()->GetRowCount(), 6);
        // Read right after the init event and before the event loop runs, so no result can have
        // been handled yet and all four still count as running.
        QCOMPARE(manager.RunningLogins(), 4);
        // One signal with false stands for the whole batch, not one per login; the matching true
        // comes when the last login has ended.
        QCOMPARE(enable.count(), 1);
        QCOMPARE(enable.at(0).at(0).toBool(), false);
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K0084_AutoLogin..."));
        QVERIFY(!manager.Table()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(manager.RunningLogins(), 0, 60000);
        QCOMPARE(enable.count(), 2);
        QCOMPARE(enable.at(1).at(0).toBool(), true);
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K0441_CloudAdd"));
        QVERIFY(manager.Table()->isEnabled());
        // A refused login counts on the platform too, so "changed" is one of the four.
        QCOMPARE(m_cloud->LoginCount(2), logins + 4);

        // Packs the state and the enabled flag of a user's row into one number: state 1 and
        // enabled gives 11, state 5 and enabled gives 51, state 2 and not enabled gives 20. A user
        // without a row gives -1, which none of the expected values equals.
        auto status = [&](const char* user) {
            for (int i = 0; i < manager.Model()->GetRowCount(); ++i) {
                auto* a = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowData(i));
                if (a->GetUser() == QLatin1String(user))
                    return a->GetStatus() * 10 + (a->IsEnabled() ? 1 : 0);
            }
            return -1;
        };
        QCOMPARE(status("auto1"), 11);
        QCOMPARE(status("auto2"), 11);
        // With the switch on a failed login leaves the row enabled; its change record says not.
        QCOMPARE(status("changed"), 51);
        // Both skipped accounts were stored as enabled and now read as not enabled: a row whose
        // login was not tried does not show as in use.
        QCOMPARE(status("locked"), 20);
        QCOMPARE(status("manual"), 0);
        QCOMPARE(status("Guest-free"), 11);
        const KelRefPtr<IVMSList> changes = All(m_store->h, VMSType::CloudChange);
        bool seen = false;
        for (int i = 0; i < changes->GetCount(); ++i) {
            const auto* c = VMSDataCast<IVMSCloudChange>(changes->GetDataByIndex(i));
            // A record knows its account by id alone, so the user name comes from the manager's
            // row. An id without a row is passed over.
            auto* a = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowDataByID(c->GetAccountId()));
            if (a && a->GetUser() == QLatin1String("changed")) {
                QVERIFY(!c->IsEnabled());
                QVERIFY(c->GetPwdCHG());
                seen = true;
            }
        }
        // Without this flag the loop would also pass when no record of the account exists.
        QVERIFY(seen);
    }

    // With the switch off only the free account logs in; the others show as not enabled.
    void automaticLoginSwitchOff()
    {
        // init has written the switch as on; the file is replaced before the manager is built and
        // reads it.
        WriteCustomization(m_custom, false, true);
        for (const char* user : {"auto1", "Guest-free"}) {
            auto a = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            a->SetUser(QString::fromLatin1(user));
            a->SetPwd(QStringLiteral("auto-pass1"));
            a->SetType(2);
            a->SetEnabled(true);
            a->SetAutoLogin(true);
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, a.Get()), 0);
        }
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        // Both accounts ask for automatic login, but with the switch off the one login started is
        // that of the free account, recognized by its name. How it ends is not checked here, only
        // that it ends.
        QCOMPARE(manager.RunningLogins(), 1);
        // Row 0 is "auto1", the account created first. It is stored as enabled, so the cleared
        // flag comes from the manager.
        auto* first = VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowData(0));
        QVERIFY(!first->IsEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(manager.RunningLogins(), 0, 60000);
    }

    // A manager that goes while its logins still run waits for them; their results reach no one.
    void destroyedWhileLoggingIn()
    {
        // The system completes the connections for a listening socket, so each login gets
        // connected and then waits for an answer that does not come. Port 0 lets the system choose
        // a free port.
        QTcpServer silent; // takes connections, never answers: this thread waits in the destructor
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        const KelRefPtr<IVMSList> configs = All(m_store->h, VMSType::CloudConfig);
        for (int i = 0; i < configs->GetCount(); ++i) {
            auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
            // The configurations in the store are redirected to the silent server before the
            // manager starts its logins. The store belongs to this test alone, so the change needs
            // no undoing.
            config->SetPort(silent.serverPort());
            QCOMPARE(DornUpdateData(m_store->h, VMSCategory::Cloud, config), 0);
        }
        for (int i = 0; i < 3; ++i) {
            auto a = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            // Names that begin with "Guest-" log in without the automatic-login flag, which is why
            // three plain accounts are enough for three running logins.
            a->SetUser(QStringLiteral("Guest-%1").arg(i));
            a->SetType(2);
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, a.Get()), 0);
        }
        // Bounds the wait in the destructor: each login gives up after 500 ms. It has to be set
        // before the init event starts the logins.
        VMSCloudAccount::SetTimeoutMs(500);
        {
            auto manager = std::make_unique<CloudAccountManager>();
            VMSAppEvent init(VMSAppEventType::CategoryReady);
            init.SetIds({VMSCategory::Cloud});
            manager->OnDataInitEvent(&init);
            QCOMPARE(manager->RunningLogins(), 3);
            // Destroys the manager while its three logins are still waiting. The call returning at
            // all is the test: it has to wait for the threads, which still use data of the account
            // objects.
            manager.reset();
        }
        // Queued results of the ended threads find no receiver.
        QCoreApplication::processEvents();
        // The timeout is a static setting of the account class and would otherwise make later
        // tests give up after 500 ms.
        VMSCloudAccount::SetTimeoutMs(20000);
    }

    // Two locked accounts, a normal one in row 0 and a free one in row 1, show how the cells and
    // the row buttons depend on the state, the column and the kind of account.
    void headerCheckAndButtons()
    {
        for (const char* user : {"a1", "Guest-x"}) {
            auto a = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            a->SetUser(QString::fromLatin1(user));
            a->SetType(2);
            a->SetStatus(2);
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, a.Get()), 0);
        }
        CloudAccountManager manager;
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetIds({VMSCategory::Cloud});
        manager.OnDataInitEvent(&init);
        // Both accounts are stored as locked and just one login runs: the free account is logged
        // in whatever its stored state, "a1" is left alone.
        QCOMPARE(manager.RunningLogins(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(manager.RunningLogins(), 0, 60000);
        CloudAccoundModel* model = manager.Model();
        QCOMPARE(model->GetRowCount(), 2);
        // Column 4 explains the state of the locked row in its tooltip. A column without an
        // explanation gives a null value, not an empty text.
        QCOMPARE(model->GetToolTip(model->index(0, 4)).toString(), QStringLiteral("K0068_strLock"));
        QVERIFY(model->GetToolTip(model->index(0, 1)).isNull());
        // Column 5 is the one with buttons; the same call for column 1 at the end gives a null
        // pointer, so callers have to check for it. The second button has the greyed picture for
        // the free account in row 1 and the normal one for "a1" in row 0.
        QList<ActionInfo>* buttons = manager.AccountActionButtons(manager.Table(), model->index(1, 5));
        QVERIFY(buttons);
        QCOMPARE(buttons->size(), 2);
        QCOMPARE(buttons->at(1).icon, QStringLiteral(":res/default/image/log/clearlog_disable.png"));
        buttons = manager.AccountActionButtons(manager.Table(), model->index(0, 5));
        QCOMPARE(buttons->at(1).icon, QStringLiteral(":res/default/image/log/clearlog.png"));
        QVERIFY(!manager.AccountActionButtons(manager.Table(), model->index(0, 1)));

        // A device reload asked without a current account does nothing.
        manager.OnShowCloudDevice();
        QVERIFY(!manager.RunningWork());
    }


    // --- Adding devices by cloud id ----------------------------------------------------------

    void addDeviceByCloudId_data()
    {
        // Each row has a cloud id of its own, because a device bound in one row stays bound on the
        // platform for the rows after it. result is what the dialog reports, 0 for a device that
        // was bound, and bound covers the platform, the account's list and the device list alike.
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("secret"); // code (method 0) or device password (method 1)
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("bound");
        QTest::newRow("by code") << "VK-BIND1" << 0 << "CODE1" << 0 << true;
        QTest::newRow("wrong code") << "VK-BIND2" << 0 << "nope" << 100152003 << false;
        QTest::newRow("unknown id") << "VK-NONE" << 0 << "CODE1" << 100152004 << false;
        QTest::newRow("by device account") << "VK-BIND3" << 1 << "dev-pass1" << 0 << true;
        QTest::newRow("wrong device account") << "VK-BIND4" << 1 << "wrong" << 100101128 << false;
        // The bind check answers anything but 1 at byte 84: nothing is added.
        QTest::newRow("not bindable") << "VK-SINGLE" << 1 << "dev-pass1" << 5 << false;
        // Capital U and M: method 1 and the platform of "um" ids.
        QTest::newRow("UM id") << "UM-BIND5" << 1 << "dev-pass1" << 0 << true;
    }

    void addDeviceByCloudId()
    {
        QFETCH(QString, cloudId);
        QFETCH(int, method);
        QFETCH(QString, secret);
        QFETCH(int, result);
        QFETCH(bool, bound);
        // Picks the platform for the whole row: ids that begin with "UM" belong to platform 1, the
        // others to platform 2. The account and the device have to be on the same one.
        const bool idPlatform = cloudId.startsWith(QLatin1String("UM"));
        DevSimCloud::Device d;
        d.cloudId = cloudId;
        d.name = QStringLiteral("cam");
        d.code = QStringLiteral("CODE1");
        d.deviceUser = QStringLiteral("admin");
        d.devicePassword = QStringLiteral("dev-pass1");
        d.bindable = cloudId != QLatin1String("VK-SINGLE");
        // "VK-NONE" is left out, so the platform has no such device and answers that the id is
        // unknown.
        if (cloudId != QLatin1String("VK-NONE"))
            m_cloud->AddDevice(idPlatform ? 1 : 2, d);
        const QString user = idPlatform ? QStringLiteral("binder1") : QStringLiteral("binder2");
        // The result is not checked: several data rows use the same account, and the platform
        // keeps it from the first of them.
        m_cloud->AddAccount(idPlatform ? 1 : 2, user, QStringLiteral("binder-pass1"));
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->Clear();
        account->SetUser(user);
        account->SetPwd(QStringLiteral("binder-pass1"));
        account->SetType(idPlatform ? 1 : 2);
        account->SetEnabled(true);
        account->SetSavePassword(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);

        AddCloudDevice dialog;
        // A null device opens the dialog in add mode; editRenames passes a device to get the edit
        // mode.
        dialog.SetCloudDevice(account.Get(), nullptr);
        dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("Gate"));
        dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(cloudId);
        auto* methodBox = dialog.findChild<QComboBox*>(QStringLiteral("methodCbx"));
        // Depends on the cloud id having been entered first: an id of platform 1 sets the method
        // to the device account and locks the box. For the other ids the box stays free, and the
        // method of the data row is chosen below.
        QCOMPARE(methodBox->isEnabled(), !idPlatform);
        if (idPlatform)
            QCOMPARE(methodBox->currentIndex(), 1);
        methodBox->setCurrentIndex(method);
        if (method == 0) {
            dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(secret);
        } else {
            dialog.findChild<QLineEdit*>(QStringLiteral("userEdt"))->setText(QStringLiteral("admin"));
            dialog.findChild<QLineEdit*>(QStringLiteral("pwdEdt"))->setText(secret);
        }
        dialog.OnAddDevice();
        QCOMPARE(dialog.GetResult(), result);
        DevSimCloud::Device now;
        if (cloudId != QLatin1String("VK-NONE")) {
            // The owner on the platform is compared in both directions, so a refused bind must not
            // have made the user the owner either. "VK-NONE" has no device to look at.
            QVERIFY(m_cloud->FindDevice(cloudId, &now));
            QCOMPARE(now.owner == user, bound);
        }
        // Bound: the account's list holds the device and the store has it.
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        // The dialog did not touch the account object's stored copy in this test, so the account
        // is read again from the store; the list of ids and the total have to move together.
        QCOMPARE(stored->GetCloudIds().contains(cloudId), bound);
        QCOMPARE(stored->GetTotalDevice(), bound ? 1u : 0u);
        // With "add to the device list" ticked a bound device gets its entry, bound to the account.
        const KelRefPtr<IVMSList> listed = All(m_store->h, VMSType::Device);
        QCOMPARE(listed->GetCount(), bound ? 1 : 0);
        // The entry has the typed name, not the platform's "cam", and the account's name and id.
        // It holds no device user, even in the rows that bound the device with "admin": the
        // account stands for the login.
        if (bound) {
            const auto* entry = VMSDataCast<IVMSDataDEV>(listed->GetDataByIndex(0));
            QCOMPARE(entry->GetCloudID(), cloudId);
            QCOMPARE(entry->GetName(), QStringLiteral("Gate"));
            QCOMPARE(entry->GetCloud(), account->GetID());
            QCOMPARE(entry->GetAccount(), user);
            QVERIFY(entry->GetUser().isEmpty());
        }
    }

    void directStore_data()
    {
        // cloud and user are what the entry is stored with. The free account has no stored
        // account, so a fixed number stands in its place: 30000 when a code is given and 20000
        // when a device account is given. -1 is replaced by the real account's id, which is known
        // only once it has been created.
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("realAccount");
        QTest::addColumn<int>("connMode");
        QTest::addColumn<int>("cloud"); // -1: the chosen account's id
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("urlPort"); // 0: the first configuration, 1 the second
        QTest::newRow("um, free account") << "um-dev1" << 1 << false << 2 << 20000 << "admin" << 0;
        QTest::newRow("um, real account") << "um-dev2" << 1 << true << 2 << -1 << "admin" << 0;
        // The blank before the id and the line break after it must not reach the store.
        QTest::newRow("free, code") << " VK-FREE1\n" << 0 << false << 1 << 30000 << "adminapp" << 1;
        QTest::newRow("free, device account") << "VK-FREE2" << 1 << false << 1 << 20000 << "admin" << 1;
    }

    // The free account and "um" ids are stored straight into the device list, no cloud call.
    void directStore()
    {
        QFETCH(QString, cloudId);
        QFETCH(int, method);
        QFETCH(bool, realAccount);
        QFETCH(int, connMode);
        QFETCH(int, cloud);
        QFETCH(QString, user);
        QFETCH(int, urlPort);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("chosen"));
        account->SetType(2);
        account->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // The two kinds of request are added up before the dialog runs; the same sum afterwards
        // proves that the device was stored without asking the platform.
        const int binds = m_cloud->RequestCount(QStringLiteral("bind")) + m_cloud->RequestCount(QStringLiteral("bindcheck"));
        AddCloudDevice dialog;
        auto* accounts = dialog.findChild<QComboBox*>(QStringLiteral("cloudAccountCbx"));
        // The item count is fixed first, because the choice below goes by position: 0 for the free
        // account, 1 for "chosen".
        QCOMPARE(accounts->count(), 2); // the free account first
        accounts->setCurrentIndex(realAccount ? 1 : 0);
        // The line break is removed without a blank in its place and the ends are trimmed, so the
        // stored name is "Lobbycam", in one word.
        dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("  Lobby\ncam "));
        dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(cloudId);
        // isVisibleTo answers for the case that the dialog were shown, so it can be asked without
        // opening it. The part is hidden for ids that begin with "um" in any case.
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("widget7"))->isVisibleTo(&dialog),
                 !cloudId.toLower().startsWith(QLatin1String("um")));
        dialog.findChild<QComboBox*>(QStringLiteral("methodCbx"))->setCurrentIndex(method);
        // Both the code and the user are filled in for each row, so the checks below also show
        // that the field of the method not chosen is ignored.
        dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(QStringLiteral("C0DE"));
        dialog.findChild<QLineEdit*>(QStringLiteral("userEdt"))->setText(QStringLiteral(" admin "));
        dialog.OnAddDevice();
        QCOMPARE(dialog.GetResult(), 0);
        QCOMPARE(m_cloud->RequestCount(QStringLiteral("bind")) + m_cloud->RequestCount(QStringLiteral("bindcheck")), binds);
        const KelRefPtr<IVMSList> devices = All(m_store->h, VMSType::Device);
        QCOMPARE(devices->GetCount(), 1);
        const auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(0));
        QCOMPARE(dev->GetName(), QStringLiteral("Lobbycam"));
        QCOMPARE(dev->GetCloudID(), Cleaned(cloudId));
        QCOMPARE(dev->GetConnMode(), connMode);
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::CloudIdDevice));
        // With a device account the typed " admin " is stored trimmed; with a code the user
        // becomes "adminapp".
        QCOMPARE(dev->GetUser(), user);
        QCOMPARE(dev->GetCloud(), cloud == -1 ? account->GetID() : unsigned(cloud));
        // The method decides how the entry logs in: 5 for a device account, 0 for a code. The code
        // itself is kept in the second case only.
        QCOMPARE(dev->GetCloudLoginType(), method == 1 ? 5 : 0);
        QCOMPARE(dev->GetVerifiCodeValue(), method == 0 ? QStringLiteral("C0DE") : QString());
        const KelRefPtr<IVMSList> configs = All(m_store->h, VMSType::CloudConfig);
        const auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(urlPort));
        // The access address is built from a configuration in the store, recognized here by its
        // port: the first configuration for "um" ids, the second for the others.
        QVERIFY2(dev->GetAccessUrl().contains(QStringLiteral(":%1/").arg(config->GetPort())), qPrintable(dev->GetAccessUrl()));
    }

    void addDeviceInputChecks_data()
    {
        // field goes into the code box for method 0 and into the user box for method 1. Each of
        // the first four rows leaves one input out, in the order the dialog asks for them: name,
        // cloud id, then code or user. text is the toast that names it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("no name") << "" << "VK1" << 0 << "c" << "K1001_DevNameEmpty";
        QTest::newRow("no cloud id") << "n" << "" << 0 << "c" << "K7065_CloudIdEmpty";
        QTest::newRow("no code") << "n" << "VK1" << 0 << "" << "K9019_VerificationCodeIncorrectTip";
        QTest::newRow("no user") << "n" << "VK1" << 1 << "" << "K9827_CloudPassword_IncorrectNote";
        // A blank name passes; with no account chosen the bind does nothing and the start value
        // gives the general failure.
        QTest::newRow("no account") << " " << "VK1" << 0 << "c" << "K0517_AddFail";
    }

    void addDeviceInputChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, cloudId);
        QFETCH(int, method);
        QFETCH(QString, field);
        QFETCH(QString, text);
        // The platform's configuration names a free account of its own: no free-account item.
        const KelRefPtr<IVMSList> configs = All(m_store->h, VMSType::CloudConfig);
        // Index 1 is the configuration of platform 2. With a free account of its own there, and no
        // stored account, the account box stays empty, which the row "no account" needs.
        auto* second = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(1));
        second->SetAccount(QStringLiteral("Guest-own"));
        QCOMPARE(DornUpdateData(m_store->h, VMSCategory::Cloud, second), 0);
        AddCloudDevice dialog;
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cloudAccountCbx"))->count(), 0);
        dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(name);
        dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(cloudId);
        dialog.findChild<QComboBox*>(QStringLiteral("methodCbx"))->setCurrentIndex(method);
        // The box is chosen by the method, as the dialog itself does when it checks the input.
        dialog.findChild<QLineEdit*>(method == 0 ? QStringLiteral("codeEdt") : QStringLiteral("userEdt"))->setText(field);
        // The toast counter belongs to one instance for the whole process, so the difference is
        // compared and not the total.
        const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
        dialog.OnAddDevice();
        // Failed checks leave the result as it was.
        QCOMPARE(dialog.GetResult(), -1);
        // -1 is the value the dialog starts with. Together with the empty device list it shows
        // that a refused input stops before anything is stored.
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, text);
    }

    // Edit mode renames a bound device on the platform.
    void editRenames()
    {
        m_cloud->AddAccount(2, QStringLiteral("renamer"), QStringLiteral("rename-pass1"));
        // The device already belongs to the account on the platform; renaming works on bound
        // devices, and the last checks look for the name there.
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-REN"), QStringLiteral("old"), QStringLiteral("renamer"), true));
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("renamer"));
        account->SetPwd(QStringLiteral("rename-pass1"));
        account->SetType(2);
        auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        dev->SetCloudId(QStringLiteral("VK-REN"));
        dev->SetName(QStringLiteral("old"));
        AddCloudDevice dialog;
        // With a device given the dialog edits: it fills in the name and locks the cloud id, by
        // which the platform finds the device.
        dialog.SetCloudDevice(account.Get(), dev.Get());
        QVERIFY(!dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->isEnabled());
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"));
        QCOMPARE(name->text(), QStringLiteral("old"));
        name->setText(QStringLiteral("Front door"));
        // A bound device has a verification code to show; this one has none.
        dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(QStringLiteral("x"));
        // Confirm takes the rename way in edit mode. The account was not put into the store, so
        // the result can be seen on the platform alone.
        dialog.OnConfirmClick();
        QCOMPARE(dialog.GetResult(), 0);
        DevSimCloud::Device now;
        QVERIFY(m_cloud->FindDevice(QStringLiteral("VK-REN"), &now));
        QCOMPARE(now.name, QStringLiteral("Front door"));
    }

    // --- Sharing -----------------------------------------------------------------------------

    // A channel row's record, byte by byte: code and name cut on a character boundary to 19 and
    // 95 bytes, the texts of its controls.
    void channelRowRecord()
    {
        // The record is handed over as raw bytes, so offsets and limits are part of what has to
        // stay the same. The second half of the test reads a record back into the same row.
        QWidget parent;
        ShareChannelItem row(&parent);
        // "ch-" and 16 letters make 19 bytes, and the last letter takes two more in UTF-8, which
        // gives 21. The name is 94 letters and two such characters, 98 bytes. Both are one
        // character too long in a way that a plain cut by bytes would split the character.
        const QString code = QStringLiteral("ch-") + QString(16, QLatin1Char('x')) + QStringLiteral("é"); // 21 bytes
        const QString name = QString(94, QLatin1Char('n')) + QStringLiteral("éé");                           // 98 bytes
        row.SetChannel(3, name, code);
        QVERIFY(row.ChannelText().startsWith(name + QStringLiteral(": CAM 3")));
        // Controls() gives a reference to the row's own boxes, so what is set through c is what
        // FillSubDevice reads.
        ShareControls& c = row.Controls();
        c.remote->setChecked(true);
        c.alarm->setChecked(false);
        for (int i = 0; i < 7; ++i)
            c.days[i]->setChecked(i == 6);
        // The third period is switched on and the second left off, so the text must skip the
        // second. The first is on from the start and covers the whole day. 22:00 to 06:00 runs
        // over midnight and is written as it stands.
        c.periods[2]->setChecked(true);
        c.starts[2]->setTime(QTime(22, 0));
        c.ends[2]->setTime(QTime(6, 0));
        ShareSubDeviceRecord r;
        // The record is filled with a value other than zero first, so that any byte FillSubDevice
        // does not write shows up in the checks.
        memset(&r, 0x5a, sizeof(r));
        row.FillSubDevice(&r);
        // The offsets follow from the field sizes: code at 0 with 20 bytes, name at 20 with 96,
        // rights at 116 with 50, weekdays at 166 with 14, periods at 180 up to 308. Each size
        // includes the closing zero; the 14 bytes just hold "0,1,2,3,4,5,6".
        const char* bytes = reinterpret_cast<const char*>(&r);
        // "ch-" + 16 x = 19 bytes; the two bytes of é do not fit.
        QCOMPARE(QByteArray(bytes), code.toUtf8().left(19));
        QCOMPARE(QByteArray(bytes + 20), name.toUtf8().left(95 - 1)); // é would end at 96
        // Rights are numbered 1 preview, 2 remote configuration, 3 playback, 4 alarm. The alarm
        // box is cleared, so 4 is missing.
        QCOMPARE(QByteArray(bytes + 116), QByteArray("1,2,3"));
        QCOMPARE(QByteArray(bytes + 166), QByteArray("6"));
        QCOMPARE(QByteArray(bytes + 180), QByteArray("00:00:00-23:59:59,22:00:00-06:00:00"));
        // Every byte after a text is zero.
        for (int i = int(strlen(bytes + 180)) + 180; i < 308; ++i)
            QCOMPARE(int(bytes[i]), 0);
        QCOMPARE(int(bytes[19]), 0);

        // The summary names the rights in order; preview cannot go.
        QCOMPARE(row.Summary(), QStringLiteral("K136_Preview,K304_config,K137_Playback"));
        c.preview->setChecked(false);
        // The box checks itself again when it is cleared, because a share without preview does not
        // exist.
        QVERIFY(c.preview->isChecked());
        row.LoadSubDevice(QStringLiteral("3,4"), QStringLiteral("0"), QStringLiteral("08:00:00-12:00:00,14:00:00-18:00:00"));
        // The loaded rights are "3,4" without 1, and preview is still on: the rule holds for
        // loaded data too. Remote configuration, set above, is cleared because 2 is missing.
        QVERIFY(c.preview->isChecked());
        QVERIFY(!c.remote->isChecked());
        // Two periods are loaded into the first two places, so the second now starts at 14:00.
        QCOMPARE(c.starts[1]->time(), QTime(14, 0));
        QCOMPARE(c.starts[2]->time(), QTime(22, 0)); // the third keeps its times
        QCOMPARE(row.Controls().Weekdays(), QByteArray("0"));
        // The last checked weekday stays checked when clicked.
        c.days[0]->click();
        // At least one weekday has to remain; after loading "0" that is the first one, so a click
        // on it has no effect.
        QVERIFY(c.days[0]->isChecked());
        QVERIFY(!row.DetailsShown());
        row.ToggleDetails();
        QVERIFY(row.DetailsShown());
    }

    void shareTexts_data()
    {
        // Preview has no column, as it is part of each share: with all three others off the text
        // is still "1".
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("playback");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QByteArray>("rights");
        QTest::newRow("preview only") << false << false << false << QByteArray("1");
        QTest::newRow("all four") << true << true << true << QByteArray("1,2,3,4");
        QTest::newRow("no remote") << false << true << true << QByteArray("1,3,4");
    }

    void shareTexts()
    {
        QFETCH(bool, remote);
        QFETCH(bool, playback);
        QFETCH(bool, alarm);
        QFETCH(QByteArray, rights);
        // The numbers come in rising order with commas and without blanks, the form in which both
        // the record and the platform hold them.
        QCOMPARE(ShareRightsText(remote, playback, alarm), rights);
        QCOMPARE(ShareWeekdaysText({true, true, true, true, true, true, true}), QByteArray("0,1,2,3,4,5,6"));
        QCOMPARE(ShareWeekdaysText({false, false, false, false, false, false, true}), QByteArray("6"));
        // The second period is off, so its times from 01:00 to 02:00 do not appear, and no empty
        // place is left between the commas.
        QCOMPARE(SharePeriodsText({true, false, true}, {QTime(0, 0), QTime(1, 0), QTime(8, 0)},
                                  {QTime(23, 59, 59), QTime(2, 0), QTime(9, 0)}),
                 QByteArray("00:00:00-23:59:59,08:00:00-09:00:00"));
    }

    // Shared through the dialog, the device is checked against the receiver's share: Monday to
    // Friday 08:00-18:00 with remote configuration; without it, right 2 is refused.
    void shareDeviceReachesTheReceiver()
    {
        // The test goes from the dialog to the platform and back through the receiver's eyes.
        // First refused receivers, then a share of the whole device, then one by channels in its
        // place; each stage depends on what the stage before has left on the platform.
        m_cloud->AddAccount(2, QStringLiteral("giver1"), QStringLiteral("giver-pass1"));
        m_cloud->AddAccount(2, QStringLiteral("taker1"), QStringLiteral("taker-pass1"));
        DevSimCloud::Device d;
        d.cloudId = QStringLiteral("VK-SHARE1");
        d.name = QStringLiteral("Lobby");
        d.owner = QStringLiteral("giver1");
        d.channels = 4;
        m_cloud->AddDevice(2, d);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("giver1"));
        account->SetPwd(QStringLiteral("giver-pass1"));
        auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        dev->SetCloudId(d.cloudId);
        dev->SetName(d.name);

        DeviceShareDlg dialog;
        dialog.SetDevice(account.Get(), dev.Get());
        // The rows come from the platform's four channels. Channel codes count from 1, so the row
        // at index 2 has the code "ch3".
        QCOMPARE(dialog.ChannelRows().size(), 4);
        QCOMPARE(dialog.ChannelRows().at(2)->Code(), QStringLiteral("ch3"));
        auto* receiver = dialog.findChild<QLineEdit*>(QStringLiteral("shareToEdt"));
        // Self and empty are refused before any request.
        const int shares = m_cloud->RequestCount(QStringLiteral("share"));
        receiver->setText(QStringLiteral("giver1"));
        dialog.OnComfirm();
        receiver->clear();
        dialog.OnComfirm();
        QCOMPARE(m_cloud->RequestCount(QStringLiteral("share")), shares);
        receiver->setText(QStringLiteral("nobody"));
        dialog.OnComfirm();
        // An unknown receiver, in contrast, is found out by the platform, and its answer appears
        // both as the result and as a toast.
        QCOMPARE(dialog.LastResult(), -11);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K298_noAccount"));

        ShareControls& c = dialog.Controls();
        c.remote->setChecked(true);
        // Days count from 0 for Monday, so i < 5 checks Monday to Friday, the text "0,1,2,3,4".
        for (int i = 0; i < 7; ++i)
            c.days[i]->setChecked(i < 5);
        c.starts[0]->setTime(QTime(8, 0));
        c.ends[0]->setTime(QTime(18, 0));
        receiver->setText(QStringLiteral("taker1"));
        dialog.OnComfirm();
        QCOMPARE(dialog.LastResult(), 0);
        // Reads all shares on platform 2, so no earlier test may leave one there; tests further
        // down that add shares have to stay after this one.
        const QList<DevSimCloud::Share> given = m_cloud->Shares(2);
        QCOMPARE(given.size(), 1);
        QCOMPARE(given[0].rights, QStringLiteral("1,2,3,4"));
        QCOMPARE(given[0].weekdays, QStringLiteral("0,1,2,3,4"));
        QCOMPARE(given[0].periods, QStringLiteral("08:00:00-18:00:00"));
        // Kind 0 is a share of the whole device, kind 1 one of single channels.
        QCOMPARE(given[0].kind, 0);

        // The receiver reads the share as the share-right check does.
        tag_NimboCLOUD_DEVICE_INFO info;
        // The list that All returns lives until the end of this statement. The configuration is
        // duplicated, so it outlives the list. Index 1 is the configuration of platform 2.
        const KelRefPtr<VMSCloudConfig> config = KelRefPtr<VMSCloudConfig>::Adopt(
            static_cast<VMSCloudConfig*>(All(m_store->h, VMSType::CloudConfig)->GetDataByIndex(1)->Duplicate()));
        QCOMPARE(VMSCloudAccountNimbo::GetDeviceInfo("taker1", "taker-pass1", config.Get(), "VK-SHARE1", &info), 0);
        // Right 2 is asked for at 10:00, once on day 0, a Monday, and once on day 5, a Saturday.
        // The share allows Monday to Friday from 08:00 to 18:00, so the first gives 0 and the
        // second -46, outside the window.
        QCOMPARE(CheckShareWindow(info.rights, info.weekdays, info.periods, 2, 0, QTime(10, 0), 0), 0);
        QCOMPARE(CheckShareWindow(info.rights, info.weekdays, info.periods, 2, 5, QTime(10, 0), 0), -46);

        // Shared again by channels: the old share gives way; remote configuration is never granted.
        DeviceShareDlg byChannel;
        byChannel.SetDevice(account.Get(), dev.Get());
        // The choice between device and channels is set by clicking the channel button; the device
        // button is cleared by hand, so that one mode is left.
        byChannel.findChild<QRadioButton*>(QStringLiteral("byChnRbt"))->click();
        byChannel.findChild<QRadioButton*>(QStringLiteral("byDevRbt"))->setChecked(false);
        // One row is ticked, the one at index 1. It appears in the share as channel 2, since
        // channels count from 1.
        for (int i = 0; i < 4; ++i)
            byChannel.ChannelRows().at(i)->SetChecked(i == 1);
        byChannel.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->setText(QStringLiteral("taker1"));
        byChannel.OnComfirm();
        QCOMPARE(byChannel.LastResult(), 0);
        // Still one share: the second one for the same receiver takes the place of the first and
        // does not stand beside it.
        QCOMPARE(m_cloud->Shares(2).size(), 1);
        QCOMPARE(m_cloud->Shares(2)[0].kind, 1);
        QCOMPARE(m_cloud->Shares(2)[0].channels.size(), 1);
        QCOMPARE(m_cloud->Shares(2)[0].channels[0].channel, 2);
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        auto shared = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        shared->SetCloudID(QStringLiteral("VK-SHARE1"));
        // -45 is a right that the share lacks, where -46 above was a time outside its window.
        // Right 2 is missing from a share by channels, so the day on which the test runs makes no
        // difference.
        QCOMPARE(CheckShareRight("taker1", "taker-pass1", 2, shared.Get(), 2), -45);
    }

    // Unchecking every channel row disables confirm; the "All" box checks them all again.
    void channelGroupBoxes()
    {
        // The check box for all channels is a summary of the rows as well as a way to set them, so
        // the test goes through its three states and watches the confirm button beside it.
        m_cloud->AddAccount(2, QStringLiteral("giver2"), QStringLiteral("giver-pass2"));
        DevSimCloud::Device d;
        d.cloudId = QStringLiteral("VK-SHARE2");
        d.owner = QStringLiteral("giver2");
        d.channels = 3;
        m_cloud->AddDevice(2, d);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("giver2"));
        account->SetPwd(QStringLiteral("giver-pass2"));
        auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        dev->SetCloudId(d.cloudId);
        DeviceShareDlg dialog;
        dialog.SetDevice(account.Get(), dev.Get());
        auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("allChnsChk"));
        auto* confirm = dialog.findChild<QPushButton*>(QStringLiteral("confirmBtn"));
        // One row of three is off, so the summary is partial; with none left it is unchecked and
        // there is nothing to share, which disables confirm. One row ticked again is enough to
        // enable it.
        dialog.ChannelRows().at(0)->SetChecked(false);
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);
        for (ShareChannelItem* row : dialog.ChannelRows())
            row->SetChecked(false);
        QCOMPARE(all->checkState(), Qt::Unchecked);
        QVERIFY(!confirm->isEnabled());
        dialog.ChannelRows().at(1)->SetChecked(true);
        QVERIFY(confirm->isEnabled());
        all->click(); // partial -> checked
        for (ShareChannelItem* row : dialog.ChannelRows())
            QVERIFY(row->IsChecked());
        QCOMPARE(all->checkState(), Qt::Checked);

        // Apply to all writes the dialog's three periods and its boxes into every row.
        dialog.Controls().starts[1]->setTime(QTime(3, 0));
        // The second period is switched off and its start is still copied to the rows, so the
        // times are there when somebody switches the period on later.
        dialog.OnApllyAll();
        for (ShareChannelItem* row : dialog.ChannelRows()) {
            QCOMPARE(row->Controls().starts[1]->time(), QTime(3, 0));
            QVERIFY(!row->Controls().periods[1]->isChecked());
        }
    }

    void shareRecordCells_data()
    {
        // validity is the text of the times followed by the day names in brackets. The days keep
        // the order in which they are stored, so "6,0" gives Sunday before Monday. No days leave
        // the brackets empty.
        QTest::addColumn<QString>("weekdays");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("rightsCell");
        QTest::addColumn<QString>("stateCell");
        QTest::newRow("Sunday first") << "6,0" << "1,3" << 0 << "08:00:00-18:00:00(Sunday,Monday)"
                                      << "K136_Preview,K137_Playback" << "K196_Stay";
        QTest::newRow("no days") << "" << "" << 1 << "08:00:00-18:00:00()" << "" << "K181_Share";
        // State 3 has no text of its own and gives an empty cell, while 0 and 1 have one.
        QTest::newRow("state 3") << "0,1,2,3,4" << "1,2,3,4" << 3
                                 << "08:00:00-18:00:00(Monday,Tuesday,Wednesday,Thursday,Friday)"
                                 << "K136_Preview,K304_config,K137_Playback,K138_Alarm" << "";
    }

    void shareRecordCells()
    {
        QFETCH(QString, weekdays);
        QFETCH(QString, rights);
        QFETCH(int, state);
        QFETCH(QString, validity);
        QFETCH(QString, rightsCell);
        QFETCH(QString, stateCell);
        // The cells are asked for with the record itself, so the model needs no rows.
        ShareRecordListModel model;
        auto share = KelRefPtr<IVMSCloudShareDevice>::Adopt(IVMSCloudShareDevice::CreateObject());
        share->SetDeviceid(QStringLiteral("VK9"));
        share->SetAccount(QStringLiteral("taker"));
        share->SetPeriods(QStringLiteral("08:00:00-18:00:00"));
        share->SetWeekdays(weekdays);
        share->SetPowers(rights);
        share->SetShareState(state);
        QCOMPARE(model.GetColumnData(share.Get(), 1).toString(), QStringLiteral("VK9"));
        QCOMPARE(model.GetColumnData(share.Get(), 2).toString(), QStringLiteral("taker"));
        QCOMPARE(model.GetColumnData(share.Get(), 3).toString(), validity);
        QCOMPARE(model.GetColumnData(share.Get(), 4).toString(), rightsCell);
        QCOMPARE(model.GetColumnData(share.Get(), 6).toString(), stateCell);
        // Column 5 needs to ask somebody for the online state. Until a query is set it shows "--";
        // then the query's answer counts, and since that knows "VK8" alone, "VK9" is offline.
        QCOMPARE(model.GetColumnData(share.Get(), 5).toString(), QStringLiteral("--"));
        model.SetOnlineQuery([](const QString& id) { return id == QLatin1String("VK8"); });
        QCOMPARE(model.GetColumnData(share.Get(), 5).toString(), QStringLiteral("K0088_Offline"));
        // A missing record gives an empty text, so a view may ask for a row that has gone.
        QCOMPARE(model.GetColumnData(nullptr, 1).toString(), QString());
    }

    // The records list the shares given; a cancel asks first and ends the share only on Yes;
    // editing a whole-device share loads its periods as the first ones.
    void shareRecordsCancelAndEdit()
    {
        // Accounts, device and share are put on the platform directly, so the records dialog is
        // tested without the share dialog. The share is later edited and cancelled, and none of it
        // is left on the platform.
        m_cloud->AddAccount(2, QStringLiteral("giver3"), QStringLiteral("giver-pass3"));
        m_cloud->AddAccount(2, QStringLiteral("taker3"), QStringLiteral("taker-pass3"));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-REC1"), QStringLiteral("cam"), QStringLiteral("giver3"), true));
        DevSimCloud::Share share;
        share.cloudId = QStringLiteral("VK-REC1");
        share.giver = QStringLiteral("giver3");
        share.receiver = QStringLiteral("taker3");
        share.rights = QStringLiteral("1,3");
        share.weekdays = QStringLiteral("0,6");
        share.periods = QStringLiteral("00:00:00-06:00:00,20:00:00-23:59:59");
        m_cloud->AddShare(2, share);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("giver3"));
        account->SetPwd(QStringLiteral("giver-pass3"));
        // In the operator's look, the cloud id and the column titles show whole.
        ShippedLook look;
        // The widths measured below depend on the shipped look, so the check for cut texts would
        // mean nothing if it could not be loaded.
        QVERIFY(look.loaded);
        ShareRecordDlg dialog;
        dialog.SetAccount(account.Get());
        // The records are loaded in the background. The row arriving is one thing, the worker
        // having ended is another, and both are waited for before the dialog is shown and used.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.Model()->GetRowCount(), 1, 30000);
        QTRY_VERIFY(!dialog.RunningWork());
        {
            dialog.show();
            // Texts are measured once the window has been laid out, which is certain after it has
            // been exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            TextsWhole::MayCut(dialog.findChild<QAbstractItemView*>(QStringLiteral("tableView")), 3,
                               "the periods are a list of any length; the cell's tooltip shows them whole");
            // Collects the texts that do not fit; column 3 is excepted above. The message lists
            // them, so a failure names the texts and not just their number.
            const QStringList cut = TextsWhole::CutTexts(&dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
            dialog.hide();
        }
        auto* record = VMSDataCast<IVMSCloudShareDevice>(dialog.Model()->GetRowData(0));
        QCOMPARE(record->GetShareMode(), QStringLiteral("whole"));

        DeviceShareDlg edit;
        // The receiver is part of the record and cannot change in an edit, so its field is locked.
        edit.SetShareRecord(account.Get(), record);
        QVERIFY(!edit.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->isEnabled());
        ShareControls& c = edit.Controls();
        // Two periods were stored, so the second box is on and the third off. Rights "1,3" leave
        // remote configuration off, and days "0,6" check the first and the last box. PeriodsText
        // then has to give back the stored text unchanged.
        QVERIFY(c.periods[1]->isChecked());
        QVERIFY(!c.periods[2]->isChecked());
        QCOMPARE(c.starts[1]->time(), QTime(20, 0));
        QVERIFY(!c.remote->isChecked());
        QVERIFY(c.days[6]->isChecked() && c.days[0]->isChecked() && !c.days[3]->isChecked());
        QCOMPARE(edit.PeriodsText(), QByteArray("00:00:00-06:00:00,20:00:00-23:59:59"));

        const int cancels = m_cloud->RequestCount(QStringLiteral("cancelshare"));
        // Clicks a button of the message box that CancelShare opens. CancelShare blocks until the
        // box is answered, so the timer has to be set before the call; it fires in the box's own
        // event loop.
        auto answer = [](QMessageBox::StandardButton button) {
            QTimer::singleShot(50, [button] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(button)->click();
            });
        };
        // Counts the shares of this one device, since other tests leave shares on the same
        // platform.
        auto given = [this] {
            int n = 0;
            for (const DevSimCloud::Share& s : m_cloud->Shares(2))
                n += s.cloudId == QLatin1String("VK-REC1") ? 1 : 0;
            return n;
        };
        answer(QMessageBox::No);
        // After No there is no request and the share stands. After Yes there is exactly one
        // request, the share is gone on the platform, and the list reloads itself to no rows.
        dialog.CancelShare(0);
        QCOMPARE(m_cloud->RequestCount(QStringLiteral("cancelshare")), cancels);
        QCOMPARE(given(), 1);
        answer(QMessageBox::Yes);
        dialog.CancelShare(0);
        QCOMPARE(m_cloud->RequestCount(QStringLiteral("cancelshare")), cancels + 1);
        QCOMPARE(given(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.Model()->GetRowCount(), 0, 30000);
        QTRY_VERIFY(!dialog.RunningWork());
    }

    // An offered share is taken or rejected by the receiver; an unbound device that this
    // account put into the device list leaves it.
    void auditAndUnbind()
    {
        // The receiver gets three devices: two offered by another account and one of its own. This
        // gives one device for accepting, one for rejecting and one for unbinding.
        m_cloud->AddAccount(2, QStringLiteral("giver4"), QStringLiteral("giver-pass4"));
        m_cloud->AddAccount(2, QStringLiteral("taker4"), QStringLiteral("taker-pass4"));
        for (const char* id : {"VK-OFF1", "VK-OFF2"})
            m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QString::fromLatin1(id), QStringLiteral("cam"), QStringLiteral("giver4"), true));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-OWN4"), QStringLiteral("own"), QStringLiteral("taker4"), true));
        for (const char* id : {"VK-OFF1", "VK-OFF2"}) {
            DevSimCloud::Share share;
            share.cloudId = QString::fromLatin1(id);
            share.giver = QStringLiteral("giver4");
            share.receiver = QStringLiteral("taker4");
            m_cloud->AddShare(2, share);
        }
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("taker4"));
        account->SetPwd(QStringLiteral("taker-pass4"));
        account->SetType(2);
        account->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        const KelRefPtr<VMSCloudConfig> config = KelRefPtr<VMSCloudConfig>::Adopt(
            static_cast<VMSCloudConfig*>(All(m_store->h, VMSType::CloudConfig)->GetDataByIndex(1)->Duplicate()));
        // The service that belongs to the account does the talking to the platform. It needs its
        // configuration and the credentials before LoadDevices can log in.
        VMSCloudAccount* service = account->GetAccount();
        service->SetConfig(config.Get());
        service->SetCredentials(account->GetUser(), account->GetPwd());
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        QCOMPARE(service->LoadDevices(devices.Get(), true), 0);
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        // Reads a share's state from the platform, -1 when there is no share. The numbers differ
        // from those of the client's rows: here 1 is accepted and 2 rejected, while a row has 1
        // for an open offer and 2 for an accepted one.
        auto stateOf = [&](const QString& id) {
            for (const DevSimCloud::Share& s : m_cloud->Shares(2)) {
                if (s.cloudId == id)
                    return s.state;
            }
            return -1;
        };
        int offered1 = -1, offered2 = -1, own = -1;
        // The order of the loaded rows is not relied on, so each row is found by its id. Whatever
        // is not one of the two offers is the account's own device.
        for (int i = 0; i < devices->GetCount(); ++i) {
            const QString id = details.RowDevice(i)->GetCloudId();
            (id == QLatin1String("VK-OFF1") ? offered1 : id == QLatin1String("VK-OFF2") ? offered2 : own) = i;
        }
        QVERIFY(offered1 >= 0 && offered2 >= 0 && own >= 0);
        QCOMPARE(details.RowDevice(offered1)->GetState(), 1);
        QSignalSpy refresh(&details, &CloudDeviceDetails::SigRefresh);
        // The second argument is 1 to accept and 0 to reject. Each answer that the platform takes
        // asks for one reload; the window does not reload by itself, so the row numbers found
        // above stay valid.
        QCOMPARE(details.AuditShare(offered1, 1), 0);
        QCOMPARE(details.AuditShare(offered2, 0), 0);
        QCOMPARE(refresh.count(), 2);
        QCOMPARE(stateOf(QStringLiteral("VK-OFF1")), 1);
        QCOMPARE(stateOf(QStringLiteral("VK-OFF2")), 2);
        // An own device is no offered share: nothing is asked.
        QCOMPARE(details.AuditShare(own, 1), -1);

        auto mine = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        mine->SetName(QStringLiteral("mine"));
        mine->SetCloudID(QStringLiteral("VK-OWN4"));
        mine->SetType(IVMSDataDEV::CloudIdDevice);
        // The entry is bound to this account, which makes it one that goes together with the
        // unbound device.
        mine->SetCloud(account->GetID());
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, mine.Get()), 0);
        // The deletion asks first and blocks until it is answered, so the answer is prepared
        // before DeleteDevice is called.
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(details.DeleteDevice(own), 0);
        DevSimCloud::Device now;
        QVERIFY(m_cloud->FindDevice(QStringLiteral("VK-OWN4"), &now));
        // On the platform the device still exists but belongs to nobody, and the client's entry is
        // gone.
        QVERIFY(now.owner.isEmpty());
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 0);
    }

    // Add to manager: a cloud id the device list holds stops the whole add; an offered share is
    // never added.
    void addToManager()
    {
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("adder"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        // The numbers are the states: an own device, an offer still open and an accepted share.
        // VK-M3 is the one that is already in the device list.
        const std::pair<const char*, int> rows[] = {{"VK-M1", 0}, {"VK-M2", 1}, {"VK-M3", 2}};
        for (const auto& r : rows) {
            auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
            d->SetCloudId(QString::fromLatin1(r.first));
            d->SetState(r.second);
            devices->Add(d.Get());
        }
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        auto listed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        listed->SetName(QStringLiteral("listed"));
        listed->SetCloudID(QStringLiteral("VK-M3"));
        listed->SetType(IVMSDataDEV::CloudIdDevice);
        // The listed entry belongs to the free account and not to "adder". A cloud id counts as a
        // duplicate whoever it is bound to.
        listed->SetCloud(20000);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, listed.Get()), 0);
        const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
        // The third row is the duplicate, and the whole call is refused: the first row, which
        // would have been fine, is not added either, as the empty list of ids below shows.
        QCOMPARE(details.AddToManager({0, 1, 2}), 1);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0110_CloudDup"));
        // Reads the account anew at each call, so that the checks see what AddToManager wrote and
        // not an earlier copy.
        auto stored = [&] {
            return KelRefPtr<IVMSDataCloud>::Adopt(
                static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        };
        QVERIFY(stored()->GetCloudIds().isEmpty());
        // Without the duplicate the call succeeds. The offer in row 1 is passed over without an
        // error, so one id is stored.
        QCOMPARE(details.AddToManager({0, 1}), 0);
        QCOMPARE(stored()->GetCloudIds(), QStringList{QStringLiteral("VK-M1")});
        // The device list holds an entry bound to the account, reached by the account's token.
        auto entries = [&] {
            // The entries are retained, because the list they come from is released when the
            // function returns.
            QList<KelRefPtr<IVMSDataDEV>> found;
            const KelRefPtr<IVMSList> all = All(m_store->h, VMSType::Device);
            for (int i = 0; i < all->GetCount(); ++i) {
                auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
                if (d && d->GetCloudID() == QLatin1String("VK-M1"))
                    found << KelRefPtr<IVMSDataDEV>::Retain(d);
            }
            return found;
        };
        QCOMPARE(entries().size(), 1);
        const KelRefPtr<IVMSDataDEV> entry = entries().first();
        QCOMPARE(entry->GetCloud(), account->GetID());
        QCOMPARE(entry->GetAccount(), QStringLiteral("adder"));
        QVERIFY(entry->GetUser().isEmpty() && entry->GetPwd().isEmpty());
        QCOMPARE(entry->GetType(), int(IVMSDataDEV::CloudIdDevice));
        // The device came without a name, so the cloud id stands in for it.
        QCOMPARE(entry->GetName(), QStringLiteral("VK-M1"));
        // Reached by its cloud id alone: no address that a client would try first.
        QVERIFY(entry->GetAddress().isEmpty());
        // Again: the device list holds it already.
        QCOMPARE(details.AddToManager({0}), 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0110_CloudDup"));
        // Its entry deleted from the device list, it can be added again; the account's list
        // keeps the id once.
        QCOMPARE(DornDeleteDev(m_store->h, entry->GetID()), 0);
        // The id was still in the account's list while the entry was deleted, so adding again must
        // make a new entry without writing the id twice.
        QCOMPARE(details.AddToManager({0}), 0);
        QCOMPARE(entries().size(), 1);
        QCOMPARE(stored()->GetCloudIds(), QStringList{QStringLiteral("VK-M1")});
    }

    // Devices taken from an account, its own and one shared with it, go online in the device
    // list through the relay with the account's token; the account then gives the share up,
    // and that device's next login is refused.
    void takenDevicesGoOnline()
    {
        // The longest way through the code: simulated devices, the relay, the platform, the
        // account's service, the details window and the device link all take part. The set-up has
        // to be complete before the devices are added, because the link starts to connect from
        // then on.
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("online7"), QStringLiteral("online-pass7")));
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("giver7"), QStringLiteral("giver-pass7")));
        KelWorldDevice own;
        own.name = QStringLiteral("own7");
        own.password = QStringLiteral("device-pass7");
        own.cloudId = QStringLiteral("VK-ON1");
        QCOMPARE(DeviceWorldTest::AddDevice(own), 0);
        // The copy is made after the first device is running, so it also has that device's ports.
        // They are set to 0 to get free ones, since two devices cannot listen on the same.
        KelWorldDevice theirs = own;
        theirs.name = QStringLiteral("theirs7");
        theirs.cloudId = QStringLiteral("VK-ON2");
        theirs.port = theirs.httpPort = theirs.rtspPort = 0;
        QCOMPARE(DeviceWorldTest::AddDevice(theirs), 0);
        // The world, the relay and the link's pace are left as found, also when a check fails.
        const CloudTest::RelayScope restore({{own.address, own.port}, {theirs.address, theirs.port}});
        // The platform has to know the devices by the same cloud ids as the simulated world does.
        // One belongs to the account, the other to the giver. Type and model differ, so that a
        // mixed-up column or row shows.
        for (const KelWorldDevice* d : {&own, &theirs}) {
            DevSimCloud::Device bound = DevSimCloud::Device::Bound(
                d->cloudId, d->name + QStringLiteral(" cam"), d == &own ? QStringLiteral("online7") : QStringLiteral("giver7"), true);
            bound.type = d == &own ? QStringLiteral("NVR") : QStringLiteral("IPC");
            bound.model = d == &own ? QStringLiteral("N4-400") : QStringLiteral("C2-210");
            m_cloud->AddDevice(2, bound);
        }
        DevSimCloud::Share share;
        share.cloudId = theirs.cloudId;
        share.giver = QStringLiteral("giver7");
        share.receiver = QStringLiteral("online7");
        // The share is already accepted, so the device can be added at once.
        share.state = 1;
        m_cloud->AddShare(2, share);
        // From here on the relay follows this platform for who may reach a device. The short
        // recheck interval lets a change of state show well within the waiting times below.
        CloudTest::HookRelay(m_cloud.get());
        DornTest::SetDeviceRecheckInterval(50);

        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("online7"));
        account->SetPwd(QStringLiteral("online-pass7"));
        account->SetType(2);
        account->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // The account's service as a verification leaves it: credentials, no token.
        auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        QVERIFY(config);
        VMSCloudAccount* service = account->GetAccount();
        service->SetConfig(config.Get());
        service->SetCredentials(account->GetUser(), account->GetPwd());
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        QCOMPARE(service->LoadDevices(devices.Get(), true), 0);
        // Drops the token that loading has brought, while the credentials stay. The link then has
        // to get a token itself when it connects.
        service->Logout();
        QCOMPARE(devices->GetCount(), 2);
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        // The platform's type, model and owner fill their columns.
        {
            // Columns 3 and 5 are type and model in both tables; the shared table has the owner in
            // column 6 in addition.
            CloudDeviceListModel* ownRows = details.OwnModel();
            CloudDeviceShareListModel* sharedRows = details.SharedModel();
            QCOMPARE(ownRows->GetColumnData(ownRows->GetRowData(0), 3).toString(), QStringLiteral("NVR"));
            QCOMPARE(ownRows->GetColumnData(ownRows->GetRowData(0), 5).toString(), QStringLiteral("N4-400"));
            QCOMPARE(sharedRows->GetColumnData(sharedRows->GetRowData(0), 3).toString(), QStringLiteral("IPC"));
            QCOMPARE(sharedRows->GetColumnData(sharedRows->GetRowData(0), 5).toString(), QStringLiteral("C2-210"));
            QCOMPARE(sharedRows->GetColumnData(sharedRows->GetRowData(0), 6).toString(), QStringLiteral("giver7"));
            QCOMPARE(details.GetTitle(), QStringLiteral("K8736_DeviceDetail"));
        }
        // AddDevices takes the devices themselves, so rows of both tables can be added in one
        // call; AddToManager goes by row numbers.
        QCOMPARE(details.AddDevices({VMSDataCast<IVMSDataCloudDev>(details.OwnModel()->GetRowData(0)),
                                     VMSDataCast<IVMSDataCloudDev>(details.SharedModel()->GetRowData(0))}),
                 0);
        // Reads the store anew at each call, which lets the waits below see the online state
        // change. A cloud id without an entry gives an empty pointer.
        auto entryOf = [&](const QString& cloudId) {
            const KelRefPtr<IVMSList> all = All(m_store->h, VMSType::Device);
            for (int i = 0; i < all->GetCount(); ++i) {
                auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
                if (d && d->GetCloudID() == cloudId)
                    return KelRefPtr<IVMSDataDEV>::Retain(d);
            }
            return KelRefPtr<IVMSDataDEV>();
        };
        QVERIFY(entryOf(own.cloudId) && entryOf(theirs.cloudId));
        QVERIFY(entryOf(theirs.cloudId)->GetFromShare());
        // The link connects in the background and writes the state into the store. Both devices
        // have to be online at the same time, not one after the other.
        QTRY_VERIFY_WITH_TIMEOUT(entryOf(own.cloudId)->GetOnline() == 1 && entryOf(theirs.cloudId)->GetOnline() == 1, 20000);
        QCOMPARE(entryOf(own.cloudId)->GetAccessKey().size(), 32);

        // Given up, the shared device refuses the account at its next login.
        const unsigned theirsId = entryOf(theirs.cloudId)->GetID();
        // Giving a share up needs the cloud id and the receiver's own credentials, nothing of the
        // giver.
        auto request = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        request->SetCloudID(theirs.cloudId);
        request->SetAccount(account->GetUser());
        request->SetAccountPwd(account->GetPwd());
        QCOMPARE(VMSCloudAccountNimbo::ExitDeviceShare(request.Get(), config.Get()), 0);
        // A running connection is not cut by the end of the share. Taking the device offline and
        // back forces a new login, and that is where the missing share counts.
        QVERIFY(DeviceWorldTest::SetOnline(theirs.address, theirs.port, false));
        QVERIFY(DeviceWorldTest::SetOnline(theirs.address, theirs.port, true));
        QVERIFY(DornTest::WaitDeviceState(m_store->h, theirsId, 33, 7, 20000));
        // The account's own device stays online, so the refusal concerns the share and not the
        // account.
        QCOMPARE(entryOf(own.cloudId)->GetOnline(), 1);
    }

    // Where no client service of the account runs in the process of the device link (the
    // management server runs in a program of its own), the link logs the stored account in
    // itself with its saved password.
    void linkLogsInWithTheStoredAccount()
    {
        // Unlike in the test before, no service is given credentials here; the link has nothing
        // but the stored account. That is the situation of a server running as a program of its
        // own.
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("stored8"), QStringLiteral("stored-pass8")));
        KelWorldDevice d;
        d.name = QStringLiteral("stored8");
        d.password = QStringLiteral("device-pass8");
        d.cloudId = QStringLiteral("VK-ST8");
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const CloudTest::RelayScope restore({{d.address, d.port}});
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(d.cloudId, d.name, QStringLiteral("stored8"), true));
        CloudTest::HookRelay(m_cloud.get());
        DornTest::SetDeviceRecheckInterval(50);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("stored8"));
        account->SetPwd(QStringLiteral("stored-pass8"));
        account->SetType(2);
        // The password has to be saved in the store, since the link logs in with it.
        account->SetSavePassword(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // Makes sure that no service of this process already holds a token for the user, as the
        // link would otherwise not need to log in by itself.
        QVERIFY(VMSCloudAccount::RelayToken(account->GetUser(), false).isEmpty());
        auto dev = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        dev->SetCloudId(d.cloudId);
        dev->SetName(d.name);
        QCOMPARE(CloudDeviceEntry::Store(m_store->h, account.Get(), {dev.Get()}), 0);
        const KelRefPtr<IVMSList> all = All(m_store->h, VMSType::Device);
        QCOMPARE(all->GetCount(), 1);
        const unsigned id = all->GetDataByIndex(0)->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, id, 28, 0, 20000));
        // Taken once the device is online, so that the first login of the link is included.
        const int logins = m_cloud->LoginCount(2);
        // An ended token costs one login of the link's own service.
        QVERIFY(m_cloud->SetPassword(2, QStringLiteral("stored8"), QStringLiteral("stored-pass8")));
        // The connection is broken so that the link has to use its token again. The drop is waited
        // for before the device comes back; without that the next wait could be met by the state
        // from before.
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, false));
        QVERIFY(DornTest::WaitDeviceState(m_store->h, id, 29, -1, 20000));
        QVERIFY(DeviceWorldTest::SetOnline(d.address, d.port, true));
        QVERIFY(DornTest::WaitDeviceState(m_store->h, id, 28, 0, 20000));
        // Exactly one more: the link notices the ended token, logs in once and then uses the new
        // one.
        QCOMPARE(m_cloud->LoginCount(2), logins + 1);
    }

    // The sharing steps of the default world's cloud: the operator takes the offered share,
    // binds a world device by its code and puts both into the device list, where they go
    // online; shares a device of its own to the partner with remote configuration, Monday to
    // Friday 08:00-18:00; the partner's own client profile accepts it, adds it and has it
    // online, then gives it up: its entry goes and the relay lets it in no more.
    void sharingStepsOfTheDefaultWorld()
    {
        // The path comes from the build. The test reads the default world itself, so a change of
        // that file which breaks the steps shows here.
        QFile file(QStringLiteral(DORN_DEFAULT_WORLD));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject section = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cloud")).toObject();
        QVERIFY(!section.isEmpty());
        const QString lobbyId = QStringLiteral("VK10000001"), gateId = QStringLiteral("VK10000002"),
                      yardId = QStringLiteral("VK10000004");
        // The world's devices with their cloud ids, served on ports of this process.
        struct Served { const char* name; const char* cloudId; };
        // Names and cloud ids repeat those of the world file. The devices are served by this
        // process, so the relay can reach them.
        const Served served[] = {{"NVR-Lobby", "VK10000001"}, {"IPC-Gate", "VK10000002"}, {"IPC-Yard", "VK10000004"}};
        QList<KelWorldDevice> devices;
        QStringList ids;
        for (const Served& s : served) {
            KelWorldDevice d;
            d.name = QString::fromLatin1(s.name);
            d.password = QStringLiteral("world1234");
            d.cloudId = QString::fromLatin1(s.cloudId);
            QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
            // Kept after AddDevice, so the list has the addresses and ports under which the
            // devices run; the relay scope below needs them.
            devices << d;
            ids << d.cloudId;
        }
        // A second platform beside the one of the other tests, with the options of the world file.
        // Its accounts and shares go away with it.
        DevSimCloud world(DevSimCloud::OptionsFromWorld(section));
        QVERIFY(world.Start(0, 0));
        QStringList errors;
        // LoadWorld is told which cloud ids have a device behind them and collects what does not
        // fit; the message prints all of it.
        world.LoadWorld(section, ids, &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char(';'))));
        // This makes the clients accept the certificate of the second platform in place of the
        // first one's, which is undone by the guard below.
        QVERIFY(CloudTest::TrustPlatform(world, m_dir.filePath(QStringLiteral("world-ca.pem"))));
        CloudTest::HookRelay(&world);
        DornTest::SetDeviceRecheckInterval(50);
        // The second client profile: a store of its own.
        auto partnerStore = std::make_unique<DornTestStore>("cloud-test-only2");
        QVERIFY(partnerStore->ok());
        const CloudTest::RelayScope restore(devices);
        // Restores the application's handle and the certificate when the test ends, also after a
        // failed check. It is declared last among these objects and so runs first: the handle
        // leaves the partner's store before that store is closed, and the relay scope ends before
        // the platform goes. The values are captured by copy.
        const auto back = qScopeGuard([ca = m_dir.filePath(QStringLiteral("ca.pem")), h = m_store->h] {
            CVMSApplication::GetInstance()->SetServerHandle(h);
            VMSCloudAccount::SetCaFile(ca);
        });
        // Both stores have to point at the second platform; init has pointed the first one at the
        // shared platform.
        for (DORN_HANDLE h : {m_store->h, partnerStore->h}) {
            QCOMPARE(CloudTest::PointStoreAt(h, world), 0);
        }
        // An account of a profile, as a verification leaves it: stored, its service holding
        // the password and no token.
        auto accountOf = [&](DORN_HANDLE h, const char* user, const char* password) {
            auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
            account->SetUser(QString::fromLatin1(user));
            account->SetPwd(QString::fromLatin1(password));
            account->SetType(2);
            account->SetEnabled(true);
            account->SetSavePassword(true);
            DornCreateData(h, VMSCategory::Cloud, account.Get());
            auto config = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
            account->GetAccount()->SetConfig(config.Get());
            account->GetAccount()->SetCredentials(account->GetUser(), account->GetPwd());
            return account;
        };
        // Loads the account's devices, shows them in the details window and ends the session, so
        // that only the credentials remain. The window is filled even after a failure, but the
        // result is then an empty pointer, which the caller's check catches.
        auto load = [](IVMSDataCloud* account, CloudDeviceDetails& details) {
            auto list = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
            const int rc = account->GetAccount()->LoadDevices(list.Get(), true);
            account->GetAccount()->Logout();
            details.SetCloudDevices(account, list.Get());
            return rc == 0 ? list : KelRefPtr<IVMSArray>();
        };
        // Gives the position of a cloud id in a loaded list, or -1 when the list is missing or has
        // no such device.
        auto row = [](const KelRefPtr<IVMSArray>& list, const QString& cloudId) {
            for (int i = 0; list && i < list->GetCount(); ++i) {
                if (VMSDataCast<IVMSDataCloudDev>(list->Get(i))->GetCloudId() == cloudId)
                    return i;
            }
            return -1;
        };
        auto entryOf = [&](DORN_HANDLE h, const QString& cloudId) {
            const KelRefPtr<IVMSList> all = All(h, VMSType::Device);
            for (int i = 0; i < all->GetCount(); ++i) {
                auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
                if (d && d->GetCloudID() == cloudId)
                    return KelRefPtr<IVMSDataDEV>::Retain(d);
            }
            return KelRefPtr<IVMSDataDEV>();
        };
        // An entry that does not exist yet counts as not online, so the waits can start before the
        // entry has been stored.
        auto online = [&](DORN_HANDLE h, const QString& cloudId) {
            const KelRefPtr<IVMSDataDEV> entry = entryOf(h, cloudId);
            return entry && entry->GetOnline() == 1;
        };

        // The operator's profile.
        auto op = accountOf(m_store->h, "operator@sight.test", "Cloud-pass1");
        CloudDeviceDetails details;
        KelRefPtr<IVMSArray> list = load(op.Get(), details);
        QVERIFY(list);
        // The operator accepts the offered device on the platform. It is not in the device list
        // yet; that takes the reload and the add below.
        QCOMPARE(details.AuditShare(row(list, yardId), 1), 0);
        AddCloudDevice bind;
        bind.SetCloudDevice(op.Get(), nullptr);
        bind.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("IPC-Gate"));
        bind.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(gateId);
        bind.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(QStringLiteral("GATE42"));
        bind.OnAddDevice();
        QCOMPARE(bind.GetResult(), 0);
        // The list is loaded again: the old one shows the yard device as an open offer, which
        // would not be added, and does not have the device bound just now.
        list = load(op.Get(), details);
        auto* accepted = VMSDataCast<IVMSDataCloudDev>(list->Get(row(list, yardId)));
        QVERIFY(accepted->IsFromShare());
        QCOMPARE(details.AddDevices({accepted}), 0);
        // The gate device got its entry from the bind dialog, the yard device from AddDevices.
        // Both have to come online through the relay.
        QTRY_VERIFY_WITH_TIMEOUT(online(m_store->h, gateId) && online(m_store->h, yardId),
                                 20000);

        // Points into the loaded list, so list must not be loaded again while the share dialog
        // uses it.
        auto* lobby = VMSDataCast<IVMSDataCloudDev>(list->Get(row(list, lobbyId)));
        DeviceShareDlg share;
        share.SetDevice(op.Get(), lobby);
        ShareControls& c = share.Controls();
        c.remote->setChecked(true);
        for (int i = 0; i < 7; ++i)
            c.days[i]->setChecked(i < 5);
        c.starts[0]->setTime(QTime(8, 0));
        c.ends[0]->setTime(QTime(18, 0));
        share.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->setText(QStringLiteral("partner@sight.test"));
        share.OnComfirm();
        QCOMPARE(share.LastResult(), 0);
        auto given = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        auto opConfig = KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(2));
        // The share is read back from the platform with the operator's login, so the check covers
        // what was really sent. One record is expected: the yard share goes the other way and does
        // not count as given.
        QCOMPARE(VMSCloudAccountNimbo::GetAllDevicesShareTo("operator@sight.test", "Cloud-pass1", opConfig.Get(), given.Get()), 0);
        QCOMPARE(given->GetCount(), 1);
        const auto* record = VMSDataCast<IVMSCloudShareDevice>(given->Get(0));
        QCOMPARE(record->GetDeviceid(), lobbyId);
        QCOMPARE(record->GetPowers(), QStringLiteral("1,2,3,4"));
        QCOMPARE(record->GetWeekdays(), QStringLiteral("0,1,2,3,4"));
        QCOMPARE(record->GetPeriods(), QStringLiteral("08:00:00-18:00:00"));

        // The partner's profile takes it into its own device list.
        CVMSApplication::GetInstance()->SetServerHandle(partnerStore->h);
        auto partner = accountOf(partnerStore->h, "partner@sight.test", "Cloud-pass2");
        CloudDeviceDetails theirs;
        KelRefPtr<IVMSArray> offered = load(partner.Get(), theirs);
        QCOMPARE(theirs.AuditShare(row(offered, lobbyId), 1), 0);
        // Loaded again for the same reason as for the operator: the device has changed from an
        // offer to an accepted share.
        offered = load(partner.Get(), theirs);
        auto* taken = VMSDataCast<IVMSDataCloudDev>(offered->Get(row(offered, lobbyId)));
        QCOMPARE(theirs.AddDevices({taken}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(online(partnerStore->h, lobbyId), 20000);
        QCOMPARE(entryOf(partnerStore->h, lobbyId)->GetAccount(), QStringLiteral("partner@sight.test"));
        // Only the giver and the receiver see the share: the operator's store holds no entry of it.
        QVERIFY(!entryOf(m_store->h, lobbyId));

        // Given up: the entry goes, and the relay no longer lets the partner in.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        // For a device of the shared table, deleting means giving the share up. The entry in the
        // partner's list goes along.
        QCOMPARE(theirs.DeleteDevice(row(offered, lobbyId)), 0);
        QVERIFY(!entryOf(partnerStore->h, lobbyId));
        const QByteArray token = VMSCloudAccount::RelayToken(QStringLiteral("partner@sight.test"), false);
        // The partner still holds a token. The refusal that follows is therefore about the device
        // and not about a missing login.
        QVERIFY(!token.isEmpty());
        KEL_DEVICE dev = nullptr;
        QCOMPARE(KelDeviceLoginToCloud(&dev, lobbyId, QStringLiteral("partner@sight.test"), token, nullptr),
                 int(KelDeviceError::CloudNoAccess));
        // The operator's two devices are untouched by what the partner gave up.
        QVERIFY(online(m_store->h, gateId) && online(m_store->h, yardId));
    }

    // Device-list changes need the device-management right: without it a direct store, an add
    // to the account's list and the removal after an unbind change nothing.
    void deviceListChangesNeedTheRight()
    {
        // Account and entry are created while the super user's rights still hold; the rights are
        // taken away afterwards, so the refusals below come from the calls under test.
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("norights"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        auto listed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        listed->SetName(QStringLiteral("listed"));
        listed->SetCloudID(QStringLiteral("VK-R1"));
        listed->SetType(IVMSDataDEV::CloudIdDevice);
        listed->SetCloud(account->GetID());
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, listed.Get()), 0);
        // An operator holding right 2 only.
        INFRA::VMSPermWidget::ApplyUserAOL({{2, {}}}, 2);

        AddCloudDevice dialog;
        dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("n"));
        // An id beginning with "um" is stored directly, without a request to the platform, so the
        // missing right is the only thing that can stop it.
        dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(QStringLiteral("um-R2"));
        dialog.findChild<QLineEdit*>(QStringLiteral("userEdt"))->setText(QStringLiteral("admin"));
        dialog.OnAddDevice();
        QCOMPARE(dialog.GetResult(), int(DornResult::NoRight));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        // Still one, the entry made above.
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 1);

        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
        d->SetCloudId(QStringLiteral("VK-R3"));
        devices->Add(d.Get());
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        // The refusal comes before the account is written: its list of ids in the store stays
        // empty.
        QCOMPARE(details.AddToManager({0}), int(DornResult::NoRight));
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        QVERIFY(stored->GetCloudIds().isEmpty());
        QCOMPARE(details.RemoveLocalDevices(QStringLiteral("VK-R1")), int(DornResult::NoRight));
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 1);

        // Right 1 for that device alone is enough to remove it.
        __AolAct act;
        // Ties right 1 to one object, the device whose id stands in a. The right is not held for
        // other devices.
        act.kind = 1;
        act.a = listed->GetID();
        INFRA::VMSPermWidget::ApplyUserAOL({{1, {act}}}, 2);
        QCOMPARE(details.RemoveLocalDevices(QStringLiteral("VK-R1")), 0);
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 0);
        // An empty list of ids deletes nothing.
        QCOMPARE(details.RemoveLocalDevices(QStringLiteral("VK-NONE")), 0);
    }

    // --- The device details window -------------------------------------------------------

    void detailsFilters_data()
    {
        // status is the position in the state box: 0 all, 1 online, 2 offline. shown is what the
        // table named by shared must list, in row order.
        QTest::addColumn<bool>("shared");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all") << false << 0 << QString() << "VK-A1,VK-A2,VK-A3";
        QTest::newRow("blanks trimmed") << false << 0 << "  door " << "VK-A1";
        QTest::newRow("case kept") << false << 0 << "BACK" << "";
        QTest::newRow("case kept, match") << false << 0 << "Back" << "VK-A2";
        QTest::newRow("offline") << false << 2 << QString() << "VK-A2";
        // The letter is in "front door", "garage" and "Back yard". The last one is offline, so the
        // two filters together leave VK-A1 and VK-A3.
        QTest::newRow("online and text") << false << 1 << "r" << "VK-A1,VK-A3";
        QTest::newRow("domain") << false << 0 << "cam.local" << "VK-A3";
        QTest::newRow("cloud id") << false << 0 << "VK-A2" << "VK-A2";
        QTest::newRow("memo of a shared row") << true << 0 << "bob" << "VK-S1";
        QTest::newRow("shared online") << true << 1 << QString() << "VK-S2";
        // "hall" fits VK-S2 by name, but that device is online, so nothing is left.
        QTest::newRow("shared offline, no match") << true << 2 << "hall" << "";
    }

    // Filters by trimmed, case-sensitive text and online state; the counts stay whole; a load
    // keeps the filters and applies them again.
    void detailsFilters()
    {
        QFETCH(bool, shared);
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("filters"));
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), DetailRows().Get());
        // The controls of the shared table have the names of the own ones with a 2 at the end.
        const QString suffix = shared ? QStringLiteral("2") : QString();
        // The status first: a new text keeps the status choice.
        details.findChild<QComboBox*>(QStringLiteral("statusCbx") + suffix)->setCurrentIndex(status);
        details.findChild<QLineEdit*>(QStringLiteral("filterEdt") + suffix)->setText(text);
        INFRA::TableView* table = shared ? details.SharedTable() : details.OwnTable();
        QCOMPARE(Shown(table), shown);
        // The labels count the loaded devices, three own and two shared, whatever the filters
        // hide.
        QVERIFY(details.findChild<QLabel*>(QStringLiteral("devLbl"))->text().endsWith(QStringLiteral("(3)")));
        QVERIFY(details.findChild<QLabel*>(QStringLiteral("shareLbl"))->text().endsWith(QStringLiteral("(2)")));
        // Loads the same devices again. The filter fields still hold their values, and the rows
        // just built have to be hidden by them at once.
        details.SetCloudDevices(account.Get(), DetailRows().Get());
        QCOMPARE(Shown(table), shown);
        // The other table is not filtered.
        QCOMPARE((shared ? details.OwnTable() : details.SharedTable())->model()->rowCount(), shared ? 3 : 2);
        // The filter of one table must not reach the other, which still shows all its rows.
        QCOMPARE(Shown(shared ? details.OwnTable() : details.SharedTable()),
                 shared ? QStringLiteral("VK-A1,VK-A2,VK-A3") : QStringLiteral("VK-S1,VK-S2"));
    }

    void detailsAddState_data()
    {
        // cloud and loginType are what the device list's entries are stored with. An entry counts
        // as added when it is bound to some account and not reached by domain, so 20000 with login
        // type 0 is the one case that does. The offer shows "--" in each case, because it cannot
        // be added yet.
        QTest::addColumn<unsigned>("cloud");
        QTest::addColumn<int>("loginType");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("offered");
        QTest::newRow("bound") << 20000u << 0 << "K0458_Added" << "--";
        QTest::newRow("no binding") << 0u << 0 << "K0459_NotAdded" << "--";
        QTest::newRow("by domain") << 20000u << 4 << "K0459_NotAdded" << "--";
    }

    // The cells of both tables: add state, the domain of a domain device, the memo, "--" and
    // accept / reject for an offer, and the row buttons.
    void detailsAddState()
    {
        QFETCH(unsigned, cloud);
        QFETCH(int, loginType);
        QFETCH(QString, own);
        QFETCH(QString, offered);
        // The entries match own row 0 and shared row 1, the two cells that the data rows describe.
        // VK-A2 has no entry and serves as the row that is not added.
        for (const char* id : {"VK-A1", "VK-S2"}) {
            auto listed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            listed->SetName(QString::fromLatin1(id));
            listed->SetCloudID(QString::fromLatin1(id));
            listed->SetType(IVMSDataDEV::CloudIdDevice);
            listed->SetCloud(cloud);
            listed->SetCloudLoginType(loginType);
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, listed.Get()), 0);
        }
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("cells"));
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), DetailRows().Get());
        CloudDeviceListModel* ownModel = details.OwnModel();
        CloudDeviceShareListModel* sharedModel = details.SharedModel();
        QCOMPARE(ownModel->columnCount(), 8);
        QCOMPARE(sharedModel->columnCount(), 9);
        QCOMPARE(ownModel->index(0, 1).data().toString(), own);
        QCOMPARE(sharedModel->index(1, 1).data().toString(), offered);
        QCOMPARE(ownModel->index(1, 1).data().toString(), QStringLiteral("K0459_NotAdded"));
        QCOMPARE(ownModel->index(0, 4).data().toString(), QStringLiteral("VK-A1"));
        // The device reached by domain shows its domain where the others show their cloud id, as
        // the title of the column says.
        QCOMPARE(ownModel->index(2, 4).data().toString(), QStringLiteral("cam.local"));
        QCOMPARE(ownModel->index(1, 6).data().toString(), QStringLiteral("K0088_Offline"));
        QCOMPARE(sharedModel->index(0, 6).data().toString(), QStringLiteral("from bob"));
        QCOMPARE(sharedModel->index(1, 7).data().toString(), QStringLiteral("K0475_Online"));
        QCOMPARE(ownModel->headerData(4, Qt::Horizontal).toString(), QStringLiteral("K4736_CloudDevId/IP"));

        // Names the buttons of a cell by their tooltips. A cell without buttons gives a null
        // pointer, which becomes an empty list here.
        auto tips = [&](INFRA::TableView* view, int row, int column) {
            QStringList out;
            if (QList<ActionInfo>* list = details.ActionButtons(view, view->model()->index(row, column))) {
                for (const ActionInfo& a : *list)
                    out << a.tooltip;
            }
            return out;
        };
        QCOMPARE(tips(details.OwnTable(), 0, 7),
                 (QStringList{QStringLiteral("K4528_BtnEditPort"), QStringLiteral("K361_Share"), QStringLiteral("K0008_Delete")}));
        // A shared device that was accepted can be edited and deleted but not shared on, and an
        // open offer has accept and reject in their place.
        QCOMPARE(tips(details.SharedTable(), 0, 8), (QStringList{QStringLiteral("K4528_BtnEditPort"), QStringLiteral("K0008_Delete")}));
        QCOMPARE(tips(details.SharedTable(), 1, 8), (QStringList{QStringLiteral("K277_accept"), QStringLiteral("K278_rejection")}));
        // Buttons belong to the last column, 7 in the own table and 8 in the shared one; the
        // column before it has none.
        QVERIFY(tips(details.OwnTable(), 0, 6).isEmpty());
        QVERIFY(tips(details.SharedTable(), 0, 7).isEmpty());
    }

    void detailsSelectionButtons_data()
    {
        // kinds has one number for each ticked row, starting at the first of three rows, and so
        // gives both the kind and the number of ticks. manage stands for the add and delete
        // buttons, share for the share button.
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<bool>("hideSelected");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("share");
        QTest::newRow("none") << QList<int>{} << false << false << false;
        // One device that can be shared is enough to enable sharing, even when another ticked one
        // cannot.
        QTest::newRow("one kind 3, one other") << QList<int>{3, 0} << false << true << true;
        QTest::newRow("only kind 3") << QList<int>{3, 3} << false << true << false;
        QTest::newRow("ticked but filtered away") << QList<int>{0} << true << false << false;
    }

    // The selection buttons follow the ticked rows that are shown; a device reached with its
    // own login cannot be shared, and sharing only such rows is refused with a toast.
    void detailsSelectionButtons()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(bool, hideSelected);
        QFETCH(bool, manage);
        QFETCH(bool, share);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("buttons"));
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        for (int i = 0; i < 3; ++i) {
            auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
            d->SetCloudId(QStringLiteral("VK-B%1").arg(i));
            // The name tells ticked rows from the rest, so that a filter for "other" hides exactly
            // the ticked ones.
            d->SetName(i < kinds.size() ? QStringLiteral("picked") : QStringLiteral("other"));
            d->SetHSDevice(i < kinds.size() ? kinds[i] : 0);
            devices->Add(d.Get());
        }
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        for (int i = 0; i < kinds.size(); ++i)
            details.OwnModel()->SetRowChecked(i, true);
        if (hideSelected)
            details.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("other"));
        auto enabled = [&](const char* name) { return details.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled(); };
        QCOMPARE(enabled("addMgrBtn"), manage);
        QCOMPARE(enabled("delDevBtn"), manage);
        QCOMPARE(enabled("shareBtn"), share);
        // The buttons of the shared table follow their own ticks and stay disabled.
        QVERIFY(!enabled("addMgrBtn2"));
        // Here all ticked rows are of kind 3. The slot is called directly, since its button is
        // disabled, and it has to refuse by itself.
        if (manage && !share) {
            const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
            details.OnShareTo();
            QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 1);
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K1006_OprNotSupport"));
        }
        // A load clears the selection buttons.
        details.SetCloudDevices(account.Get(), devices.Get());
        // The rows are new after a load and their ticks are gone, so no button may still act on
        // the former choice.
        QVERIFY(!enabled("addMgrBtn") && !enabled("delDevBtn") && !enabled("shareBtn"));
    }

    void detailsDuplicates_data()
    {
        // The listed entry has the cloud id VK-A3 in all three rows. With login type 0 that id
        // makes it a duplicate; with type 4 the address decides, so another address lets the same
        // cloud id through.
        QTest::addColumn<int>("loginType");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("toast");
        QTest::newRow("cloud id listed") << 0 << QString() << 1 << "K0110_CloudDup";
        QTest::newRow("by domain, same address") << 4 << "cam.local" << 1 << "K6868_IPExist";
        QTest::newRow("by domain, other address") << 4 << "cam2.local" << 0 << "K4712_Success";
    }

    // Add to the device list checks cloud ids, and for devices reached by domain their
    // address; a duplicate stops the whole add.
    void detailsDuplicates()
    {
        QFETCH(int, loginType);
        QFETCH(QString, address);
        QFETCH(int, result);
        QFETCH(QString, toast);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("dups"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        auto listed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        listed->SetName(QStringLiteral("listed"));
        listed->SetCloudID(QStringLiteral("VK-A3"));
        listed->SetAddress(address);
        listed->SetType(IVMSDataDEV::CloudIdDevice);
        listed->SetCloud(20000);
        listed->SetCloudLoginType(loginType);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, listed.Get()), 0);
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), DetailRows().Get());
        // Row 0 is reached by its cloud id, row 2 by its domain. Only row 2 can collide with the
        // listed entry, which shows whether row 0 is held back with it.
        details.OwnModel()->SetRowChecked(0, true);
        details.OwnModel()->SetRowChecked(2, true);
        const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
        QCOMPARE(details.AddDevices({VMSDataCast<IVMSDataCloudDev>(details.OwnModel()->GetRowData(0)),
                                     VMSDataCast<IVMSDataCloudDev>(details.OwnModel()->GetRowData(2))}),
                 result);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, toast);
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        // Both ids or none: a duplicate found for the second device must not leave the first one
        // stored.
        QCOMPARE(stored->GetCloudIds().size(), result == 0 ? 2 : 0);
        // An offer still open is never added, even when ticked.
        details.SharedModel()->SetRowChecked(1, true);
        // The call reports success though nothing is added; the unchanged number of ids is what
        // proves that the offer was left out.
        QCOMPARE(details.AddDevices({VMSDataCast<IVMSDataCloudDev>(details.SharedModel()->GetRowData(1))}), 0);
        stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        QCOMPARE(stored->GetCloudIds().size(), result == 0 ? 2 : 0);
    }

    // Unbinding three ticked rows of which one fails on the platform removes the device-list
    // entries of the two others (one matched by its address) and reloads once.
    void detailsPartialUnbind()
    {
        QVERIFY(m_cloud->AddAccount(2, QStringLiteral("unbind5"), QStringLiteral("unbind-pass5")));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-U1"), QStringLiteral("u1"), QStringLiteral("unbind5"), true));
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-U2"), QStringLiteral("u2"), QStringLiteral("unbind5"), true));
        // The third device belongs to somebody else, so the platform refuses to unbind it for this
        // account.
        m_cloud->AddDevice(2, DevSimCloud::Device::Bound(QStringLiteral("VK-U3"), QStringLiteral("u3"), QStringLiteral("someone"), true));
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("unbind5"));
        account->SetPwd(QStringLiteral("unbind-pass5"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        struct L { const char* cloudId; const char* address; };
        // The second entry has no cloud id at all and can be found by its address alone, the way a
        // device reached by domain is matched.
        const L listed[] = {{"VK-U1", ""}, {"", "192.0.2.7"}, {"VK-U3", ""}};
        for (const L& l : listed) {
            auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            d->SetName(QStringLiteral("listed"));
            d->SetCloudID(QString::fromLatin1(l.cloudId));
            d->SetAddress(QString::fromLatin1(l.address));
            d->SetType(IVMSDataDEV::CloudIdDevice);
            d->SetCloud(account->GetID());
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, d.Get()), 0);
        }
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        for (const char* id : {"VK-U1", "VK-U2", "VK-U3"}) {
            auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
            d->SetCloudId(QString::fromLatin1(id));
            if (QByteArray(id) == "VK-U2") {
                d->SetHSDevice(4);
                d->SetDomain(QStringLiteral("192.0.2.7"));
            }
            devices->Add(d.Get());
        }
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), devices.Get());
        details.OwnModel()->SetAllItemCheckState(true);
        // Counts reload requests: three devices in one action must lead to one reload and not to
        // one for each device.
        QSignalSpy refresh(&details, &CloudDeviceDetails::SigRefresh);
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        // Goes through the button, so the tick has to have enabled it; a click on a disabled
        // button does nothing.
        details.findChild<QPushButton*>(QStringLiteral("delDevBtn"))->click();
        QCOMPARE(refresh.count(), 1);
        DevSimCloud::Device now;
        for (const char* id : {"VK-U1", "VK-U2"}) {
            QVERIFY(m_cloud->FindDevice(QString::fromLatin1(id), &now));
            QVERIFY(now.owner.isEmpty());
        }
        QVERIFY(m_cloud->FindDevice(QStringLiteral("VK-U3"), &now));
        QCOMPARE(now.owner, QStringLiteral("someone"));
        const KelRefPtr<IVMSList> left = All(m_store->h, VMSType::Device);
        // What is left is the entry of the device that could not be unbound. Removing it as well
        // would lose a device that the platform still has under its owner.
        QCOMPARE(left->GetCount(), 1);
        QCOMPARE(VMSDataCast<IVMSDataDEV>(left->GetDataByIndex(0))->GetCloudID(), QStringLiteral("VK-U3"));

        // Nothing succeeds: nothing is removed and nothing reloaded.
        details.SetCloudDevices(account.Get(), devices.Get());
        // Ticks the one row that the platform refuses. The spy's count staying at 1 shows that a
        // complete failure asks for no reload.
        details.OwnModel()->SetRowChecked(2, true);
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        details.OnDelDevice();
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 1);
    }

    // The online state of a cloud id is looked up in both tables, hidden rows too; the drawer
    // hides only the shared table.
    void detailsOnlineAndDrawer()
    {
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("drawer"));
        CloudDeviceDetails details;
        details.SetCloudDevices(account.Get(), DetailRows().Get());
        details.findChild<QLineEdit*>(QStringLiteral("filterEdt2"))->setText(QStringLiteral("lobby"));
        // VK-S2 is hidden by the filter text "lobby" and still has to be found, because the answer
        // is about the devices and not about the view.
        QVERIFY(details.IsCloudDevOnline(QStringLiteral("VK-S2")));
        QVERIFY(!details.IsCloudDevOnline(QStringLiteral("VK-S1")));
        QVERIFY(details.IsCloudDevOnline(QStringLiteral("VK-A3")));
        // The ids are compared with their case. An id that neither table has counts as offline, as
        // the next line shows.
        QVERIFY(!details.IsCloudDevOnline(QStringLiteral("vk-a3")));
        QVERIFY(!details.IsCloudDevOnline(QStringLiteral("VK-NONE")));
        // The following checks use isVisible, which needs the window to be on screen.
        details.show();
        QVERIFY(QTest::qWaitForWindowExposed(&details));
        QVERIFY(details.SharedTable()->isVisible());
        details.findChild<QPushButton*>(QStringLiteral("drawerBtn"))->click();
        QVERIFY(!details.SharedTable()->isVisible());
        QVERIFY(details.OwnTable()->isVisible());
        // The filter field and the buttons of the shared side stay in place while its table is
        // folded away; a second click brings the table back.
        QVERIFY(details.findChild<QLineEdit*>(QStringLiteral("filterEdt2"))->isVisible());
        QVERIFY(details.findChild<QPushButton*>(QStringLiteral("delDevBtn2"))->isVisible());
        details.findChild<QPushButton*>(QStringLiteral("drawerBtn"))->click();
        QVERIFY(details.SharedTable()->isVisible());
    }

    // --- The cloud device page -----------------------------------------------------------

    void cloudPagePattern_data()
    {
        // Gives the typed text and the expression made from it. The text is split at any white
        // space, each word is escaped and wrapped in ".*", and the parts are joined by "|", so one
        // matching word is enough.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks only") << "   " << QString();
        // Trace: the blanks at both ends go, the double blank gives no empty word, and "cam.1" and
        // "door" remain. The point is escaped so that it stands for itself, which gives
        // ".*cam\\.1.*|.*door.*" in source form. An empty word would turn into a part that matches
        // everything.
        QTest::newRow("two words, a point") << " cam.1  door " << ".*cam\\.1.*|.*door.*";
        QTest::newRow("tab between") << "a\tb" << ".*a.*|.*b.*";
        QTest::newRow("signs of expressions") << "a+b (" << ".*a\\+b.*|.*\\(.*";
    }

    void cloudPagePattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(CloudDeviceManager::FilterPattern(text), pattern);
    }

    void cloudPageFilters_data()
    {
        // state is the position in the state box, 1 for online and 2 for offline. The expected
        // names are in sorted order, as ShownNames returns them.
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << 0 << QString() << QStringList{"cam.1", "camx1", "door (a+b)"};
        QTest::newRow("point literal") << 0 << "cam.1" << QStringList{"cam.1"};
        // Words are alternatives: "camx1" fits the first, "door (a+b)" the second, and "cam.1"
        // neither.
        QTest::newRow("two words") << 0 << "camx1  door" << QStringList{"camx1", "door (a+b)"};
        // What is typed is matched as it stands, case and all.
        QTest::newRow("a bracket") << 0 << "(" << QStringList{"door (a+b)"};
        QTest::newRow("a plus") << 0 << "a+b" << QStringList{"door (a+b)"};
        QTest::newRow("a plus is no repeat") << 0 << "ca+m" << QStringList{};
        QTest::newRow("case counts") << 0 << "Door" << QStringList{};
        QTest::newRow("online") << 1 << QString() << QStringList{"door (a+b)"};
        QTest::newRow("offline") << 2 << QString() << QStringList{"cam.1", "camx1"};
    }

    // Only devices bound to an account and not reached by domain are listed; the state and
    // text filters and the count follow.
    void cloudPageFilters()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("Guest-page"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // Five entries, of which three are to be listed: "plain" is bound to no account and
        // "bydomain" has login type 4. The third listed one belongs to the free account, so that
        // two kinds of binding are covered.
        QVERIFY(AddListed(QStringLiteral("cam.1"), account->GetID()));
        QVERIFY(AddListed(QStringLiteral("camx1"), account->GetID()));
        QVERIFY(AddListed(QStringLiteral("door (a+b)"), 20000));
        QVERIFY(AddListed(QStringLiteral("plain"), 0));
        QVERIFY(AddListed(QStringLiteral("bydomain"), account->GetID(), 4));
        CloudDeviceManager page;
        page.OnRefresh();
        QCOMPARE(page.Model()->GetRowCount(), 3);
        // The device link reports "door (a+b)" online.
        for (int r = 0; r < page.Model()->GetRowCount(); ++r) {
            // The online flag is set on the page's own objects, in place of a report from the
            // link. It has to be there before the state box is changed, since the filter reads it
            // then.
            auto* dev = VMSDataCast<IVMSDataDEV>(page.Model()->GetRowData(r));
            dev->SetOnline(dev->GetName() == QLatin1String("door (a+b)") ? 1 : 0);
        }
        page.StatusBox()->setCurrentIndex(state);
        page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(text);
        QCOMPARE(ShownNames(page), shown);
        // The label has the number of rows shown and the number listed, for example 2 and 3 for
        // the row "two words".
        if (state == 0)
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("countLbl"))->text(),
                     QStringLiteral("K0446_TotalSelection").arg(shown.size()).arg(3));
        // The owner of a Guest account's device, the adding account, "--" without one.
        const int row = page.Model()->FindDataByID(
            VMSDataCast<IVMSDataDEV>(page.Model()->GetRowData(0))->GetID());
        QVERIFY(row >= 0);
        for (int r = 0; r < 3; ++r) {
            const auto* dev = VMSDataCast<IVMSDataDEV>(page.Model()->GetRowData(r));
            const QModelIndex owner = page.Model()->index(r, CloudDeviceDataModel::ColOwner);
            const QModelIndex adder = page.Model()->index(r, CloudDeviceDataModel::ColAccount);
            // The two devices of the "Guest-page" account show the text for an own cloud device as
            // their owner and the account as the one who added them. The device under 20000 has no
            // stored account to name, so its owner is "--".
            if (dev->GetCloud() == account->GetID()) {
                QCOMPARE(owner.data().toString(), QStringLiteral("K351_MyCloudDevice"));
                QCOMPARE(adder.data().toString(), QStringLiteral("Guest-page"));
            } else {
                QCOMPARE(owner.data().toString(), QStringLiteral("--"));
            }
        }
        // A device reached by domain that comes in by a change event stays off the page.
        auto late = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        late->SetName(QStringLiteral("late"));
        late->SetCloud(account->GetID());
        late->SetCloudLoginType(4);
        // Code 0 reports a new device. It is bound to an account, so its login type alone has to
        // keep it out.
        page.OnDataDevChanged(0, late.Get(), nullptr);
        QCOMPARE(page.Model()->GetRowCount(), 3);
    }

    // The check-all box and the buttons follow the ticks; with manual disconnection switched
    // off the state box has three items and connect / disconnect are hidden.
    void cloudPageTicks_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::newRow("manual disconnection on") << true;
        QTest::newRow("manual disconnection off") << false;
    }

    void cloudPageTicks()
    {
        QFETCH(bool, manual);
        // Replaces the whole customization file with this one key; init writes the usual keys
        // again before the next test.
        QFile file(m_custom);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Feature]\nUseManaulDisc=%1\n").arg(manual ? 1 : 0).toUtf8());
        // Closed by hand, so that the text is on disk before the page is built and reads the
        // switch.
        file.close();
        for (const char* name : {"t1", "t2"})
            QVERIFY(AddListed(QString::fromLatin1(name), 20000));
        CloudDeviceManager page;
        page.OnRefresh();
        QCOMPARE(page.StatusBox()->count(), manual ? 4 : 3);
        // isHidden is asked because the page is not shown: isVisible would be false for the
        // buttons in both cases.
        QCOMPARE(!page.findChild<QPushButton*>(QStringLiteral("recBtn"))->isHidden(), manual);
        QCOMPARE(!page.findChild<QPushButton*>(QStringLiteral("decBtn"))->isHidden(), manual);
        auto* del = page.findChild<QPushButton*>(QStringLiteral("delBtn"));
        QVERIFY(!del->isEnabled());
        // Ticks all rows, as the check box in the header does. The header then follows the rows:
        // one of two cleared makes it partial, both cleared make it unchecked and disable the
        // buttons.
        page.OnCheckStausChange(true);
        QCOMPARE(page.Header()->checkState(), int(Qt::Checked));
        QVERIFY(del->isEnabled());
        page.Model()->SetRowChecked(0, false);
        QCOMPARE(page.Header()->checkState(), int(Qt::PartiallyChecked));
        page.Model()->SetRowChecked(1, false);
        QCOMPARE(page.Header()->checkState(), int(Qt::Unchecked));
        QVERIFY(!del->isEnabled());
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("decBtn"))->isEnabled());
    }

    // Deleting ticked devices is all or nothing under right 1, and their channels leave the
    // groups; connecting and disconnecting need the right too.
    void cloudPageDeleteAndConnect()
    {
        // Three devices with a channel each in one group give three things to watch: the device
        // list, the manual-disconnection flag and the group. The steps build on each other, from
        // refused to allowed to filtered.
        const unsigned a = AddListed(QStringLiteral("d1"), 20000);
        const unsigned b = AddListed(QStringLiteral("d2"), 20000);
        const unsigned c = AddListed(QStringLiteral("d3"), 20000);
        QVERIFY(a && b && c);
        // A channel of each in a group: the deleted ones leave it.
        auto cams = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        cams->SetName(QStringLiteral("cams"));
        // The channel has to be in the store, and the device is read back from it, before the pair
        // goes into the group.
        for (unsigned id : {a, b, c}) {
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(id);
            chn->SetChnIndex(1);
            chn->SetChnName(QStringLiteral("cam"));
            list->Add(chn.Get());
            QCOMPARE(DornBatchAddChn(m_store->h, list.Get(), false), 0);
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, VMSType::Device, id));
            QVERIFY(cams->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get()));
        }
        QCOMPARE(DornAddGroup(m_store->h, cams.Get()), 0);
        // Reads the group from the store at each call and gives the devices that still have a
        // channel in it. A set, because the order of the items does not matter.
        const auto groupDevices = [this, &cams] {
            auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
            DornGetGroup(m_store->h, cams->GetID(), group.Get());
            QSet<unsigned> ids;
            for (int i = 0; i < group->GetVideoItemCount(); ++i)
                ids << group->GetVideoItemByIndex(i)->GetDevId();
            return ids;
        };
        QCOMPARE(groupDevices(), (QSet<unsigned>{a, b, c}));
        // Answers the page's question with yes without a dialog. The hook is static, so it is
        // taken out again below, or later tests would get the same answer.
        CloudDeviceManager::SetConfirm([](QWidget*) { return true; });
        CloudDeviceManager page;
        page.OnRefresh();
        page.OnCheckStausChange(true);
        // Builds right 1 for a single device, the form in which a user's rights are tied to
        // objects.
        auto act = [](unsigned id) {
            __AolAct x;
            x.kind = 1;
            x.a = id;
            return x;
        };
        // All three rows are ticked, but the right covers two of them. Neither the delete nor the
        // disconnect may touch even those two.
        INFRA::VMSPermWidget::ApplyUserAOL({{1, {act(a), act(b)}}}, 2);
        page.OnDelete();
        QCOMPARE(All(m_store->h, VMSType::Device)->GetCount(), 3);
        page.OnDeviceDisconnect();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!VMSDataCast<IVMSDataDEV>(All(m_store->h, VMSType::Device)->GetDataByIndex(i))->GetManaulDisc());
        // With the right for all three the same disconnect goes through, which shows that it was
        // the right that stopped it before.
        INFRA::VMSPermWidget::ApplyUserAOL({{1, {act(a), act(b), act(c)}}}, 2);
        page.OnDeviceDisconnect();
        for (int i = 0; i < 3; ++i)
            QVERIFY(VMSDataCast<IVMSDataDEV>(All(m_store->h, VMSType::Device)->GetDataByIndex(i))->GetManaulDisc());
        // A ticked row hidden by the filter is left out of the delete.
        page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("d1 d2"));
        // Both words of the filter are alternatives, so "d1" and "d2" stay visible while "d3" is
        // hidden with its tick still set.
        page.OnDelete();
        CloudDeviceManager::SetConfirm({});
        const KelRefPtr<IVMSList> left = All(m_store->h, VMSType::Device);
        QCOMPARE(left->GetCount(), 1);
        QCOMPARE(VMSDataCast<IVMSDataDEV>(left->GetDataByIndex(0))->GetName(), QStringLiteral("d3"));
        // The channels of the deleted devices have left the group in the store; the one of the
        // remaining device is still there.
        QCOMPARE(groupDevices(), QSet<unsigned>{c});
    }

    // The picker: add states per row, nothing ticked adds nothing, duplicates one toast each.
    void devicePicker()
    {
        auto account = KelRefPtr<IVMSDataCloud>::Adopt(IVMSDataCloud::CreateObject());
        account->SetUser(QStringLiteral("picker"));
        account->SetType(2);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Cloud, account.Get()), 0);
        // 0 stands for the account of this test, whose id is not known until it is stored; 20000
        // is another owner. VK-P3 is not listed at all.
        const std::pair<const char*, unsigned> listed[] = {{"VK-P1", 0}, {"VK-P2", 20000}};
        for (const auto& l : listed) {
            auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            d->SetName(QString::fromLatin1(l.first));
            d->SetCloudID(QString::fromLatin1(l.first));
            d->SetType(IVMSDataDEV::CloudIdDevice);
            d->SetCloud(l.second ? l.second : account->GetID());
            QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, d.Get()), 0);
        }
        auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        for (const char* id : {"VK-P1", "VK-P2", "VK-P3"}) {
            auto d = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
            d->SetCloudId(QString::fromLatin1(id));
            devices->Add(d.Get());
        }
        CloudDevListDlg dialog;
        dialog.SetData(nullptr, devices.Get());
        // Without an account there is no one to add the devices to, so the dialog shows "N/A" and
        // refuses with -1.
        QCOMPARE(dialog.Widget()->UserText(), QStringLiteral("N/A"));
        QCOMPARE(dialog.AddCheckedDevices(), -1);
        dialog.SetData(account.Get(), devices.Get());
        DeviceListModel* model = dialog.Widget()->Model();
        // Three different states: bound to this very account, present in the device list under
        // another one, and not present.
        QCOMPARE(model->GetColumnData(model->GetRowData(0), 4).toString(), QStringLiteral("K0458_Added"));
        QCOMPARE(model->GetColumnData(model->GetRowData(1), 4).toString(), QStringLiteral("K0520_Exists"));
        QCOMPARE(model->GetColumnData(model->GetRowData(2), 4).toString(), QStringLiteral("K0459_NotAdded"));
        const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
        QCOMPARE(dialog.AddCheckedDevices(), 0); // nothing ticked
        // Nothing ticked is no error and no success worth a message, so no toast appears.
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts);
        model->SetRowChecked(0, true);
        model->SetRowChecked(1, true);
        // Both ticked rows are in the device list already, so each gives a toast of its own. The
        // last one names VK-P2, the second row, which shows that checking goes on after the first
        // duplicate.
        QCOMPARE(dialog.AddCheckedDevices(), -1);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 2);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0110_CloudDup\nVK-P2"));
        model->SetRowChecked(0, false);
        model->SetRowChecked(1, false);
        model->SetRowChecked(2, true);
        QCOMPARE(dialog.AddCheckedDevices(), 0);
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
            static_cast<IVMSDataCloud*>(DornGetVMSObject(m_store->h, VMSType::CloudAccount, account->GetID())));
        // Just the one new device was stored; the two refused ones did not get into the account's
        // list.
        QCOMPARE(stored->GetCloudIds(), QStringList{QStringLiteral("VK-P3")});
    }

private:
    // The cleaning expected of the dialog, repeated here for the comparison: line breaks are
    // removed first and the ends trimmed afterwards, so " VK-FREE1\n" becomes "VK-FREE1".
    static QString Cleaned(QString text)
    {
        text.remove(QLatin1Char('\n'));
        return text.trimmed();
    }

    // Creates a device of the client's data: name, cloud binding, cloud login type.
    unsigned AddListed(const QString& name, unsigned cloud, int loginType = 0)
    {
        // The cloud id is made from the name, so different names give different ids. The return
        // value is the id the store assigned, or 0 when it refused the device, which lets callers
        // wrap the call in QVERIFY. The entry is written straight to the store; a page sees it at
        // its next refresh.
        auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        d->SetName(name);
        d->SetCloudID(QStringLiteral("VK-") + name);
        d->SetType(IVMSDataDEV::CloudIdDevice);
        d->SetCloud(cloud);
        d->SetCloudLoginType(loginType);
        if (DornCreateData(m_store->h, VMSCategory::Device, d.Get()) != 0)
            return 0;
        return d->GetID();
    }

    void Notice(CloudAccountManager& manager, int code, IVMSData* object)
    {
        // Reads the object from the store again by its type and id, so the manager gets what the
        // store would report. A password that was not saved is therefore missing in it. If the
        // store has no such object, the given one is passed on.
        auto stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, object->GetObjectID(), object->GetID()));
        VMSAppEvent event(VMSAppEventType::DataChanged);
        event.SetIds({VMSCategory::Cloud});
        // The tests use 0 for a new object and 2 for a changed one.
        event.SetCode(code);
        event.SetData(stored ? stored.Get() : object);
        // Called directly, so the manager has handled the event when Notice returns, and the
        // object read above may then be released.
        manager.OnDataChangeEvent(&event);
    }

    // Adds through the dialog and hands the manager the store's report of the new account.
    IVMSDataCloud* AddThroughDialog(CloudAccountManager& manager, const QString& user, const QString& password,
                                    bool savePassword)
    {
        // Must come before OnAddAccount, which blocks while the dialog is open. The function
        // refers to this method's parameters, which stay valid because the dialog is filled and
        // closed before OnAddAccount returns.
        OnNextDialog(
            [&](AddCloudDlg* d) {
                d->findChild<QLineEdit*>(QStringLiteral("edtusr"))->setText(user);
                d->findChild<QLineEdit*>(QStringLiteral("edtpwd"))->setText(password);
                d->findChild<QCheckBox*>(QStringLiteral("checkBox_AutoLogin"))->setChecked(savePassword);
                d->findChild<QCheckBox*>(QStringLiteral("checkBox_Save"))->setChecked(savePassword);
            },
            1);
        manager.OnAddAccount();
        const KelRefPtr<IVMSList> all = All(m_store->h, VMSType::CloudAccount);
        // The new account is looked up by its user name, as its id is assigned by the store. The
        // result is the manager's own row and not the object in this list, which is released on
        // return. No match, for example after a failed save, gives null.
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* a = VMSDataCast<IVMSDataCloud>(all->GetDataByIndex(i));
            if (a && a->GetUser() == user) {
                Notice(manager, 0, a);
                return VMSDataCast<IVMSDataCloud>(manager.Model()->GetRowDataByID(a->GetID()));
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: the store first, then the platform, and last the
    // directory with the certificate and the customization file that the others use.
    QTemporaryDir m_dir;
    QString m_custom;
    std::unique_ptr<DevSimCloud> m_cloud;
    std::unique_ptr<DornTestStore> m_store;
};

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is created, so it has to be set before
    // the next line. The widgets then need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Created after the application and so destroyed before it.
    TestCloudManager test;
    // The return value is the number of failed tests, so 0 tells the caller that the run
    // succeeded.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cloud_manager.moc"
