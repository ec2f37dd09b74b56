#include "devices/adddevice/AddDeviceWidgetBase.h"

#include "core/VMSBuiltinTables.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/Customization.h>

namespace {
QString& customFile()
{
    static QString file;
    return file;
}
} // namespace

AddDeviceWidgetBase::AddDeviceWidgetBase(QWidget* parent)
    : QWidget(parent)
{
    const INFRA::Customization custom = Custom();
    m_showTls = custom.GetShowTLS() == 1;
    // The branded name of the private protocol replaces the built-in text once per process.
    VMSBuiltinTables::ApplyCustomProtocolName(custom.GetProtocol());
    hide();
}

AddDeviceWidgetBase::~AddDeviceWidgetBase() = default;

int AddDeviceWidgetBase::FillDevice(IVMSDataDEV*)
{
    return 0;
}

int AddDeviceWidgetBase::FillDevices(IVMSArray*)
{
    return 0;
}

int AddDeviceWidgetBase::NextItem()
{
    return 0;
}

void AddDeviceWidgetBase::LoadDevice()
{
}

void AddDeviceWidgetBase::InitUi(int mode, IVMSData* source, int credentialsOnly)
{
    m_mode = mode;
    m_source = source;
    m_credentialsOnly = credentialsOnly;
}

void AddDeviceWidgetBase::SetCustomizationFile(const QString& file)
{
    customFile() = file;
}

INFRA::Customization AddDeviceWidgetBase::Custom()
{
    return INFRA::Customization(customFile());
}

DORN_HANDLE AddDeviceWidgetBase::Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
