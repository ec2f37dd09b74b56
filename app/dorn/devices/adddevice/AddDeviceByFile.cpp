#include "devices/adddevice/AddDeviceByFile.h"

#include "ui_AddDeviceByFile.h"

AddDeviceByFile::AddDeviceByFile(QWidget* parent)
    : AddDeviceWidgetBase(parent)
    , ui(new Ui::batchimport)
{
    ui->setupUi(this);
}

AddDeviceByFile::~AddDeviceByFile()
{
    delete ui;
}

void AddDeviceByFile::InitUi(int mode, IVMSData* source, int credentialsOnly)
{
    AddDeviceWidgetBase::InitUi(mode, source, credentialsOnly);
    ui->lblExportTemp->setFixedWidth(120);
    ui->lblImpotFile->setFixedWidth(120);
    ui->edtImportFile->setMinimumWidth(220);
}

int AddDeviceByFile::FillDevices(IVMSArray*)
{
    return 0;
}
