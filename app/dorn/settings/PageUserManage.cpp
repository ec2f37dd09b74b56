/*
 * Runs the account page: the account list, the rights of the selected account, and the devices or
 * group items behind each right. m_users holds the page's own copies of the accounts, the list
 * rows point into it, and RefreshForm copies the selected one into m_working, which the form
 * edits. Picking another type starts a second copy, m_typeCopy, which EditTarget prefers until it
 * is dropped. Account reads, saves and deletes run on a worker; the server's notices then reach
 * OnDataChanged, which replaces the copies. A new account is a local row, recognised by ID 0,
 * until the server has stored it.
 */
#include "settings/PageUserManage.h"
#include "ui_PageUserManage.h"

#include "core/CVMSApplication.h"
#include "core/ModifyPassword.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSUtility.h>

#include <QEvent>
#include "core/ServerCall.h"

#include <QHeaderView>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QStandardItemModel>

namespace {

// The role holds a bare pointer to an account that m_users keeps alive. Whoever replaces or
// removes an entry of m_users must update or delete its row as well.
constexpr int AccountRole = Qt::UserRole;
constexpr int MaxAccounts = 32;
constexpr int MaxNameLength = 32;
constexpr unsigned DefaultGroupId = 99999999;

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QString Tr(const char* key)
{
    return QObject::tr(key);
}

KelRefPtr<IVMSList> NewList()
{
    return KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
}

// Null gives a fresh, empty account. Copies keep edits on this page away from the objects that
// lists and events bring.
KelRefPtr<IVMSDataUSR> CopyOf(const IVMSDataUSR* user)
{
    auto copy = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    if (user)
        copy->Copy(user, 1);
    return copy;
}

// Rights whose resources are devices; the others (but 0, 6 and 10) are group items.
bool DeviceRight(int right)
{
    return right == UA_DeviceManager || right == UA_RemoteConfig || right == UA_Broadcast;
}

bool NoResources(int right)
{
    return right == UA_AccountManager || right == UA_LogSearch || right == UA_Configuration;
}

} // namespace

// --- AuthorityModel ---------------------------------------------------------------------------

AuthorityModel::AuthorityModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, QObject::tr("")}, {1, QObject::tr("K0013_OperateAuthority")}});
}

AuthorityModel::~AuthorityModel() = default;

int AuthorityModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant AuthorityModel::GetColumnData(IVMSData* row, int column) const
{
    auto* right = VMSDataCast<IVMSDataAuthority>(row);
    return right && column == 1 ? QVariant(right->GetName()) : QVariant();
}

// The flag is kept per row object and answered for column 0 only, where the check box is. After
// LoadRights has built new row objects, the flags have to be set again.
QVariant AuthorityModel::data(const QModelIndex& index, int role) const
{
    if (role == GrantableRole)
        return index.isValid() && index.column() == 0 && m_grantable.contains(GetRowData(index.row()));
    return VMSTableDataModel::data(index, role);
}

bool AuthorityModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Handled before the edit test below, so the page can set the flags on an account shown
    // read-only as well.
    if (role == GrantableRole) {
        IVMSData* row = GetRowData(index.row());
        if (!row)
            return false;
        if (value.toBool())
            m_grantable.insert(row);
        else
            m_grantable.remove(row);
        emit dataChanged(index, index, {GrantableRole});
        return true;
    }
    // A click changes only a right the logged-in account may hand on, on an editable account.
    if (!m_editable || !m_grantable.contains(GetRowData(index.row())))
        return false;
    return VMSTableDataModel::setData(index, value, role);
}

Qt::ItemFlags AuthorityModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = VMSTableDataModel::flags(index);
    // The same condition as in setData, so a box that would refuse the click does not offer it.
    if (!m_editable || !m_grantable.contains(GetRowData(index.row())))
        f &= ~Qt::ItemIsUserCheckable;
    return f;
}

// Gives -1 when the row yields no right. Callers pass currentIndex().row(), which is itself -1
// while nothing is selected.
int AuthorityModel::RightAt(int row) const
{
    auto* right = VMSDataCast<IVMSDataAuthority>(GetRowData(row));
    return right ? right->GetAuthority() : -1;
}

int AuthorityModel::RowOfRight(int right) const
{
    for (int r = 0; r < GetRowCount(); ++r)
        if (RightAt(r) == right)
            return r;
    return -1;
}

// --- Page ---------------------------------------------------------------------------------

PageUserManage::PageUserManage(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageUserManage"), QSet<int>{2, 1, 3}, false)
    , ui(new Ui::PageUserManage)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("usermanager"));
    VMSUtility::setAppStyle(this);
    m_working = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    InitForm();
}

PageUserManage::~PageUserManage()
{
    delete ui;
}

// Tree clicks land in m_typeCopy after a change of type and in m_working otherwise.
// on_btnSave_clicked brings the two together.
IVMSDataUSR* PageUserManage::EditTarget() const
{
    return m_typeCopy ? m_typeCopy.Get() : m_working.Get();
}

// The enabled state of the type box is the mode itself; there is no separate field. Enabling or
// disabling that box elsewhere therefore switches the mode.
bool PageUserManage::IsNewUserMode() const
{
    return ui->comboBoxUserType->isEnabled();
}

void PageUserManage::InitForm()
{
    ui->labelSafety->clear();
    {
        // The first item added moves the index from -1 to 0. Unblocked, that would run TypeChange
        // before InitRightsTable has created m_model.
        const QSignalBlocker block(ui->comboBoxUserType);
        ui->comboBoxUserType->addItem(QObject::tr("K0038_SuperAccount"), 1);
        ui->comboBoxUserType->addItem(QObject::tr("K0017_Administrator"), 2);
        ui->comboBoxUserType->addItem(QObject::tr("K0018_Operator"), 3);
    }
    InitRightsTable();
    ui->lineEditPassword->setMaxLength(ModifyPassword::MaxPasswordLength);
    ui->lineEditConfirmPassword->setMaxLength(ModifyPassword::MaxPasswordLength);
    ui->lineEditUsername->setMaxLength(MaxNameLength);
    for (QTreeView* tree : {static_cast<QTreeView*>(ui->treeViewDevice), static_cast<QTreeView*>(ui->treeViewGroup)}) {
        tree->hide();
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setHeaderHidden(true);
    }
    connect(ui->treeViewGroup, &INFRA::GroupTreeView::itemClicked, this, &PageUserManage::slotGroupTreeClicked);
    connect(ui->treeViewDevice, &INFRA::DeviceTreeView::itemClicked, this, &PageUserManage::slotDeviceTreeClicked);
    ui->btnDefault->hide();
    SetNewUserMode(false);
    ShowNoData();
}

