#pragma once

#include "core/DornDispatcher.h"
#include "videowall/VideoWall.h"

#include <SightInfra/FrameLessDialog.h>

class DecoderView;
class IVMSData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace INFRA {
class DeviceTreeView;
}

// The dialog in which the operator lays out a wall: name, columns x rows, and which decoder
// output lies on which screen (dragged from the decoder tree onto the preview). The record is
// filled only when confirmed with at least one placed output.
class PageAddVideoWall : public INFRA::FrameLessDialog, public DornDispatcher
{
    Q_OBJECT
public:
    PageAddVideoWall(int id, QWidget* parent = nullptr);
    ~PageAddVideoWall() override;

    void SetWallName(const QString& name);
    // existing: the wall is one of the page's list (an edit), which a cancel leaves there.
    void SetWall(const VideoWallPtr& wall, bool existing = false);
    const VideoWallPtr& Wall() const { return m_wall; }
    // 1 when confirmed, else 0.
    int Result() const { return m_result; }
    DecoderView* Preview() const { return m_preview; }
    INFRA::DeviceTreeView* DecoderTree() const { return m_tree; }

    int OnDataChangeEvent(VMSAppEvent* event) override;

    // The process-wide choice of the hidden automatic-binding box.
    static bool AutoBind();

public slots:
    void OnConfirClick();
    void OnCancelClick();
    void OnEditClick();
    void OnOneKeyBindClick();
    void OnUnBindAllClick();
    void OnSearchTextChanged(const QString& text);
    void OnWallNameTextChanged(const QString& text);
    void OnAutoBindChecked(bool check);

protected:
    void OnClose() override;

private:
    void FillDecoderTree();
    bool BindOutputToScreen(IVMSData* channel, int i);

    int m_id = 0;
    VideoWallPtr m_wall;
    bool m_existing = false;
    int m_result = 0;
    DecoderView* m_preview = nullptr;
    INFRA::DeviceTreeView* m_tree = nullptr;
    QLineEdit* m_nameEdt = nullptr;
    QLineEdit* m_widthEdt = nullptr;
    QLineEdit* m_heightEdt = nullptr;
    QLineEdit* m_filterEdt = nullptr;
    QCheckBox* m_autoChk = nullptr;
};
