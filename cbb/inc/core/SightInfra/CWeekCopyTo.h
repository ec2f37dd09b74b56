#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QList>

class QCheckBox;

// Picks the weekdays a day's schedule is copied to: seven day boxes (0 Sunday .. 6 Saturday) and
// one for the whole week. The source day is ticked and cannot be unticked.
class CWeekCopyTo : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CWeekCopyTo(QWidget* parent = nullptr);

    // Unticks every day and enables them all.
    void initUI();
    // The source day (0..6; other values are ignored).
    void SetWeekSelection(unsigned day);
    // Texts and title for this copy.
    void ShowUI();
    // Bit d set: day d is a target (bits 0..6).
    unsigned GetWeekCopyto() const;
    QCheckBox* DayBox(int day) const { return day >= 0 && day < m_days.size() ? m_days[day] : nullptr; }
    QCheckBox* AllBox() const { return m_all; }

public slots:
    void OnConfirm() override;

private:
    void OnAll(bool checked);
    void OnDay();

    QList<QCheckBox*> m_days;
    QCheckBox* m_all = nullptr;
    int m_source = -1;
};
