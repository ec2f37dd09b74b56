/*
 * A password field with an optional eye action that switches between hidden and plain text, and a
 * check that grades a password by its kinds of characters. SetTextShown keeps the echo mode and
 * the eye in step, whichever changed first.
 */
#include <SightInfra/PasswordEdit.h>

#include <QAction>
#include <QStyle>

namespace INFRA {

namespace {
constexpr int MinLength = 8;
constexpr int MaxLength = 32;
} // namespace

PasswordEdit::PasswordEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setContextMenuPolicy(Qt::NoContextMenu);
}

PasswordEdit::~PasswordEdit() = default;

void PasswordEdit::SetEyeVisible(bool visible)
{
    if (visible && !m_eye) {
        m_eye = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        m_eye->setObjectName(QStringLiteral("actShowPassword"));
        m_eye->setCheckable(true);
        connect(m_eye, &QAction::toggled, this, &PasswordEdit::SetTextShown);
    } else if (!visible && m_eye) {
        // The text is hidden before the eye goes, since no button would be left to hide it.
        SetTextShown(false);
        removeAction(m_eye);
        delete m_eye;
        m_eye = nullptr;
    }
}

bool PasswordEdit::IsEyeVisible() const
{
    return m_eye != nullptr;
}

bool PasswordEdit::IsTextShown() const
{
    return echoMode() == QLineEdit::Normal;
}

void PasswordEdit::SetTextShown(bool shown)
{
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // setChecked emits toggled, which calls this method again; the comparison stops it there.
    if (m_eye && m_eye->isChecked() != shown)
        m_eye->setChecked(shown);
}

// Grades by how many kinds occur among lower case, upper case, digits and others: "abcd1234" has
// two and is weak, "Abcd123!" has four and is strong, "abcdefgh" has one and is invalid.
PASSWORD_LEVEL PasswordEdit::checkPasswordFormat(const QString& text)
{
    if (text.size() < MinLength || text.size() > MaxLength)
        return PASSWORD_LEVEL_INVALID;
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // One space, control character or character beyond ASCII rejects the whole text.
        if (u <= 0x20 || u >= 0x7F)
            return PASSWORD_LEVEL_INVALID;
        if (u >= 'a' && u <= 'z')
            lower = true;
        else if (u >= 'A' && u <= 'Z')
            upper = true;
        else if (u >= '0' && u <= '9')
            digit = true;
        else
            other = true;
    }
    switch (int(lower) + int(upper) + int(digit) + int(other)) {
    case 2:
        return PASSWORD_LEVEL_WEAK;
    case 3:
        return PASSWORD_LEVEL_MIDDLE;
    case 4:
        return PASSWORD_LEVEL_STRONG;
    default:
        return PASSWORD_LEVEL_INVALID;
    }
}

} // namespace INFRA
