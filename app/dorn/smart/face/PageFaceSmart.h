#pragma once

// The real-time tab of the face page: the smart live view with a collapsible strip of face
// tiles under it, and a column at the right with the comparisons that devices report when a
// face matches one of their face lists.

#include "smart/PageSmartBase.h"

#include <QWidget>

#include <atomic>

class FaceComparePanel;
class IFaceCompare;
class SmartPanel;
class QToolButton;

// The strip under the live view; its tile area takes the face tile panel.
class FaceSnapPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FaceSnapPanel(QWidget* parent = nullptr);
    ~FaceSnapPanel() override;
    QWidget* GetSnapArea() const { return m_snap; }
    bool IsCollapsed() const { return m_collapsed; }
    QToolButton* HideOrShowButton() const { return m_button; }

public slots:
    void OnBtnHideOrShowClick();

private:
    bool m_collapsed = false;
    QToolButton* m_button = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_snap = nullptr;
};

class PageFaceSmart : public PageSmartBase
{
    Q_OBJECT
public:
    PageFaceSmart(int pageId, QWidget* parent = nullptr);
    ~PageFaceSmart() override;

    void ShowCompareLayout();
    void ShowSnapshotLayout();

    int LayoutMode() const { return m_mode; }
    bool CompareEnabled() const { return m_compareEnabled.load(std::memory_order_acquire); }
    SmartPanel* TilePanel() const { return m_tiles; }
    FaceComparePanel* ComparePanel() const { return m_compare; }
    FaceSnapPanel* SnapPanel() const { return m_strip; }
    IFaceCompare* CompareThread() const { return m_compareThread.load(std::memory_order_acquire); }

    // Media engine thread (the base calls it after a face frame's tiles): a frame with a
    // snapshot, a library picture and a face block becomes a compare record.
    void OnFaceFrameDone(const IKelSmartFrame* frame, const SmartStreamInfo* info) override;

private:
    void ResetPanels();
    void AttachPanels(SmartPanel* tiles, FaceComparePanel* compare);

    // Read by the media engine's thread; the compare thread is published before the flag
    // first becomes true (release) and read after it (acquire).
    std::atomic<bool> m_compareEnabled{false};
    std::atomic<IFaceCompare*> m_compareThread{nullptr};
    int m_mode = 0;
    SmartPanel* m_tiles = nullptr;
    FaceComparePanel* m_compare = nullptr;
    FaceSnapPanel* m_strip = nullptr;
};
