// The user-accounts page over a temporary store: listing, new accounts, the save checks, the
// own account, unsaved accounts, the server's notices and the rights editor.
#include "core/CVMSApplication.h"
#include "settings/PageUserManage.h"

#include "support/RelayedSession.h"
#include "support/UiLatency.h"

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ToastLabel.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QStandardItemModel>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/GroupTreeView.h>
#include <SightCore/VMSDataGRP.h>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

namespace {

// Opens the temporary store in init() and is also the password of the built-in "admin" account, so
// Open() without arguments logs in with it.
const char* const StorePassword = "Account-Page-Phrase1";
// Given to each account MakeUser builds, so Open("adm", Strong) can log in as one of them. The
// form tests also type it as a password that passes the save checks.
const char* const Strong = "Str0ng-Pass-Phrase!";

// How long the UI thread may go without its events while the page waits for the server.
constexpr qint64 MaxGapMs = 200;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Builds the account in memory only. It exists for the server once Add() has stored it, and its ID
// is meaningful from then on; tests that skip the store set an ID by hand.
KelRefPtr<IVMSDataUSR> MakeUser(const QString& name, int type, const QList<int>& rights = {})
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetPwd(QString::fromLatin1(Strong));
    user->SetType(type);
    user->SetAuthority(rights);
    return user;
}

// Counts through the right numbers 0 to UA_Count - 1 and keeps those not in left, so AllBut({6})
// is every right except 6. A new right added to the enumeration is therefore included without a
// change here.
QList<int> AllBut(const QList<int>& left)
{
    QList<int> rights;
    for (int r = 0; r < UA_Count; ++r)
        if (!left.contains(r))
            rights.append(r);
    return rights;
}

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around every one and around
// every data row, so each case gets a new store. Most tests prepare the store with Add(), log in
// and load the page with Open(), drive the widgets by object name, and then check the page, the
// last notice or toast, or the store itself through m_store->h. Server notices are not received
// here: a test hands them to OnDataChanged itself.
class TestUserManage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsOwnAccountFirstAndLowerRanks();
    void newAccountNameAndType();
    void newOperatorStartsWithoutRights();
    // A slot named like a test with _data appended fills its table; the test then runs once per
    // row and reads the row with QFETCH.
    void accountLimit_data();
    void accountLimit();
    void saveChecks_data();
    void saveChecks();
    void savesStrongPassword();
    void ownAccountReadOnly();
    void withoutAccountRightOthersReadOnly();
    void hidingDiscardsUnsaved();
    void nameOfAnUnlistedAccount();
    void equalRankAddedElsewhereNotListed();
    void listedRights_data();
    void listedRights();
    void operatorCheckAllGrantsNothing();
    void dataBeforeServerReady();
    void noticeForLoggedInAccount();
    void answerNoKeepsUnsaved();
    void deleteWaitsForNotice();
    void rightsWithoutGrantableFlagNotWritten();
    void resourcePanel_data();
    void resourcePanel();
    void clearingAllRemovesResources();
    void typeChangeToOperatorEmpties();
    void defaultGroupName();
    void treesFollowNoticesRowByRow();
    void groupClickGrantsEveryItem();
    void silentServerLeavesThePageAnswering_data();
    void silentServerLeavesThePageAnswering();

private:
    // Logs in as name and opens a fresh page with its data loaded.
    void Open(const QString& name = QStringLiteral("admin"), const char* password = StorePassword);
    // Finds the list by its object name, so it needs an open page, and a renamed widget shows up
    // here only at run time.
    QListWidget* List() { return m_page->findChild<QListWidget*>("listWidgetUser"); }
    QStringList Names()
    {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names << List()->item(i)->text();
        return names;
    }
    // Gives null when no child has both this name and this type. Most callers use the result at
    // once, so a widget renamed in the form must be renamed in these tests too.
    template <class T>
    T* Child(const char* name)
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    // The ID is read after the create call, since the store assigns it. Every device gets the same
    // name, so tests with several devices tell them apart by ID.
    unsigned AddDevice()
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("cam"));
        DornCreateData(m_store->h, VMSCategory::Device, dev.Get());
        return dev->GetID();
    }
    AuthorityModel* Rights() { return qobject_cast<AuthorityModel*>(Child<QTableView>("tableWidgetFunction")->model()); }
    // Setting the current index does not emit pressed, the signal that picks the right whose
    // resources are shown, so it is emitted by hand. The right must be listed for the edited
    // account's type, because RowOfRight gives -1 otherwise.
    void PressRight(int right)
    {
        QTableView* table = Child<QTableView>("tableWidgetFunction");
        table->setCurrentIndex(Rights()->index(Rights()->RowOfRight(right), 0));
        emit table->pressed(table->currentIndex());
    }
    // Clicks a button of the page and waits for the server's answers it asked for.
    void Click(const char* button)
    {
        // A disabled button ignores click(), so pressing one leaves the page as it is. QVERIFY
        // leaves only this helper when it fails; the calling test is marked as failed but runs on.
        QPushButton* b = Child<QPushButton>(button);
        QVERIFY(b);
        b->click();
        Settle();
    }
    // Polls while the event loop runs, which the page needs in order to receive its worker's
    // answers; a plain sleep would leave it busy for the whole wait.
    void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_page->IsBusy(), 20000); }
    // Finds the stored ID through the name shown in the row, reading the store directly instead of
    // the page. The result is 0 for a row the store does not know, such as an unsaved account.
    unsigned ItemUserId(int row)
    {
        const QString name = List()->item(row)->text();
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetUserList(m_store->h, list.Get());
        for (IVMSData* d : list->GetTable())
            if (static_cast<IVMSDataUSR*>(d)->GetName() == name)
                return d->GetID();
        return 0;
    }
    void Add(const KelRefPtr<IVMSDataUSR>& user) { QCOMPARE(DornAddUser(m_store->h, user.Get()), int(DornResult::Ok)); }

    // Declared before the page, so that even without cleanup() the page would be destroyed first
    // and the store last.
    std::unique_ptr<DornTestStore> m_store;
    std::unique_ptr<PageUserManage> m_page;
    // The account of the last login, filled by DornUserLogin and handed to the application as its
    // current user.
    KelRefPtr<IVMSDataUSR> m_login;
};

