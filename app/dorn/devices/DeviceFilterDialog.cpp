/*
 * Offers the online states as a list, remembers the row number the operator confirmed and tests
 * devices against such a number. Row numbers and Filter values are the same thing, so the order in
 * which the constructor adds entries is part of the contract with Matches. Cancelling leaves the
 * remembered number as it was.
 */
#include "devices/DeviceFilterDialog.h"

#include "ui_DeviceFilterDialog.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Customization.h>

// The temporary customisation lives until the delegated constructor is done, which reads one flag
// from it and keeps no reference.
DeviceFilterDialog::DeviceFilterDialog(QWidget* parent)
    : DeviceFilterDialog(parent, INFRA::Customization())
{
}

DeviceFilterDialog::DeviceFilterDialog(QWidget* parent, const INFRA::Customization& custom)
    : QDialog(parent)
    , ui(new Ui::DeviceFilterDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_disconnectEntry = custom.GetUseManaulDisc() != 0;

    connect(ui->confirmBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnComfirmClick);
    connect(ui->cancelBtn, &QPushButton::clicked, this, &DeviceFilterDialog::OnCancelClick);

    ui->stateLbl->setText(tr("K0407_OnlineStat"));
    ui->confirmBtn->setText(tr("K0420_Confirm"));
    ui->cancelBtn->setText(tr("K0421_Cancel"));
    // Emptied first so that the entries below start at position 0 and line up with FilterAll,
    // FilterOnline and FilterOffline.
    ui->stateCbx->clear();
    ui->stateCbx->addItem(tr("K6338_ALL"), QVariant());
    ui->stateCbx->addItem(tr("K0475_Online"), QVariant());
    ui->stateCbx->addItem(tr("K0429_Offline"), QVariant());
    // Added last, at position 3, so leaving it out shifts none of the others.
    if (m_disconnectEntry)
        ui->stateCbx->addItem(tr("K6557_Disconnect"), QVariant());
}

DeviceFilterDialog::~DeviceFilterDialog()
{
    delete ui;
}

void DeviceFilterDialog::OnComfirmClick()
{
    accept();
    const int current = ui->stateCbx->currentIndex();
    // A combo box without a selection reports -1; the earlier choice is then kept.
    if (current >= 0)
        m_filterIndex = current;
    close();
}

void DeviceFilterDialog::OnCancelClick()
{
    reject();
    close();
}

bool DeviceFilterDialog::Matches(int filterIndex, const IVMSDataDEV* dev)
{
    // A null device matches nothing, not even FilterAll.
    if (!dev)
        return false;
    // State 2 (a cloud link still connecting) shows as offline everywhere else, so it counts as
    // offline here too rather than showing under "online" and vanishing from "offline".
    const bool online = dev->IsOnline() == 1;
    switch (filterIndex) {
    case FilterOnline:
        return online;
    case FilterOffline:
        // The manual flag splits the devices that are not online between this case and the next.
        // State 2 without the flag matches offline and not disconnected; with the flag it is the
        // reverse.
        return !dev->GetManaulDisc() && !online;
    case FilterDisconnected:
        return dev->GetManaulDisc() && !online;
    default:
        return true;
    }
}
