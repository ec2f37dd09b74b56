#pragma once

#include "SightInfra/FrameLessDialog.h"

class QCheckBox;
class QLineEdit;

// The user name and password of a cloud account, with whether it is enabled, logs in
// automatically and keeps its password. Add mode: every field editable. Edit mode (enable
// again, change the password): the user name read-only, the enable box hidden. It only
// collects; the caller reads the fields after exec() and does the storing and logging in.
class AddCloudDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddCloudDlg(QWidget* parent);
    AddCloudDlg(const QString& user, const QString& password, bool autoLogin, bool savePassword, QWidget* parent);

    QString GetUser() const;
    QString GetPassword() const;
    bool IsEnableChecked() const;
    bool IsAutoLoginChecked() const;
    bool IsSavePasswordChecked() const;

private slots:
    void OnEnableClicked();
    void OnAutoLoginToggled(bool checked);
    void OnSavePasswordToggled(bool checked);

private:
    void BuildForm();
    void InitAutoLoginBox();
    void InitSavePasswordBox();

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_enable = nullptr;
    QCheckBox* m_autoLogin = nullptr;
    QCheckBox* m_savePassword = nullptr;
    bool m_autoLoginSwitch = true;
    bool m_savePasswordSwitch = true;
};