// The last notice and the last toast are kept outside the test object, so they are cleared here;
// otherwise a text left by one test could satisfy a check in the next.
void TestUserManage::init()
{
    INFRA::NotifierManager::instance()->ResetLast();
    INFRA::ToastLabel::ResetLast();
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    app()->SetServerHandle(m_store->h);
}

void TestUserManage::cleanup()
{
    // The page goes first, while the application still has its user and server handle. The
    // application then lets go of both before the login object and the store behind them are
    // released.
    m_page.reset();
    app()->SetCurrentUser(nullptr);
    app()->SetServerHandle(nullptr);
    m_login.Reset();
    m_store.reset();
}

// Can be called several times in one test to see the page as different accounts: the old page and
// login go first, and accounts added to the store in between are in the new list.
void TestUserManage::Open(const QString& name, const char* password)
{
    m_page.reset();
    m_login.Reset();
    // The login reads the account back from the store, so the page works with the rights and type
    // as stored, not with the object the test built.
    QCOMPARE(DornUserLogin(m_store->h, name.toUtf8().constData(), password, m_login.Out()), int(DornResult::Ok));
    app()->SetCurrentUser(nullptr);
    app()->SetCurrentUser(m_login.Get());
    m_page.reset(new PageUserManage);
    // The usual order of events: the server is ready, then the data arrives. dataBeforeServerReady
    // covers a page that gets its data without the first event.
    m_page->OnServerReady(nullptr);
    m_page->OnDataInitEvent(nullptr);
    m_page->show();
    // The account list is fetched in the background, so the rows are there only once the page is
    // no longer busy.
    Settle();
}

void TestUserManage::listsOwnAccountFirstAndLowerRanks()
{
    Add(MakeUser("op1", IVMSDataUSR::Operator));
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6})));
    Add(MakeUser("op2", IVMSDataUSR::Operator));
    Open();
    // The super account sees everyone, itself first and the others in the order they were stored.
    QCOMPARE(Names(), QStringList({"admin", "op1", "adm", "op2"}));
    Open("adm", Strong);
    // "adm" was stored between the two operators but moves to the top as the own account. "admin"
    // ranks higher and is left out.
    QCOMPARE(Names(), QStringList({"adm", "op1", "op2"}));
    Open("op1", Strong);
    // An operator has no lower rank, so only its own row remains; "op2" has an equal rank and is
    // not shown.
    QCOMPARE(Names(), QStringList({"op1"}));
}

void TestUserManage::newAccountNameAndType()
{
    Open();
    Click("m_btnAdd");
    QCOMPARE(List()->currentItem()->text(), QStringLiteral("K0016_NewAccount 1"));
    QCOMPARE(Child<QComboBox>("comboBoxUserType")->currentData().toInt(), int(IVMSDataUSR::Administrator));
    // The type can be chosen only while an account is unsaved. Other tests rely on this and read
    // an enabled type box as the sign that an unsaved account is in the form.
    QVERIFY(Child<QComboBox>("comboBoxUserType")->isEnabled());
    // A stored account holds the first name: the next free number follows.
    m_page->hide();
    Add(MakeUser("K0016_NewAccount 1", IVMSDataUSR::Operator));
    Open();
    Click("m_btnAdd");
    QCOMPARE(List()->currentItem()->text(), QStringLiteral("K0016_NewAccount 2"));
}

