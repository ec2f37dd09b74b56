#pragma once

#include <QList>
#include <SightInfra/NoticeSupport.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QWidget;

namespace INFRA {

// Stacked notices: each notice is a small window at the bottom right of the primary screen,
// put above the ones still showing, and closes itself after a few seconds. Notify may be called
// from any thread (as MultiMessageBox::Notify or through Instance()); the windows are always
// made on the UI thread.
class MultiMessageBox : public QObject
{
    Q_OBJECT
public:
    enum Type { Information = 0, Failure = 1 };

    static MultiMessageBox* Instance();

    // type 1 failure, any other value information.
    static void Notify(const QString& title, const QString& text, int type);

    // How long a notice stays, in milliseconds.
    void SetShowMs(int ms);

    // The last notice asked for in this process (for checks).
    struct Notice
    {
        QString title;
        QString text;
        int type = -1;
    };
    Notice LastNotice() const;
    int NoticeCount() const;
    void ResetLast();
    // Windows showing now, oldest first.
    QList<QWidget*> Windows() const;

private:
    MultiMessageBox();
    void Show(const Notice& notice);
    void Restack();

    NoticeLog<Notice> m_log;
    std::atomic<int> m_showMs{5000};
    QList<QPointer<QWidget>> m_windows;
};

} // namespace INFRA
