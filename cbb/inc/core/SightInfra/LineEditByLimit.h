#pragma once

#include <QLineEdit>

class QIntValidator;

// A line edit for whole numbers in a range: it accepts only digits, and a number above the
// maximum is clamped to it as it is typed. An empty field stays empty (the owner decides).
class LineEditByLimit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditByLimit(QWidget* parent = nullptr);
    void setRange(int min, int max);
    // Free text of at most maxLength characters instead of a number (names, filters).
    void setTextLimit(int maxLength);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

private:
    void Clamp(const QString& text);

    int m_min = 0, m_max = 2147483647;
    bool m_text = false;
};