// An administrator may create only accounts below its own rank, so the type box offers the single
// entry Operator, while the super account starts with Administrator.
void TestUserManage::newOperatorStartsWithoutRights()
{
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6})));
    Open("adm", Strong);
    Click("m_btnAdd");
    QCOMPARE(Child<QComboBox>("comboBoxUserType")->currentData().toInt(), int(IVMSDataUSR::Operator));
    QCOMPARE(Child<QComboBox>("comboBoxUserType")->count(), 1);
    auto* model = qobject_cast<AuthorityModel*>(Child<QTableView>("tableWidgetFunction")->model());
    QVERIFY(model);
    QVERIFY(model->GetRowCount() > 0);
    QCOMPARE(model->GetDetailCheckedCount(), 0);
    // Rights 0 and 6 have no row at all for an operator, which is more than being unchecked: they
    // cannot be ticked in the editor.
    QCOMPARE(model->RowOfRight(0), -1);
    QCOMPARE(model->RowOfRight(6), -1);
    Child<QLineEdit>("lineEditPassword")->setText(Strong);
    Child<QLineEdit>("lineEditConfirmPassword")->setText(Strong);
    Click("btnSave");
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetUserList(m_store->h, list.Get());
    bool found = false;
    for (IVMSData* d : list->GetTable()) {
        auto* u = static_cast<IVMSDataUSR*>(d);
        if (u->GetName() == QLatin1String("K0016_NewAccount 1")) {
            found = true;
            QCOMPARE(u->GetType(), int(IVMSDataUSR::Operator));
            // Checked on the stored account, so rights added on the way to the server would be
            // noticed as well.
            QVERIFY(u->GetAuthority().isEmpty());
        }
    }
    QVERIFY(found);
}

void TestUserManage::accountLimit_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("made");
    QTest::newRow("31 stored, one more") << 31 << true;
    QTest::newRow("32 stored, refused") << 32 << false;
}

void TestUserManage::accountLimit()
{
    QFETCH(int, stored);
    QFETCH(bool, made);
    // Starts at 1 because a new store already holds "admin". For 31 it adds op1 to op30, and the
    // account made on the page becomes the 32nd; for 32 it adds op1 to op31, and the page must
    // refuse.
    for (int i = 1; i < stored; ++i)
        Add(MakeUser(QStringLiteral("op%1").arg(i), IVMSDataUSR::Operator));
    Open();
    const int before = List()->count();
    Click("m_btnAdd");
    // At the limit the refusal comes when the button is pressed, before a row appears, and not
    // only at the save.
    QCOMPARE(List()->count(), made ? before + 1 : before);
    if (made) {
        Child<QLineEdit>("lineEditPassword")->setText(Strong);
        Child<QLineEdit>("lineEditConfirmPassword")->setText(Strong);
        Click("btnSave");
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
    } else {
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0218_ExceedMaxUserCount"));
    }
}

void TestUserManage::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("toast");
    // Spaces alone count as an empty name, so the name is trimmed before it is checked.
    QTest::newRow("blank name") << "   " << Strong << Strong << "lineEditUsername" << "K0051_UsernameIsEmpty";
    // Trimming also comes before the comparison: " admin " is the existing "admin".
    QTest::newRow("padded existing name") << " admin " << Strong << Strong << "lineEditUsername" << "K0052_UsernameExist";
    // Breaks two rules at once, an empty password and a different confirmation. The toast for the
    // password field shows that the password rule is checked before the match.
    QTest::newRow("grade 0 before mismatch") << "new" << "" << "other" << "lineEditPassword" << "K0053_PasswordRuleDesc";
    // Passwords are compared exactly as typed. If they were trimmed like the name, this pair would
    // count as equal and the save would go through.
    QTest::newRow("confirmation with a trailing space")
        << "new" << Strong << (QString::fromLatin1(Strong) + " ") << "lineEditConfirmPassword" << "K0056_PasswordIsNotMatched";
    QTest::newRow("other letter case") << "ADMIN" << Strong << Strong << "lineEditUsername" << "K0052_UsernameExist";
}

void TestUserManage::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, field);
    QFETCH(QString, toast);
    Open();
    Click("m_btnAdd");
    Child<QLineEdit>("lineEditUsername")->setText(name);
    Child<QLineEdit>("lineEditPassword")->setText(password);
    Child<QLineEdit>("lineEditConfirmPassword")->setText(confirm);
    // Cleared after the new account is made, so the toast checked below can only come from the
    // save.
    INFRA::ToastLabel::ResetLast();
    Click("btnSave");
    QCOMPARE(INFRA::ToastLabel::LastText(), toast);
    QCOMPARE(INFRA::ToastLabel::LastField()->objectName(), field);
    // Nothing stored; the unsaved account stays in the form.
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The call returns the number of accounts, and 1 means that the store still holds only
    // "admin".
    QCOMPARE(DornGetUserList(m_store->h, list.Get()), 1);
    QVERIFY(Child<QComboBox>("comboBoxUserType")->isEnabled());
}

void TestUserManage::savesStrongPassword()
{
    Open();
    Click("m_btnAdd");
    Child<QLineEdit>("lineEditPassword")->setText(Strong);
    Child<QLineEdit>("lineEditConfirmPassword")->setText(Strong);
    Click("btnSave");
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
    // Logging in with the typed password proves that the name and the password reached the store,
    // which the success notice alone does not.
    QCOMPARE(DornUserLogin(m_store->h, "K0016_NewAccount 1", Strong, nullptr), int(DornResult::Ok));
}

