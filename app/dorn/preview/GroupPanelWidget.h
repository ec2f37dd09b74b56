#pragma once

// A self-contained live panel for embedding: the toolkit's video panel with a side tool box
// holding the group tree, the layout picker and custom layouts, and the PTZ area of the live
// page's form. It opens no stream itself: whoever embeds it connects its signals (drops, close
// requests, restarts, full screen) to what it wants done.

#include "core/DornDispatcher.h"

#include <SightInfra/PageBase.h>

#include <QString>

class CustomizeGrid;
class GroupChanWidget;
class QWidget;
class ViewSelectWnd;
struct Ui_PagePreview;
struct VMSScreen;

namespace INFRA {
class VideoDisplayPanel;
class VideoGrid;
}

class GroupPanelWidget : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit GroupPanelWidget(QWidget* parent = nullptr);
    GroupPanelWidget(int pageId, QWidget* parent = nullptr);
    ~GroupPanelWidget() override;

    INFRA::VideoDisplayPanel* VideoPanel() const { return m_panel; }
    GroupChanWidget* GroupTree() const { return m_groupTree; }
    ViewSelectWnd* LayoutPicker() const { return m_picker; }
    CustomizeGrid* LayoutEditor() const { return m_editor; }
    Ui_PagePreview* Form() const { return m_ui; }
    int MaxWindowNum() const { return m_maxWindowNum; }
    // 118 shows a device tree of face-analysis devices in place of the tool box and PTZ area.
    void SetDeviceTreeMode(int mode);
    bool IsDeviceTreeMode() const { return m_deviceTreeMode; }

    int OnDataChangeEvent(VMSAppEvent* event) override;

signals:
    void SignalDataDroped(int gindex, QString data);
    void SignalCloseWnd();
    void SignalCloseAllWnd();
    void SignalFullScreen(VMSScreen* s);
    void SignalExitFullScreen();
    void SignalRestartWnd(INFRA::VideoGrid* g);
    void SignalCloseWnd2(INFRA::VideoGrid* g);

public slots:
    void OnDrap(int gindex, QString data);
    void OnLayoutButton();
    void OnSelectGridView(uint id);
    void OnSelectCustomizedGrid(uint position);
    void OnCustomizedLayoutChanged(int id);
    void OnEditLayouts();
    void OnSidePanelButton();
    void OnPtzExpand();
    void OnPtzShowOrHide();
    void OnFullScreenButton();

protected:
    // The video panel, made once inside the form's panel container.
    virtual INFRA::VideoDisplayPanel* CreateVideoPanel(QWidget* container);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Builds the widget; subclasses add their parts after it.
    void Build();

    Ui_PagePreview* m_ui;
    INFRA::VideoDisplayPanel* m_panel = nullptr;
    GroupChanWidget* m_groupTree = nullptr;
    QWidget* m_deviceTree = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    int m_maxWindowNum = 128;
    unsigned m_customLayout = 0; // the custom layout shown, 0 none
    bool m_sidePanelShown = true;
    bool m_firstShow = true;
    bool m_ptzShown = true;
    bool m_viewsShown = true;
    bool m_deviceTreeMode = false;
};
