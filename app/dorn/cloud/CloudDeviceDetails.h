#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataCloud.h>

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

signals:
    // Asks the account manager to load the account's devices again.
    void SigRefresh();

private:
    KelRefPtr<IVMSDataCloud> m_account;
    KelRefPtr<IVMSArray> m_devices; // the rows' devices, in row order
    QLabel* m_title = nullptr;
    QTableWidget* m_table = nullptr;
};
