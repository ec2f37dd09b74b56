#include "devices/adddevice/AddDeviceByIP.h"

#include "ui_AddDeviceByIP.h"

#include "core/VMSBuiltinTables.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Customization.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSUtility.h>

#include <QHeaderView>
#include <QIntValidator>
#include <QListView>
#include <QStandardItemModel>

namespace {

// Device types of the device-type box, in box order.
const int kDeviceTypes[] = {IVMSDataDEV::IPC, IVMSDataDEV::NVR, IVMSDataDEV::UVR, IVMSDataDEV::IoT,
                            IVMSDataDEV::RecordServer, IVMSDataDEV::EventServer, IVMSDataDEV::Decoder,
                            IVMSDataDEV::IPS};

// Input errors show over the field for three seconds.
void Toast(QWidget* field, const QString& text)
{
    INFRA::ToastLabel::pop(field, text, 4, 12, 3000);
}

bool IsServerType(int type)
{
    return type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer;
}

QString EditText(const QLineEdit* edit)
{
    return edit->text().remove(QLatin1Char('\n')).trimmed();
}

// A port edit's value; 0 for an empty, non-numeric or out-of-range text.
int PortValue(const QLineEdit* edit)
{
    bool ok = false;
    const uint v = edit->text().trimmed().toUInt(&ok);
    return ok && v <= 65535 ? int(v) : 0;
}

} // namespace

AddDeviceByIP::AddDeviceByIP(QWidget* parent)
    : AddDeviceWidgetBase(parent)
    , ui(new Ui::adddeviceip)
{
    ui->setupUi(this);
}

AddDeviceByIP::~AddDeviceByIP()
{
    ClearRtspRows();
    delete ui;
}

// --- Form set-up -----------------------------------------------------------------------------

