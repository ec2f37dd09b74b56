#pragma once

// Adds a point to the open tour of the PTZ panel: a preset from the list, a stay time and a
// speed within the ranges the caller sets. The dialog checks nothing itself.

#include <SightInfra/FrameLessDialog.h>

class QComboBox;
class QLabel;
class LineEditByLimit;

class AddPresetDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit AddPresetDlg(QWidget* parent = nullptr);

    void SetPresetList(const QStringList& names);
    void SetStayTimeRange(int min, int max);
    void SetSpeedRange(int min, int max, bool editable);
    void SetStayTime(int seconds);
    void SetSpeed(int speed);
    // An empty or non-numeric field reads 0.
    int GetStayTime() const;
    int GetSpeed() const;
    // -1 when the list is empty.
    int GetPresetIndex() const;

private:
    QComboBox* m_preset;
    LineEditByLimit* m_time;
    LineEditByLimit* m_speed;
    QLabel* m_timeRange;
    QLabel* m_speedRange;
};
