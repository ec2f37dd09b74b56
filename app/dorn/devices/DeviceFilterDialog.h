#pragma once

#include <QDialog>

class IVMSDataDEV;

namespace INFRA {
class Customization;
}

namespace Ui {
class DeviceFilterDialog;
}

// Frameless dialog behind the device manager's filter button: the operator picks an online
// state and the page hides the device rows that do not match. The dialog only keeps the index
// last confirmed; the page applies it.
class DeviceFilterDialog : public QDialog
{
    Q_OBJECT
public:
    // List entries; the index is the value GetFilterIndex gives.
    enum Filter { FilterAll = 0, FilterOnline = 1, FilterOffline = 2, FilterDisconnected = 3 };

    explicit DeviceFilterDialog(QWidget* parent = nullptr);
    // The disconnect entry as the given customisation says (the first form reads "custom.ini").
    DeviceFilterDialog(QWidget* parent, const INFRA::Customization& custom);
    ~DeviceFilterDialog() override;

    int GetFilterIndex() const { return m_filterIndex; }

    // True when the page shows dev under the filter index (unknown indexes show every row).
    static bool Matches(int filterIndex, const IVMSDataDEV* dev);

public slots:
    void OnComfirmClick();
    void OnCancelClick();

private:
    Ui::DeviceFilterDialog* ui;
    int m_filterIndex = 0;
    bool m_disconnectEntry = false;
};