void PageUserManage::InitRightsTable()
{
    m_model = new AuthorityModel(this);
    QTableView* table = ui->tableWidgetFunction;
    table->setShowGrid(false);
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(34);
    table->setAlternatingRowColors(true);
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortIndicatorShown(false);
    m_header->setStretchLastSection(true);
    table->setHorizontalHeader(m_header);
    m_header->show();
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &PageUserManage::AuthorityHeaderCheckChange);
    m_delegate = new VMSTableDelegate(table, this);
    connect(m_model, &VMSDataModel::SignalItemCheckStateChange, this, &PageUserManage::OnsigItemCheckStateChange);
    table->setItemDelegate(m_delegate);
    table->setModel(m_model);
    table->show();
    // A section's resize mode can be set only once the section exists, so this comes after
    // setModel.
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 150);
    connect(table, &QTableView::pressed, this, &PageUserManage::on_tableWidgetFunction_itemPressed);
}

void PageUserManage::SetNewUserMode(bool on)
{
    ui->m_btnAdd->setEnabled(!on);
    ui->comboBoxUserType->setEnabled(on);
    ui->labelModifyPassword->setVisible(!on);
    ui->btnModifyPassword->setVisible(!on);
    for (QWidget* w : {static_cast<QWidget*>(ui->labelPassword), static_cast<QWidget*>(ui->lineEditPassword),
                       static_cast<QWidget*>(ui->labelConfirmPassword), static_cast<QWidget*>(ui->lineEditConfirmPassword),
                       static_cast<QWidget*>(ui->labelSafety), static_cast<QWidget*>(ui->btnCancel)})
        w->setVisible(on);
    // Cleared in both directions, so a password typed for one account is never left in the fields
    // for the next.
    ui->lineEditPassword->clear();
    ui->lineEditConfirmPassword->clear();
}

// --- Accounts -------------------------------------------------------------------------------

