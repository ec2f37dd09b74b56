#include <SightInfra/IPEditWidget.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace INFRA {

IPEditWidget::IPEditWidget(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    const QString part = QStringLiteral("(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)?");
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1(\\.%1){0,3}$").arg(part)), m_edit));
    m_edit->setMaxLength(15);
    connect(m_edit, &QLineEdit::textChanged, this, &IPEditWidget::textChanged);
    setFocusProxy(m_edit);
}

QString IPEditWidget::text() const
{
    return m_edit->text();
}

void IPEditWidget::setText(const QString& text)
{
    m_edit->setText(text);
}

bool IPEditWidget::IsIPV4(const QString& text)
{
    bool ok = false;
    IPV4StringToInteger(text, &ok);
    return ok;
}

quint32 IPEditWidget::IPV4StringToInteger(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    quint32 value = 0;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return 0;
        for (const QChar c : p) {
            if (!c.isDigit() || c.unicode() > '9')
                return 0;
        }
        const uint n = p.toUInt();
        if (n > 255)
            return 0;
        value = (value << 8) | n;
    }
    if (ok)
        *ok = true;
    return value;
}

QString IPEditWidget::IntegerToIPV4String(quint32 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

} // namespace INFRA
