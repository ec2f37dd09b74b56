#pragma once

#include <QColor>
#include <QMap>
#include <QString>

class QSplashScreen;

// Steps of the program start that stand on their own.

// Starts the crash reporter of the program folder; false when it does not run (the caller then
// installs the fallback dump).
bool StartCrashHandler(const QString& programFolder);

// Sets the application font and the style sheet built from the program folder's style files.
void ApplyAppStyleSheet();
// default.qss with every "#KEY#" of the colour table replaced by the colour as #AARRGGBB
// (case-sensitive), followed by picture.qss unchanged.
QString BuildAppStyleSheet(const QString& defaultQss, const QString& pictureQss, const QMap<QString, QColor>& colors);
// The style sheet of a program folder: its style files with the colours of its custom.ini.
QString BuildProgramStyleSheet(const QString& programFolder);
// Sets the application palette from the customisation colours.
void ApplyAppPalette();

// The splash picture of a (lower-case) language name.
QString SplashImageFor(const QString& language);
void SetSplashImage(QSplashScreen* splash, const QString& language);

// Folder of the running program before the application object exists.
QString ProgramFolderAtLaunch(const char* argv0);

// Applies a configuration import left by the previous run ("TempBak" in the program folder):
// all of it or, when a file cannot be put in place, none of it; "TempBak" is removed either way.
// 0 when there was nothing to apply or all is in, -1 when nothing was changed.
int ApplyConfigurationImport(const QString& programFolder);

// After the event loop: a loop result of 551 starts program once more, detached and without
// arguments. True when a new process was started.
bool RestartIfRequested(int loopResult, const QString& program);

// Logs the OpenGL version of an offscreen context; reports nothing when no context can be made
// current.
void ProbeOpenGL();
