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
// option record and never commits the settings-changed signal. Only a super account or an
// administrator may run its jobs.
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
    // What happens after a successful import: logout, ending the server programs, exit 551.
    using RestartFn = std::function<void()>;
    static void SetFileChooser(ChooseFn fn);
    static void SetAsker(AskFn fn);
    static void SetRestarter(RestartFn fn);
    // The restart: logs out, ends this user's local server programs and the watchdog run from
    // programFolder, and ends the event loop with 551.
    static void RestartAfterImport(const QString& programFolder);

public slots:
    void OnExportClicked();
    void OnImportClicked();
    void OnResult(int res, QString msg, bool bkillexe);

private:
    QWidget* Window() const;
    bool MayRun() const;
    void SetButtonsEnabled(bool on);

    ExportImportThread* m_worker = nullptr;
    // From a request until its result: one job at a time.
    bool m_busy = false;
};
