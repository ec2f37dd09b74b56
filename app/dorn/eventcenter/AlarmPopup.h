#pragma once

#include <QList>
#include <QMutex>
#include <QPair>
#include <QWidget>

#include "core/DornDispatcher.h"

#include <SightInfra/DornEventOptions.h>

#include <functional>

class AlarmPopupPanel;
class IVMSEvent;
class QCheckBox;
namespace INFRA {
class FrameLessTitleBar;
}
class PopupConfig;
class QTimer;
class QToolButton;

// The one alarm popup window: the channels on which selected alarms arrive, live, one per cell
// of up to 16 cells, each closed when its timer runs out. Unless the layout is locked the grid
// follows the cells in use through 1, 4, 9 and 16. UI thread only; only the entry slots take the
// cell lock, never the helpers they call.
class AlarmPopup : public QWidget, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int MaxCells = 16;
    using OptionSource = std::function<Dorn::PopupOption()>;

    ~AlarmPopup() override;

    // Creates the window once; later calls do nothing.
    static void CreateInstance(QWidget* parent);
    // The window, or null when it was not created.
    static QWidget* GetInstance();
    // Deletes the window when it exists.
    static void DestroyInstance();
    static void Process(AlarmPopup* popup, IVMSEvent* event);
    void Process(IVMSEvent* event);

    static int RoundUpCellCount(int n);
    // Where the popup reads its option (the option store by default; tests give their own).
    void SetOptionSource(OptionSource source) { m_optionSource = std::move(source); }

    int GetCellCount() const { return m_cellCount; }
    QPair<int, int> GetCellKey(int cell) const { return m_keys[cell]; }
    bool IsCellBusy(int cell) const { return m_timers[cell] != nullptr; }
    const QList<int>& GetUseOrder() const { return m_useOrder; }
    AlarmPopupPanel* GetPanel() const { return m_panel; }
    // Runs what the cell's timer does when it runs out (the timers stand in for a clock).
    void ExpireCell(int cell);

public slots:
    void OnLayoutLock(int lockState);
    void UpdateDisplay();
    void OnTimeout();
    bool AdjustGridNum(bool add);
    bool AdjustGridNum() { return AdjustGridNum(false); }
    void OnWndClose();
    void OnStreamSwitch(int nStream);
    void OnDeviceChanged(int type, uint devid);
    void OnClose();
    void OnConfigPage();

public:
    PopupConfig* GetConfigPanel() const { return m_config; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit AlarmPopup(QWidget* parent);
    Dorn::PopupOption Option() const;
    void ApplyLayout(int count);
    void OpenCell(unsigned devId, int channel, int stream, int cell);
    void CloseCell(int index);
    void TimeoutOf(QTimer* timer);
    void DropTimer(int cell);

    AlarmPopupPanel* m_panel = nullptr;
    QCheckBox* m_lockLayout = nullptr;
    INFRA::FrameLessTitleBar* m_titleBar = nullptr;
    QToolButton* m_btnSet = nullptr;
    PopupConfig* m_config = nullptr;
    int m_cellCount = MaxCells;
    QTimer* m_timers[MaxCells] = {};
    QPair<int, int> m_keys[MaxCells];
    QList<int> m_useOrder;
    QMutex m_cellLock;
    OptionSource m_optionSource;
};