IVMSDataUSR* PageUserManage::FindUser(const QString& name) const
{
    // Names differ only beyond letter case, as in the store.
    for (const KelRefPtr<IVMSDataUSR>& u : m_users)
        if (u->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return u.Get();
    return nullptr;
}

// A super account holds every right without a lookup. The answer is false while the logged-in
// account is not among m_users.
bool PageUserManage::LoginHolds(int right) const
{
    const IVMSDataUSR* self = FindUser(m_loginName);
    return self && (self->GetType() == IVMSDataUSR::SuperUser || self->HaveAuthority(right));
}

IVMSDataUSR* PageUserManage::ItemUser(QListWidgetItem* item) const
{
    if (!item)
        return nullptr;
    return static_cast<IVMSDataUSR*>(item->data(AccountRole).value<void*>());
}

// Compares the row's caption exactly, letter case included, unlike FindUser.
QListWidgetItem* PageUserManage::ItemByName(const QString& name) const
{
    for (int i = 0; i < ui->listWidgetUser->count(); ++i)
        if (ui->listWidgetUser->item(i)->text() == name)
            return ui->listWidgetUser->item(i);
    return nullptr;
}

// The list widget given as parent takes the row in at its end. The account must already be in
// m_users, because the row keeps only a pointer.
QListWidgetItem* PageUserManage::AppendItem(IVMSDataUSR* user)
{
    auto* item = new QListWidgetItem(VMSUtility::getUserIcon(user->GetType()), user->GetName(), ui->listWidgetUser);
    item->setData(AccountRole, QVariant::fromValue(static_cast<void*>(user)));
    return item;
}

void PageUserManage::LoadUsers()
{
    // The data may be ready before the server-ready event has named the account.
    if (m_loginName.isEmpty()) {
        INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
        IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
        m_loginName = user ? user->GetName() : QString();
    }
    if (m_loginName.isEmpty())
        return;
    // Accounts are read from the server's store at each call: on the worker.
    const quint64 read = ++m_listRead;
    // Read before the worker starts, so the worker uses its own copy of the handle.
    DORN_HANDLE h = Handle();
    ServerCall::Run<KelRefPtr<IVMSList>>(
        this, &m_pending,
        [h] {
            KelRefPtr<IVMSList> list = NewList();
            DornGetUserList(h, list.Get(), false);
            return list;
        },
        [this, read](const KelRefPtr<IVMSList>& list) {
            // Only the latest request may fill the page: when read 4 answers after read 5 was
            // sent, its list is dropped.
            if (read == m_listRead)
                ShowUsers(list.Get());
        });
}

void PageUserManage::ShowUsers(IVMSList* list)
{
    m_users.clear();
    ui->listWidgetUser->clear();
    for (IVMSData* d : list->GetTable())
        if (auto* u = VMSDataCast<IVMSDataUSR>(d))
            m_users.append(CopyOf(u));
    // Every rights decision on the page compares with the logged-in account, so without it the
    // page stays empty.
    IVMSDataUSR* self = FindUser(m_loginName);
    if (!self) {
        m_users.clear();
        return;
    }
    m_ownType = self->GetType();
    AppendItem(self);
    // A larger type number is a lower rank. A super account (1) sees types 2 and 3 below itself,
    // an administrator (2) only type 3. Accounts left out of the list stay in m_users, so FindUser
    // still finds their names.
    for (const KelRefPtr<IVMSDataUSR>& u : m_users)
        if (u->GetType() > m_ownType)
            AppendItem(u.Get());
    ui->listWidgetUser->setCurrentRow(0);
    RefreshForm();
}

// Counts nested writes: the first one records the buttons' states and switches them off, and the
// last answer brings them back. With two writes open the count goes 1, 2, 1, 0, and only the steps
// from 0 to 1 and from 1 to 0 touch the widgets. Each call with true needs one with false, or the
// page stays off. The list is off too, so the selection cannot be moved by hand while an answer is
// due.
void PageUserManage::SetWriting(bool writing)
{
    const QList<QWidget*> buttons{ui->btnSave, ui->m_btnDelete, ui->m_btnAdd, ui->btnCancel};
    if (writing && m_writing++ == 0) {
        m_enabledBeforeWrite.clear();
        for (QWidget* w : buttons) {
            m_enabledBeforeWrite.append(w->isEnabled());
            w->setEnabled(false);
        }
        ui->listWidgetUser->setEnabled(false);
    } else if (!writing && --m_writing == 0) {
        // What the answer does not change again comes back as it was.
        for (int i = 0; i < buttons.size() && i < m_enabledBeforeWrite.size(); ++i)
            buttons.at(i)->setEnabled(m_enabledBeforeWrite.at(i));
        ui->listWidgetUser->setEnabled(true);
    }
}

// Discards what the form holds and builds it again from the selected row's account. The order
// matters: m_working is filled first, then the type box, then the rights table, then the resources
// of the table's current row, and last the enabled states, which overrule what SetNewUserMode has
// set. Without a selected account nothing changes.
void PageUserManage::RefreshForm(bool newUser)
{
    IVMSDataUSR* account = ItemUser(ui->listWidgetUser->currentItem());
    if (!account)
        return;
    m_working->Clear();
    m_working->Copy(account, 1);
    // Rights that the type is not to carry are taken out of the working copy, not out of the
    // stored account, so they also drop out at the next save.
    if (m_working->GetType() == IVMSDataUSR::Administrator) {
        m_working->SetAuthority(UA_LogSearch, false);
    } else if (m_working->GetType() == IVMSDataUSR::Operator) {
        m_working->SetAuthority(UA_AccountManager, false);
        m_working->SetAuthority(UA_LogSearch, false);
    }
    int found = -1;
    {
        // Refilling the box would otherwise run TypeChange and start an m_typeCopy although nobody
        // has picked a type.
        const QSignalBlocker block(ui->comboBoxUserType);
        ui->comboBoxUserType->clear();
        QList<int> types = {1, 2, 3};
        // A new account ranks below its maker: type 1 may create types 2 and 3, type 2 only type
        // 3, and others nothing.
        if (newUser)
            types = m_ownType == 1 ? QList<int>{2, 3} : m_ownType == 2 ? QList<int>{3} : QList<int>{};
        for (int t : types) {
            const char* key = t == 1 ? "K0038_SuperAccount" : t == 2 ? "K0017_Administrator" : "K0018_Operator";
            ui->comboBoxUserType->addItem(Tr(key), t);
        }
        found = ui->comboBoxUserType->findData(m_working->GetType());
        ui->comboBoxUserType->setCurrentIndex(found);
    }
    // The account's type is not on offer, so the box shows no entry and there is nothing valid to
    // save.
    if (found < 0) {
        ui->btnSave->setEnabled(false);
        return;
    }
    ui->btnSave->setEnabled(true);
    ui->lineEditUsername->setText(m_working->GetName());
    SetNewUserMode(newUser);
    ShowRights(m_working.Get());
    ShowResources(m_working.Get());
    if (!FindUser(m_loginName))
        return;
    const bool own = m_working->GetName() == m_loginName;
    // Without right 0 the other accounts are shown read-only as well: the store refuses their
    // changes anyway.
    const bool editable = !own && LoginHolds(UA_AccountManager);
    ui->lineEditUsername->setEnabled(editable);
    ui->m_btnDelete->setEnabled(editable);
    m_model->SetEditable(editable);
    m_header->SetCheckable(editable);
    ui->treeViewDevice->setEnabled(editable);
    ui->treeViewGroup->setEnabled(editable);
    ui->btnDefault->setEnabled(editable);
    ui->btnSave->setEnabled(editable);
    // The logged-in account cannot edit its own name or rights here, but its password stays open
    // to change.
    ui->btnModifyPassword->setEnabled(own || editable);
    // SetNewUserMode(false) has just switched the button on; without the right it has to go off
    // again.
    if (!LoginHolds(UA_AccountManager))
        ui->m_btnAdd->setEnabled(false);
}

// Takes the first free number: with 1 and 2 in use the name ends in 3. FindUser ignores letter
// case and also knows accounts that are not listed.
QString PageUserManage::MakeNewUserName() const
{
    int n = 1;
    QString name;
    do {
        name = QStringLiteral("%1 %2").arg(QObject::tr("K0016_NewAccount")).arg(n++);
    } while (FindUser(name));
    return name;
}

void PageUserManage::on_m_btnAdd_clicked()
{
    if (!FindUser(m_loginName) || m_writing > 0)
        return;
    // The limit counts every stored account, also those this page does not list.
    ui->m_btnAdd->setEnabled(false);
    // The button stays off while the count is on its way, so a second click cannot add a second
    // account.
    DORN_HANDLE h = Handle();
    ServerCall::Run<int>(
        this, &m_pending,
        [h] {
            KelRefPtr<IVMSList> list = NewList();
            DornGetUserList(h, list.Get(), true);
            return list->GetCount();
        },
        [this](const int& stored) { AddAccount(stored); });
}

void PageUserManage::AddAccount(int stored)
{
    // Checked again because the page may have changed while the worker was counting.
    if (!FindUser(m_loginName) || IsNewUserMode())
        return;
    // With 32 accounts stored a new one is refused; with 31 it is still accepted. RefreshForm then
    // gives the Add button back.
    if (stored >= MaxAccounts) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K0218_ExceedMaxUserCount"), 1);
        RefreshForm();
        return;
    }
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(MakeNewUserName());
    // One rank below the maker: 1 gives an administrator, 2 an operator.
    if (m_ownType == 1 || m_ownType == 2)
        user->SetType(m_ownType + 1);
    // An operator starts without rights, while an administrator starts with the rights of the
    // logged-in account.
    if (user->GetType() == IVMSDataUSR::Operator) {
        user->SetAuthority(QList<int>());
    } else if (IVMSDataUSR* self = FindUser(m_loginName)) {
        user->CopyAuthority(self);
    }
    m_users.append(user);
    QListWidgetItem* item = AppendItem(user.Get());
    // RefreshForm works on the current row, so the new row has to be selected first.
    ui->listWidgetUser->setCurrentItem(item);
    ui->m_btnAdd->setEnabled(false);
    RefreshForm(true);
}

void PageUserManage::FailToast(const QString& name, const char* key, int code)
{
    INFRA::NotifierManager::instance()->notify(
        QObject::tr("K2356_Fail"),
        QStringLiteral("%1 %2 %3 %4=%5").arg(name, Tr(key), QString(), QObject::tr("K0074_ErrorCode")).arg(code), 1);
}

