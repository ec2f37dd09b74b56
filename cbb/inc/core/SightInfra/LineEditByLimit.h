#pragma once

// Line edit for a whole number within a range: keys that would leave the range are refused;
// leaving the field with a number outside it puts the nearest limit in.

#include <QIntValidator>
#include <QLineEdit>

namespace INFRA {

class LineEditByLimit : public QLineEdit
{
public:
    explicit LineEditByLimit(QWidget* parent = nullptr) : QLineEdit(parent)
    {
        m_validator = new QIntValidator(this);
        setValidator(m_validator);
    }
    void setRange(int min, int max)
    {
        m_validator->setRange(min, max);
    }
    int minimum() const { return m_validator->bottom(); }
    int maximum() const { return m_validator->top(); }

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        bool ok = false;
        const int v = text().toInt(&ok);
        if (ok && (v < minimum() || v > maximum()))
            setText(QString::number(qBound(minimum(), v, maximum())));
        QLineEdit::focusOutEvent(event);
    }

private:
    QIntValidator* m_validator;
};

} // namespace INFRA

// The toolkit's callers name it without the namespace.
using INFRA::LineEditByLimit;
