#pragma once

#include "SightServerPages.h"

#include <QString>

#include <memory>

class CommandSender;
class OpeWidget;
class QStandardItemModel;
class QTimer;
class ShowHideButton;
class StatusWidget;

// The local server programs page: SightEvents (row 0) and SightRecorder (row 1) with their state
// and port. A stopped program is started from the program folder; a running one is shown or
// stopped through its command block. The list is checked every second.
class PageServerList : public SightServerPages
{
    Q_OBJECT
public:
    PageServerList(int id, SightServer* window);
    ~PageServerList() override;

    void InitPage() override;
    // Stops both programs (SightServer is exiting), whether or not they run.
    void LeavePage() override;
    void RetranslatePage() override;

    void SendShowCommand(int type);
    void SendStopCommand(int type);

    // The folder the programs are started from and checked in: the program folder unless set.
    static void SetProgramFolder(const QString& folder);
    static QString ProgramFolder();
    // Starts the program of that name (the ".exe" of its Windows name dropped) by its absolute
    // path in the program folder, detached; false when it did not start.
    static bool StartServerProgram(const QString& name);
    // The port a panel keeps as "port" at the top of its settings file; def when it has none,
    // 0 for text that is no number.
    static int ReadPort(const QString& iniName, int def);
    // The program name of a row's type (0 events, 1 recorder).
    static QString ProgramName(int type);

    QStandardItemModel* Model() const { return m_model; }
    StatusWidget* Status(int row) const { return m_status[row]; }
    OpeWidget* Operation(int row) const { return m_ope[row]; }
    ShowHideButton* ShowButton(int row) const { return m_show[row]; }
    QTimer* StatusTimer() const { return m_timer; }

public slots:
    void CheckStatus();
    void OnOpeClicked(int type, int status);

private:
    void SetHeaders();

    QStandardItemModel* m_model = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<CommandSender> m_sender;
    StatusWidget* m_status[2] = {};
    OpeWidget* m_ope[2] = {};
    ShowHideButton* m_show[2] = {};
};
