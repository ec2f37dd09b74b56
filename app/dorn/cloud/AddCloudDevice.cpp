/*
 * Runs the dialog that adds a device by its cloud id, or renames one already added. An add checks
 * the input, then either stores the device directly or binds it to a cloud account on the platform
 * first and stores it after that succeeds. The outcome of these steps travels in m_result, which
 * Add turns into an error message and a return value. SetCloudDevice switches the dialog to a
 * fixed account, or to editing when it also gets a device. An id starting with "um" steers the add
 * method, the platform configuration and the connection mode.
 */
#include "cloud/AddCloudDevice.h"

#include "cloud/CloudDeviceEntry.h"
#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/StatePushButton.h>
#include <SightInfra/VMSPermWidget.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Uses a fixed translation context, so that the free functions here find the same texts as the
// dialog.
QString Tr(const char* key)
{
    return QCoreApplication::translate("AddCloudDevice", key);
}

// Null without an application object; the callers test the handle before they use it.
DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

// Line feeds removed, then blanks trimmed at both ends.
QString Cleaned(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\n'));
    return t.trimmed();
}

// The configuration of the platform an id belongs to ("um": 1, else 2), one reference.
KelRefPtr<VMSCloudConfig> ConfigFor(bool idPlatform)
{
    return KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(idPlatform ? CloudPlatformCloudId : CloudPlatformAccount));
}

// In this dialog kind 1 goes with failures and 0 with success. Without a notifier manager the
// message is dropped.
void Toast(const QString& title, const QString& text, int kind)
{
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(title, text, kind, QStringLiteral("#"));
}

} // namespace

AddCloudDevice::AddCloudDevice(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    auto* form = new QWidget(GetMainWidget());
    form->setObjectName(QStringLiteral("AddCloudDeviceClass"));
    form->resize(400, 440);
    auto* outer = new QVBoxLayout(GetMainWidget());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    auto* layout = new QVBoxLayout(form);
    layout->setSpacing(0);
    layout->setContentsMargins(9, 0, 9, 0);
    // Builds one labelled line and files it in m_rows under i. The rest of the dialog shows and
    // hides lines by that index, so the numbers passed below must stay in step with it. Object
    // names count from one: row 0 is "widget1".
    auto row = [&](int i, const char* labelName, QWidget* field, const char* fieldName) {
        auto* w = new QWidget(form);
        w->setObjectName(QStringLiteral("widget%1").arg(i + 1));
        w->setMinimumHeight(40);
        w->setMaximumHeight(40);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(11, 11, 11, 11);
        h->setSpacing(i < 6 ? 8 : 6);
        auto* label = new QLabel(w);
        label->setObjectName(QString::fromLatin1(labelName));
        // The fields are created without a parent; from here the row widget owns them.
        field->setParent(w);
        field->setObjectName(QString::fromLatin1(fieldName));
        h->addWidget(label, 1);
        h->addWidget(field, 2);
        layout->addWidget(w);
        m_rows[i] = w;
    };
    m_name = new QLineEdit();
    m_cloudId = new QLineEdit();
    m_method = new QComboBox();
    m_code = new INFRA::PasswordEdit();
    m_code->setEchoMode(QLineEdit::Password);
    m_user = new QLineEdit();
    m_password = new INFRA::PasswordEdit();
    m_password->setEchoMode(QLineEdit::Password);
    m_accountBox = new QComboBox();
    m_addManager = new QCheckBox();
    m_addGroup = new QCheckBox();
    row(0, "devNameLbl", m_name, "devNameEdt");
    row(1, "cloudIdLbl", m_cloudId, "cloudIdEdt");
    row(2, "methodLbl", m_method, "methodCbx");
    row(3, "codeLbl", m_code, "codeEdt");
    row(4, "userLbl", m_user, "userEdt");
    row(5, "pwdLbl", m_password, "pwdEdt");
    row(6, "cloudAccountLbl", m_accountBox, "cloudAccountCbx");
    row(7, "addMgrLbl", m_addManager, "addMgrChk");
    row(8, "addGroupLbl", m_addGroup, "addGroupChk");
    layout->addStretch(1);
    auto* buttons = new QWidget(form);
    buttons->setObjectName(QStringLiteral("widgetbtns"));
    auto* bh = new QHBoxLayout(buttons);
    bh->addStretch(1);
    // Holds the addresses of the button members, so the loop can create each button and store it
    // in its member. The order is also the order on screen.
    const std::pair<INFRA::StatePushButton**, const char*> made[] = {
        {&m_continue, "continueBtn"}, {&m_addButton, "addDeviceBtn"}, {&m_confirm, "confirmBtn"}, {&m_cancel, "cancelBtn"}};
    for (const auto& m : made) {
        *m.first = new INFRA::StatePushButton(buttons);
        (*m.first)->setObjectName(QString::fromLatin1(m.second));
        bh->addWidget(*m.first);
    }
    layout->addWidget(buttons);
    resize(400, 400);
    // Must come before Retranslate, which renames the method items by index and would have nothing
    // to rename while the box is empty.
    InitUi();
    Retranslate();
}

