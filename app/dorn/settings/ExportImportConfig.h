#pragma once

#include "SysConfigPage.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class ExportImportThread;
class QWidget;

// The configuration backup page (row 7): exports the installation's configuration into one
// encrypted backup file and imports such a file, after which the client ends the local server
// programs and restarts itself (exit code 551) so that the next start applies it. It edits no
// option record and never commits the settings-changed signal. A backup carries the accounts,
// the device passwords' key and the logs: only the super account, or an administrator who holds
// the rights of account management (0) and log search (6), may run its jobs; others see the
// buttons disabled and why. Export seals the backup with a password asked twice; a sealed
// backup's import asks for it.
class ExportImportConfig : public SysConfigPage
{
    Q_OBJECT
public:
    ExportImportConfig(int pageId, SysConfig* owner);
    ~ExportImportConfig() override;

    ExportImportThread* Worker() const { return m_worker; }
    // The default name of a backup made at that time: "Config_yyyyMMddHHmmss.bak".
    static QString DefaultFileName(const QDateTime& now);

    // For tests: what asks for a file (save: true for export; caption, proposed path, filter)
    // and what asks the import question; empty brings back Qt's dialogs and the toolkit's box.
    using ChooseFn = std::function<QString(QWidget* parent, bool save, const QString& caption,
                                           const QString& proposed, const QString& filter)>;
    using AskFn = std::function<bool(QWidget* parent)>;
    // What asks for the backup password (confirm: twice, for export); empty for cancel.
    using PasswordFn = std::function<QString(QWidget* parent, bool confirm)>;
    // What happens after a successful import: logout, ending the server programs, exit 551.
    using RestartFn = std::function<void()>;
    static void SetFileChooser(ChooseFn fn);
    static void SetAsker(AskFn fn);
    static void SetPasswordAsker(PasswordFn fn);
    static void SetRestarter(RestartFn fn);
    // The restart: logs out, ends this user's local server programs and the watchdog run from
    // programFolder, and ends the event loop with 551.
    static void RestartAfterImport(const QString& programFolder);

    // True when the logged-in user may export and import (see above).
    static bool CurrentUserMay();
    // Why the buttons are disabled for the logged-in user; empty when they may.
    static QString RefusalText();

    void ShowPage() override;

public slots:
    void OnExportClicked();
    void OnImportClicked();
    void OnResult(int res, QString msg, bool bkillexe);

private:
    QWidget* Window() const;
    bool MayRun() const;
    void SetButtonsEnabled(bool on);
    // Enables the buttons for a user who may run jobs (and no job runs), with the reason beside.
    void ShowAllowed();

    ExportImportThread* m_worker = nullptr;
    // From a request until its result: one job at a time.
    bool m_busy = false;
};
