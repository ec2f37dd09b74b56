/*
 * Turns filter text into a regular expression that matches any one of its words: "gate (a" becomes
 * ".*gate.*|.*\(a.*".
 */
#include "groups/GroupFilterPattern.h"

#include <QRegularExpression>
#include <QStringList>

QString BuildGroupFilterPattern(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\t]+"));
    QStringList parts;
    for (const QString& word : text.trimmed().split(blanks, Qt::SkipEmptyParts))
        parts << QStringLiteral(".*") + QRegularExpression::escape(word) + QStringLiteral(".*");
    return parts.join(QLatin1Char('|'));
}
