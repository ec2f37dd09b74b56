/*
 * Builds the page from its form and, in InitUi, prepares a five-column device table that selects
 * whole rows. FillDevices reports 0 and leaves the array untouched.
 */
#include "devices/adddevice/AddDeviceByCloud.h"

#include "ui_AddDeviceByCloud.h"

#include <QHeaderView>

AddDeviceByCloud::AddDeviceByCloud(QWidget* parent)
    : AddDeviceWidgetBase(parent)
    , ui(new Ui::adddevcloud)
{
    ui->setupUi(this);
    connect(ui->btnCloudLogin, &QPushButton::clicked, this, &AddDeviceByCloud::OnCloudLogin);
}

AddDeviceByCloud::~AddDeviceByCloud()
{
    // Frees only the struct of pointers; the widgets belong to the page as their Qt parent.
    delete ui;
}

void AddDeviceByCloud::InitUi(int mode, IVMSData* source, int credentialsOnly)
{
    AddDeviceWidgetBase::InitUi(mode, source, credentialsOnly);
    // The count must come before the labels, since Qt sets labels only for existing columns.
    ui->tblCloudDevice->setColumnCount(5);
    ui->tblCloudDevice->setHorizontalHeaderLabels(
        {QString(), tr("K4734_CloudDevNO"), tr("K4735_CloudDevName"), tr("K4736_CloudDevId"), tr("K4737_CloudDevStatus")});
    ui->tblCloudDevice->horizontalHeader()->setStretchLastSection(true);
    ui->tblCloudDevice->setSelectionBehavior(QAbstractItemView::SelectRows);
}

int AddDeviceByCloud::FillDevices(IVMSArray*)
{
    return 0;
}

void AddDeviceByCloud::OnCloudLogin()
{
}

void AddDeviceByCloud::OnCloudReturn(int)
{
}
