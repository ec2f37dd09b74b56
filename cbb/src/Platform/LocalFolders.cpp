#include <Platform/Platform.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Platform {

QString LocalFolder(const QString& windowsPath)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (!drive.match(windowsPath).hasMatch())
        return windowsPath;
    QStringList parts;
    const QStringList raw = windowsPath.mid(3).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString& p : raw)
        if (p != QLatin1String(".") && p != QLatin1String(".."))
            parts << p;
    const bool record = !parts.isEmpty() && parts.first().compare(QLatin1String("Record"), Qt::CaseInsensitive) == 0;
    QString base = QStandardPaths::writableLocation(record ? QStandardPaths::MoviesLocation
                                                           : QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir::cleanPath(base + QStringLiteral("/SightSuite/") + parts.join(QLatin1Char('/')));
}

} // namespace Platform
