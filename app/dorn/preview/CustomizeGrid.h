#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/FrameLessDialog.h>

class AutoPushButton;
class IKelRef;
class IVMSData;
class IVMSDataPanelLayout;
class LineEditByLimit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace INFRA {
class VideoEditPanel;
}

// The controls of the custom layout editor, by object name.
struct Ui_CustomizeGrid
{
    AutoPushButton* btn_add = nullptr;
    AutoPushButton* btn_delete = nullptr;
    QWidget* widget_left = nullptr;
    QListWidget* listWidget_left = nullptr;
    QLabel* label_name = nullptr;
    QLineEdit* lineEdit_name = nullptr;
    QLabel* label_size = nullptr;
    LineEditByLimit* lineEdit_width = nullptr;
    QLabel* label_X = nullptr;
    LineEditByLimit* lineEdit_height = nullptr;
    AutoPushButton* btn_combine = nullptr;
    AutoPushButton* btn_cancelcombine = nullptr;
    QWidget* widget_grid = nullptr;
    AutoPushButton* btn_save = nullptr;
    void setupUi(QWidget* form);
};

// The operator's own layouts (at most eight, each 1..10 x 1..10 with merged cells), stored by
// the management server. The list follows the server's notices; LayoutChanged tells the pages
// that a stored layout was changed or removed.
class CustomizeGrid : public INFRA::FrameLessDialog, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int MaxLayouts = 8;

    CustomizeGrid(QWidget* parent, const QString& dispatcherName);
    ~CustomizeGrid() override;

    void LoadCustomizedGrids();
    int LayoutCount() const { return layoutCount; }
    INFRA::VideoEditPanel* EditPanel() const { return editPanel; }
    // The name dialog of Add; tests answer it (accepted, name) without showing one.
    using NameAsker = std::function<bool(QWidget* parent, QString* name)>;
    static void SetNameAsker(NameAsker asker);

    int OnServerReady(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

signals:
    void LayoutChanged(int id);

public slots:
    void OnAddCustomizedGrid();
    void OnDeleteCustomizedGrid();
    void OnSaveCustomizedGrid();
    void OnWidthChanged(const QString& text);
    void OnHeightChanged(const QString& text);
    void OnListItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitEditor();
    void InitTexts();
    void SetEditEnabled(bool on);
    void ClearList();
    void AddRow(IVMSDataPanelLayout* rec);
    void ReleaseRow(QListWidgetItem* item);
    void OnSyncData(int code, IVMSData* data, IKelRef* second);
    static IVMSDataPanelLayout* RecordOf(QListWidgetItem* item);
    bool NameTaken(const QString& name, unsigned exceptId) const;

    INFRA::VideoEditPanel* editPanel = nullptr;
    Ui_CustomizeGrid* ui;
    int gridWidth = 4;
    int gridHeight = 4;
    int layoutCount = 0;
};
