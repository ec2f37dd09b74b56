#include "core/AppStartup.h"
#include "core/DornLogging.h"

#include <Platform/Platform.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/ConfigBackup.h>
#include <SightInfra/Customization.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPalette>
#include <QProcess>
#include <QSplashScreen>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

bool StartCrashHandler(const QString& programFolder)
{
    const QString handler = QString("%1/vmscrashrpt/bin/vms_crash_handler_x64.exe").arg(programFolder);
    const QString database = QString("%1/vmscrashrpt/c").arg(programFolder);
    return Platform::StartCrashReporter(Platform::ExeName(handler), database, database, 5000);
}

QString BuildAppStyleSheet(const QString& defaultQss, const QString& pictureQss, const QMap<QString, QColor>& colors)
{
    QString sheet = defaultQss;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        sheet.replace('#' + it.key() + '#', it.value().name(QColor::HexArgb), Qt::CaseSensitive);
    return sheet + pictureQss;
}

QString BuildProgramStyleSheet(const QString& programFolder)
{
    const INFRA::Customization custom(programFolder + "/custom.ini");
    return BuildAppStyleSheet(readText(programFolder + "/res/default/qss/default.qss"),
                              readText(programFolder + "/res/default/qss/picture.qss"), custom.GetUxColor());
}

void ApplyAppStyleSheet()
{
    QApplication::setFont(INFRA::Customization().GetFont());
    qApp->setStyleSheet(BuildProgramStyleSheet(QCoreApplication::applicationDirPath()));
}

void ApplyAppPalette()
{
    const INFRA::Customization custom;
    const QColor font = custom.GetUxColor("UX_FONT", QColor(Qt::black));
    const QColor canvas = custom.GetUxColor("UX_CanvasBackground", QColor(Qt::black));
    const QColor disabled = custom.GetUxColor("UX_Disabled", QColor(Qt::black));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, font);
    palette.setColor(QPalette::ButtonText, font);
    palette.setColor(QPalette::ToolTipBase, canvas);
    palette.setColor(QPalette::ToolTipText, font);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    // What the self-drawn check boxes of the tables and headers use.
    palette.setColor(QPalette::Highlight, custom.GetUxColor("UX_Highlight", palette.color(QPalette::Highlight)));
    palette.setColor(QPalette::HighlightedText,
                     custom.GetUxColor("UX_HighlightText", palette.color(QPalette::HighlightedText)));
    palette.setColor(QPalette::Base, custom.GetUxColor("UX_InputBackground", palette.color(QPalette::Base)));
    palette.setColor(QPalette::Mid, custom.GetUxColor("UX_Border", palette.color(QPalette::Mid)));
    QApplication::setPalette(palette);
}

QString SplashImageFor(const QString& language)
{
    return language == QLatin1String("chinese") ? QStringLiteral(":res/default/image/splash-cn.png")
                                                : QStringLiteral(":res/default/image/splash-other.png");
}

void SetSplashImage(QSplashScreen* splash, const QString& language)
{
    if (splash)
        splash->setPixmap(QPixmap(SplashImageFor(language)));
}

QString ProgramFolderAtLaunch(const char* argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    return argv0 ? QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() : QDir::currentPath();
}

int ApplyConfigurationImport(const QString& programFolder)
{
    QString reason;
    const int result = ConfigBackup::ApplyPending(programFolder, &reason);
    if (result != 0)
        qCWarning(lcDornStartup) << "configuration import not applied:" << reason;
    return result;
}

bool RestartIfRequested(int loopResult, const QString& program)
{
    if (loopResult != 551)
        return false;
    return QProcess::startDetached(program, QStringList());
}

void ProbeOpenGL()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) {
        qCDebug(lcDornStartup) << "OpenGL Version Info: no OpenGL context";
        return;
    }
    QOpenGLFunctions* gl = context.functions();
    GLint major = 0;
    GLint minor = 0;
    gl->glGetIntegerv(0x821B, &major);
    gl->glGetIntegerv(0x821C, &minor);
    const auto* version = reinterpret_cast<const char*>(gl->glGetString(0x1F02));
    qCDebug(lcDornStartup) << "OpenGL Version Info:" << (version ? version : "");
    qCDebug(lcDornStartup) << "OpenGL Version Major:" << major << "OpenGL Version Minor:" << minor;
    context.doneCurrent();
}