AddCloudDevice::~AddCloudDevice() = default;

void AddCloudDevice::Retranslate()
{
    SetTitle(m_device ? Tr("K4528_BtnEditPort") : Tr("K0007_Add"));
    const std::pair<int, const char*> labels[] = {{0, "K0400_DeviceName"}, {1, "K4736_CloudDevId"},
                                                  {2, "K9357_Methodtoadd_Methodtoadd"}, {3, "K9359_Methodtoadd_Verification"},
                                                  {4, "K0001_Username"}, {5, "K0005_Password"}, {6, "K0441_CloudAdd"},
                                                  {7, "K353_AddManage"}, {8, "K0444_Add2Group"}};
    // Finds each label by its type within the row, so it relies on the label being the row's first
    // QLabel.
    for (const auto& l : labels)
        m_rows[l.first]->findChild<QLabel*>()->setText(Tr(l.second));
    m_method->setItemText(0, Tr("K9359_Methodtoadd_Verification"));
    m_method->setItemText(1, Tr("K9358_Methodtoadd_Account"));
    m_continue->setText(Tr("K0007_Add") + QStringLiteral("/") + Tr("K9571_Password_Countinue"));
    m_addButton->setText(Tr("K0007_Add"));
    m_confirm->setText(Tr("K0420_Confirm"));
    m_cancel->setText(Tr("K0421_Cancel"));
}

void AddCloudDevice::InitUi()
{
    SetTitle(Tr("K0007_Add"));
    m_confirm->hide();
    // The row is hidden but its box is checked below, because SaveDevice stores nothing when it is
    // unchecked. SetCloudDevice shows it when an account is fixed.
    m_rows[7]->hide();
    m_addManager->setChecked(true);
    m_addGroup->setChecked(true);
    m_continue->setFixedWidth(120);
    // The item data, 0 for the verification code and 1 for user and password, is what Method
    // returns.
    m_method->addItem(Tr("K9359_Methodtoadd_Verification"), 0);
    m_method->addItem(Tr("K9358_Methodtoadd_Account"), 1);
    connect(m_cloudId, &QLineEdit::textChanged, this, &AddCloudDevice::OnTextChanged);
    connect(m_method, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AddCloudDevice::OnMethodIndexChanged);
    connect(m_accountBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AddCloudDevice::OnAccountIndexChanged);
    connect(m_addButton, &QPushButton::clicked, this, &AddCloudDevice::OnAddDevice);
    connect(m_continue, &QPushButton::clicked, this, &AddCloudDevice::OnContinueClick);
    connect(m_confirm, &QPushButton::clicked, this, &AddCloudDevice::OnConfirmClick);
    connect(m_cancel, &QPushButton::clicked, this, &AddCloudDevice::OnCancelClick);
    LoadAccounts();
    // The items went in before the signal was connected, so the rows for the first method have to
    // be set by hand.
    OnMethodIndexChanged(0);
}