void TestUserManage::ownAccountReadOnly()
{
    Open();
    QCOMPARE(List()->currentRow(), 0);
    QVERIFY(!Child<QLineEdit>("lineEditUsername")->isEnabled());
    QVERIFY(!Child<QPushButton>("m_btnDelete")->isEnabled());
    QVERIFY(!Child<QPushButton>("btnSave")->isEnabled());
    // The one change still open for the own account here: its password has a button of its own,
    // apart from the save.
    QVERIFY(Child<QPushButton>("btnModifyPassword")->isEnabled());
    auto* model = qobject_cast<AuthorityModel*>(Child<QTableView>("tableWidgetFunction")->model());
    QVERIFY(!model->IsEditable());
    const int row = model->RowOfRight(9);
    QVERIFY(model->IsRowChecked(row));
    // The model itself must refuse the change, not just the view. setData returns false, and the
    // check is compared again afterwards to show that nothing changed in spite of the refusal.
    QVERIFY(!model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model->IsRowChecked(row));
}

void TestUserManage::withoutAccountRightOthersReadOnly()
{
    // Without right 0 this administrator may see lower accounts but not add, change or delete
    // them.
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({0, 6})));
    Add(MakeUser("op", IVMSDataUSR::Operator, {9}));
    Open("adm", Strong);
    QVERIFY(!Child<QPushButton>("m_btnAdd")->isEnabled());
    // Row 0 is "adm" itself and "admin" is not listed, so row 1 is "op".
    List()->setCurrentRow(1);
    m_page->findChild<QListWidget*>("listWidgetUser");
    // Selecting a row in code does not emit itemPressed, so the page's slot is called directly.
    // The slot is looked up by its name and argument types as text: after a rename the call fails
    // at run time, not when compiling.
    QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
    QCOMPARE(Child<QLineEdit>("lineEditUsername")->text(), QStringLiteral("op"));
    QVERIFY(!Child<QLineEdit>("lineEditUsername")->isEnabled());
    QVERIFY(!Child<QPushButton>("btnSave")->isEnabled());
    QVERIFY(!Child<QPushButton>("m_btnDelete")->isEnabled());
}

void TestUserManage::hidingDiscardsUnsaved()
{
    Open();
    const int before = List()->count();
    Click("m_btnAdd");
    QCOMPARE(List()->count(), before + 1);
    // No question is asked on hiding: the unsaved row simply goes, and the form returns to a state
    // in which an account can be added again.
    m_page->hide();
    QCOMPARE(List()->count(), before);
    QVERIFY(!Child<QComboBox>("comboBoxUserType")->isEnabled());
    QVERIFY(Child<QPushButton>("m_btnAdd")->isEnabled());
}

// A name the store holds for an account the page does not list (a higher rank), in another
// letter case: the store refuses it, and the page says the name exists.
void TestUserManage::nameOfAnUnlistedAccount()
{
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6})));
    Open("adm", Strong);
    // The precondition of this test. If "admin" were listed, the page could find the duplicate by
    // itself and the store's refusal would not be exercised.
    QVERIFY(!Names().contains(QStringLiteral("admin")));
    Click("m_btnAdd");
    Child<QLineEdit>("lineEditUsername")->setText(QStringLiteral("Admin"));
    Child<QLineEdit>("lineEditPassword")->setText(QLatin1String(Strong));
    Child<QLineEdit>("lineEditConfirmPassword")->setText(QLatin1String(Strong));
    INFRA::ToastLabel::ResetLast();
    Click("btnSave");
    QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K0052_UsernameExist"));
    QCOMPARE(INFRA::ToastLabel::LastField()->objectName(), QStringLiteral("lineEditUsername"));
}

void TestUserManage::equalRankAddedElsewhereNotListed()
{
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6})));
    Open("adm", Strong);
    const QStringList before = Names();
    KelRefPtr<IVMSDataUSR> peer = MakeUser("peer", IVMSDataUSR::Administrator);
    // Neither account is stored, so no ID was assigned; the test gives each its own to let the
    // page tell them apart.
    peer->SetID(77);
    m_page->OnDataChanged(VMSNotice::Added, peer.Get(), nullptr);
    QCOMPARE(Names(), before);
    KelRefPtr<IVMSDataUSR> op = MakeUser("op", IVMSDataUSR::Operator);
    op->SetID(78);
    m_page->OnDataChanged(VMSNotice::Added, op.Get(), nullptr);
    // The operator ranks below "adm" and is appended at the end, which shows that the peer was
    // left out for its rank and not because the notice was ignored.
    QCOMPARE(Names(), before + QStringList{"op"});
}

void TestUserManage::listedRights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("has0");
    QTest::addColumn<bool>("has6");
    QTest::newRow("super account") << 1 << true << true;
    QTest::newRow("administrator") << 2 << true << false;
    QTest::newRow("operator") << 3 << false << false;
}

void TestUserManage::listedRights()
{
    QFETCH(int, type);
    QFETCH(bool, has0);
    QFETCH(bool, has6);
    // Needs neither a page nor a login: the listed rights follow from the account type alone.
    const QList<int> rights = PageUserManage::ListedRights(type);
    QCOMPARE(rights.contains(0), has0);
    QCOMPARE(rights.contains(6), has6);
    // These four are missing for each of the three account types, while right 9 below is listed
    // for all of them.
    for (int never : {14, 16, 17, 18})
        QVERIFY(!rights.contains(never));
    QVERIFY(rights.contains(9));
}

