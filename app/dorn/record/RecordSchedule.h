#pragma once

#include <QWidget>

class CTimeLineWidget;
class CWeekCopyTo;
class IVMSDataCHNRec;
class QButtonGroup;
class QLabel;
class QPushButton;

// Weekly schedule of a recording plan: seven days of three record types, one minute row each.
// Only the schedule-record rows (type 2) are shown; the others are loaded, saved, drawn and
// copied all the same, so plans keep all three schedules. UI thread only.
class RecordSchedule : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Days = 7;
    static constexpr int Types = 3;

    explicit RecordSchedule(QWidget* parent = nullptr);
    ~RecordSchedule() override;

    // Unlocks every row and unchecks the lock buttons.
    void UnlockAll();
    // Hides the pop-ups and unmarks every row; 0.
    int ClearAll();
    // Draws the record's three schedules over what the rows show; -1 for null.
    int SetRecSchedule(IVMSDataCHNRec* record);
    // Replaces the record's three schedules by the rows; -1 for null.
    int GetRecSchedule(IVMSDataCHNRec* record);
    // Copies the source day's rows of all types to every day of mask (bit d: day d).
    void CopyWeek(unsigned source, unsigned mask);

    CTimeLineWidget* Row(int day, int type) const;
    CWeekCopyTo* CopyDialog() const { return m_copy; }
    CTimeLineWidget* ActiveRow() const { return m_active; }

public slots:
    void OnTimerDeleteAll(int day);
    void OnTimerDrawAll(int day);
    void OnTimerDeleteAll();
    void OnTimerDrawAll();
    void OnTimerSetting();
    void OnSetErase();
    void OnWeekCopy(int day);
    void OnTimerLock(int day);
    void OnTimerLockAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void InitTimeLines();
    void InitText();
    void HideAllTimeSetting();
    void DrawPeriod(unsigned day, unsigned type, unsigned start, unsigned end);

    QButtonGroup* m_drawGroup = nullptr;
    QButtonGroup* m_clearGroup = nullptr;
    QButtonGroup* m_copyGroup = nullptr;
    QButtonGroup* m_lockGroup = nullptr;
    CTimeLineWidget* m_rows[Days][Types] = {};
    CWeekCopyTo* m_copy = nullptr;
    CTimeLineWidget* m_active = nullptr;

    QWidget* m_area = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QPushButton* m_drawAll = nullptr;
    QPushButton* m_erase = nullptr;
    QPushButton* m_allEdit = nullptr;
    QPushButton* m_legend[Types] = {};
    QLabel* m_legendLabel[Types] = {};
    QLabel* m_lblClearAll = nullptr;
    QLabel* m_lblDrawAll = nullptr;
    QLabel* m_lblErase = nullptr;
    QLabel* m_labelWeek = nullptr;
    QLabel* m_dayLabel[Days] = {};
    QPushButton* m_dayLock[Days] = {};
    QPushButton* m_dayDraw[Days] = {};
    QPushButton* m_dayClear[Days] = {};
    QPushButton* m_dayCopy[Days] = {};
    QPushButton* m_rsv[3] = {};
};
