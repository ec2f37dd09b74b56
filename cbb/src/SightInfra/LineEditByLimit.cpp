#include <SightInfra/LineEditByLimit.h>

#include <QRegularExpressionValidator>

LineEditByLimit::LineEditByLimit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    connect(this, &QLineEdit::textEdited, this, &LineEditByLimit::Clamp);
}

void LineEditByLimit::setRange(int min, int max)
{
    m_min = qMin(min, max);
    m_max = qMax(min, max);
    Clamp(text());
}

void LineEditByLimit::setTextLimit(int maxLength)
{
    setValidator(nullptr);
    m_text = true;
    setMaxLength(qMax(1, maxLength));
}

void LineEditByLimit::Clamp(const QString& text)
{
    if (m_text || text.isEmpty())
        return;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok && v > m_max)
        setText(QString::number(m_max));
}
