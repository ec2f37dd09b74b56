#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QList>

class CKelAlarmScheduleCfg;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

// One day of a device's guard schedule: six periods, each switched on per defence kind, written
// into the schedule (and into further ticked days) on save. Overlapping rows are allowed: each
// period is applied per kind by the device.
class setTimePeriod : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int Rows = 6;

    explicit setTimePeriod(QWidget* parent = nullptr);

    // Ignored above 6. The day's own box is ticked and cannot be unticked.
    void SetDay(unsigned day);
    int GetDay() const { return m_day; }
    // Not owned; edited in place on save.
    void SetSchedule(CKelAlarmScheduleCfg* schedule) { m_schedule = schedule; }
    // The day's first six periods into the rows.
    void LoadPeriods();

    QTimeEdit* BeginEdit(int row) const { return m_begin.value(row); }
    QTimeEdit* EndEdit(int row) const { return m_end.value(row); }
    // kind 4 common, 1 motion, 2 alarm.
    QCheckBox* KindBox(int row, int kind) const;
    QCheckBox* DayBox(int day) const { return m_dayBoxes.value(day); }
    // The edit that last had the focus, null when none.
    QTimeEdit* LastFocusedEdit() const { return m_lastEdit; }

public slots:
    void on_btn_defaultTime_clicked();
    void on_btn_curTime_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_checkBox_all_clicked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildForm();
    void InitDialog();
    void InitTexts();
    bool IsOrderValid() const;
    void StoreRow(int day, int row);

    CKelAlarmScheduleCfg* m_schedule = nullptr;
    int m_day = -1;
    QTimeEdit* m_lastEdit = nullptr;
    bool m_lastIsBegin = false;
    QList<QTimeEdit*> m_begin, m_end;
    QList<QCheckBox*> m_common, m_motion, m_alarm;
    QList<QCheckBox*> m_dayBoxes;
    QList<QLabel*> m_rowLabels;
    QPushButton* m_default = nullptr;
    QPushButton* m_current = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_labelNormal = nullptr;
    QLabel* m_labelDetect = nullptr;
    QLabel* m_labelAlarm = nullptr;
    QGroupBox* m_group = nullptr;
    QCheckBox* m_all = nullptr;
};