void TestUserManage::operatorCheckAllGrantsNothing()
{
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6})));
    Open("adm", Strong);
    Click("m_btnAdd");
    // Stands for a click on the check-all box in the table header. For an operator it must not
    // fill the device and group maps, unlike the resources an administrator can be given.
    QMetaObject::invokeMethod(m_page.get(), "AuthorityHeaderCheckChange", Q_ARG(bool, true));
    QVERIFY(m_page->EditTarget()->GetDevAuthorityMap().isEmpty());
    QVERIFY(m_page->EditTarget()->GetGroupAuthorityMap().isEmpty());
}

void TestUserManage::noticeForLoggedInAccount()
{
    Open();
    // Two separate copies, so the rename touches neither the old state passed along with the
    // notice nor m_login.
    KelRefPtr<IVMSDataUSR> before = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(m_login->Duplicate()));
    KelRefPtr<IVMSDataUSR> after = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(m_login->Duplicate()));
    after->SetName(QStringLiteral("root"));
    m_page->OnDataChanged(VMSNotice::Changed, after.Get(), before.Get());
    QCOMPARE(Names(), QStringList{"root"});
    // The notice must reach the application's current user as well as the row; if the two parted,
    // the page could no longer recognise the own account by its new name.
    QCOMPARE(app()->GetCurrentUser()->GetName(), QStringLiteral("root"));
    // Still the own account: read-only.
    QVERIFY(!Child<QLineEdit>("lineEditUsername")->isEnabled());
}

// Answers the next message box with the given button.
static void Answer(QMessageBox::StandardButton button)
{
    // Must be called before the action that opens the box. The box blocks its caller in an event
    // loop of its own, and this queued call runs inside that loop. If no message box is open by
    // then, the call does nothing and is used up.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            box->button(button)->click();
    });
}

void TestUserManage::answerNoKeepsUnsaved()
{
    Add(MakeUser("op", IVMSDataUSR::Operator));
    Open();
    Click("m_btnAdd");
    Child<QLineEdit>("lineEditUsername")->setText(QStringLiteral("typed"));
    Answer(QMessageBox::No);
    QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
    // The rows are "admin", "op" and the unsaved account. After No the selection returns to row 2
    // with the typed name still in the form, although "op" was pressed.
    QCOMPARE(List()->count(), 3);
    QCOMPARE(List()->currentRow(), 2);
    QCOMPARE(Child<QLineEdit>("lineEditUsername")->text(), QStringLiteral("typed"));
    QVERIFY(Child<QComboBox>("comboBoxUserType")->isEnabled());
}

void TestUserManage::deleteWaitsForNotice()
{
    KelRefPtr<IVMSDataUSR> op = MakeUser("op", IVMSDataUSR::Operator);
    Add(op);
    Open();
    List()->setCurrentRow(1);
    QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
    Answer(QMessageBox::Yes);
    Click("m_btnDelete");
    // Deleted in the store; the list keeps the account until the removal notice.
    KelRefPtr<IVMSData> gone = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, VMSType::User, op->GetID()));
    QVERIFY(!gone);
    QCOMPARE(Names(), QStringList({"admin", "op"}));
    m_page->OnDataChanged(VMSNotice::Removed, op.Get(), nullptr);
    QCOMPARE(Names(), QStringList{"admin"});
}

// The page may get its data before the server-ready event named the account.
void TestUserManage::dataBeforeServerReady()
{
    // Open() is not used because it sends the server-ready event first. The page has to take the
    // own account from the application instead.
    QCOMPARE(DornUserLogin(m_store->h, "admin", StorePassword, m_login.Out()), int(DornResult::Ok));
    app()->SetCurrentUser(nullptr);
    app()->SetCurrentUser(m_login.Get());
    m_page.reset(new PageUserManage);
    m_page->OnDataInitEvent(nullptr);
    Settle();
    QCOMPARE(Names(), QStringList{"admin"});
}