// Fills the account box. An entry's data is its index in m_accounts, not its row in the box,
// because disabled accounts are skipped. If account 0 is disabled and account 1 enabled, the
// latter carries 1, whether or not the login-free entry (data -1) stands before it.
void AddCloudDevice::LoadAccounts()
{
    // Kept as a member because CurrentAccount later looks up the chosen index in this same list.
    m_accounts = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_accountBox->clear();
    const KelRefPtr<VMSCloudConfig> config = ConfigFor(false);
    // The login-free entry is offered unless the configured account name starts with "Guest"; a
    // missing configuration counts as free.
    const bool free = !(config && config->GetAccount().startsWith(QLatin1String("Guest")));
    if (free)
        m_accountBox->addItem(Tr("K364_LoginFreeAccount"), -1);
    if (DORN_HANDLE h = Server())
        DornGetVMSObjectAll(h, VMSType::CloudAccount, m_accounts.Get());
    for (int i = 0; i < m_accounts->GetCount(); ++i) {
        const auto* account = VMSDataCast<IVMSDataCloud>(m_accounts->GetDataByIndex(i));
        if (!account || !account->IsEnabled())
            continue;
        // Guest accounts are listed only when the login-free entry is not.
        if (free && account->GetUser().startsWith(QLatin1String("Guest")))
            continue;
        m_accountBox->addItem(account->GetUser(), i);
    }
}

// Fixes the account that devices are added to and, with a device, turns the dialog into an editor
// for it. A device without an account is ignored. Both members are set before the fields are
// filled, since filling the id runs OnTextChanged, which reads them.
void AddCloudDevice::SetCloudDevice(IVMSDataCloud* account, IVMSDataCloudDev* device)
{
    m_account = account;
    m_device = account ? device : nullptr;
    if (!account)
        return;
    // The account is settled, so its choice disappears, and the group option gives way to the
    // device-list option.
    m_rows[6]->hide();
    m_rows[8]->hide();
    m_rows[7]->show();
    if (!m_device)
        return;
    SetTitle(Tr("K4528_BtnEditPort"));
    m_name->setText(m_device->GetName());
    m_cloudId->setText(m_device->GetCloudId());
    m_code->setText(m_device->GetToken());
    // In edit mode only the name remains to be changed; the id, method and code identify the
    // device and are locked.
    m_cloudId->setEnabled(false);
    m_method->setEnabled(false);
    m_code->setEnabled(false);
    m_continue->hide();
    m_addButton->hide();
    m_confirm->show();
    m_rows[2]->hide();
    m_rows[3]->hide();
    m_rows[7]->hide();
}

int AddCloudDevice::Method() const
{
    return m_method->currentData().toInt();
}

// Shows the code row for method 0 and the user and password rows for method 1. Other indexes, such
// as -1 for an empty box, leave these three rows as they were.
void AddCloudDevice::OnMethodIndexChanged(int index)
{
    if (index == 0) {
        m_rows[3]->show();
        m_rows[4]->hide();
        m_rows[5]->hide();
    } else if (index == 1) {
        m_rows[3]->hide();
        m_rows[4]->show();
        m_rows[5]->show();
    }
    // Runs after the switch above, so that the code row stays hidden while a device is edited.
    if (m_device)
        m_rows[3]->hide();
}

// An "um" id, in either case, is added by user and password only, so the method is set and locked.
// When the text stops matching, the box is unlocked again but keeps the method it was set to.
void AddCloudDevice::OnTextChanged(const QString& text)
{
    const bool um = text.toLower().startsWith(QLatin1String("um"));
    // With a fixed account SetCloudDevice has hidden this row, and typing must not bring it back.
    if (!m_account)
        m_rows[6]->setVisible(!um);
    if (um) {
        m_method->setCurrentIndex(1);
        m_method->setEnabled(false);
    } else {
        m_method->setEnabled(!m_device);
    }
}

// Nothing to update on a change: CurrentAccount reads the box when the account is needed.
void AddCloudDevice::OnAccountIndexChanged(int) {}

