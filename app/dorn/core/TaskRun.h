#pragma once

#include <KelBase/CKelTimeout.h>

#include <QObject>

class QTimer;

// Folds a burst of requests into one: SignalDoTask comes once, on the first 100 ms tick after
// 500 ms without a further Trigger. UI thread only.
class TaskRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 100;
    static constexpr int QuietMs = 500;

    explicit TaskRun(QObject* parent = nullptr);
    void Trigger();
    bool IsPending() const;

signals:
    void SignalDoTask();

private slots:
    void OnTimer();

private:
    QTimer* m_timer;
    CKelTimeout m_quiet;
};