void AddDeviceByIP::InitUi(int mode, IVMSData* source, int credentialsOnly)
{
    AddDeviceWidgetBase::InitUi(mode, source, credentialsOnly);
    const INFRA::Customization custom = Custom();

    ui->widgetRtsp->setFixedWidth(500);
    ui->widgetRtsp->hide();

    QTableWidget* table = ui->tableWidgetRtspChn;
    table->setColumnCount(2);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setColumnWidth(0, 111);
    table->setColumnWidth(1, 222);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setHorizontalHeaderLabels({tr("K6791_ChannelName"), QStringLiteral("URL")});
    connect(table, &QTableWidget::cellChanged, this, [table](int row, int column) {
        if (QTableWidgetItem* item = table->item(row, column))
            item->setToolTip(item->text());
    });

    for (QLabel* label : {ui->lblDevName, ui->lblDevAddress, ui->lblDevPort, ui->lblDevUser, ui->lblDevPwd,
                          ui->lblHttpPort, ui->lblHttpsPort, ui->lblRtspPort})
        label->setMinimumWidth(90); // longer texts ("Verification Code") widen the column

    for (QLineEdit* port : {ui->m_EdtDevPort, ui->m_EdtHttpPort, ui->m_EdtHttpsPort, ui->m_EdtRtspPort})
        port->setValidator(new QIntValidator(0, 65535, port));
    for (QLineEdit* edit : {ui->m_EdtDevName, ui->m_EdtDevAddress, ui->m_EdtDevUserName,
                            static_cast<QLineEdit*>(ui->m_EdtDevPwd)})
        edit->setMaxLength(128);

    for (QWidget* w : {static_cast<QWidget*>(ui->m_ChkBatchAdd), static_cast<QWidget*>(ui->lblBatchAdd),
                       static_cast<QWidget*>(ui->lblBatchDevAdd)})
        w->hide();
    SetRowVisible(ui->lblAddOffline, ui->m_ChkAddOffline, false);
    SetRowVisible(ui->lblCloudAddMethod, ui->cbxCloudAddMethod, false);
    ui->m_ChkAddOffline->setChecked(false);
    ui->m_ChkSSL->setChecked(false);

    const bool offerRtsp = custom.GetValue(QStringLiteral("DeviceManager/IsShowRtsp"), 0).toInt() != 0;
    SetTlsRowVisible(ShowTls());

    ui->cbxDevicePro->clear();
    const QMap<int, QString>& protocols = VMSBuiltinTables::DeviceProtocols();
    for (auto it = protocols.begin(); it != protocols.end(); ++it) {
        if (it.key() == VMSBuiltinTables::ProtocolRtsp && !offerRtsp)
            continue;
        ui->cbxDevicePro->addItem(it.value(), it.key());
    }
    ui->cbxDeviceType->clear();
    const char* const typeTexts[] = {QT_TR_NOOP("K0503_DevTypeIPC"), QT_TR_NOOP("K0504_DevTypeNVR"),
                                     QT_TR_NOOP("K0505_DevTypeUVR"), QT_TR_NOOP("K8741_DeviceTypeIOT"),
                                     QT_TR_NOOP("K0506_DevTypeOrvo"), QT_TR_NOOP("K0506_DevTypeBrisk"),
                                     QT_TR_NOOP("Decoder"), QT_TR_NOOP("IPS")};
    for (int i = 0; i < 8; ++i)
        ui->cbxDeviceType->addItem(tr(typeTexts[i]), kDeviceTypes[i]);
    ui->cbxDeviceType->setCurrentIndex(0);
    // Event servers belong to the event-server page, which adds (mode 8) and edits (mode 9)
    // them; offered here, one would be stored where no page shows it. The entry keeps its
    // place, so the box positions of the other types stay.
    OfferDeviceType(IVMSDataDEV::EventServer, mode == 8 || mode == 9);

    connect(ui->cbxDevicePro, QOverload<int>::of(&QComboBox::activated), this, &AddDeviceByIP::OnComboxChanged);
    connect(ui->cbxDeviceType, QOverload<int>::of(&QComboBox::activated), this,
            &AddDeviceByIP::OnDevTypeComboxChanged);
    connect(ui->m_ChkSSL, &QCheckBox::toggled, this, &AddDeviceByIP::OnSSLChecked);
    connect(ui->m_ChxPortMapping, &QCheckBox::toggled, this, &AddDeviceByIP::PortMappingChecked);

    OnComboxChanged(0);
    ResetForm();
    ui->m_EdtDevUserName->setText(custom.GetDefaultUser());
    ui->m_EdtDevPort->setText(QString::number(custom.GetDefaultPort()));
    ui->m_EdtDevPwd->SetEyeVisible(custom.GetShowEditEyePwd() == 1);
    // The default password is a setting; it is never put into the field, where the eye would
    // show it. An empty field stands for it when the device is added.
    ui->m_EdtDevPwd->clear();
    if (!custom.GetDefaultPassword().isEmpty())
        ui->m_EdtDevPwd->setPlaceholderText(tr("DefaultPasswordHint"));

    FillEventServers();

    IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(source);
    if (dev) {
        if (IsServerType(dev->GetType())) {
            SetUserRowsVisible(false);
            SetStreamAndEventRowsVisible(false);
            ShowPortMapping(false, false, false, false);
        } else {
            SetUserRowsVisible(true);
            if (mode != 7)
                SetStreamAndEventRowsVisible(true);
            ShowPortMapping(true, true, true, true);
        }
        // Stored passwords are not read back into the form.
        ui->m_EdtDevPwd->setPlaceholderText(tr("KeepPasswordHint"));
    }
    ApplyCredentialsOnly(credentialsOnly);
}

void AddDeviceByIP::FillEventServers()
{
    ui->cbxEventServer->clear();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornBatchGetDev(Handle(), list.Get()) <= 0)
        return;
    for (IVMSData* data : list->GetTable()) {
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(data);
        if (dev && dev->GetType() == IVMSDataDEV::EventServer)
            ui->cbxEventServer->addItem(dev->GetName(), dev->GetID());
    }
}

// --- Row visibility --------------------------------------------------------------------------

void AddDeviceByIP::SetRowVisible(QWidget* label, QWidget* field, bool visible)
{
    label->setVisible(visible);
    field->setVisible(visible);
}

void AddDeviceByIP::SetUserRowsVisible(bool visible)
{
    SetRowVisible(ui->lblDevUser, ui->m_EdtDevUserName, visible);
    SetRowVisible(ui->lblDevPwd, ui->m_EdtDevPwd, visible);
}

