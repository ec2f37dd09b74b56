/*
 * Declares a dialog that ties a layout picker, two trees, a grid panel, a table and a few input
 * fields to one IVMSDataCruiseTask. Input reaches it through the public slots, while the
 * overridden confirm, cancel and close hooks decide how it ends. The outcome stays in the object,
 * so whoever opened it can still read IsSaved and LastStoreResult after the dialog has finished.
 */
#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/VideoPanel.h>

#include <QModelIndex>

class CruizeTaskPanel;
class GroupChanWidget;
class PanelView;
class ViewSelectWnd;
class IVMSData;
class IVMSDataCruiseTask;
class IVMSList;
class QAbstractItemView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolBox;
class QToolButton;
class VMSDelegate;

// Editor of one cruise task: its name, its layout and the channels of each window, composed on a
// CruizeTaskPanel from the group tree. Works on a copy; Confirm creates (mode 0) or updates
// (mode 1) the stored task.
class MonitorTaskDlg : public INFRA::FrameLessDialog, public DornDispatcher
{
    Q_OBJECT
public:
    // Public and constexpr, so other code can test against the same limits without creating a
    // dialog.
    static constexpr int MinInterval = 10;
    static constexpr int MaxInterval = 43200;

    MonitorTaskDlg(int mode, IVMSDataCruiseTask* task, QWidget* parent = nullptr);
    ~MonitorTaskDlg() override;

    void OnClose() override;
    void OnConfirm() override;
    // Ends the dialog with the rejected result and goes through no store step of its own.
    void OnCancel() override { reject(); }
    // Change events are ignored on purpose of the return value 0: a task changed elsewhere does
    // not disturb the edit in progress.
    int OnDataChangeEvent(VMSAppEvent*) override { return 0; }

    // The first "Task %1" no stored task is named.
    static QString DefaultTaskName();
    static QString StreamTypeText(unsigned type);

    // These accessors hand out the member pointers as they are, so they give null until the member
    // has been assigned.
    CruizeTaskPanel* GetPanel() const { return m_panel; }
    QTableWidget* GetTable() const { return m_twGridInfo; }
    QLineEdit* NameEdit() const { return m_edtTaskName; }
    QLineEdit* IntervalEdit() const { return m_lineEditInterval; }
    QComboBox* StreamBox() const { return m_cmbStreamType; }
    GroupChanWidget* GroupTree() const { return m_groupTree; }
    PanelView* ViewsTree() const { return m_viewsTree; }
    ViewSelectWnd* LayoutPicker() const { return m_picker; }
    bool IsSaved() const { return m_saved; }
    int LastStoreResult() const { return m_lastResult; }

public slots:
    void OnSignalGridViewChanged(IVMSDataCruiseTask* task, int gridindex);
    void OnCustomizeLayout();
    void OnSelectGridView(uint gv);
    void OnSelectCustomizedGrid(uint gv);
    void OnTableCustomContextMenuRequested(const QPoint& pos);
    void OnTableMenuTriggered(QAction* action);
    void OnCellChanged(int row, int column);
    void OnCellClicked(int row, int column);
    void OnCurrentCmbStreamTypeChanged(int index);
    void OnTimeIntervalEditFinished();
    void OnTreeViewDoubleClicked(IVMSData* data);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);

private:
    void BuildForm();
    bool Save();
    void Refill();
    // Takes two ids, not row numbers; RowId gives the id that belongs to a table row.
    void Swap(unsigned idA, unsigned idB);
    unsigned RowId(int row) const;

    QToolBox* m_toolBox = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    PanelView* m_viewsTree = nullptr;
    IVMSList* m_viewList = nullptr;
    GroupChanWidget* m_groupTree = nullptr;
    QLineEdit* m_edtTaskName = nullptr;
    QComboBox* m_cmbStreamType = nullptr;
    QLineEdit* m_lineEditInterval = nullptr;
    QToolButton* m_btnViewSelect = nullptr;
    QWidget* m_widgetGrids = nullptr;
    QTableWidget* m_twGridInfo = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    QPushButton* m_btnCancel = nullptr;
    // Held by value and so needs the complete type, unlike the pointer members, which get by with
    // the forward declarations above.
    INFRA::VideoPanelLayout m_layout;
    CruizeTaskPanel* m_panel = nullptr;
    VMSDelegate* m_delegate = nullptr;
    IVMSDataCruiseTask* m_task = nullptr;
    int m_mode = 0;
    QMenu* m_menu = nullptr;
    bool m_saved = false;
    bool m_filling = false;
    int m_lastResult = 0;
};