void TestUserManage::rightsWithoutGrantableFlagNotWritten()
{
    // The editing account lacks right 21 but the edited one holds it. Nobody can grant or take
    // away a right they do not have, so 21 must survive the save.
    Add(MakeUser("adm", IVMSDataUSR::Administrator, AllBut({6, 21})));
    Add(MakeUser("op", IVMSDataUSR::Operator, {9, 21}));
    Open("adm", Strong);
    QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
    List()->setCurrentRow(1);
    QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
    QCOMPARE(Child<QLineEdit>("lineEditUsername")->text(), QStringLiteral("op"));
    AuthorityModel* model = Rights();
    const int row21 = model->RowOfRight(21);
    QVERIFY(!model->data(model->index(row21, 0), AuthorityModel::GrantableRole).toBool());
    QVERIFY(model->data(model->index(model->RowOfRight(9), 0), AuthorityModel::GrantableRole).toBool());
    // A click on the row changes nothing; even a row cleared behind the page's back is not written.
    QVERIFY(!model->setData(model->index(row21, 0), Qt::Unchecked, Qt::CheckStateRole));
    // SetRowChecked skips the test that setData makes, so both rows are now cleared in the model.
    // The save must still tell them apart: 9 was grantable and is removed, 21 was not and stays.
    model->SetRowChecked(row21, false);
    model->SetRowChecked(model->RowOfRight(9), false);
    Click("btnSave");
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
    // Read afresh from the store, since the model on the page now shows 21 as cleared.
    KelRefPtr<IVMSDataUSR> stored = KelRefPtr<IVMSDataUSR>::Adopt(
        static_cast<IVMSDataUSR*>(DornGetVMSObject(m_store->h, VMSType::User, ItemUserId(1))));
    QVERIFY(stored);
    QVERIFY(stored->HaveAuthority(21));
    QVERIFY(!stored->HaveAuthority(9));
}

void TestUserManage::resourcePanel_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("shown");
    // Rights 6 and 10 do not apply to single devices or groups, so the panel shows its empty
    // widget for them.
    QTest::newRow("6 log search") << 6 << "widgetNoData";
    QTest::newRow("10 settings") << 10 << "widgetNoData";
    QTest::newRow("1 devices") << 1 << "treeViewDevice";
    QTest::newRow("12 remote configuration") << 12 << "treeViewDevice";
    QTest::newRow("9 live view") << 9 << "treeViewGroup";
    QTest::newRow("2 playback") << 2 << "treeViewGroup";
}

void TestUserManage::resourcePanel()
{
    QFETCH(int, right);
    QFETCH(QString, shown);
    AddDevice();
    KelRefPtr<IVMSList> groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(m_store->h, groups.Get(), 0);
    // The super account is needed here: right 6 has a row only for its type.
    Open();
    PressRight(right);
    // Exactly one of the three may show. isVisibleTo asks whether a widget would be visible if the
    // page were, so the result does not depend on the window itself.
    for (const char* name : {"widgetNoData", "treeViewDevice", "treeViewGroup"})
        QCOMPARE(Child<QWidget>(name)->isVisibleTo(m_page.get()), shown == QLatin1String(name));
}

void TestUserManage::clearingAllRemovesResources()
{
    const unsigned dev = AddDevice();
    Open();
    Click("m_btnAdd");
    m_page->SetAllResources(true);
    QList<unsigned> ids;
    // GetDevAuthority returns the number of devices granted for the right and fills ids with them,
    // so this proves there is something to clear before the header is unticked.
    QCOMPARE(m_page->EditTarget()->GetDevAuthority(1, ids), 1);
    QCOMPARE(ids.value(0), dev);
    QMetaObject::invokeMethod(m_page.get(), "AuthorityHeaderCheckChange", Q_ARG(bool, false));
    QVERIFY(m_page->EditTarget()->GetDevAuthorityMap().isEmpty());
    QCOMPARE(Rights()->GetDetailCheckedCount(), 0);
}

void TestUserManage::typeChangeToOperatorEmpties()
{
    AddDevice();
    Open();
    Click("m_btnAdd");
    // Written straight into the edited account, so its map is certainly not empty when the type
    // changes.
    m_page->EditTarget()->SetDevAuthority(12, 5, true);
    QComboBox* combo = Child<QComboBox>("comboBoxUserType");
    // Changing the index in code emits the box's signal, so the page reacts as it would to the
    // user's choice: it drops the resources and rebuilds the rights for an operator, in which
    // right 0 has no row.
    combo->setCurrentIndex(combo->findData(int(IVMSDataUSR::Operator)));
    QVERIFY(m_page->EditTarget()->GetDevAuthorityMap().isEmpty());
    QVERIFY(m_page->EditTarget()->GetGroupAuthorityMap().isEmpty());
    QCOMPARE(Rights()->RowOfRight(0), -1);
}

// A click on a group node grants the pressed right on every item of the group as stored.
void TestUserManage::groupClickGrantsEveryItem()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("cam"));
    QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("hall"));
    for (int i = 1; i <= 2; ++i) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(i);
        chn->SetChnName(QStringLiteral("door %1").arg(i));
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Channel, chn.Get()), 0);
        // The device and the channel are stored before this, because the group refers to them by
        // IDs which the store assigns.
        group->InsertItem(dev.Get(), chn.Get());
    }
    QCOMPARE(DornAddGroup(m_store->h, group.Get()), 0);
    Open();
    Click("m_btnAdd");
    // Picks the right that the following clicks on the tree grant or take away.
    PressRight(9);
    // The last argument is the new check state, 2 for Qt::Checked and 0 for Qt::Unchecked. The
    // click names only the group, yet both of its channels must be granted.
    QMetaObject::invokeMethod(m_page.get(), "slotGroupTreeClicked", Q_ARG(int, 0), Q_ARG(uint, group->GetID()),
                              Q_ARG(uint, 0u), Q_ARG(int, 2));
    QList<GroupItemId> items;
    QCOMPARE(m_page->EditTarget()->GetGroupAuthority(9, items), 2);
    for (const GroupItemId& g : items) {
        QCOMPARE(g.groupId, group->GetID());
        QCOMPARE(g.kind, 0u);
    }
    QMetaObject::invokeMethod(m_page.get(), "slotGroupTreeClicked", Q_ARG(int, 0), Q_ARG(uint, group->GetID()),
                              Q_ARG(uint, 0u), Q_ARG(int, 0));
    QCOMPARE(m_page->EditTarget()->GetGroupAuthority(9, items), 0);
}

