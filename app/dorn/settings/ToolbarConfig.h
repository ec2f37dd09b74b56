#pragma once

#include "SysConfigPage.h"

#include <QVector>

#include <utility>

namespace Dorn {
class ToolbarOption;
}
class QCheckBox;
class Ui_SysConfig;

// The tool bar settings page (page id 5; its row is never listed, code brings it forward): whether
// the cell tool bar shows and which buttons the live and playback cells' tool bars carry, over the
// client's tool bar options, on page 5 of its window's form. A save refills this page only: tool
// bar pages of other windows keep what they show.
class ToolbarConfig : public SysConfigPage
{
    Q_OBJECT
public:
    ToolbarConfig(int pageId, SysConfig* owner);

    void ShowPage() override;
    int Save() override;
    void Restore() override;
    void CheckLeave(bool warn) override;
    // Controls from a Dorn::ToolbarOption (the stored one for null).
    void FillForm(const void* record) override;
    // Controls into a Dorn::ToolbarOption (the stored one for null).
    void ReadForm(void* record) override;

private:
    using Boxes = QVector<std::pair<int, QCheckBox*>>;
    // Button id and box, in the order a read lists the ids.
    Boxes LiveBoxes() const;
    Boxes PlaybackBoxes() const;
    int SaveRecord() override;
    Dorn::ToolbarOption* Stored() const;
    Ui_SysConfig* Ui() const;
};
