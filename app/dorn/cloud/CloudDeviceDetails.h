#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>

#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

// The devices of one cloud account: own devices, and devices other accounts offer or share.
class CloudDeviceDetails : public QWidget
{
    Q_OBJECT
public:
    explicit CloudDeviceDetails(QWidget* parent = nullptr);
    // Shows the devices of the account (the array is copied).
    void SetCloudDevices(IVMSDataCloud* account, IVMSArray* devices);
    QTableWidget* Table() const { return m_table; }

public slots:
    // Binds a device to the account (the add dialog), then asks for the list again.
    void OnAdd();
    // Shares the selected own device with another account (the sharing dialog).
    void OnShare();
    // The shares the account gave, to edit or end.
    void OnShareRecord();

public:
    // The online state of the first listed device with that cloud id; false when none.
    bool IsCloudDevOnline(const QString& cloudId) const;
    // Takes (accept 1) or rejects (0) a share offered to the account; the list is asked for
    // again whatever the platform answered. -1 for a row that holds no offered share.
    int AuditShare(int row, int accept);
    // Asks, then unbinds an own device or gives a shared one up; the account's devices of that
    // cloud id leave the device list.
    int DeleteDevice(int row);
    int RemoveLocalDevices(const QString& cloudId);
    IVMSDataCloudDev* RowDevice(int row) const;
    // Puts the rows' devices (not shares still offered) into the account's device list; a
    // cloud id the device list holds already is reported and then nothing is added. 0 added.
    int AddToManager(const QList<int>& rows);

signals:
    // Asks the account manager to load the account's devices again.
    void SigRefresh();

private:
    KelRefPtr<IVMSDataCloud> m_account;
    KelRefPtr<IVMSArray> m_devices; // the rows' devices, in row order
    QLabel* m_title = nullptr;
    QTableWidget* m_table = nullptr;
};
