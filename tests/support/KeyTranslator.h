#pragma once
// Test-only: a translator under which the named keys read back as "<key>[%1]..." with one
// placeholder per argument, so that checks see the values a notice fills in. Other texts are not
// translated.

#include <QHash>
#include <QString>
#include <QTranslator>

#include <initializer_list>
#include <utility>

class KeyTranslator : public QTranslator
{
public:
    // Each key with the number of arguments its text takes.
    KeyTranslator(std::initializer_list<std::pair<const char*, int>> keys)
    {
        for (const auto& k : keys) {
            QString text = QString::fromLatin1(k.first);
            for (int i = 1; i <= k.second; ++i)
                text += QStringLiteral("[%") + QString::number(i) + QLatin1Char(']');
            m_texts.insert(QByteArray(k.first), text);
        }
    }
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        return m_texts.value(QByteArray(source));
    }

private:
    QHash<QByteArray, QString> m_texts;
};
