#pragma once

#include <QWidget>

#include <functional>

class CKelAlarmScheduleCfg;
class CTimeLineWidget;
class IVMSDataCHNRec;
class QButtonGroup;
class QLabel;
class QPushButton;
class setTimePeriod;

// The record schedule a device keeps for one channel: seven days of the three defence kinds
// (common, motion, alarm), drawn from the device's guard schedule. A day button edits the day in
// the time-period dialog, which changes the guard schedule in place; the rows are only a view.
class RecordScheduleDev : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Days = 7;
    static constexpr int Types = 3;

    explicit RecordScheduleDev(QWidget* parent = nullptr);
    ~RecordScheduleDev() override;

    // Hides the pop-ups and unmarks every row; 0.
    int ClearAll();
    // Draws the record's schedules (the device's rule: an item ends on its last second); -1 for null.
    int SetRecSchedule(IVMSDataCHNRec* record);
    // Keeps a non-null guard schedule (borrowed: the page's record configuration owns it).
    void SetScheduleCfg(CKelAlarmScheduleCfg* schedule);
    // Forgets the guard schedule (its owner is about to replace it).
    void DropScheduleCfg() { m_schedule = nullptr; }
    CKelAlarmScheduleCfg* GetScheduleCfg() const { return m_schedule; }
    // Redraws every day from the guard schedule.
    void ReloadFromCfg();

    CTimeLineWidget* Row(int day, int type) const;
    QPushButton* DayButton(int day) const;
    // Runs the time-period dialog; tests answer it. The default runs it modally.
    using DialogRunner = std::function<int(setTimePeriod&)>;
    void SetDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

public slots:
    void OnTimerDrawAll(int day);

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void InitTimeLines();
    void InitText();
    void HideAllTimeSetting();

    QButtonGroup* m_editGroup = nullptr;
    CTimeLineWidget* m_rows[Days][Types] = {};
    CKelAlarmScheduleCfg* m_schedule = nullptr;
    QWidget* m_area = nullptr;
    QPushButton* m_legend[Types] = {};
    QLabel* m_legendLabel[Types] = {};
    QLabel* m_labelWeek = nullptr;
    QLabel* m_dayLabel[Days] = {};
    QPushButton* m_dayEdit[Days] = {};
    DialogRunner m_runner;
};
