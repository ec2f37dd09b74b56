/*
 * Adapts the form of AddDeviceByIP to devices reached by cloud id. Edits of the id and changes of
 * the method both lead to ApplyMethod, which switches the form between verification code and
 * account password. FillDevices then checks the input, builds one device, chooses its cloud values
 * and appends it to the caller's array.
 */
#include "devices/adddevice/AddDeviceByCloudId.h"

#include "ui_AddDeviceByIP.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ToastLabel.h>

namespace {
// Cloud values of a cloud-id device: reached with its own code or password, or through the
// app user of the platform.
const unsigned kOwnCredentials = 20000;
const unsigned kAppUser = 30000;
const char* const kAppUserName = "adminapp";
} // namespace

AddDeviceByCloudId::AddDeviceByCloudId(QWidget* parent)
    : AddDeviceByIP(parent)
{
    connect(ui->m_EdtDevAddress, &QLineEdit::textChanged, this, &AddDeviceByCloudId::EditChangedSlot);
    connect(ui->cbxCloudAddMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddDeviceByCloudId::MethodChangedSlot);
}

AddDeviceByCloudId::~AddDeviceByCloudId() = default;

void AddDeviceByCloudId::InitUi(int mode, IVMSData* source, int credentialsOnly)
{
    // Runs first, so that the changes below act on the form as the base class leaves it.
    AddDeviceByIP::InitUi(mode, source, credentialsOnly);

    SetRowVisible(ui->lbldevtype, ui->cbxDeviceType, false);
    SetTlsRowVisible(false);
    SetRowVisible(ui->lblDevPort, ui->m_EdtDevPort, false);
    SetRowVisible(ui->lblDevPro, ui->cbxDevicePro, false);
    SetRowVisible(ui->lblDevUser, ui->m_EdtDevUserName, false);
    ui->lblDevAddress->setText(tr("K4736_CloudDevId"));
    ui->lblDevPwd->setText(tr("K7046_VerificationCode"));
    ui->m_EdtDevPwd->clear();
    ui->m_EdtDevPwd->setPlaceholderText(source ? tr("KeepPasswordHint") : QString());

    SetRowVisible(ui->lblStreamPro, ui->cbxStreamPro, false);
    SetRowVisible(ui->lblEventServer, ui->cbxEventServer, true);
    SetRowVisible(ui->lblCloudAddMethod, ui->cbxCloudAddMethod, true);
    {
        // Clearing and refilling the box changes its current index; without the blocker
        // MethodChangedSlot would run on a half-filled list.
        const QSignalBlocker block(ui->cbxCloudAddMethod);
        ui->cbxCloudAddMethod->clear();
        // The order of the two items matters, because MethodVerificationCode and MethodAccount are
        // used as their indexes.
        ui->cbxCloudAddMethod->addItem(tr("K9359_Methodtoadd_Verification"));
        ui->cbxCloudAddMethod->addItem(tr("K9358_Methodtoadd_Account"));
    }

    ShowPortMapping(false, false, false, false);
    for (QWidget* w : {static_cast<QWidget*>(ui->m_ChkBatchAdd), static_cast<QWidget*>(ui->lblBatchAdd),
                       static_cast<QWidget*>(ui->lblBatchDevAdd)})
        w->hide();
    // Highest position first, because each removal shifts the later items down: removing 2 first
    // would move the old 3 to 2.
    for (int position : {4, 3, 2})
        ui->cbxDeviceType->removeItem(position);
    ui->m_ChkAddOffline->setEnabled(false);

    const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(source);
    if (dev && dev->GetCloudLoginType() == 5) {
        // Set directly, since ApplyMethod follows from setCurrentIndex only when the index really
        // changes.
        SetRowVisible(ui->lblDevUser, ui->m_EdtDevUserName, true);
        ui->lblDevPwd->setText(tr("K0005_Password"));
        ui->cbxCloudAddMethod->setCurrentIndex(MethodAccount);
    } else {
        ui->cbxCloudAddMethod->setCurrentIndex(MethodVerificationCode);
    }
}

void AddDeviceByCloudId::ApplyMethod(int method)
{
    if (method == MethodAccount) {
        SetRowVisible(ui->lblDevUser, ui->m_EdtDevUserName, true);
        ui->lblDevPwd->setText(tr("K0005_Password"));
    } else {
        SetRowVisible(ui->lblDevUser, ui->m_EdtDevUserName, false);
        ui->lblDevPwd->setText(tr("K7046_VerificationCode"));
        // Drops a password typed for the account method, so that it is not taken for a
        // verification code.
        ui->m_EdtDevPwd->clear();
    }
}

