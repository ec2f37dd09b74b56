#pragma once

// One day of a weekly schedule as a 24-hour row: minutes 0..1439, each marked or not. The
// operator marks minutes by dragging across the row (or unmarks them in erase mode); a click
// without a drag on a marked period opens the row's time-setting pop-up, where the period's
// start and end can be typed in. UI thread only.

#include <QColor>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <bitset>

class IVMSDataSCH;
class QLabel;
class QLineEdit;
class QPushButton;

namespace INFRA {
class CTimeSettingWidget;
}

class CTimeLineWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Minutes = 1440;
    // A run of marked minutes, both ends inclusive.
    struct Period
    {
        int first = 0;
        int last = 0;
        bool operator==(const Period& o) const { return first == o.first && last == o.last; }
    };

    explicit CTimeLineWidget(QWidget* parent = nullptr, QColor color = QColor(QStringLiteral("#8ed463")));
    ~CTimeLineWidget() override;

    // A row of the recording plan (painted with hour marks); looks only.
    void SetTimeRecord(bool on);
    bool IsTimeRecord() const { return m_timeRecord; }
    // 1: a view of a schedule kept elsewhere; the mouse changes nothing and opens no pop-up.
    void SetType(int type);
    int GetType() const { return m_type; }
    void SetColor(QColor color);
    // The colour of marked minutes while the row is locked.
    void SetDisableColor(QColor color);
    QColor GetColor() const { return m_color; }
    QColor GetDisableColor() const { return m_disableColor; }
    void InitUI();

    // Marks (on true) or unmarks firstMinute..lastMinute, both inclusive, clamped to 0..1439; a
    // range whose first minute lies after its last changes nothing. Earlier marks stay.
    void SetTimeColorList(unsigned firstMinute, unsigned lastMinute, bool on);
    void Draw();
    // true marks every minute, false none.
    void DrawAll(bool on);
    void SetErase(bool erase);
    bool IsErase() const { return m_erase; }
    // A locked row refuses mouse edits and pop-up changes.
    void SetLock(bool lock);
    bool IsLocked() const { return m_lock; }
    void HideTimeSettingWidget();

    // Writes every period a..b as the item (a * 60, (b + 1) * 60) under day; the number of items.
    int GetSchTimeList(unsigned day, IVMSDataSCH& schedule) const;

    bool IsMarked(int minute) const { return minute >= 0 && minute < Minutes && m_marks.test(size_t(minute)); }
    int MarkedCount() const { return int(m_marks.count()); }
    QVector<Period> Periods() const;
    // The pop-up (made at the first click on a period); null before.
    INFRA::CTimeSettingWidget* TimeSettingWidget() const { return m_popup; }
    // Opens the pop-up for the period that holds minute; false when the minute is not marked or
    // the row takes no edits.
    bool OpenTimeSetting(int minute);
    // Replaces the marked period `old` by start..end (minutes of the day, end exclusive, 1440 the
    // end of the day). An empty text when applied, else the reason it was refused (row unchanged).
    QString ChangePeriod(const Period& old, int startMinute, int endMinute);
    // The minute under x of the row.
    int MinuteAt(int x) const;

signals:
    // The operator changed the marks.
    void SigChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool TakesEdits() const { return m_type != 1 && !m_lock; }
    void Mark(int first, int last, bool on);

    std::bitset<Minutes> m_marks;
    QColor m_color;
    QColor m_disableColor{200, 200, 200};
    bool m_timeRecord = false;
    int m_type = 0;
    bool m_erase = false;
    bool m_lock = false;
    // Mouse state: the press minute and the minute the drag reached (-1 when no press).
    int m_pressMinute = -1;
    int m_dragMinute = -1;
    bool m_dragging = false;
    int m_pressX = 0;
    QPointer<INFRA::CTimeSettingWidget> m_popup;
};

namespace INFRA {

// The time-setting pop-up of a row: start and end of one period as "HH:mm" (end up to 24:00).
// Only a confirmed change reaches the row; hiding the pop-up drops what was typed.
class CTimeSettingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeSettingWidget(CTimeLineWidget* row);

    // Shows the period (minutes, both inclusive) below the row.
    void ShowPeriod(const CTimeLineWidget::Period& period);
    CTimeLineWidget::Period GetPeriod() const { return m_period; }
    QLineEdit* StartEdit() const { return m_start; }
    QLineEdit* EndEdit() const { return m_end; }
    QPushButton* ConfirmButton() const { return m_ok; }
    // "HH:mm" text of minutes of the day; -1 for a text that is no time.
    static int ParseMinutes(const QString& text);
    static QString MinutesText(int minutes);

public slots:
    // Applies the typed period; a refusal shows its reason and keeps the pop-up open.
    bool Confirm();

private:
    CTimeLineWidget* m_row;
    CTimeLineWidget::Period m_period;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace INFRA
