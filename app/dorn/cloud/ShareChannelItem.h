#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimeEdit;
struct ShareSubDeviceRecord;

// The share texts the sharing dialogs write: rights "1[,2][,3][,4]" (preview always),
// weekdays "0".."6" of the checked days (Monday 0), periods "hh:mm:ss-hh:mm:ss" of the checked
// periods, each list joined by ",".
QByteArray ShareRightsText(bool remote, bool playback, bool alarm);
QByteArray ShareWeekdaysText(const QList<bool>& days);
QByteArray SharePeriodsText(const QList<bool>& checked, const QList<QTime>& starts, const QList<QTime>& ends);

// The controls of one share: rights boxes, three periods and seven weekday buttons, as the
// sharing dialog and each channel row hold them.
struct ShareControls
{
    QCheckBox* preview = nullptr;
    QCheckBox* playback = nullptr;
    QCheckBox* alarm = nullptr;
    QCheckBox* remote = nullptr;
    QCheckBox* periods[3] = {};
    QTimeEdit* starts[3] = {};
    QTimeEdit* ends[3] = {};
    QPushButton* days[7] = {};

    // Builds the rights group and the periods grid with its weekday line on parent (object
    // names as the forms give them); context translates the weekday texts.
    QWidget* BuildRights(QWidget* parent);
    QWidget* BuildSchedule(QWidget* parent, const char* context);
    QByteArray Rights() const;
    QByteArray Weekdays() const;
    QByteArray Periods(bool all = false) const;
    // Sets the controls from share texts (the period boxes stay as they are).
    void Load(const QString& rights, const QString& weekdays, const QString& periods);
};

// One channel of a device in the sharing dialog: its check box, a rights summary and a detail
// area with the channel's own rights, periods and weekdays.
class ShareChannelItem : public QWidget
{
    Q_OBJECT
public:
    explicit ShareChannelItem(QWidget* parent);

    void SetChannel(int channel, const QString& name, const QString& code);
    bool IsChecked() const;
    void SetChecked(bool checked);
    void SetPeriodsChecked(bool first, bool second, bool third);
    // From the texts of a shared channel (rights, weekdays, periods).
    void LoadSubDevice(const QString& rights, const QString& weekdays, const QString& periods);
    // Writes the row into a record (zero-filled first); texts cut to their fields on a UTF-8
    // character boundary.
    void FillSubDevice(ShareSubDeviceRecord* record) const;
    QString Code() const { return m_code; }
    QString Summary() const;
    QString ChannelText() const;
    ShareControls& Controls() { return m_controls; }
    bool DetailsShown() const;

signals:
    void stateChanged(int state);

public slots:
    void OnStateChanged(int state);
    void OnWeekdays();
    void ToggleDetails();

private:
    int m_channel = 0;
    QString m_name;
    QString m_code;
    QCheckBox* m_check = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_toggle = nullptr;
    QWidget* m_details = nullptr;
    ShareControls m_controls;
};
