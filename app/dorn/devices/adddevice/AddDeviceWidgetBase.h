#pragma once

#include <DornClient/DornClient.h>

#include <QWidget>

class IVMSArray;
class IVMSData;
class IVMSDataDEV;

namespace INFRA {
class Customization;
}

// Result codes of the add and edit flow (the client library's device-error range).
namespace AddDeviceCode {
enum : unsigned {
    NameEmpty = 0x80010006,
    AddressEmpty = 0x80010007,
    UserEmpty = 0x80010008,
    PortEmpty = 0x80010009,
    DeviceExists = 0x8001000a,
    IpExists = 0x8001000f,
    NameExists = 0x80010010,
    CloudExists = 0x80010011,
    AllocateFailed = 0x80010012,
    RtspChannelEmpty = 0x80010013,
    AddChannelFailed = 0x80010014,
    ModifyChannelFailed = 0x80010015,
    PortMapHttpEmpty = 0x80010016,
    PortMapHttpsEmpty = 0x80010017,
    PortMapRtspEmpty = 0x80010018,
    AllocateFailed2 = 0x8001001c,
    DeviceLimit = 0x8001001d, // the store holds its device limit already
};
}

// Base of the pages of the add and edit device dialog. The dialog builds every page once, calls
// InitUi once per page, and then asks the page shown to turn its form into device objects. Pages
// store nothing themselves.
class AddDeviceWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit AddDeviceWidgetBase(QWidget* parent = nullptr);
    ~AddDeviceWidgetBase() override;

    // Fills an empty device from the form (edit modes); 0 or a result code.
    virtual int FillDevice(IVMSDataDEV* device);
    // Appends the devices to add; 0 or a result code.
    virtual int FillDevices(IVMSArray* out);
    // Readies the form for the next device; non-zero while further devices wait.
    virtual int NextItem();
    // Shows the source device in the form (edit modes).
    virtual void LoadDevice();
    // Called once by the dialog. source is the dialog's copy (not owned).
    virtual void InitUi(int mode, IVMSData* source, int credentialsOnly);

    int Mode() const { return m_mode; }
    IVMSData* Source() const { return m_source; }
    int CredentialsOnly() const { return m_credentialsOnly; }
    bool ShowTls() const { return m_showTls; }

    // The customisation file the pages read (user, password, port, feature switches);
    // empty = the program's own "custom.ini".
    static void SetCustomizationFile(const QString& file);
    static INFRA::Customization Custom();

signals:
    void SignalLastItem();

protected:
    static DORN_HANDLE Handle();

private:
    IVMSData* m_source = nullptr;
    int m_mode = 0;
    int m_credentialsOnly = 0;
    bool m_showTls = false;
};