// Checks the input, gathers the form into m_working and sends a copy to the server. Each refusal
// comes before the write and leaves the typed input in place, so the operator can correct it.
void PageUserManage::on_btnSave_clicked()
{
    QListWidgetItem* item = ui->listWidgetUser->currentItem();
    IVMSDataUSR* account = ItemUser(item);
    if (!account || m_writing > 0)
        return;
    const QString name = ui->lineEditUsername->text().trimmed();
    if (name.isEmpty()) {
        INFRA::ToastLabel::pop(ui->lineEditUsername, QObject::tr("K0051_UsernameIsEmpty"), 0, 12, 3000);
        return;
    }
    // The account may match itself, so changing only the letter case of its own name is allowed.
    IVMSDataUSR* holder = FindUser(name);
    if (holder && holder != account) {
        INFRA::ToastLabel::pop(ui->lineEditUsername, QObject::tr("K0052_UsernameExist"), 0, 12, 3000);
        return;
    }
    // The copy overwrites m_working completely, so it must come before the password, type, name
    // and rights are taken from the form.
    if (m_typeCopy)
        m_working->Copy(m_typeCopy.Get(), 1);
    const bool newUser = IsNewUserMode();
    if (newUser) {
        const QString pwd = ui->lineEditPassword->text();
        // Grade 0 is a password that breaks the rule. The weak grade, 1, is still accepted.
        if (VMSUtility::checkPasswordFormat(pwd) == 0) {
            INFRA::ToastLabel::pop(ui->lineEditPassword, QObject::tr("K0053_PasswordRuleDesc"), 0, 12, 10000);
            return;
        }
        if (pwd != ui->lineEditConfirmPassword->text()) {
            INFRA::ToastLabel::pop(ui->lineEditConfirmPassword, QObject::tr("K0056_PasswordIsNotMatched"), 0, 12, 3000);
            return;
        }
        m_working->SetPwd(pwd);
    }
    m_working->SetType(ui->comboBoxUserType->currentData().toInt());
    m_working->SetName(name);
    // Only rows the logged-in account may hand on are read from the check boxes. The other rights
    // keep the value they already have in m_working.
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        if (m_model->data(m_model->index(r, 0), AuthorityModel::GrantableRole).toBool())
            m_working->SetAuthority(m_model->RightAt(r), m_model->IsRowChecked(r));
    }
    if (newUser)
        m_typeCopy.Reset();
    // The write goes to the server on the worker, with a copy of the form's account; the page
    // stays off until the answer. A new account's row already carries the name it is stored
    // under, so the server's notice of it finds the row whenever it comes.
    KelRefPtr<IVMSDataUSR> copy = CopyOf(m_working.Get());
    // The password is blanked here once the copy has it, and the worker blanks the copy after the
    // call, so it is not kept in either account object.
    m_working->SetPwd(QString());
    const QString was = item->text();
    if (newUser)
        item->setText(name);
    SetWriting(true);
    DORN_HANDLE h = Handle();
    ServerCall::Run<int>(
        this, &m_pending,
        [h, copy, newUser] {
            const int rc = newUser ? DornAddUser(h, copy.Get()) : DornModifyUser(h, copy.Get());
            copy->SetPwd(QString());
            return rc;
        },
        [this, item, newUser, was](const int& rc) {
            // The saved button states come back before Saved runs; the other way round they would
            // overwrite what RefreshForm decides there.
            SetWriting(false);
            // The row may have gone meanwhile (the server's notice of another change).
            for (int i = 0; i < ui->listWidgetUser->count(); ++i) {
                // The captured pointer is only compared here; it is used after the row has been
                // found in the list again.
                if (ui->listWidgetUser->item(i) == item) {
                    Saved(item, newUser, was, rc);
                    return;
                }
            }
            Saved(nullptr, newUser, was, rc);
        });
}

// A refused new account keeps its row under the former caption and its form, so it can be
// corrected and sent again. A refused change to an existing account is thrown away by RefreshForm,
// which reads the account in m_users again. item is null when the row has gone in the meantime.
void PageUserManage::Saved(QListWidgetItem* item, bool newUser, const QString& was, int rc)
{
    // Taken before RefreshForm fills m_working anew, because the failure message needs the name
    // that was sent.
    const QString name = m_working->GetName();
    if (rc == DornResult::NameExists) {
        // Held by an account this page does not list (of the same or a higher rank).
        if (newUser && item)
            item->setText(was);
        INFRA::ToastLabel::pop(ui->lineEditUsername, QObject::tr("K0052_UsernameExist"), 0, 12, 3000);
        if (!newUser)
            RefreshForm();
        return;
    }
    if (rc != 0) {
        if (newUser && item)
            item->setText(was);
        FailToast(name, newUser ? "K0080_AddNewUserFailed" : "K0076_ModifyUserFailed", rc);
        if (!newUser)
            RefreshForm();
        return;
    }
    INFRA::NotifierManager::instance()->notify(QObject::tr("K2354_Success"), QObject::tr("K0646_SaveSuccess"), 0);
    RefreshForm();
}

// Removes a row that exists on this page alone. The account pointer is read before the row is
// deleted, and disabling the type box ends the new-account mode. takeItem passes the row to the
// caller, hence the delete.
void PageUserManage::DropUnsavedItem(QListWidgetItem* item)
{
    IVMSDataUSR* account = ItemUser(item);
    ui->comboBoxUserType->setEnabled(false);
    delete ui->listWidgetUser->takeItem(ui->listWidgetUser->row(item));
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).Get() == account) {
            m_users.remove(i);
            break;
        }
    }
    m_typeCopy.Reset();
}

