#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QDateTime;
class QSystemTrayIcon;
class QWidget;
class SingleApp;

namespace INFRA {
class ServerExiting;
}

// The small services the server panels share: start at logon, the run-time text, the local
// address, the customisation file, languages, the style sheet, the save dialog and the exiting
// notice. One object per process (instance()); the operations themselves are static and run on
// the UI thread.
class PanelUtils
{
public:
    static PanelUtils* instance();

    // The panel's own settings file by name ("SightServer.ini"): the suite's settings folder,
    // where the client and the other panels find it too.
    static QString SettingsPath(const QString& fileName);
    // The settings file of this program (its languages); set once by the program's start-up.
    static void SetProgramSettings(const QString& fileName);
    static QString ProgramSettings();

    // Start at logon: the session's autostart entry for this program.
    static void SetAutoRun(bool on);
    static bool IsAutoRun();

    // "hh:mm:ss", or "<days> <day word> hh:mm:ss" from one day on.
    static QString FormatRunTime(quint64 ms);

    // The local IPv4 address: the source of the route towards the customisation's
    // "Basic/PublicAddress" (nothing is sent), else the first usable interface address, else
    // "127.0.0.1".
    static QString GetLocalIPAddress();
    static QString FirstIPv4Address();

    // The program folder followed by "/" (the application's folder unless SetProgramFolder
    // named another one: tests run a panel from a folder of their own).
    static QString AppDirPath();
    static void SetProgramFolder(const QString& folder);

    // Values of "custom.ini" in the working folder ("Basic/" + key for CustomDisplayName).
    static QVariant ReadCustomSetting(const QString& key, const QVariant& def);
    static QString CustomDisplayName(const QString& name);

    // Translators: the stored language once per process (English when it has no file), and one
    // language by its key of "./Languages/languages.ini". LoadLanguage is true when a non-empty
    // translation was installed.
    static void InitLanguage();
    static bool LoadLanguage(const QString& key);
    static QString LanguageFile(const QString& key);

    // The language box: fills box from folder (recursively) with the shown names of the
    // translation files the list names.
    static void AddLanguageFiles(QComboBox* box, const QString& folder);
    // Fills box from "./Languages", selects the stored language, and only then calls
    // onChange(shown name) on every change.
    static void ReadLanguageSettings(QComboBox* box, QObject* receiver, const char* slot);
    // What a change of the box does: installs the language of the shown name (English when that
    // fails) and stores its key. The key stored.
    static QString ChangeLanguage(const QString& shownName);

    // The application font and the style sheet of the program folder with the customisation's
    // colours put in.
    static void LoadStyleSheet();
    static QString BuildStyleSheet(const QString& defaultQss, const QString& pictureQss);

    // A save dialog on the desktop folder proposing SaveFileName(baseName, now); the chosen
    // path, or a null text when cancelled.
    static QString AskSaveFileName(const QString& filter, const QString& baseName);
    static QString SaveFileName(const QString& baseName, const QDateTime& when);

    // The exit notice: hides the tray icon, shows the exiting notice as a top-level window
    // (never closed; it ends with the process) and, with a guard, arms its deadline.
    static INFRA::ServerExiting* ShowExitNotice(QSystemTrayIcon* tray, SingleApp* guard, int deadlineMs);

    // Starts the crash reporter with the report database of the panel's letter
    // ("%1/vmscrashrpt/<letter>"); false when it does not run.
    static bool StartCrashHandler(const QString& programFolder, QChar letter);

private:
    PanelUtils() = default;
};