// A fixed account wins over the box. Null means that the login-free entry is chosen or that no
// account matches.
IVMSDataCloud* AddCloudDevice::CurrentAccount() const
{
    if (m_account)
        return m_account;
    // An empty box has invalid data, which toInt would turn into 0, the index of the first
    // account; the test makes it -1 instead.
    const int index = m_accountBox->currentData().isValid() ? m_accountBox->currentData().toInt() : -1;
    if (index < 0 || !m_accounts || index >= m_accounts->GetCount())
        return nullptr;
    return VMSDataCast<IVMSDataCloud>(m_accounts->GetDataByIndex(index));
}

// Returns 0 when the input will do, else the code of the first field that fails, in the numbering
// ErrorText knows. Later fields are not looked at, so the user hears of one problem at a time.
int AddCloudDevice::CheckInput() const
{
    if (m_name->text().isEmpty())
        return 1;
    if (m_cloudId->text().isEmpty())
        return 2;
    // A device that came from a share may go without a code.
    if (Method() == 0 && !(m_device && m_device->IsFromShare()) && m_code->text().isEmpty())
        return 3;
    if (Method() == 1 && m_user->text().isEmpty())
        return 4;
    return 0;
}

// Tells whether the device goes straight into the device list without being bound to an account. A
// fixed account always rules that out.
bool AddCloudDevice::IsDirectAdd() const
{
    if (m_account)
        return false;
    return m_accountBox->currentText() == Tr("K364_LoginFreeAccount") || m_cloudId->text().startsWith(QLatin1String("um"));
}

int AddCloudDevice::Add()
{
    const int check = CheckInput();
    if (check != 0) {
        ShowError(check);
        return check;
    }
    if (IsDirectAdd())
        SaveDevice();
    else
        BindDevice();
    // Input errors have returned above, so this reports what the binding or the storing left in
    // m_result.
    if (m_result != 0)
        ShowError(m_result);
    return m_result;
}

void AddCloudDevice::OnAddDevice()
{
    if (Add() == 0)
        OnClose();
}

// Adds the device and stays open for the next. The method, account and check boxes keep their
// state apart from what clearing the id changes through OnTextChanged: the account row and the
// method box become available again.
void AddCloudDevice::OnContinueClick()
{
    if (Add() != 0)
        return;
    for (QLineEdit* e : {m_name, m_cloudId, m_code, m_user, m_password})
        e->clear();
}

// Registers the device with the account on the platform, and calls SaveDevice only when that
// returned 0. With a verification code one call does it; with user and password a check comes
// first, then the add.
void AddCloudDevice::BindDevice()
{
    IVMSDataCloud* account = CurrentAccount();
    if (!account)
        return;
    const QString cloudId = m_cloudId->text();
    const bool um = cloudId.toLower().startsWith(QLatin1String("um"));
    auto request = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    request->SetCloudID(cloudId);
    request->SetName(m_name->text());
    request->SetConnMode(um ? 2 : 1);
    request->SetAccount(account->GetUser());
    request->SetAccountPwd(account->GetPwd());
    // The configuration has to be that of the platform the id belongs to, so the prefix chooses
    // here as it does for the connection mode.
    const KelRefPtr<VMSCloudConfig> config = ConfigFor(um);
    if (Method() == 0) {
        request->SetVerifiCodeValue(m_code->text());
        // These only receive what the call hands back; nothing here reads them.
        CKelString a, b;
        int x = 0, y = 0;
        m_result = VMSCloudAccountNimbo::BindDevice(request.Get(), config.Get(), a, b, x, y);
        if (m_result == 0)
            SaveDevice();
        return;
    }
    request->SetUser(m_user->text());
    request->SetPwd(m_password->text());
    tag_NimboCLOUD_BINDINFO check;
    memset(&check, 0, sizeof(check));
    m_result = VMSCloudAccountNimbo::DeviceBindCheck(request.Get(), config.Get(), &check);
    if (m_result != 0)
        return;
    int bindable = 0;
    // Copies the value out of the raw bytes of the answer, which needs no aligned int at that
    // position. The offset is tied to the layout of the structure.
    memcpy(&bindable, reinterpret_cast<const char*>(&check) + 84, sizeof(bindable));
    if (bindable != 1) {
        // This is the dialog's own code, not a platform result; ErrorText has a message for it.
        m_result = 5;
        return;
    }
    tag_NimboCLOUD_DEVINFO added;
    memset(&added, 0, sizeof(added));
    m_result = VMSCloudAccountNimbo::DeviceAddByID(request.Get(), config.Get(), &added);
    if (m_result == 0)
        SaveDevice();
}

