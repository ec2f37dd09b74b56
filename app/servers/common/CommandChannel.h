#pragma once

#include <SightInfra/ShareMemory.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

// The command blocks through which SightServer shows and stops the two other server panels: one
// 1024-byte block per receiving panel, holding a NUL-terminated word ("show" or "stop") at its
// start. The receiver polls its block once a second, acts and clears it; any other content is
// left in place.
namespace CommandChannel {

enum Type { EventService = 0, RecorderService = 1 };

// The block name of a receiver: its link name of the customisation followed by "ShareMem";
// empty for another type.
QString BlockName(int type);

// Where a window of size window goes to be centred on screen, 24 pixels above the centre.
QPoint CentredPosition(const QRect& screen, const QSize& window);
// The same for the screen numbered screenNumber of screens; false (nothing to move) when that
// number is not one of the list.
bool CentreOnScreen(int screenNumber, const QList<QRect>& screens, const QSize& window, QPoint* position);
// Brings window to the front once (not staying on top) and centres it on the screen that holds
// the mouse cursor.
void RaiseAndCentre(QWidget* window);

} // namespace CommandChannel

// SightServer's end of the channel: opens both blocks (the event service's first) and writes
// the words. Every call runs on the UI thread.
class CommandSender
{
public:
    CommandSender();
    ~CommandSender();
    CommandSender(const CommandSender&) = delete;
    CommandSender& operator=(const CommandSender&) = delete;

    // Write "show" / "stop" into the block of type (0 events, 1 recorder); other types do
    // nothing. False when nothing was written.
    bool SendShow(int type);
    bool SendStop(int type);

private:
    bool Send(int type, const char (&word)[5]);
    SHAREMEMORY_HANDLE m_blocks[2];
};

// A receiving panel's end: its own block, read at every Poll.
class CommandReceiver
{
public:
    // How "show" is recognised: the whole word (SightRecorder) or the text up to the first NUL
    // beginning with it (SightEvents).
    enum ShowMatch { WholeWord, Prefix };
    enum Result { Failed, Nothing, Shown, Stopped };

    CommandReceiver(const QString& blockName, ShowMatch match);
    ~CommandReceiver();
    CommandReceiver(const CommandReceiver&) = delete;
    CommandReceiver& operator=(const CommandReceiver&) = delete;

    // Called on "show" before the block is cleared (the default raises and centres nothing:
    // set one), and on "stop" after it was cleared.
    std::function<void()> onShow;
    std::function<void()> onStop;

    // One poll: read the block; "stop" clears it and calls onStop; "show" calls onShow and
    // clears it; anything else is left.
    Result Poll();

private:
    void Clear();
    SHAREMEMORY_HANDLE m_block;
    ShowMatch m_match;
};

// A receiving panel's poll: reads its block every interval on the UI thread; "show" brings
// window to the front centred on the cursor's screen, "stop" emits stopRequested (the panel
// then leaves the watchdog and runs its exit sequence). SightRecorder starts it once its
// recording service runs, SightEvents with its window.
class CommandPoll : public QObject
{
    Q_OBJECT
public:
    CommandPoll(const QString& blockName, CommandReceiver::ShowMatch match, QWidget* window,
                QObject* parent = nullptr);
    ~CommandPoll() override;

    void Start(int intervalMs = 1000);
    void Stop();
    CommandReceiver& Receiver() { return m_receiver; }

signals:
    void stopRequested();

private:
    CommandReceiver m_receiver;
    QPointer<QWidget> m_window;
    QTimer* m_timer;
};
