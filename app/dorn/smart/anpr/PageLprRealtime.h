#pragma once

// The real-time tab of the licence-plate page: the smart live view, limited to plate-reading
// cameras, takes plate results only; every result goes to the snapshot strip under the video,
// those that matched a plate list to the compare column at its right (hidden in a build without
// the plate features). The panels' "More" passes on which panel asked (1 snapshots, 2 compare).

#include "smart/PageSmartBase.h"

class LprComparePanel;
class LprSnapshotPanel;

class PageLprRealtime : public PageSmartBase
{
    Q_OBJECT
public:
    explicit PageLprRealtime(int pageId = -1, QWidget* parent = nullptr);
    ~PageLprRealtime() override;

    LprSnapshotPanel* SnapshotPanel() const { return m_snapshots; }
    LprComparePanel* ComparePanel() const { return m_compare; }

signals:
    void sigMoreClicked(int which);

private:
    void InitPage();
    void InitPanels();

    LprSnapshotPanel* m_snapshots = nullptr;
    LprComparePanel* m_compare = nullptr;
};