// Stores the device in one of two forms. A direct add creates a device record in the device list;
// otherwise a cloud device record joins the account, and the account and a device list entry are
// stored together.
void AddCloudDevice::SaveDevice()
{
    // Leaves without storing anything; a device bound just before stays bound on the platform.
    if (!m_addManager->isChecked())
        return;
    IVMSDataCloud* account = CurrentAccount();
    DORN_HANDLE h = Server();
    if (IsDirectAdd()) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(Cleaned(m_name->text()));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetCloudID(Cleaned(m_cloudId->text()));
        dev->SetUser(m_user->text().trimmed());
        dev->SetPwd(m_password->text().trimmed());
        if (Method() == 0)
            dev->SetVerifiCodeValue(m_code->text().trimmed());
        dev->SetSynced(false);
        dev->SetGrouped(m_addGroup->isChecked());
        dev->SetConnMode(dev->GetCloudID().startsWith(QLatin1String("um")) ? 2 : 1);
        // Marks a device added by user and password; the choice of the cloud value below reads it
        // back.
        if (Method() == 1)
            dev->SetCloudLoginType(5);
        dev->SetAddressMode(5);
        dev->SetType(IVMSDataDEV::CloudIdDevice);
        dev->SetEnabled(true);
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (h)
            DornGetVMSObjectAll(h, VMSType::CloudConfig, configs.Get());
        QString url;
        // The configurations are picked by position, the first for connection mode 2 and the
        // second for mode 1. With any other count the URL stays empty, and the device is still
        // stored.
        if (configs->GetCount() == 2) {
            const VMSCloudConfig* config = nullptr;
            if (dev->GetConnMode() == 2) {
                config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(0));
                dev->SetCloud(20000);
            } else {
                config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(1));
                if (dev->GetCloudLoginType() == 5) {
                    dev->SetCloud(20000);
                } else {
                    dev->SetCloud(30000);
                    // A device added by code has no user of its own, so the application's cloud
                    // user replaces the one set above.
                    dev->SetUser(ClientCfg::GetInstance()->GetCloudAppUser());
                }
            }
            CKelString built;
            const QByteArray appUser = ClientCfg::GetInstance()->GetCloudAppUser().toUtf8();
            // The URL is built from the device record, so the id, user and modes must be set
            // before this.
            if (config && VMSCloudConfig::GetCloudidUrl(config, dev.Get(), built, appUser.constData()))
                url = built.ToQString();
        }
        dev->SetAccessUrl(url);
        // A chosen account replaces the value set above with its own id. With the login-free entry
        // there is no account, and the earlier value stays.
        if (account)
            dev->SetCloud(account->GetID());
        // A new device in the device list needs the device-management right; a refusal stores
        // nothing.
        if (!INFRA::VMSPermWidget::VerifyUserPermission(1, __AolAct(), nullptr)) {
            m_result = DornResult::NoRight;
            return;
        }
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(dev.Get());
        // Without a server connection the add ends with the no-handle code, which Add reports like
        // any other failure.
        m_result = h ? DornCreateData(h, VMSCategory::Device, list.Get()) : int(DornResult::NoHandle);
        return;
    }
    // From here on the outcome is shown as a toast and m_result is left alone, so Add still
    // returns the 0 of the binding.
    if (!account)
        return;
    auto record = KelRefPtr<IVMSDataCloudDev>::Adopt(IVMSDataCloudDev::CreateObject());
    record->SetCloudId(m_cloudId->text());
    record->SetName(m_name->text());
    record->SetToken(m_code->text());
    record->SetUser(m_user->text());
    record->SetPwd(m_password->text());
    record->SetGrouped(m_addGroup->isChecked());
    if (Method() == 1) {
        record->SetHSDevice(3);
        record->SetShareSwitch(1);
    }
    // The device also gets its entry in the device list: that needs the device-management
    // right, and a refusal stores nothing (the binding on the platform stays).
    if (!CloudDeviceEntry::MayAdd()) {
        Toast(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1);
        return;
    }
    auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    array->Add(record.Get());
    // Joins the record to the account in memory first. The two negative results below mean it was
    // not taken, and then nothing goes to the server.
    const int added = account->AddDevice(array.Get());
    if (added == -2) {
        Toast(Tr("K2356_Fail"), Tr("K8714_DeviceExistWaitSync"), 1);
    } else if (added == -1) {
        Toast(Tr("K2356_Fail"), Tr("K0110_CloudDup"), 1);
    } else {
        // The account goes to the store without a password it is not to keep.
        auto stored = KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Duplicate()));
        // Blanks the password in the copy only; the account in use keeps its own for further
        // requests.
        if (!stored->GetSavePassword())
            stored->SetPwd(QString());
        // The account is updated first, and the device list entry follows only if that worked.
        int rc = h ? DornUpdateData(h, VMSCategory::Cloud, stored.Get()) : int(DornResult::NoHandle);
        if (rc == 0)
            rc = CloudDeviceEntry::Store(h, account, {record.Get()});
        // The code has its top bit set, so it is negative as an int; the cast compares the bit
        // patterns. It gets the same message as a duplicate found in memory.
        if (unsigned(rc) == 0x8001000Au)
            Toast(Tr("K2356_Fail"), Tr("K0110_CloudDup"), 1);
        else if (rc != 0)
            Toast(Tr("K2356_Fail"), Tr("K0517_AddFail"), 1);
        else
            Toast(Tr("K4712_Success"), Tr("K4712_Success"), 0);
    }
}