void AddDeviceByIP::SetStreamAndEventRowsVisible(bool visible)
{
    SetRowVisible(ui->lblStreamPro, ui->cbxStreamPro, visible);
    SetRowVisible(ui->lblEventServer, ui->cbxEventServer, visible);
}

void AddDeviceByIP::SetTlsRowVisible(bool visible)
{
    SetRowVisible(ui->lblssl, ui->m_ChkSSL, visible);
}

void AddDeviceByIP::SetPortLabel(bool tls)
{
    ui->lblDevPort->setText(tls ? tr("K9686_SDKService") : tr("K0405_PortNum"));
}

void AddDeviceByIP::ShowPortMapping(bool row, bool http, bool https, bool rtsp)
{
    SetRowVisible(ui->lblPortMapping, ui->m_ChxPortMapping, row);
    const bool on = ui->m_ChxPortMapping->isChecked();
    SetRowVisible(ui->lblHttpPort, ui->m_EdtHttpPort, http && on);
    SetRowVisible(ui->lblHttpsPort, ui->m_EdtHttpsPort, https && on);
    SetRowVisible(ui->lblRtspPort, ui->m_EdtRtspPort, rtsp && on);
}

void AddDeviceByIP::ApplyCredentialsOnly(int flag)
{
    if (flag != 1)
        return;
    SetRowVisible(ui->lbldevtype, ui->cbxDeviceType, false);
    SetRowVisible(ui->lblDevName, ui->m_EdtDevName, false);
    SetRowVisible(ui->lblDevPort, ui->m_EdtDevPort, false);
    SetRowVisible(ui->lblDevPro, ui->cbxDevicePro, false);
    SetStreamAndEventRowsVisible(false);
    SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, false);
    ShowPortMapping(false, false, false, false);
    ui->m_EdtDevAddress->setEnabled(false);
    ui->m_EdtDevPwd->clear();
}

// --- Slots of the form -----------------------------------------------------------------------

void AddDeviceByIP::OnComboxChanged(int index)
{
    ui->cbxStreamPro->clear();
    const bool rtsp = index == 2;
    ui->widgetRtsp->setVisible(rtsp);
    emit showRtsp(rtsp);

    if (index == 1 || index == 2) {
        SetStreamAndEventRowsVisible(false);
        SetTlsRowVisible(false);
        ui->m_EdtDevPort->setText(index == 1 ? QStringLiteral("80") : QStringLiteral("554"));
        ShowPortMapping(index == 1, false, false, index == 1);
        return;
    }

    ui->m_EdtDevPort->setText(QStringLiteral("34567"));
    if (ShowTls()) {
        SetTlsRowVisible(true);
        if (ui->m_ChkSSL->isChecked())
            ui->m_EdtDevPort->setText(QStringLiteral("8443"));
        SetPortLabel(ui->m_ChkSSL->isChecked());
    }
    if (Mode() == 7) {
        SetStreamAndEventRowsVisible(false);
        ShowPortMapping(false, false, false, false);
    } else {
        SetStreamAndEventRowsVisible(true);
        ShowPortMapping(true, true, true, false);
    }
    const int protocol = ui->cbxDevicePro->itemData(index).toInt();
    const auto& transports = VMSBuiltinTables::ProtocolTransports();
    const auto it = transports.find(protocol);
    if (it == transports.end()) {
        ui->cbxStreamPro->setEnabled(false);
    } else {
        for (const auto& transport : *it)
            ui->cbxStreamPro->addItem(transport.second, transport.first);
    }
    ApplyCredentialsOnly(CredentialsOnly());
}