// Returns 0 when the row was dropped or the delete was sent, and 1 when there was no account or
// the operator declined; SelectUser relies on that. An unsaved account is dropped locally without
// asking the server. A null item means the current row.
int PageUserManage::RemoveUser(bool unsaved, QListWidgetItem* item)
{
    if (!item)
        item = ui->listWidgetUser->currentItem();
    IVMSDataUSR* account = ItemUser(item);
    if (!account)
        return 1;
    if (unsaved) {
        const QString text = QObject::tr("K6870_NotSaved").replace(QLatin1String("%1"), item->text()) + QStringLiteral(" , ") +
                             QObject::tr("K6871_WetherLeave");
        if (QMessageBox::warning(this, QObject::tr("K0057_DeleteUser"), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
            return 1;
        DropUnsavedItem(item);
        RefreshForm();
        return 0;
    }
    if (QMessageBox::warning(this, QObject::tr("K0057_DeleteUser"), QObject::tr("K0058_DeleteUserConfirm"), QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::No)
        return 1;
    m_typeCopy.Reset();
    // The item goes with the server's removal notice; the delete itself runs on the worker.
    SetWriting(true);
    DORN_HANDLE h = Handle();
    // ID and name are taken now, since the removal notice may release the account before the
    // answer is handled.
    const unsigned id = account->GetID();
    const QString name = account->GetName();
    ServerCall::Run<int>(
        this, &m_pending, [h, id] { return DornDeleteUser(h, id); },
        [this, name](const int& rc) {
            SetWriting(false);
            if (rc < 0)
                FailToast(name, "K0073_DeleteUserFailed", rc);
            RefreshForm();
        });
    return 0;
}

void PageUserManage::on_m_btnDelete_clicked()
{
    // For an account not yet saved, Delete does the same as Cancel.
    RemoveUser(IsNewUserMode());
}

void PageUserManage::on_btnCancel_clicked()
{
    RemoveUser(true);
}

void PageUserManage::on_btnModifyPassword_clicked()
{
    IVMSDataUSR* account = ItemUser(ui->listWidgetUser->currentItem());
    if (!account)
        return;
    ModifyPassword dlg(this);
    // The old password is asked for only when the account is the operator's own.
    dlg.SetVerifyOldPassword(account->GetName() == m_loginName);
    dlg.SetUser(account);
    dlg.exec(2);
    if (dlg.getErrorCode() < 0)
        FailToast(account->GetName(), "K0078_ModifyPasswordFailed", dlg.getErrorCode());
}

// Leaving an unsaved account needs the operator's consent. If that is refused, the selection goes
// back to the unsaved row; if it is given, the row is dropped and the pressed one is shown.
// Pressing the unsaved row itself does nothing.
void PageUserManage::SelectUser(QListWidgetItem* item)
{
    if (IsNewUserMode()) {
        QListWidgetItem* unsaved = nullptr;
        for (int i = 0; i < ui->listWidgetUser->count() && !unsaved; ++i) {
            IVMSDataUSR* u = ItemUser(ui->listWidgetUser->item(i));
            if (u && u->GetID() == 0)
                unsaved = ui->listWidgetUser->item(i);
        }
        // Without an account of ID 0 the last row is taken, which is where AppendItem puts a new
        // one.
        if (!unsaved)
            unsaved = ui->listWidgetUser->item(ui->listWidgetUser->count() - 1);
        if (item == unsaved)
            return;
        if (RemoveUser(true, unsaved) != 0) {
            ui->listWidgetUser->setCurrentItem(unsaved);
            return;
        }
        ui->listWidgetUser->setCurrentItem(item);
        RefreshForm();
        return;
    }
    IVMSDataUSR* account = ItemUser(item);
    // Pressing the account already on show must not rebuild the form, or edits not yet saved would
    // be lost.
    if (!account || account->GetID() == m_working->GetID())
        return;
    RefreshForm();
}

void PageUserManage::on_listWidgetUser_itemPressed(QListWidgetItem* item)
{
    SelectUser(item);
}

void PageUserManage::FilterUsers(const QString& text)
{
    for (int i = 0; i < ui->listWidgetUser->count(); ++i) {
        QListWidgetItem* item = ui->listWidgetUser->item(i);
        // Rows are hidden, not removed, so notices still find them through ItemByName.
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void PageUserManage::on_lineEditSearch_textChanged(const QString& text)
{
    FilterUsers(text.trimmed());
}

void PageUserManage::on_lineEditPassword_textChanged(const QString& text)
{
    // Grade 0, which includes a password the rule refuses, shows no text.
    const int grade = VMSUtility::checkPasswordFormat(text);
    const char* key = grade == 1 ? "K0036_Weak" : grade == 2 ? "K0037_Middle" : grade == 3 ? "K0035_Strong" : nullptr;
    const QColor colour = grade == 1   ? QColor(255, 0, 0)
                          : grade == 2 ? QColor(144, 144, 8)
                          : grade == 3 ? QColor(8, 128, 8)
                                       : QColor(170, 170, 170);
    ui->labelSafety->setText(key ? Tr(key) : QString());
    QPalette pal = ui->labelSafety->palette();
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::WindowText, colour);
    ui->labelSafety->setPalette(pal);
}

// Leaving the page drops an unsaved account without a question, so ID 0 does not linger in the
// list for the next visit.
void PageUserManage::hideEvent(QHideEvent* event)
{
    QListWidgetItem* item = ui->listWidgetUser->currentItem();
    IVMSDataUSR* account = ItemUser(item);
    if (account && account->GetID() == 0) {
        DropUnsavedItem(item);
        RefreshForm();
    }
    INFRA::VMSPermWidget::hideEvent(event);
}

void PageUserManage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    INFRA::VMSPermWidget::changeEvent(event);
}

// --- Rights ---------------------------------------------------------------------------------

QList<int> PageUserManage::ListedRights(int type)
{
    const INFRA::Customization custom;
    QList<int> rights;
    for (int i = 0; i < UA_Count; ++i) {
        // Right 0 has no row for type 3, and right 6 has one for type 1 only. Rights 14, 16, 17
        // and 18 have no row for any type, though SetAllResources still sets their group items.
        if ((i == 0 && type == 3) || (i == 6 && type != 1) || i == 14 || i == 16 || i == 17 || i == 18)
            continue;
        if ((i == 19 && custom.GetShowPeopleCounting() == 0) || (i == 20 && custom.GetShowBroadcast() == 0))
            continue;
        rights.append(i);
    }
    return rights;
}

// Replaces all rows, so checks and grantable flags are gone afterwards; ShowRights and TypeChange
// both set them again. The name found in right.ini serves as the translation key.
void PageUserManage::LoadRights(int type)
{
    const QString ini = VMSUtility::GetModuleFileInformations() + QStringLiteral("/right.ini");
    KelRefPtr<IVMSList> rows = NewList();
    for (int i : ListedRights(type)) {
        auto row = KelRefPtr<IVMSDataAuthority>::Adopt(IVMSDataAuthority::CreatObject());
        row->SetName(QObject::tr(VMSUtility::GetRightName(ini, i).toUtf8().constData()));
        row->SetAuthority(i);
        rows->Add(row.Get());
    }
    m_model->Clear(true);
    m_model->SetupModelData(rows.Get());
}

void PageUserManage::ShowRights(IVMSDataUSR* user)
{
    LoadRights(user->GetType());
    m_header->setChecked(0);
    IVMSDataUSR* self = FindUser(m_loginName);
    if (!self)
        return;
    const bool super = self->GetType() == IVMSDataUSR::SuperUser;
    // Filling the table must not look like clicks: each check would otherwise run
    // OnsigItemCheckStateChange and alter the trees. The blocker also holds back the repaint
    // signals, hence the update() at the end.
    const QSignalBlocker block(m_model);
    int checked = 0;
    for (int r = 0; r < m_model->GetRowCount(); ++r) {
        const int right = m_model->RightAt(r);
        if (user->HaveAuthority(right)) {
            m_model->SetRowChecked(r, true);
            ++checked;
        }
        // A super account may hand on every right, others only those they hold themselves.
        m_model->setData(m_model->index(r, 0), super || self->HaveAuthority(right), AuthorityModel::GrantableRole);
    }
    const int rows = m_model->GetRowCount();
    // 2 means all checked, 1 some and 0 none: 5 of 12 rows give 1.
    m_header->setChecked(rows > 0 && checked == rows ? 2 : checked == 0 && rows > 0 ? 0 : 1);
    ui->tableWidgetFunction->viewport()->update();
}

void PageUserManage::ShowNoData()
{
    ui->treeViewDevice->hide();
    ui->treeViewGroup->hide();
    ui->widgetNoData->show();
}

void PageUserManage::ShowResources(IVMSDataUSR* user)
{
    ShowNoData();
    const int right = m_model->RightAt(ui->tableWidgetFunction->currentIndex().row());
    // Covers -1, when no row is selected, as well as right 0 and the other rights that have no
    // resources.
    if (right <= 0 || right >= UA_Count || NoResources(right))
        return;
    if (DeviceRight(right))
        ShowDeviceResources(user, right);
    else
        ShowGroupResources(user, right);
}

// Returns false when the tree has no rows; the page then shows the no-data widget and the caller
// stops. Otherwise the tree comes up with nothing checked, ready for the caller to tick the
// account's share.
bool PageUserManage::ShowClearedTree(INFRA::VMSTreeView* tree, QWidget* other)
{
    if (!tree->itemModel() || tree->itemModel()->rowCount() == 0) {
        ShowNoData();
        return false;
    }
    other->hide();
    ui->widgetNoData->hide();
    tree->show();
    // Clearing the boxes is for display only, so the tree sends no signals meanwhile.
    const QSignalBlocker block(tree);
    tree->SetAllItemCheckState(Qt::Unchecked);
    return true;
}

void PageUserManage::ShowDeviceResources(IVMSDataUSR* user, int right)
{
    INFRA::DeviceTreeView* tree = ui->treeViewDevice;
    if (!ShowClearedTree(tree, ui->treeViewGroup))
        return;
    QList<unsigned> ids;
    user->GetDevAuthority(right, ids);
    for (unsigned id : ids)
        tree->setItemCheckState(id, Qt::Checked);
}

void PageUserManage::ShowGroupResources(IVMSDataUSR* user, int right)
{
    INFRA::GroupTreeView* tree = ui->treeViewGroup;
    if (!ShowClearedTree(tree, ui->treeViewDevice))
        return;
    QList<GroupItemId> items;
    user->GetGroupAuthority(right, items);
    for (const GroupItemId& g : items)
        tree->setItemCheckState(g.groupId, g.itemId, Qt::Checked);
}

void PageUserManage::on_tableWidgetFunction_itemPressed(const QModelIndex&)
{
    if (ItemUser(ui->listWidgetUser->currentItem()))
        ShowResources(EditTarget());
}

// Writes the click into the account being edited, under the right selected in the table. A right
// the operator may not hand on is left unchanged. Any state but 0 counts as a grant, a partial
// check included.
void PageUserManage::slotDeviceTreeClicked(int, uint devId, uint, int state)
{
    const int right = m_model->RightAt(ui->tableWidgetFunction->currentIndex().row());
    if (right < 0 || !m_model->data(m_model->index(m_model->RowOfRight(right), 0), AuthorityModel::GrantableRole).toBool())
        return;
    EditTarget()->SetDevAuthority(right, devId, state != 0);
}

void PageUserManage::slotGroupTreeClicked(int type, uint groupId, uint chnId, int state)
{
    const int right = m_model->RightAt(ui->tableWidgetFunction->currentIndex().row());
    if (right < 0 || !m_model->data(m_model->index(m_model->RowOfRight(right), 0), AuthorityModel::GrantableRole).toBool())
        return;
    const bool grant = state != 0;
    IVMSDataUSR* target = EditTarget();
    // A click on a whole group is spread over its members as the server lists them now; if the
    // group cannot be read, nothing changes. In GroupItemId the third value is 0 for a video item
    // and 1 for an alarm input.
    if (type == 0) {
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        if (DornGetGroup(Handle(), groupId, group.Get()) != 0)
            return;
        for (int i = 0; i < group->GetItemCount(VMSType::GroupVideoItem); ++i) {
            IVMSDataGRPItem* item = group->GetVideoItemByIndex(i);
            target->SetGroupAuthority(right, GroupItemId{item->GetGroupId(), item->GetID(), 0}, grant);
        }
        for (int i = 0; i < group->GetItemCount(VMSType::GroupAlarmInItem); ++i) {
            IVMSDataGRPItem* item = group->GetAlarmInItemByIndex(i);
            target->SetGroupAuthority(right, GroupItemId{item->GetGroupId(), item->GetID(), 1}, grant);
        }
    } else if (type == 1 || type == 2) {
        // The tree's types 1 and 2 become item kinds 0 and 1, the same values as in the group
        // branch.
        target->SetGroupAuthority(right, GroupItemId{groupId, chnId, unsigned(type - 1)}, grant);
    }
}

void PageUserManage::OnsigItemCheckStateChange(const QModelIndex& index)
{
    const int n = m_model->GetDetailCheckedCount();
    const int rows = m_model->GetRowCount();
    m_header->setChecked(n > 0 && n == rows ? 2 : n > 0 ? 1 : 0);
    // The trees show the resources of the current row, so a check in another row must not change
    // them.
    if (index.row() != ui->tableWidgetFunction->currentIndex().row())
        return;
    const bool checked = m_model->IsRowChecked(index.row());
    // Granting an operator a right does not tick all its resources; they are chosen one by one.
    // Taking a right away clears the trees for every type.
    if (ui->comboBoxUserType->currentData().toInt() == 3 && checked)
        return;
    ui->treeViewDevice->SetAllItemCheckState(checked ? Qt::Checked : Qt::Unchecked);
    ui->treeViewGroup->SetAllItemCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void PageUserManage::AuthorityHeaderCheckChange(bool checkstate)
{
    {
        // Blocked so that the per-row slot does not run for each change; the rows are repainted
        // together below.
        const QSignalBlocker block(m_model);
        for (int r = 0; r < m_model->GetRowCount(); ++r) {
            if (m_model->data(m_model->index(r, 0), AuthorityModel::GrantableRole).toBool())
                m_model->SetRowChecked(r, checkstate);
        }
    }
    ui->tableWidgetFunction->viewport()->update();
    // The same rule as for a single row: checking everything for an operator leaves the resources
    // alone, while unchecking withdraws them.
    if (!(ui->comboBoxUserType->currentData().toInt() == 3 && checkstate))
        SetAllResources(checkstate);
}

// Grants or withdraws every device and group item that the logged-in account may pass on, and
// leaves the rest as it is. Without the logged-in account in m_users nothing happens.
void PageUserManage::SetAllResources(bool grant)
{
    IVMSDataUSR* target = EditTarget();
    const IVMSDataUSR* self = FindUser(m_loginName);
    if (!self)
        return;
    const bool super = self->GetType() == IVMSDataUSR::SuperUser;
    // Per right: nothing without it, everything when held without limit, else the own share.
    auto mayDevice = [&](int right, unsigned id) {
        if (super)
            return true;
        if (!self->HaveAuthority(right))
            return false;
        QList<unsigned> own;
        QList<GroupItemId> ownItems;
        self->GetDevAuthority(right, own);
        self->GetGroupAuthority(right, ownItems);
        // Two empty lists mean no limit. With devices 5 and 7 in the list, 5 may be passed on and
        // 9 may not; with group items alone, no device may.
        return (own.isEmpty() && ownItems.isEmpty()) || own.contains(id);
    };
    auto mayItem = [&](int right, const GroupItemId& g) {
        if (super)
            return true;
        if (!self->HaveAuthority(right))
            return false;
        QList<unsigned> own;
        QList<GroupItemId> ownItems;
        self->GetDevAuthority(right, own);
        self->GetGroupAuthority(right, ownItems);
        return (own.isEmpty() && ownItems.isEmpty()) || ownItems.contains(g);
    };
    KelRefPtr<IVMSList> devices = NewList();
    DornBatchGetDev(Handle(), devices.Get());
    for (IVMSData* d : devices->GetTable()) {
        for (int right : {UA_DeviceManager, UA_RemoteConfig})
            if (mayDevice(right, d->GetID()))
                target->SetDevAuthority(right, d->GetID(), grant);
    }
    // Rights that are set per video item, and below those set per alarm input, which are a subset.
    // The group items of a right found in neither table are not touched by the header's check box.
    static const int channelRights[] = {9, 2, 3, 4, 5, 8, 11, 13, 15, 7, 14, 16, 17, 18, 19, 20, 21, 22};
    static const int alarmInRights[] = {2, 4, 13, 15, 7};
    KelRefPtr<IVMSList> groups = NewList();
    DornGetGroupList(Handle(), groups.Get(), 0);
    for (IVMSData* d : groups->GetTable()) {
        auto* group = VMSDataCast<IVMSDataGRP>(d);
        if (!group)
            continue;
        for (int i = 0; i < group->GetItemCount(VMSType::GroupVideoItem); ++i) {
            IVMSDataGRPItem* item = group->GetVideoItemByIndex(i);
            const GroupItemId g{item->GetGroupId(), item->GetID(), 0};
            for (int right : channelRights)
                if (mayItem(right, g))
                    target->SetGroupAuthority(right, g, grant);
        }
        for (int i = 0; i < group->GetItemCount(VMSType::GroupAlarmInItem); ++i) {
            IVMSDataGRPItem* item = group->GetAlarmInItemByIndex(i);
            const GroupItemId g{item->GetGroupId(), item->GetID(), 1};
            for (int right : alarmInRights)
                if (mayItem(right, g))
                    target->SetGroupAuthority(right, g, grant);
        }
    }
}

// Gives the account the starting rights of the chosen type. An operator begins with nothing; an
// administrator gets every right the logged-in account may hand on, with the trees fully ticked.
// Works on a copy, so cancelling leaves the row's account as it was.
void PageUserManage::TypeChange(int index)
{
    const int type = ui->comboBoxUserType->itemData(index).toInt();
    LoadRights(type);
    IVMSDataUSR* account = ItemUser(ui->listWidgetUser->currentItem());
    if (!account)
        return;
    // Made from the row's account and not from m_working, so resource edits made before the type
    // was changed are dropped.
    m_typeCopy = CopyOf(account);
    // The rebuilt rows take their grantable flags from the logged-in account again.
    if (IVMSDataUSR* self = FindUser(m_loginName)) {
        const bool super = self->GetType() == IVMSDataUSR::SuperUser;
        for (int r = 0; r < m_model->GetRowCount(); ++r)
            m_model->setData(m_model->index(r, 0), super || self->HaveAuthority(m_model->RightAt(r)),
                             AuthorityModel::GrantableRole);
    }
    if (type == 3) {
        m_typeCopy->SetDevAuthority(QJsonValue());
        m_typeCopy->SetGroupAuthority(QJsonValue());
        ui->treeViewDevice->SetAllItemCheckState(Qt::Unchecked);
        ui->treeViewGroup->SetAllItemCheckState(Qt::Unchecked);
        // The checks are set without running the per-row slot; the trees were already set above.
        const QSignalBlocker block(m_model);
        m_model->SetAllItemCheckState(false);
    } else if (type == 2) {
        ui->treeViewDevice->SetAllItemCheckState(Qt::Checked);
        ui->treeViewGroup->SetAllItemCheckState(Qt::Checked);
        const QSignalBlocker block(m_model);
        for (int r = 0; r < m_model->GetRowCount(); ++r)
            if (m_model->data(m_model->index(r, 0), AuthorityModel::GrantableRole).toBool())
                m_model->SetRowChecked(r, true);
    }
    ui->tableWidgetFunction->viewport()->update();
    ui->treeViewDevice->setCheckable(true);
    ui->treeViewGroup->setCheckable(true);
    m_header->setChecked(type == 2 ? 2 : 0);
    ShowNoData();
}

// Connected by its name in setupUi, so it has to match the box's object name. InitForm and
// RefreshForm block the box's signals to keep this from running while they fill it.
void PageUserManage::on_comboBoxUserType_currentIndexChanged(int index)
{
    TypeChange(index);
}

void PageUserManage::on_btnDefault_clicked()
{
    TypeChange(ui->comboBoxUserType->currentIndex());
}

// --- Trees ----------------------------------------------------------------------------------

void PageUserManage::LoadDeviceTree()
{
    KelRefPtr<IVMSList> devices = NewList();
    DornBatchGetDev(Handle(), devices.Get());
    ui->treeViewDevice->setItemType(2);
    ui->treeViewDevice->setCheckable(true);
    ui->treeViewDevice->create(devices.Get());
}

void PageUserManage::LoadGroupTree()
{
    KelRefPtr<IVMSList> groups = NewList();
    DornGetGroupList(Handle(), groups.Get(), 0);
    // Only the objects just read get the translated name, and they get it before the tree is built
    // from them.
    for (IVMSData* d : groups->GetTable())
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->GetID() == DefaultGroupId)
            g->SetName(QObject::tr("K6927_DefaultGroup"));
    ui->treeViewGroup->setItemType(16);
    ui->treeViewGroup->setCheckable(true);
    ui->treeViewGroup->create(groups.Get());
}

// Looks through the top-level rows only and compares the kind of object as well as the ID. Returns
// null when the group is not shown or the tree has no model yet.
QStandardItem* PageUserManage::GroupRow(IVMSData* group) const
{
    QStandardItemModel* model = ui->treeViewGroup->itemModel();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        IVMSData* bound = ui->treeViewGroup->GetItemBindingData(model->index(r, 0));
        if (bound && bound->GetObjectID() == group->GetObjectID() && bound->GetID() == group->GetID())
            return model->item(r);
    }
    return nullptr;
}

void PageUserManage::ReshowResources()
{
    if (ItemUser(ui->listWidgetUser->currentItem()) && EditTarget())
        ShowResources(EditTarget());
}

// --- Dispatcher -----------------------------------------------------------------------------

int PageUserManage::OnServerReady(VMSAppEvent* event)
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    m_loginName = user ? user->GetName() : QString();
    DornDispatcher::OnServerReady(event);
    return 0;
}

int PageUserManage::OnDataInitEvent(VMSAppEvent* event)
{
    // The accounts arrive later from the worker, while both trees are filled before this returns.
    LoadUsers();
    LoadDeviceTree();
    LoadGroupTree();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(QObject::tr("K2504_Loading"), QObject::tr("K0021_AccountManager")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int PageUserManage::OnDataChangeEvent(VMSAppEvent* event)
{
    // Notices are refused until the page has been initialised. The event's second object is the
    // state before a change and may be absent.
    if (!event || !IsInitialised())
        return -1;
    OnDataChanged(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    return 0;
}

int PageUserManage::OnDataResetEvent(VMSAppEvent* event)
{
    // While data is still pending nothing is dropped; otherwise the accounts and their rows go
    // together.
    if (IsDataPending())
        return 0;
    m_users.clear();
    ui->listWidgetUser->clear();
    return DornDispatcher::OnDataResetEvent(event);
}

// Applies one notice from the server to the trees or to the account list. kind says what happened,
// object is the new state, and former the one before a change. Accounts are found by the caption
// of their row, so that caption has to match the stored name.
void PageUserManage::OnDataChanged(int kind, IVMSData* object, IVMSData* former)
{
    if (!object)
        return;
    // Devices and groups change one row each; the checks of the right on show are put back
    // from the account being edited, so a change made elsewhere loses no edit here.
    if (object->GetObjectID() == VMSType::Device) {
        INFRA::DeviceTreeView* tree = ui->treeViewDevice;
        if (kind == VMSNotice::Added)
            tree->addDevice(object);
        else if (kind == VMSNotice::Removed)
            tree->removeDevice(object);
        else if (kind == VMSNotice::Changed && !tree->updateDevice(object))
            tree->addDevice(object);
        ReshowResources();
        return;
    }
    if (auto* group = VMSDataCast<IVMSDataGRP>(object)) {
        INFRA::GroupTreeView* tree = ui->treeViewGroup;
        // An existing row is updated even on an Added notice, so a repeated notice makes no second
        // row. A change to a group not yet shown adds it.
        QStandardItem* row = GroupRow(group);
        if (kind == VMSNotice::Removed) {
            tree->deleteItem(group);
        } else if (row) {
            tree->setItemData(row, group);
            row->setText(group->GetID() == DefaultGroupId ? QObject::tr("K6927_DefaultGroup") : group->GetName());
        } else if (kind == VMSNotice::Added || kind == VMSNotice::Changed) {
            if ((row = tree->addItem(group)) && group->GetID() == DefaultGroupId)
                row->setText(QObject::tr("K6927_DefaultGroup"));
        }
        ReshowResources();
        return;
    }
    auto* user = VMSDataCast<IVMSDataUSR>(object);
    if (!user)
        return;
    if (kind == VMSNotice::Added) {
        // A row of this name is usually the one just saved here: its local account with ID 0 is
        // replaced by the stored one, which ends the new-account mode. Without such a row the
        // account was created elsewhere, and it is listed only if it ranks below the logged-in
        // one.
        QListWidgetItem* item = ItemByName(user->GetName());
        KelRefPtr<IVMSDataUSR> copy = CopyOf(user);
        if (item) {
            IVMSDataUSR* was = ItemUser(item);
            for (int i = 0; i < m_users.size(); ++i)
                if (m_users.at(i).Get() == was)
                    m_users.remove(i--);
            // The row must point to the new copy, since the former entry has just left m_users.
            item->setData(AccountRole, QVariant::fromValue(static_cast<void*>(copy.Get())));
            m_users.append(copy);
            ui->comboBoxUserType->setEnabled(false);
        } else {
            if (user->GetType() <= m_ownType)
                return;
            m_users.append(copy);
            item = AppendItem(copy.Get());
        }
        ui->listWidgetUser->setCurrentItem(item);
        RefreshForm();
    } else if (kind == VMSNotice::Removed) {
        QListWidgetItem* item = ItemByName(user->GetName());
        if (!item)
            return;
        // Read before the row is deleted, then used only to find the entry in m_users.
        IVMSDataUSR* was = ItemUser(item);
        delete ui->listWidgetUser->takeItem(ui->listWidgetUser->row(item));
        for (int i = 0; i < m_users.size(); ++i)
            if (m_users.at(i).Get() == was)
                m_users.remove(i--);
        RefreshForm();
    } else if (kind == VMSNotice::Changed && former) {
        auto* before = VMSDataCast<IVMSDataUSR>(former);
        // The row still carries the former name: after a rename from Ann to Anna it is found as
        // Ann and gets its new caption below.
        QListWidgetItem* item = before ? ItemByName(before->GetName()) : nullptr;
        if (item) {
            KelRefPtr<IVMSDataUSR> copy = CopyOf(user);
            IVMSDataUSR* was = ItemUser(item);
            // Replaced in place, so the order of m_users stays the same.
            for (auto& u : m_users)
                if (u.Get() == was)
                    u = copy;
            item->setData(AccountRole, QVariant::fromValue(static_cast<void*>(copy.Get())));
            item->setText(user->GetName());
            // The login name follows a rename; otherwise FindUser would no longer find the
            // logged-in account and the page would lose its basis for every rights decision.
            if (before->GetName() == m_loginName)
                m_loginName = user->GetName();
            ui->listWidgetUser->setCurrentItem(item);
            RefreshForm();
        }
        CVMSApplication* app = CVMSApplication::GetInstance();
        IVMSDataUSR* current = app ? app->GetCurrentUser() : nullptr;
        // Matched by ID and done even when the account has no row here, so the application's
        // current user takes on the changed rights as well.
        if (current && current->GetID() == user->GetID())
            app->SetCurrentUser(user);
    }
}
