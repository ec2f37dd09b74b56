#pragma once

#include <QByteArray>
#include <QValidator>

// Holds a line edit's text to at most a number of UTF-8 bytes, the width of the device field it
// goes to. A longer text (typed or pasted) is cut at the last whole character that fits, so no
// character is ever split.
class Utf8ByteLenValidator : public QValidator
{
    Q_OBJECT
public:
    explicit Utf8ByteLenValidator(int maxBytes, QObject* parent = nullptr);

    int maxBytes() const { return m_maxBytes; }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The UTF-8 form of text, cut at a character boundary to at most maxBytes bytes.
    static QByteArray Cut(const QString& text, int maxBytes);

private:
    int m_maxBytes;
};