void AddDeviceByIP::OnDevTypeComboxChanged(int index)
{
    const int type = ui->cbxDeviceType->itemData(index).toInt();
    if (IsServerType(type)) {
        ui->m_EdtDevPort->setText(type == IVMSDataDEV::RecordServer ? QStringLiteral("8431") : QStringLiteral("8432"));
        ui->cbxDevicePro->setEnabled(false);
        SetStreamAndEventRowsVisible(false);
        SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, false);
        ui->m_ChkSyncGroup->setChecked(false);
        SetUserRowsVisible(false);
        SetTlsRowVisible(false);
        ShowPortMapping(false, false, false, false);
        ApplyCredentialsOnly(CredentialsOnly());
        return;
    }

    const bool tls = ShowTls() && !ui->m_ChkSSL->isHidden() && ui->m_ChkSSL->isChecked();
    ui->m_EdtDevPort->setText(tls ? QStringLiteral("8443") : QString::number(Custom().GetDefaultPort()));
    SetPortLabel(tls);
    ui->cbxDevicePro->setEnabled(true);
    SetStreamAndEventRowsVisible(true);
    SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, true);
    ui->m_ChkSyncGroup->setChecked(true);
    SetUserRowsVisible(true);
    SetTlsRowVisible(ShowTls());
    switch (ui->cbxDevicePro->currentIndex()) {
    case 0:
        SetStreamAndEventRowsVisible(true);
        ShowPortMapping(true, true, true, false);
        break;
    case 1:
        SetStreamAndEventRowsVisible(false);
        ShowPortMapping(true, false, false, true);
        break;
    default:
        SetStreamAndEventRowsVisible(false);
        ShowPortMapping(false, false, false, false);
        break;
    }
    ApplyCredentialsOnly(CredentialsOnly());
}

void AddDeviceByIP::OnSSLChecked(bool checked)
{
    const bool tls = ShowTls() && checked;
    ui->m_EdtDevPort->setText(tls ? QStringLiteral("8443") : QString::number(Custom().GetDefaultPort()));
    SetPortLabel(tls);
}

void AddDeviceByIP::PortMappingChecked(bool checked)
{
    if (!checked) {
        ShowPortMapping(true, false, false, false);
        return;
    }
    const int position = ui->cbxDevicePro->currentIndex();
    if (position == 0)
        ShowPortMapping(true, true, true, false);
    else if (position == 1)
        ShowPortMapping(true, false, false, true);
}

// --- Protocols -------------------------------------------------------------------------------

bool AddDeviceByIP::IsRtspProtocol() const
{
    return ProtocolNumber() == VMSBuiltinTables::ProtocolRtsp;
}

int AddDeviceByIP::ProtocolNumber() const
{
    return ui->cbxDevicePro->currentData().toInt();
}

void AddDeviceByIP::StoreProtocols(IVMSDataDEV* device, int type) const
{
    if (type == IVMSDataDEV::RecordServer) {
        device->SetProtocal(QStringLiteral("vmsr"));
        return;
    }
    if (ProtocolNumber() == VMSBuiltinTables::ProtocolPrivate) {
        device->SetProtocal(QStringLiteral("vesk"));
        device->SetProtocalVS(QStringLiteral("vesk"));
        return;
    }
    device->SetProtocal(ui->cbxDevicePro->currentText().toLower());
    device->SetProtocalVS(ui->cbxStreamPro->currentText().toLower());
}

void AddDeviceByIP::LoadProtocol(IVMSDataDEV* device)
{
    if (!device)
        return;
    QString protocol = device->GetProtocal();
    QString stream = device->GetProtocalVS();
    const QString custom = Custom().GetProtocol();
    if (protocol == QLatin1String("vesk")) {
        protocol = custom;
        stream = custom;
        SetTlsRowVisible(ShowTls());
    } else {
        SetTlsRowVisible(false);
    }

    int position = -1;
    const QMap<int, QString>& table = VMSBuiltinTables::DeviceProtocols();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value().compare(protocol, Qt::CaseInsensitive) != 0)
            continue;
        position = ui->cbxDevicePro->findData(it.key());
        // A device stored with a protocol that the box no longer offers (RTSP switched off
        // later) still shows its own protocol, so that saving does not change it.
        if (position < 0) {
            ui->cbxDevicePro->addItem(it.value(), it.key());
            position = ui->cbxDevicePro->count() - 1;
        }
        break;
    }
    if (position >= 0)
        ui->cbxDevicePro->setCurrentIndex(position);
    if (ui->cbxStreamPro->count() == 0)
        ui->cbxStreamPro->addItem(stream);
    else
        ui->cbxStreamPro->setItemText(0, stream);

    position = ui->cbxDevicePro->currentIndex();
    if (position == 1 || position == 2) {
        SetStreamAndEventRowsVisible(false);
        ShowPortMapping(position == 1, false, false, position == 1);
    } else if (Mode() != 7) {
        SetStreamAndEventRowsVisible(true);
        ShowPortMapping(true, true, true, false);
    }
    if (IsServerType(device->GetType())) {
        ui->cbxDevicePro->setCurrentIndex(0);
        SetStreamAndEventRowsVisible(false);
        SetTlsRowVisible(false);
        ShowPortMapping(false, false, false, false);
    }
    if (Mode() == 5 || Mode() == 7)
        SetTlsRowVisible(false);
    ApplyCredentialsOnly(CredentialsOnly());
}

