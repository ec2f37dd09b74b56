#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/FrameLessDialog.h>

class IVMSDataCloud;
class IVMSDataCloudDev;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace INFRA {
class StatePushButton;
}

// Binds a device to a cloud account by its cloud id, with its verification code or its own user
// name and password, and puts it into the device list; in edit mode renames a bound device or
// sets the memo of a shared one. Without a preset account it offers the accounts and the free
// account, and stores devices of the free account and "um" devices straight into the device
// list. The opener reads GetResult() after exec (0: the last attempt succeeded).
class AddCloudDevice : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddCloudDevice(QWidget* parent = nullptr);
    ~AddCloudDevice() override;

    // The account (null: the chooser) and the device to edit (null: add). Before exec.
    void SetCloudDevice(IVMSDataCloud* account, IVMSDataCloudDev* device);
    int GetResult() const { return m_result; }
    // The failure text of a result code.
    static QString ErrorText(int code);

public slots:
    void OnTextChanged(const QString& text);
    void OnMethodIndexChanged(int index);
    void OnAccountIndexChanged(int index);
    void OnAddDevice();
    void OnContinueClick();
    void OnConfirmClick();
    void OnCancelClick();

protected:
    void OnConfirm() override;

private:
    void InitUi();
    void Retranslate();
    void LoadAccounts();
    IVMSDataCloud* CurrentAccount() const;
    int CheckInput() const;
    bool IsDirectAdd() const;
    int Add();
    void BindDevice();
    void SaveDevice();
    void ShowError(int code) const;
    int Method() const;

    IVMSDataCloud* m_account = nullptr;
    IVMSDataCloudDev* m_device = nullptr;
    KelRefPtr<IVMSList> m_accounts;
    int m_result = -1;

    QWidget* m_rows[9] = {};
    QLineEdit* m_name = nullptr;
    QLineEdit* m_cloudId = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_accountBox = nullptr;
    QCheckBox* m_addManager = nullptr;
    QCheckBox* m_addGroup = nullptr;
    INFRA::StatePushButton* m_continue = nullptr;
    INFRA::StatePushButton* m_addButton = nullptr;
    INFRA::StatePushButton* m_confirm = nullptr;
    INFRA::StatePushButton* m_cancel = nullptr;
};
