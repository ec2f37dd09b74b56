#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QMutex>
#include <QString>

class QLabel;

namespace INFRA {

// About box of the client (name, version, build) and owner of the upgrade check.
//
// There is no update service: CheckUpgrade answers "no update" (1) unless the setting
// "Client/UpgradeInfo" of custom.ini names a local file (a path or a file:// URL) whose first line
// holds a version number above the running one; then it answers 0 and remembers that version.
// No network traffic is made.
class AboutDialog : public FrameLessDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // Safe on any thread; touches no widget. 0 when an update is available, 1 when there is none,
    // -1 when the named file cannot be read.
    int CheckUpgrade(void* reserved);
    // UI thread: shows the result of CheckUpgrade.
    void onCheckFinished(int result);
    int GetLastResult() const { return m_lastResult; }
    QString GetNewVersion() const;

    // Version comparison of dotted numbers ("1.2.10" > "1.2.9"): -1, 0 or 1.
    static int CompareVersions(const QString& a, const QString& b);

private:
    QString m_version;
    QString m_customFile;
    mutable QMutex m_mutex;
    QString m_newVersion;
    int m_lastResult = -2;
    QLabel* m_upgrade = nullptr;
};

} // namespace INFRA