// --- Form to device --------------------------------------------------------------------------

unsigned AddDeviceByIP::SelectedEventServer() const
{
    if (ui->cbxEventServer->count() == 0 || ui->cbxEventServer->currentIndex() < 0)
        return 0;
    return ui->cbxEventServer->currentData().toUInt();
}

QString AddDeviceByIP::PasswordOrDefault() const
{
    const QString typed = ui->m_EdtDevPwd->text().trimmed();
    return typed.isEmpty() ? Custom().GetDefaultPassword() : typed;
}

bool AddDeviceByIP::CloudCredentialsEditable(const IVMSDataDEV* device)
{
    return device->GetCloud() == 0 || device->GetCloud() >= 20000;
}

bool AddDeviceByIP::HasEmptyRtspRow() const
{
    const QTableWidget* table = ui->tableWidgetRtspChn;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, 0);
        const QTableWidgetItem* url = table->item(row, 1);
        if (!name || !url || name->text().isEmpty() || url->text().isEmpty())
            return true;
    }
    return false;
}

int AddDeviceByIP::CheckForm()
{
    if (EditText(ui->m_EdtDevAddress).isEmpty()) {
        Toast(ui->m_EdtDevAddress, tr("K1002_DevAddressEmpty"));
        return AddDeviceCode::AddressEmpty;
    }
    if (ui->m_EdtDevUserName->text().trimmed().isEmpty()) {
        Toast(ui->m_EdtDevUserName, tr("K1003_DevUserEmpty"));
        return AddDeviceCode::UserEmpty;
    }
    if (PortValue(ui->m_EdtDevPort) == 0) {
        Toast(ui->m_EdtDevPort, tr("K8697_PortEmpty"));
        return AddDeviceCode::PortEmpty;
    }
    const int protocol = ProtocolNumber();
    if (protocol == VMSBuiltinTables::ProtocolRtsp && HasEmptyRtspRow())
        return AddDeviceCode::RtspChannelEmpty;
    if (ui->m_ChxPortMapping->isChecked() && protocol == VMSBuiltinTables::ProtocolPrivate) {
        if (PortValue(ui->m_EdtHttpPort) == 0) {
            Toast(ui->m_EdtHttpPort, tr("K8694_PortMapHttpEmpty"));
            return AddDeviceCode::PortMapHttpEmpty;
        }
        if (PortValue(ui->m_EdtHttpsPort) == 0) {
            Toast(ui->m_EdtHttpsPort, tr("K8695_PortMapHttpsEmpty"));
            return AddDeviceCode::PortMapHttpsEmpty;
        }
    }
    if (ui->m_ChxPortMapping->isChecked() && protocol == VMSBuiltinTables::ProtocolOnvif
        && PortValue(ui->m_EdtRtspPort) == 0) {
        Toast(ui->m_EdtRtspPort, tr("K8696_PortMapRtspEmpty"));
        return AddDeviceCode::PortMapRtspEmpty;
    }
    return 0;
}

