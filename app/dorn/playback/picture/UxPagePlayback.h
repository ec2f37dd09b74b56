#pragma once

// The frame of the picture page: a foldable search column (the search form), a strip with the
// button that folds it, the picture panel above its control bar, and a result column whose
// result widget lives in a container anchored beside the picture area, popped out into a
// dialog, or dismissed. The shell also owns the layout picker and the custom layout editor and
// applies the layout the operator picks to the panel.

#include <SightInfra/VideoPanel.h>

#include <QIcon>
#include <QPointer>
#include <QWidget>

class CustomizeGrid;
class PictureViewerCtrl;
class PictureViewerPanel;
class QToolButton;
class UxRecordSearch;
class ViewSelectWnd;
namespace INFRA {
class FrameLessDialog;
class HelperContainer;
}

Q_DECLARE_METATYPE(INFRA::VideoPanelLayout)

class UxPagePlayback : public QWidget
{
    Q_OBJECT
public:
    explicit UxPagePlayback(QWidget* parent = nullptr);
    ~UxPagePlayback() override;

    void Init();
    void SetPanelBases(int a, int b);
    void SetResultWidget(QWidget* widget, int width);
    void SetResultExpanded(bool expand);
    void ExpandResult() { SetResultExpanded(true); }
    void ShowSearchPanel(bool show);

    PictureViewerCtrl* GetControlBar() const { return m_ctrl; }
    PictureViewerPanel* GetVideoPanel() const { return m_panel; }
    UxRecordSearch* GetSearchForm() const { return m_search; }
    QWidget* GetResultWidget() const { return m_result; }
    INFRA::HelperContainer* GetResultContainer() const { return m_container; }
    INFRA::FrameLessDialog* GetResultPopup() const { return m_popup; }
    ViewSelectWnd* GetLayoutPicker() const { return m_picker; }
    const INFRA::VideoPanelLayout& GetCurrentLayout() const { return m_layout; }
    QWidget* Part(const char* name) const;

signals:
    void SigPanelLayoutChanged(INFRA::VideoPanelLayout lay);
    void SigResultPop();
    void SigResultCollaped();

public slots:
    void OnToggleSearch();
    void OnToggleResult();
    void OnSelectPanelLayout(QPoint pt, int max, bool editable);
    void OnSelectPanelLayout(QPoint pt, int max) { OnSelectPanelLayout(pt, max, true); }
    void _on_grid_selected(uint g);
    void _on_customized_grid(uint g);
    void _on_edit_grid();
    void _on_user_gird_changed(uint g);
    void _on_pop_reshelper();
    void _on_hide_reshelper();
    void OnPanelExitFullscreen();
    void OnPlay();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyLayout();

    ViewSelectWnd* m_picker = nullptr;
    PictureViewerCtrl* m_ctrl = nullptr;
    UxRecordSearch* m_search = nullptr;
    QIcon m_icons[2];
    bool m_editable = true;
    CustomizeGrid* m_editor = nullptr;
    QPointer<QWidget> m_result;
    int m_resultWidth = 0;
    INFRA::VideoPanelLayout m_layout{1, 1};
    PictureViewerPanel* m_panel = nullptr;
    INFRA::HelperContainer* m_container = nullptr;
    INFRA::FrameLessDialog* m_popup = nullptr;
    QWidget* m_wgtsearch = nullptr;
    QWidget* m_wgtpanel = nullptr;
    QWidget* m_wgtctrl = nullptr;
    QWidget* m_wgttoggleres = nullptr;
    QToolButton* m_btntogglesch = nullptr;
    QToolButton* m_btntoggleres = nullptr;
};
