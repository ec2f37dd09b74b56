#pragma once

#include <SightInfra/FrameLessDialog.h>

class QLabel;

namespace Ui {
class PageRecordServerDiskStatus;
}

// Spells out the state word of one recorder disk as twelve 0/1 flags. The opener sets the word,
// lets the panel fill its labels and runs it modally.
class PageRecordServerDiskStatus : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PageRecordServerDiskStatus(QWidget* parent = nullptr);
    ~PageRecordServerDiskStatus() override;

    void SetState(unsigned state) { m_state = state; }
    // Writes each shown bit into its value label.
    void ShowState();
    // The same two calls under the names the recorder program uses.
    void SetDiskState(unsigned state) { SetState(state); }
    void ShowDiskState() { ShowState(); }

    unsigned GetState() const { return m_state; }
    // The value label of a state bit; null for bit 8 and bits above 12, which are not shown.
    QLabel* ValueLabel(int bit) const;

private:
    Ui::PageRecordServerDiskStatus* ui;
    // 256 sets only bit 8, which has no label: an unset panel shows all zeros.
    unsigned m_state = 256;
};