void TestUserManage::defaultGroupName()
{
    KelRefPtr<IVMSList> groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(m_store->h, groups.Get(), 0);
    Open();
    auto* tree = Child<INFRA::GroupTreeView>("treeViewGroup");
    QVERIFY(tree->itemModel()->rowCount() > 0);
    QCOMPARE(tree->itemModel()->item(0)->text(), QStringLiteral("K6927_DefaultGroup"));
}

// A device or group stored elsewhere while an account's rights are edited changes one row of
// the resource trees; the other rows, and the checks shown on them, stay.
void TestUserManage::treesFollowNoticesRowByRow()
{
    // The initialisers run from left to right, so a is stored first and is expected in row 0, with
    // b in row 1.
    const unsigned a = AddDevice(), b = AddDevice();
    Open();
    Click("m_btnAdd");
    PressRight(1);
    QMetaObject::invokeMethod(m_page.get(), "slotDeviceTreeClicked", Q_ARG(int, 257), Q_ARG(uint, a), Q_ARG(uint, 0u),
                              Q_ARG(int, 2));
    // Pressing the right again loads the tree's checks from the edited account, which shows that
    // the click was recorded there.
    PressRight(1);
    auto* devices = Child<INFRA::DeviceTreeView>("treeViewDevice");
    QStandardItemModel* model = devices->itemModel();
    QCOMPARE(model->rowCount(), 2);
    // Kept as a pointer on purpose: finding the same item in row 0 later proves that the row was
    // left alone, because a rebuilt tree would hold new items.
    QStandardItem* rowA = model->item(0);
    QCOMPARE(rowA->checkState(), Qt::Checked);
    // Each call fetches a new copy. Renaming one below leaves the store and the other copies
    // unchanged, so an old and a new state can be passed together.
    auto stored = [this](unsigned id) {
        return KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(m_store->h, VMSType::Device, id));
    };

    const unsigned c = AddDevice();
    m_page->OnDataChanged(VMSNotice::Added, stored(c).Get(), nullptr);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(0), rowA);
    QCOMPARE(rowA->checkState(), Qt::Checked);
    QCOMPARE(model->item(2)->checkState(), Qt::Unchecked);

    auto renamed = stored(b);
    static_cast<IVMSDataDEV*>(renamed.Get())->SetName(QStringLiteral("lobby"));
    m_page->OnDataChanged(VMSNotice::Changed, renamed.Get(), stored(b).Get());
    QCOMPARE(model->item(0), rowA);
    QCOMPARE(model->item(1)->text(), QStringLiteral("lobby"));
    // The device is still in the store. The row goes because of the notice alone, without the tree
    // being read again.
    m_page->OnDataChanged(VMSNotice::Removed, stored(b).Get(), nullptr);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0), rowA);
    QCOMPARE(rowA->checkState(), Qt::Checked);

    // Groups: one row added, renamed, removed; the default group's row stays as it is.
    PressRight(9);
    auto* groups = Child<INFRA::GroupTreeView>("treeViewGroup");
    QStandardItem* first = groups->itemModel()->item(0);
    const int before = groups->itemModel()->rowCount();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("hall"));
    QCOMPARE(DornAddGroup(m_store->h, group.Get()), 0);
    m_page->OnDataChanged(VMSNotice::Added, group.Get(), nullptr);
    QCOMPARE(groups->itemModel()->rowCount(), before + 1);
    QCOMPARE(groups->itemModel()->item(0), first);
    QCOMPARE(groups->itemModel()->item(before)->text(), QStringLiteral("hall"));
    group->SetName(QStringLiteral("atrium"));
    // New and old state are the same object here, so the row has to take its text from the data
    // and cannot depend on finding a difference.
    m_page->OnDataChanged(VMSNotice::Changed, group.Get(), group.Get());
    QCOMPARE(groups->itemModel()->item(before)->text(), QStringLiteral("atrium"));
    m_page->OnDataChanged(VMSNotice::Removed, group.Get(), nullptr);
    QCOMPARE(groups->itemModel()->rowCount(), before);
    QCOMPARE(groups->itemModel()->item(0), first);
}

void TestUserManage::silentServerLeavesThePageAnswering_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("account list") << "list";
    QTest::newRow("new account's limit") << "add";
    QTest::newRow("save") << "save";
    QTest::newRow("delete") << "delete";
}