int AddDeviceByIP::FillDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    const QString name = EditText(ui->m_EdtDevName);
    if (name.isEmpty()) {
        Toast(ui->m_EdtDevName, tr("K1001_DevNameEmpty"));
        return AddDeviceCode::NameEmpty;
    }
    if (const int code = CheckForm())
        return code;

    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const int type = ui->cbxDeviceType->currentData().toInt();
    dev->SetType(type);
    dev->SetName(name);
    dev->SetIPPort(PortValue(ui->m_EdtDevPort));
    dev->SetAddress(QString::fromLocal8Bit(EditText(ui->m_EdtDevAddress).toLocal8Bit()));
    dev->SetUser(ui->m_EdtDevUserName->text().trimmed());
    dev->SetPwd(PasswordOrDefault());
    dev->SetPortMapping(ui->m_ChxPortMapping->isChecked());
    dev->SetPortMapHttp(PortValue(ui->m_EdtHttpPort));
    dev->SetPortMapHttps(PortValue(ui->m_EdtHttpsPort));
    dev->SetPortMapRtsp(PortValue(ui->m_EdtRtspPort));
    dev->SetIsTls(ui->m_ChkSSL->isChecked());
    dev->SetEventSVR(SelectedEventServer());
    StoreProtocols(dev.Get(), type);
    dev->SetAddressMode(1);
    dev->UpdateDeviceURL();
    // The client logs in only to enabled devices; a new device is in use at once.
    dev->SetEnabled(true);
    // Every device whose channels can go into a group joins the default group when the box is
    // ticked (servers and the types from IPS on have no channels of their own there).
    dev->SetGrouped(!IsServerType(type) && type < IVMSDataDEV::IPS && ui->m_ChkSyncGroup->isChecked());
    dev->SetGUID(VMSUtility::GetGUID());
    out->Add(dev.Get());
    return 0;
}

int AddDeviceByIP::FillDevice(IVMSDataDEV* device)
{
    IVMSDataDEV* source = VMSDataCast<IVMSDataDEV>(Source());
    if (!device || !source)
        return -1;
    device->Copy(source, 1);
    const QString name = EditText(ui->m_EdtDevName);
    if (name.isEmpty()) {
        Toast(ui->m_EdtDevName, tr("K1001_DevNameEmpty"));
        return AddDeviceCode::NameEmpty;
    }
    const QString typedPwd = ui->m_EdtDevPwd->text().trimmed();

    // Cloud devices: the platform decides address and protocol; only the name and, for devices
    // not owned by a cloud account, the credentials change. An empty field keeps the stored one.
    if (device->GetCloud() != 0 || device->GetAddressMode() == 5) {
        device->SetName(name);
        if (CloudCredentialsEditable(device)) {
            device->SetUser(ui->m_EdtDevUserName->text().trimmed());
            if (!typedPwd.isEmpty()) {
                if (ui->cbxCloudAddMethod->currentIndex() == 0)
                    device->SetVerifiCodeValue(typedPwd);
                else
                    device->SetPwd(typedPwd);
            }
        }
        return 0;
    }

    if (const int code = CheckForm())
        return code;
    const int type = ui->cbxDeviceType->currentData().toInt();
    device->SetType(type);
    device->SetName(name);
    device->SetIPPort(PortValue(ui->m_EdtDevPort));
    device->SetAddress(QString::fromLocal8Bit(EditText(ui->m_EdtDevAddress).toLocal8Bit()));
    device->SetUser(ui->m_EdtDevUserName->text().trimmed());
    if (!typedPwd.isEmpty())
        device->SetPwd(typedPwd);
    device->SetPortMapping(ui->m_ChxPortMapping->isChecked());
    device->SetPortMapHttp(PortValue(ui->m_EdtHttpPort));
    device->SetPortMapHttps(PortValue(ui->m_EdtHttpsPort));
    device->SetPortMapRtsp(PortValue(ui->m_EdtRtspPort));
    device->SetEventSVR(SelectedEventServer());
    // The TLS box is stored when the form offers it, so that what the operator sees is saved.
    if (!ui->m_ChkSSL->isHidden())
        device->SetIsTls(ui->m_ChkSSL->isChecked());
    StoreProtocols(device, type);
    device->UpdateDeviceURL();
    if (IsServerType(type)) {
        device->SetEventSVR(0);
        device->SetGrouped(false);
    } else if (type >= IVMSDataDEV::IPS) {
        device->SetGrouped(false);
    } else if (Mode() != 6) {
        device->SetGrouped(ui->m_ChkSyncGroup->isChecked());
    }
    device->SetOffAdd(ui->m_ChkAddOffline->isChecked());
    device->SetSynced(false);
    return 0;
}

