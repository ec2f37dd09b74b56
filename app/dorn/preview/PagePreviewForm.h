#pragma once

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TreeComboBox;

namespace INFRA {
class ToolBox;
}

// The controls of the live page, by object name: the side panel (tool box and PTZ holder), its
// collapse button, the video area and the operation bar under it.
struct Ui_PagePreview
{
    QHBoxLayout* pageLayout = nullptr;
    QWidget* wallpaper = nullptr;
    INFRA::ToolBox* wLeftCtrlBox = nullptr;
    QWidget* widget_ptz = nullptr;
    QWidget* widget_ptzbutton = nullptr;
    QPushButton* btn_ptz = nullptr;
    QPushButton* btn_ptz_up = nullptr;
    QLabel* label_spacing = nullptr;
    QVBoxLayout* ptzLayout = nullptr;
    // The side column: tool box above the PTZ area.
    QVBoxLayout* verticalLayout_left = nullptr;
    QToolButton* btnShowOrHide = nullptr;
    QWidget* wRightCtrlBox = nullptr;
    QVBoxLayout* panelviewlayout = nullptr;
    QWidget* wGraphicsViewCtrl = nullptr;
    QWidget* wOperationCtrl = nullptr;
    QWidget* horizontalWidget = nullptr;
    QToolButton* btnSelectView = nullptr;
    QToolButton* closeAllChannels = nullptr;
    QToolButton* btnSaveView = nullptr;
    QFrame* line = nullptr;
    TreeComboBox* cbxMonitorPlan = nullptr;
    QToolButton* btnMonitorPlay = nullptr;
    QToolButton* btnMonitoringPlan = nullptr;
    QWidget* wViewOperations = nullptr;
    QToolButton* btnPre = nullptr;
    QToolButton* btnStop = nullptr;
    QToolButton* btnResume = nullptr;
    QToolButton* btnNext = nullptr;
    QPushButton* btnTimeInterval = nullptr;
    QWidget* widgetPage = nullptr;
    QToolButton* btnPreviousScreen = nullptr;
    QLabel* labelPage = nullptr;
    QToolButton* btnNextScreen = nullptr;
    QWidget* wGraphicsOperations = nullptr;
    QToolButton* btnFaceSnapshot = nullptr;
    QToolButton* btnFaceCompare = nullptr;
    QToolButton* btnHumanBody = nullptr;
    QToolButton* btnFaceSnapshotFile = nullptr;
    QToolButton* btnLprSnapshot = nullptr;
    QToolButton* btnFullScreen = nullptr;
    QToolButton* btnSet = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};