// Sends the edited name to the platform. The dialog closes only on success; after an error it
// stays open with the input intact.
void AddCloudDevice::OnConfirmClick()
{
    const int check = CheckInput();
    if (check != 0) {
        ShowError(check);
        return;
    }
    auto request = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    request->SetCloudID(m_cloudId->text());
    request->SetName(m_name->text());
    if (m_account) {
        request->SetAccount(m_account->GetUser());
        request->SetAccountPwd(m_account->GetPwd());
    }
    const KelRefPtr<VMSCloudConfig> config = ConfigFor(m_cloudId->text().startsWith(QLatin1String("um")));
    // A device that came from a share has its memo changed, any other its name.
    m_result = m_device && m_device->IsFromShare() ? VMSCloudAccountNimbo::EditDeviceMemo(request.Get(), config.Get())
                                                   : VMSCloudAccountNimbo::EditDeviceName(request.Get(), config.Get());
    if (m_result != 0) {
        ShowError(m_result);
        return;
    }
    OnClose();
}

void AddCloudDevice::OnCancelClick()
{
    OnClose();
}

// Acts for whichever main button is on show: adding in add mode, confirming in edit mode. The
// button that adds and continues is never triggered from here.
void AddCloudDevice::OnConfirm()
{
    if (m_addButton->isVisible())
        OnAddDevice();
    else if (m_confirm->isVisible())
        OnConfirmClick();
}

// Translates the codes of CheckInput and BindDevice as well as results of the platform and the
// server. Unlisted codes get the general failure text, so a new code works without a case but says
// less.
QString AddCloudDevice::ErrorText(int code)
{
    switch (code) {
    case 1: return Tr("K1001_DevNameEmpty");
    case 2: return Tr("K7065_CloudIdEmpty");
    case 3: return Tr("K9019_VerificationCodeIncorrectTip");
    case 4: return Tr("K9827_CloudPassword_IncorrectNote");
    case 5: return Tr("K356_notsupportmultiple");
    case 100101128:
    case 100152002: return Tr("K255_error600104");
    case 100101152: return Tr("K357_hasbeenboundnote");
    case 100152003: return Tr("K257_error600107");
    case 100152004: return Tr("K355_CloudIDnotexist");
    case DornResult::NoRight: return Tr("K4755_ErrNoPri");
    default: return Tr("K0517_AddFail");
    }
}

void AddCloudDevice::ShowError(int code) const
{
    Toast(Tr("K2356_Fail"), ErrorText(code), 1);
}
