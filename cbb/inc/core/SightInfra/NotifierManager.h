#pragma once

#include <SightInfra/NoticeSupport.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QLabel;
class QWidget;

namespace INFRA {

// Corner notices of the client: a small window at the bottom right of the primary screen that
// closes itself after a few seconds. A new notice takes the corner and pushes those still showing
// up above it, so that two told at once (a hint, then the outcome) are both read; the oldest of
// more than MaxShown goes. notify may be called from any thread; the windows are always made on
// the UI thread.
class NotifierManager : public QObject
{
    Q_OBJECT
public:
    enum Kind { Success = 0, Failure = 1 };

    static NotifierManager* instance();

    // kind 0 success, 1 failure (other values show as information). link is the toolkit's
    // target of the notice ("#": none).
    void notify(const QString& title, const QString& text, int kind, const QString& link = QStringLiteral("#"));

    // How long a notice stays, in milliseconds.
    void SetShowMs(int ms);

    // The last notice asked for in this process (for checks).
    struct Notice
    {
        QString title;
        QString text;
        int kind = -1;
        QString link;
    };
    Notice LastNotice() const;
    int NoticeCount() const;
    void ResetLast();
    // The window of the newest notice showing; null when none is showing.
    QWidget* CurrentWindow() const;
    // The windows showing, oldest first.
    QList<QWidget*> ShownWindows() const;
    static constexpr int MaxShown = 3;

private:
    NotifierManager();
    void Show(const Notice& notice);

    NoticeLog<Notice> m_log;
    std::atomic<int> m_showMs{4000};
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_shown; // oldest first
};

} // namespace INFRA
