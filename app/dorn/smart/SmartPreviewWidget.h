#pragma once

// The live-video area of the smart real-time pages: a side tree (channel groups, or on the face
// page a tree of face-capable devices), a panel of live cells that open every channel with the
// smart overlay, and a tool bar (close all, pages, snapshots, layout picker, full screen). It
// tells its owner which channel goes into which cell (sigCellPlayInfo), from which the owner
// registers the channel's smart stream; the results reach the owner's callback through the cell
// panel's smart-action controller, never this widget.

#include "core/DornDispatcher.h"

#include <SightInfra/PageBase.h>

#include <QIcon>

class CustomizeGrid;
class DeviceChanWidget;
class GroupChanWidget;
class IKelCallback;
class PreviewCellPanel;
class QBoxLayout;
class Ui_SmartPreviewWidget;
class ViewSelectWnd;
struct PreviewCellInfo;

class SmartPreviewWidget : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit SmartPreviewWidget(QWidget* parent = nullptr, int pageId = 110);
    ~SmartPreviewWidget() override;

    Ui_SmartPreviewWidget* GetUi() const { return m_ui; }
    GroupChanWidget* GetGroupChanWidget() const { return m_groupTree; }
    QBoxLayout* GetMainLayout() const;
    PreviewCellPanel* GetCellPanel() const { return m_panel; }
    DeviceChanWidget* GetDeviceTree() const { return m_deviceTree; }
    ViewSelectWnd* GetLayoutPicker() const { return m_picker; }

    void InitForPage(int pageId);
    void EnableSmartOverlay(IKelCallback* callback);
    void SetShowChannelState(bool on);
    void SetMaxWindowNum(int n) { m_maxWindowNum = n; }
    int GetMaxWindowNum() const { return m_maxWindowNum; }
    void ShowDeviceTree(bool show);
    void SetPanelFullScreen(bool on) { m_panelFullScreen = on; }
    bool IsPanelFullScreen() const { return m_panelFullScreen; }
    bool IsTreeShown() const { return m_treeShown; }
    void ShowFaceButtons(int mode);

signals:
    void sigFullScreen();
    void sigExitFullScreen();
    void sigPreviewOpen();
    void sigCellPlayInfo(uint devId, uint chnId, uint chnIdx);
    void sigClearPanel();

public slots:
    void OnAddChannel(QString info);
    void OnAddChannelIndex(int start, QString info);
    void OnSelectView();
    void OnSelectLayout(uint id);
    void OnSelectCustomizedGrid(uint n);
    void OnLayoutChanged(int id);
    void OnEditCustomizeGrid();
    void OnCloseAll();
    void ToggleTree();
    void UpdatePageLabel();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void InitUi();
    void OpenDeviceChannel(unsigned devId, unsigned chnId, int chnIndex, int cell, int* denied);
    void OpenGroup(unsigned groupId, int start);
    void OpenGroupItems(unsigned groupId, const QList<unsigned>& ids, int start);
    // Toasts for the denied items of a request of n, then the signals and the cells.
    void Finish(const QVector<PreviewCellInfo>& entries, int n, int denied, int start);
    void Open(const QVector<PreviewCellInfo>& entries, int start);

    Ui_SmartPreviewWidget* m_ui;
    GroupChanWidget* m_groupTree = nullptr;
    DeviceChanWidget* m_deviceTree = nullptr;
    PreviewCellPanel* m_panel = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    int m_maxWindowNum = 128;
    bool m_treeShown = false;
    bool m_panelFullScreen = false;
};
