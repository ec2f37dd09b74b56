#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QtGlobal>

namespace Ui {
class CDlgActive;
}

// The password rule a device states for its accounts; four bytes as the device packs them.
#pragma pack(push, 1)
struct DevPasswordRule
{
    quint8 flags = 0;      // bit 0: the rule applies
    quint8 reserved = 0;
    quint8 minLength = 0;  // fewest characters
    quint8 minKinds = 0;   // fewest character kinds (digits, lower case, upper case, others)

    bool IsOn() const { return (flags & 1) != 0; }
};
#pragma pack(pop)
static_assert(sizeof(DevPasswordRule) == 4, "the device sends the rule as four bytes");

// Asks for the first "admin" password of a device still in its factory state: the password
// twice, a strength meter, and the device's password rule. It only collects and checks the
// password; the owner reads GetPassword after the dialog was accepted and sends it on.
class CDlgActive : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CDlgActive(QWidget* parent = nullptr);
    ~CDlgActive() override;

    void SetPasswordRule(const DevPasswordRule& rule);
    QString GetPassword() const { return m_password; }
    QString GetRuleText() const { return m_ruleText; }

    // Number of character kinds in text: digits, lower-case, upper-case, anything else.
    static int CountKinds(const QString& text);
    // Strength letter of a password: "" (empty or no kind), "L", "M" or "H".
    static QString StrengthLetter(const QString& text);
    // The rule text built from the translated template.
    static QString BuildRuleText(const QString& translated, const DevPasswordRule& rule);

public slots:
    void OnConfirm() override;
    void OnCancel() override;
    void on_editPassword_textChanged(const QString& text);

private:
    Ui::CDlgActive* ui;
    DevPasswordRule m_rule;
    QString m_ruleText;
    QString m_password;
};
