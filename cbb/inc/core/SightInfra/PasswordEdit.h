#pragma once

#include <QLineEdit>

class QAction;

// Rating of a password by the client's password rule.
enum PASSWORD_LEVEL {
    PASSWORD_LEVEL_INVALID = 0,  // does not meet the rule
    PASSWORD_LEVEL_WEAK = 1,
    PASSWORD_LEVEL_MIDDLE = 2,
    PASSWORD_LEVEL_STRONG = 3,
};

namespace INFRA {

// Line edit for passwords: shows bullets; with SetEyeVisible(true) an eye at its end switches
// between bullets and clear text. No context menu, so the text is not copied by accident.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);
    ~PasswordEdit() override;

    void SetEyeVisible(bool visible);
    bool IsEyeVisible() const;
    // True while the eye shows the text in clear.
    bool IsTextShown() const;
    void SetTextShown(bool shown);

    // The password rule: 8 to 32 characters, printable ASCII without blanks, of at least two of
    // the classes lower case, upper case, digits and other signs. Two classes rate weak, three
    // middle, four strong; anything else PASSWORD_LEVEL_INVALID.
    static PASSWORD_LEVEL checkPasswordFormat(const QString& text);

private:
    QAction* m_eye = nullptr;
};

} // namespace INFRA
