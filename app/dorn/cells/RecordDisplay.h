#pragma once

// The clock of a local recording: a red dot that blinks off for 200 ms each second and the time
// recorded as hh:mm:ss (wrapping after a day).

#include <QWidget>

class RecordDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit RecordDisplay(QWidget* parent = nullptr);
    ~RecordDisplay() override;

    void Start();
    void Stop();
    bool IsRunning() const { return running; }
    int Seconds() const { return seconds; }
    QString Text() const;
    static QString TextOf(int seconds);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int timerId = -1;
    int seconds = 0;
    bool dotOn = true;
    bool running = false;
};