int AddDeviceByIP::NextItem()
{
    ResetForm();
    return 0;
}

void AddDeviceByIP::ResetForm()
{
    ui->m_EdtDevAddress->clear();
    ui->m_EdtDevName->clear();
    ui->m_ChkAddOffline->setChecked(false);
    ui->m_ChkSyncGroup->setChecked(true);
    ClearRtspRows();
}

// --- Device to form --------------------------------------------------------------------------

void AddDeviceByIP::OfferDeviceType(int type, bool offer)
{
    const int position = TypePosition(type);
    if (ui->cbxDeviceType->itemData(position).toInt() != type)
        return;
    // Hidden from the list and disabled, so that the arrow keys and the wheel pass it too.
    if (auto* view = qobject_cast<QListView*>(ui->cbxDeviceType->view()))
        view->setRowHidden(position, !offer);
    if (auto* model = qobject_cast<QStandardItemModel*>(ui->cbxDeviceType->model())) {
        if (QStandardItem* item = model->item(position))
            item->setEnabled(offer);
    }
}

int AddDeviceByIP::TypePosition(int type)
{
    for (int i = 0; i < 8; ++i) {
        if (kDeviceTypes[i] == type)
            return i;
    }
    return 0;
}

void AddDeviceByIP::LoadDevice()
{
    IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(Source());
    if (!dev)
        return;
    const int mode = Mode();
    if (mode == 6 || mode == 7 || mode == 9) {
        ui->cbxDeviceType->setCurrentIndex(TypePosition(dev->GetType()));
        for (QWidget* w : {static_cast<QWidget*>(ui->cbxDeviceType), static_cast<QWidget*>(ui->cbxDevicePro),
                           static_cast<QWidget*>(ui->cbxStreamPro), static_cast<QWidget*>(ui->cbxEventServer)})
            w->setEnabled(false);
        SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, false);
        if (mode == 7) {
            const bool editable = CloudCredentialsEditable(dev);
            SetRowVisible(ui->lblDevPwd, ui->m_EdtDevPwd, editable);
            ui->lblDevUser->setEnabled(editable);
            ui->m_EdtDevUserName->setEnabled(editable);
            if (dev->IsOnline() == 1 && dev->GetConnMode() == 1) {
                ui->m_EdtDevPwd->setEnabled(false);
                ui->m_EdtDevUserName->setEnabled(false);
            }
        }
    }
    if (mode == 9) {
        SetRowVisible(ui->lblAddOffline, ui->m_ChkAddOffline, false);
        SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, false);
    }
    LoadProtocol(dev);

    // The TLS box goes first: checking it proposes the TLS port, which must not replace the
    // device's own port.
    if (dev->GetAddressMode() != 5)
        ui->m_ChkSSL->setChecked(dev->IsTls());
    // Passwords and verification codes stay out of the form: an empty field keeps them.
    ui->m_EdtDevPwd->clear();
    ui->m_EdtDevName->setText(dev->GetName());
    ui->m_EdtDevPort->setText(QString::number(dev->GetIPPort()));
    ui->m_EdtDevUserName->setText(dev->GetUser());
    if (dev->GetAddressMode() == 5) {
        ui->m_EdtDevAddress->setText(dev->GetCloudID());
        ui->m_EdtDevAddress->setEnabled(false);
    } else {
        ui->m_EdtDevAddress->setText(dev->GetAddress());
        ui->m_ChxPortMapping->setChecked(dev->GetPortMapping());
        ui->m_EdtHttpPort->setText(QString::number(dev->GetPortMapHttp()));
        ui->m_EdtHttpsPort->setText(QString::number(dev->GetPortMapHttps()));
        ui->m_EdtRtspPort->setText(QString::number(dev->GetPortMapRtsp()));
    }

    if (mode == 6 && dev->GetProtocal() == QLatin1String("rtsp")) {
        LoadRtspChannels(dev);
        ui->widgetRtsp->show();
    } else {
        ui->widgetRtsp->hide();
    }
    if (mode == 6)
        ui->cbxEventServer->setCurrentIndex(ui->cbxEventServer->findData(dev->GetEventSVR()));
    ApplyCredentialsOnly(CredentialsOnly());
}
