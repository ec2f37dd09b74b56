#pragma once

#include <DornClient/DornClient.h>
#include <SightInfra/FrameLessDialog.h>

#include <QMap>
#include <QVector>

class AddDeviceWidgetBase;
class IVMSArray;
class IVMSData;
class QHBoxLayout;

namespace Ui {
class AddDeviceDialog;
}

// The modal dialog through which devices are added to the management server and changed there.
// It hosts one page per mode, asks the page shown for device objects, stores them through the
// client library, adds or updates the channels of RTSP devices and shows every failure as a
// notice. It stays open on every failure, so nothing the operator typed or picked is lost.
//
// Modes: 1 add by address, 2 batch import and 3 cloud account (built, never reachable),
// 4 add LAN search results (source: an IVMSArray of devices), 5 add by cloud id, 6 edit a device
// reached by address (source: the device), 7 edit a cloud-id device, 8 add an event server,
// 9 edit an event server.
//
// Callers build it per use and run exec(INFRA::ShowWaitClose): 1 (Accepted) after something was
// stored, 0 after cancel or close. AddedDeviceIds lists the devices this dialog created.
class AddDeviceDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    // source: null, a device (type 257) or a device array (type 256003); the dialog works on its
    // own copy. credentialsOnly 1: only user and password can be changed (edit modes).
    AddDeviceDialog(QWidget* parent, int mode, IVMSData* source, int credentialsOnly = 0);
    ~AddDeviceDialog() override;

    void SwitchMode(int mode);
    // Creates the devices of the current page; 0 or a result code.
    unsigned AddDevices();
    // Stores the edited device of the current page (modes 6 and 9); 0 or a result code.
    unsigned EditDevice();
    // The failure notice of a result code.
    static void ShowAddDeviceError(unsigned code);
    static QString AddDeviceErrorText(unsigned code);

    int CurrentMode() const { return m_mode; }
    AddDeviceWidgetBase* CurrentPage() const { return m_current; }
    AddDeviceWidgetBase* Page(int mode) const { return m_pages.value(mode); }
    const QVector<unsigned>& AddedDeviceIds() const { return m_added; }
    Ui::AddDeviceDialog* Form() const { return ui; }

signals:
    void SignalDataReady();

public slots:
    void OnModelIP(bool checked);
    void OnModeFile(bool checked);
    void OnModeCloud(bool checked);
    void OnModeCloudId(bool checked);
    void OnContinueAdd();
    void OnAddDevice();
    void OnConfirm() override;
    void OnCancel() override;
    void OnContinueAddLast();
    void showRtspWidget(bool show);

private:
    void ApplySize(int width, int height);
    void AddLanSearchResults();
    // Closes the dialog after a successful store.
    void CloseStored();

    Ui::AddDeviceDialog* ui;
    AddDeviceWidgetBase* m_current = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    QMap<int, AddDeviceWidgetBase*> m_pages;
    int m_mode = 0;
    IVMSData* m_source = nullptr;
    int m_credentialsOnly = 0;
    // Devices of the last create that the server refused (LAN search results go back to the
    // pending devices).
    IVMSArray* m_failed = nullptr;
    QVector<unsigned> m_added;
};
