/*
 * Limits text by its UTF-8 length in bytes. Input that is too long is shortened in place by
 * validate() through fixup() and Cut(), so it is never rejected.
 */
#include <SightInfra/Utf8ByteLenValidator.h>

#include <QString>

#include <algorithm>

Utf8ByteLenValidator::Utf8ByteLenValidator(int maxBytes, QObject* parent)
    : QValidator(parent), m_maxBytes(std::max(0, maxBytes))
{
}

QByteArray Utf8ByteLenValidator::Cut(const QString& text, int maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    // With "aé" (61 C3 A9) and a limit of 2, the byte at 2 is a continuation, so the end steps
    // back to 1 and "a" remains.
    int end = std::max(0, maxBytes);
    // Step back over continuation bytes (10xxxxxx) to the start of the character cut through.
    while (end > 0 && (static_cast<unsigned char>(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    utf8.truncate(end);
    return utf8;
}

QValidator::State Utf8ByteLenValidator::validate(QString& input, int& pos) const
{
    if (input.toUtf8().size() > m_maxBytes) {
        fixup(input);
        // The cursor may lie beyond the shortened text.
        pos = std::min(pos, input.size());
    }
    return Acceptable;
}

void Utf8ByteLenValidator::fixup(QString& input) const
{
    input = QString::fromUtf8(Cut(input, m_maxBytes));
}
