#include <Platform/Platform.h>

#include <QFileInfo>
#include <QUrl>

namespace Platform {

void ShowInFileManager(const QString& path, bool exists)
{
    if (exists) {
        // The item list of the call is comma separated: a comma in the path must stay encoded.
        QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        url.replace(QLatin1Char(','), QLatin1String("%2C"));
        const QStringList args{QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                               QStringLiteral("--dest=org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                               QStringLiteral("array:string:") + url, QStringLiteral("string:")};
        if (StartDetached(QStringLiteral("dbus-send"), args))
            return;
        StartDetached(QStringLiteral("xdg-open"), {QFileInfo(path).absolutePath()});
        return;
    }
    StartDetached(QStringLiteral("xdg-open"), {path});
}

void ShowInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        ShowInFileManager(info.absoluteFilePath(), true);
    else
        ShowInFileManager(info.absolutePath(), false);
}

} // namespace Platform