// The page's connection passes a relay that freezes like a stopped SightServer: the account
// list, the limit of a new account, a save and a delete each wait on the worker while the UI
// thread goes on; a save or a delete keeps the list and the buttons off until the answer, and
// each shows its answer once the server answers.
void TestUserManage::silentServerLeavesThePageAnswering()
{
    QFETCH(QString, action);
    KelRefPtr<IVMSDataUSR> op = MakeUser("op", IVMSDataUSR::Operator);
    Add(op);
    // Calls wait at the relay while it is frozen, on a connection the heartbeat keeps.
    RelayedSession session(m_store->address);
    FreezingRelay& relay = session.relay;
    // The page's connection runs through the relay, while m_store->h goes straight to the store.
    // The test can therefore prepare and check accounts without being held up.
    QCOMPARE(session.Open("admin", StorePassword, m_login.Out()), int(DornResult::Ok));
    DORN_HANDLE h = session.handle;
    struct Handle
    {
        DORN_HANDLE h;
        // Runs on every way out, including a failed QCOMPARE that returns early: the application
        // forgets the handle before the connection is deleted.
        ~Handle()
        {
            app()->SetServerHandle(nullptr);
            DornDeleteServer(h);
        }
    } handle{h};
    app()->SetServerHandle(h);
    app()->SetCurrentUser(nullptr);
    app()->SetCurrentUser(m_login.Get());
    m_page.reset(new PageUserManage);
    m_page->OnServerReady(nullptr);
    // For "list" the loading itself is under test and has to start after the freeze. The other
    // actions need a loaded page first, and save and delete also need "op" selected.
    if (action != QLatin1String("list")) {
        m_page->OnDataInitEvent(nullptr);
        m_page->show();
        Settle();
        QCOMPARE(Names(), QStringList({"admin", "op"}));
        if (action != QLatin1String("add")) {
            List()->setCurrentRow(1);
            QMetaObject::invokeMethod(m_page.get(), "on_listWidgetUser_itemPressed", Q_ARG(QListWidgetItem*, List()->item(1)));
        }
        if (action == QLatin1String("save"))
            Child<QLineEdit>("lineEditUsername")->setText(QStringLiteral("op2"));
    }

    UiLatencyProbe probe;
    ProcessLateness process;
    // Frozen before the action begins, so its first call to the server is already caught.
    relay.SetFrozen(true);
    process.Start();
    probe.Start();
    if (action == QLatin1String("list")) {
        m_page->OnDataInitEvent(nullptr);
        m_page->show();
    } else if (action == QLatin1String("add")) {
        // Uses the button directly instead of Click(), which waits for the answer; no answer can
        // come while the relay is frozen.
        Child<QPushButton>("m_btnAdd")->click();
        QVERIFY(!Child<QPushButton>("m_btnAdd")->isEnabled());
    } else {
        // Queued before the click, because the question opens inside it and blocks until answered.
        if (action == QLatin1String("delete"))
            Answer(QMessageBox::Yes);
        Child<QPushButton>(action == QLatin1String("save") ? "btnSave" : "m_btnDelete")->click();
        // Asked again meanwhile, nothing is sent twice: the page is off until the answer.
        QVERIFY(!Child<QPushButton>("btnSave")->isEnabled());
        QVERIFY(!Child<QPushButton>("m_btnDelete")->isEnabled());
        QVERIFY(!List()->isEnabled());
    }
    QVERIFY(m_page->IsBusy());
    // The call waits at the silent server.
    QTRY_VERIFY_WITH_TIMEOUT(relay.Held() > 0, 10000);
    // Checked again now that the call is known to be held: the page must still be waiting and not
    // have given up or finished without an answer.
    QVERIFY(m_page->IsBusy());
    // Released before Settle(), which would otherwise run into its timeout.
    relay.SetFrozen(false);
    Settle();
    const qint64 worst = probe.Stop();
    const qint64 machine = process.Stop();
    // The delay measured for the whole process is added to the limit, so a loaded machine does not
    // fail the test. With 50 ms of process delay the UI thread may be held for just under 250 ms.
    QVERIFY2(worst < MaxGapMs + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));

    KelRefPtr<IVMSList> stored = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetUserList(m_store->h, stored.Get());
    QStringList names;
    for (IVMSData* d : stored->GetTable())
        names << static_cast<IVMSDataUSR*>(d)->GetName();
    if (action == QLatin1String("list")) {
        QCOMPARE(Names(), QStringList({"admin", "op"}));
    } else if (action == QLatin1String("add")) {
        QCOMPARE(List()->count(), 3);
        QVERIFY(Child<QComboBox>("comboBoxUserType")->isEnabled());
    } else if (action == QLatin1String("save")) {
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
        QVERIFY(names.contains("op2"));
        QVERIFY(List()->isEnabled());
    } else {
        QVERIFY(!names.contains("op"));
        QVERIFY(List()->isEnabled());
    }
    // The page uses the connection that the guard above deletes on leaving, so it must go before
    // then and cannot wait for cleanup().
    m_page.reset();
}

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so this has to
    // be set before the next line. It lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page and the helpers reach the application through CVMSApplication, so a plain
    // QApplication, as the stock Qt Test main macro creates, would not do.
    CVMSApplication application(argc, argv);
    TestUserManage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usermanage.moc"
