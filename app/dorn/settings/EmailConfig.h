#pragma once

#include "SysConfigPage.h"

#include <QPointer>
#include <QString>

namespace Dorn {
class EmailOption;
}
class DornSmtp;
class QCompleter;
class QRegularExpressionValidator;
class QStandardItemModel;
class Ui_SysConfig;

// The e-mail settings page (page id 0): the account with which the alarm linkage sends alarm
// mail (SMTP server, encryption with a port per encryption, sender, user, password, subject and
// up to three receivers), over the client's e-mail options, on page 6 of its window's form. A
// button sends a test mail with the values shown, without saving them, and reports the outcome
// as a toast. Only no encryption and STARTTLS are offered; a stored SSL choice still works.
class EmailConfig : public SysConfigPage
{
    Q_OBJECT
public:
    EmailConfig(int pageId, SysConfig* owner);
    ~EmailConfig() override;

    void ShowPage() override;
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from the stored record, whatever record is given.
    void FillForm(const void* record) override;
    // Controls into a Dorn::EmailOption (the stored one for null).
    void ReadForm(void* record) override;

    void ReadForm(Dorn::EmailOption* record) { ReadForm(static_cast<void*>(record)); }

    // Completions for the address fields: the typed name with common mail domains.
    QStandardItemModel* AddressModel() const { return m_addressModel; }
    QCompleter* AddressCompleter() const { return m_completer; }
    // The failure text of a test mail's status (a DornSmtp status other than Sent and
    // LoginRefused): "Sending failed(code)", and why where the operator can act on it.
    static QString SendFailureText(int code);

public slots:
    void SetEmailFmt();
    // Shows the stored port of the encryption now chosen (a port typed and not saved is dropped).
    void SwichPortNum();
    // Sends a test mail with what the controls show; nothing is saved.
    void SendTestEmail();
    void EmailSendReturn(int code, bool notify, bool writelog, void* smtp);
    void OnEmailChanged(QString str);
    void OnEmailChoosed(QString email);

private:
    int SaveRecord() override;
    Dorn::EmailOption* Stored() const;
    Ui_SysConfig* Ui() const;
    // 0 none, 1 SSL, 2 STARTTLS, from the radio buttons.
    int ShownEncryption() const;

    QStandardItemModel* m_addressModel = nullptr;
    QCompleter* m_completer = nullptr;
    QRegularExpressionValidator* m_mailValidator = nullptr;
    QRegularExpressionValidator* m_hostValidator = nullptr;
    QRegularExpressionValidator* m_codeValidator = nullptr;
    // The test mail under way, if any: freed with the page when its outcome has not come yet.
    QPointer<DornSmtp> m_testMail;
};