void AddDeviceByCloudId::EditChangedSlot(const QString& text)
{
    // The prefix test needs two characters, so a single "u" changes nothing yet.
    if (text.size() < 2)
        return;
    // Ids that start with "um" are tied to the account method, so the choice is locked.
    if (text.startsWith(QLatin1String("um"))) {
        ui->cbxCloudAddMethod->setEnabled(false);
        ui->cbxCloudAddMethod->setCurrentIndex(MethodAccount);
        // Called explicitly because the box emits no signal when the account method was already
        // selected.
        ApplyMethod(MethodAccount);
        return;
    }
    // In mode 7 the box is not enabled again here, whatever the id.
    if (Mode() != 7)
        ui->cbxCloudAddMethod->setEnabled(true);
    ApplyMethod(ui->cbxCloudAddMethod->currentIndex());
}

void AddDeviceByCloudId::MethodChangedSlot(int)
{
    ApplyMethod(ui->cbxCloudAddMethod->currentIndex());
}

int AddDeviceByCloudId::FillDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    // Line breaks are removed and a name of blanks counts as empty. Both checks run before a
    // device is made, so a failure leaves the array and the typed text as they were.
    const QString name = ui->m_EdtDevName->text().remove(QLatin1Char('\n')).trimmed();
    if (name.isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevName, tr("K1001_DevNameEmpty"), 4, 12, 3000);
        return AddDeviceCode::NameEmpty;
    }
    const QString cloudId = ui->m_EdtDevAddress->text().trimmed();
    if (cloudId.isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevAddress, tr("K7065_CloudIdEmpty"), 4, 12, 3000);
        return unsigned(-1);
    }
    const int method = ui->cbxCloudAddMethod->currentIndex();
    const QString secret = ui->m_EdtDevPwd->text().trimmed();

    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(name);
    // A fixed address, because the address field holds the cloud id on this page.
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetCloudID(cloudId);
    dev->SetUser(ui->m_EdtDevUserName->text().trimmed());
    dev->SetPwd(secret);
    if (method == MethodVerificationCode)
        dev->SetVerifiCodeValue(secret);
    dev->SetSynced(false);
    dev->SetGrouped(ui->m_ChkSyncGroup->isChecked());
    // An id such as "um12" gives connection mode 2, "ab12" gives 1; the choice of configuration
    // below reads this value back, so it must be set first.
    dev->SetConnMode(cloudId.startsWith(QLatin1String("um")) ? 2 : 1);
    if (method == MethodAccount)
        dev->SetCloudLoginType(5);
    dev->SetAddressMode(5);
    dev->SetType(IVMSDataDEV::CloudIdDevice);
    dev->SetEnabled(true);
    dev->SetEventSVR(SelectedEventServer());

    // The two cloud platforms (cloud id and account platform) decide how the client reaches the
    // device. With any other number of configurations the device is stored without cloud value.
    auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Handle(), VMSType::CloudConfig, configs.Get());
    if (configs->GetCount() == 2) {
        // The first configuration serves "um" cloud ids, the second every other one.
        const VMSCloudConfig* config = nullptr;
        if (dev->GetConnMode() == 2) {
            config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(0));
            dev->SetCloud(kOwnCredentials);
        } else {
            config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(1));
            // With id "ab12" and an account, the typed user stays and the cloud value is 20000.
            // With a verification code, the user becomes "adminapp" and the value 30000.
            if (dev->GetCloudLoginType() == 5) {
                dev->SetCloud(kOwnCredentials);
            } else {
                dev->SetUser(QString::fromLatin1(kAppUserName));
                dev->SetCloud(kAppUser);
            }
        }
        CKelString url;
        // When the entry is not a cloud configuration the cast gives null, and the access URL is
        // set from the still empty string.
        if (config)
            VMSCloudConfig::GetCloudidUrl(config, dev.Get(), url, kAppUserName);
        dev->SetAccessUrl(url.ToQString());
    }

    // The array takes its own reference, so the device outlives dev at the end of this method.
    out->Add(dev.Get());
    // Cleared only on success; after a refused input the password stays for the next try.
    ui->m_EdtDevPwd->clear();
    return 0;
}
