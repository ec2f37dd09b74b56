#pragma once

#include "SightInfra/FrameLessDialog.h"

class QLabel;
class QProgressBar;

// Progress of a long job in a small dialog: a bar over a range and the counts of done and failed
// items. After end() the bar is full and the close button says so; closing early is the
// operator's way to stop the job.
class progressWidget : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit progressWidget(QWidget* parent = nullptr);

    void setRange(int range);
    int range() const;
    void setValue(int value);
    int value() const;
    void setCounts(int success, int fail);
    int success() const { return m_success; }
    int fail() const { return m_fail; }
    // Kind 0: files (the only kind so far).
    void setType(int type) { m_type = type; }
    void end();
    bool isEnded() const { return m_ended; }

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_counts = nullptr;
    int m_success = 0, m_fail = 0, m_type = 0;
    bool m_ended = false;
};
