#include <SightInfra/PageMainWindow.h>

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QShowEvent>

namespace INFRA {

namespace {
QMutex g_rectMutex;
QRect g_windowRect;
} // namespace

PageMainWindow::PageMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
}

PageMainWindow::~PageMainWindow() = default;

void PageMainWindow::setWindowRect(const QRect& rect)
{
    QMutexLocker lock(&g_rectMutex);
    g_windowRect = rect;
}

QRect PageMainWindow::windowRect()
{
    QMutexLocker lock(&g_rectMutex);
    return g_windowRect;
}

void PageMainWindow::adjustWndSize()
{
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QRect r = geometry();
    r.setSize(r.size().boundedTo(avail.size()));
    r.moveCenter(avail.center());
    setGeometry(r);
    setWindowRect(r);
}

void PageMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Every showing is announced: the window is shown once while being set up, before anyone
    // listens, and its first real showing comes later.
    if (!event->spontaneous() && !isMinimized())
        emit SigMainWindowShow();
}

} // namespace INFRA
