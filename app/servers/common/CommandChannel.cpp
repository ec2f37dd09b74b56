#include "CommandChannel.h"

#include <KelBase/CKelString.h>
#include <SightInfra/Customization.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace CommandChannel {

QString BlockName(int type)
{
    const INFRA::Customization custom;
    if (type == EventService)
        return custom.GetEventServerLnkName() + QStringLiteral("ShareMem");
    if (type == RecorderService)
        return custom.GetRecorderServerLnkName() + QStringLiteral("ShareMem");
    return QString();
}

QPoint CentredPosition(const QRect& screen, const QSize& window)
{
    // Integer division truncating toward zero, as a window larger than its screen needs.
    const int x = (screen.width() - window.width()) / 2 + screen.left();
    const int y = (screen.height() - window.height()) / 2 + screen.top() - 24;
    return QPoint(x, y);
}

bool CentreOnScreen(int screenNumber, const QList<QRect>& screens, const QSize& window, QPoint* position)
{
    if (screenNumber < 0 || screenNumber >= screens.size())
        return false;
    *position = CentredPosition(screens.at(screenNumber), window);
    return true;
}

void RaiseAndCentre(QWidget* window)
{
    if (!window)
        return;
    window->showNormal();
    window->activateWindow();
    // To the front once, without staying above other windows.
    const bool onTop = window->windowFlags() & Qt::WindowStaysOnTopHint;
    if (!onTop) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    window->showNormal();
    window->activateWindow();
    window->raise();
    QList<QRect> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (QScreen* s : all)
        screens.append(s->geometry());
    // The number of the cursor's screen; -1 when no screen holds it.
    const int number = all.indexOf(QGuiApplication::screenAt(QCursor::pos()));
    QPoint target;
    if (CentreOnScreen(number, screens, window->size(), &target))
        window->move(target);
}

} // namespace CommandChannel

CommandSender::CommandSender()
{
    m_blocks[0] = ShareMemoryCreate(CommandChannel::BlockName(0).toStdString().c_str(), 1);
    m_blocks[1] = ShareMemoryCreate(CommandChannel::BlockName(1).toStdString().c_str(), 1);
}

CommandSender::~CommandSender()
{
    ShareMemoryDelete(m_blocks[0]);
    ShareMemoryDelete(m_blocks[1]);
}

bool CommandSender::Send(int type, const char (&word)[5])
{
    if (type != 0 && type != 1)
        return false;
    char buffer[5];
    std::memcpy(buffer, word, sizeof buffer);
    return ShareMemoryWrite(m_blocks[type], ShareMemoryBlockSize, 1, buffer, sizeof buffer) == 0;
}

bool CommandSender::SendShow(int type)
{
    return Send(type, "show");
}

bool CommandSender::SendStop(int type)
{
    return Send(type, "stop");
}

CommandReceiver::CommandReceiver(const QString& blockName, ShowMatch match)
    : m_block(ShareMemoryCreate(blockName.toStdString().c_str(), 1)), m_match(match)
{
}

CommandReceiver::~CommandReceiver()
{
    ShareMemoryDelete(m_block);
}

void CommandReceiver::Clear()
{
    char zeros[ShareMemoryBlockSize] = {};
    ShareMemoryWrite(m_block, ShareMemoryBlockSize, 1, zeros, ShareMemoryBlockSize);
}

CommandReceiver::Result CommandReceiver::Poll()
{
    char buffer[ShareMemoryBlockSize + 1] = {};
    if (ShareMemoryRead(m_block, 1, buffer, ShareMemoryBlockSize) != 0)
        return Failed;
    // The sender writes a NUL-terminated word; the extra byte keeps a full block a C string.
    buffer[ShareMemoryBlockSize] = '\0';
    if (CKelString::IsEqual(buffer, "stop")) {
        // Cleared first, so that a panel started again does not find the old word.
        Clear();
        if (onStop)
            onStop();
        return Stopped;
    }
    const bool show = m_match == WholeWord ? CKelString::IsEqual(buffer, "show")
                                           : QString::fromUtf8(buffer).startsWith(QLatin1String("show"));
    if (!show)
        return Nothing;
    if (onShow)
        onShow();
    Clear();
    return Shown;
}

CommandPoll::CommandPoll(const QString& blockName, CommandReceiver::ShowMatch match, QWidget* window, QObject* parent)
    : QObject(parent), m_receiver(blockName, match), m_window(window), m_timer(new QTimer(this))
{
    m_receiver.onShow = [this] { CommandChannel::RaiseAndCentre(m_window); };
    m_receiver.onStop = [this] { emit stopRequested(); };
    connect(m_timer, &QTimer::timeout, this, [this] { m_receiver.Poll(); });
}

CommandPoll::~CommandPoll() = default;

void CommandPoll::Start(int intervalMs)
{
    m_timer->start(intervalMs);
}

void CommandPoll::Stop()
{
    m_timer->stop();
}
