#include <SightInfra/Applicatioin.h>
#include <SightInfra/VMSUtility.h>

#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString AutostartFolder()
{
    // The desktop session reads the variable itself; Qt's own location would move under test
    // modes and never reach the session.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString EntryName()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The name comes from this program, but keep it one file name whatever it holds.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("SightClient") : name;
}

QByteArray EntryText(const QString& exec)
{
    QByteArray text("[Desktop Entry]\n"
                    "Type=Application\n");
    text += "Name=" + EntryName().toUtf8() + '\n';
    text += "Exec=" + exec.toUtf8() + '\n';
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

// The Exec value of an entry file, without the file's own escapes undone: compared as written.
QString ExecOf(const QByteArray& entry)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    return QString();
}

} // namespace

QString VMSUtility::AutoRunEntryPath()
{
    return AutostartFolder() + QLatin1Char('/') + EntryName() + QStringLiteral(".desktop");
}

QString VMSUtility::AutoRunExec(const QString& program)
{
    // Inside the quotes of an Exec argument '"', '`', '$' and '\' take a backslash; then the
    // entry file's own string rule doubles every backslash, and field codes need "%%".
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool VMSUtility::AutoRunWithSystem(bool on)
{
    const QString path = AutoRunEntryPath();
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    const QString program = QCoreApplication::applicationFilePath();
    // A line break cannot be written into the entry; such a path gets no entry at all.
    if (program.isEmpty() || program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')))
        return false;
    if (!QDir().mkpath(AutostartFolder()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = EntryText(AutoRunExec(program));
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool VMSUtility::AutoRunWithSystem()
{
    QFile file(AutoRunEntryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An entry left by a copy of the program elsewhere does not start this one.
    return ExecOf(file.readAll()) == AutoRunExec(QCoreApplication::applicationFilePath());
}

QString VMSUtility::GetUser()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    return user ? user->GetName() : QString();
}
