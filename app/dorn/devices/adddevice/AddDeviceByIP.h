#pragma once

#include <QVector>

#include "devices/adddevice/AddDeviceWidgetBase.h"

class IVMSList;
class QLabel;

namespace Ui {
class adddeviceip;
}

// Page of the devices reached by IP address or domain name: adds one device (mode 1), edits a
// device (mode 6) or an event server (mode 9), and carries the form that the cloud-id, LAN-search
// and event-server pages reuse. For RTSP devices it keeps a table of channel names and URL paths
// from which it builds the channel objects.
class AddDeviceByIP : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    // Rows the RTSP channel table takes at most.
    static constexpr int MaxRtspRows = 128;

    explicit AddDeviceByIP(QWidget* parent = nullptr);
    ~AddDeviceByIP() override;

    int FillDevice(IVMSDataDEV* device) override;
    int FillDevices(IVMSArray* out) override;
    int NextItem() override;
    void LoadDevice() override;
    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    virtual void ResetForm();

    // True when the protocol box's current protocol is RTSP.
    bool IsRtspProtocol() const;
    // Appends channel objects built from the RTSP table: with add the rows added in this dialog,
    // without add the existing channels whose row changed them. One reference each in out.
    void BuildRtspChannels(IVMSList* out, IVMSDataDEV* device, bool add);
    // Deletes the stored channels whose rows the operator removed. Removing a row only marks
    // its channel, so that cancelling the edit keeps it; the dialog calls this once the edited
    // device is stored. The number of channels the server would not delete (they stay marked
    // for the next confirmation; the dialog reports the failed channel change).
    int CommitChannelDeletes();
    void ShowPortMapping(bool row, bool http, bool https, bool rtsp);
    void ApplyCredentialsOnly(int flag);
    void LoadProtocol(IVMSDataDEV* device);

    // Stream URL i (0 to 3) of an RTSP channel whose base URL is base: the stream number goes
    // into its "ids=" item, which is added when the URL has none.
    static QString RtspStreamUrl(const QString& base, int stream);
    // Position in the device-type box of a device type (unknown types: 0).
    static int TypePosition(int type);
    // Lists a device type in the box or leaves it out (its position stays).
    void OfferDeviceType(int type, bool offer);

    Ui::adddeviceip* Form() const { return ui; }

signals:
    void showRtsp(bool show);

public slots:
    void OnComboxChanged(int index);
    void OnDevTypeComboxChanged(int index);
    void on_btnUpRtspChn_clicked();
    void on_btnDownRtspChn_clicked();
    void on_btnDeleteRtspChn_clicked();
    void on_btnAddRtspChn_clicked();
    void PortMappingChecked(bool checked);
    void OnSSLChecked(bool checked);

protected:
    // Label and field of one form row together.
    static void SetRowVisible(QWidget* label, QWidget* field, bool visible);
    void SetUserRowsVisible(bool visible);
    void SetStreamAndEventRowsVisible(bool visible);
    void SetTlsRowVisible(bool visible);
    int ProtocolNumber() const;
    // The device's protocol and stream protocol as the protocol boxes say.
    void StoreProtocols(IVMSDataDEV* device, int type) const;
    // The event server picked in the box, or 0.
    unsigned SelectedEventServer() const;
    // The password to store when adding: what was typed, else the customisation's default.
    QString PasswordOrDefault() const;
    // Whether the user and password of a cloud device may be changed here (not for devices
    // that belong to a cloud account).
    static bool CloudCredentialsEditable(const IVMSDataDEV* device);
    // Checks 2 to 7 of the add form (address to port mapping); 0 or the code.
    int CheckForm();
    bool HasEmptyRtspRow() const;
    void LoadRtspChannels(IVMSDataDEV* device);
    void FillEventServers();
    void SetPortLabel(bool tls);
    void SwapRtspRows(int a, int b);
    void ClearRtspRows();

    Ui::adddeviceip* ui;
    QVector<unsigned> m_pendingChannelDeletes;
};
