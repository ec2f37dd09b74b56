#pragma once

#include <QMainWindow>
#include <QRect>

namespace INFRA {

// Main-window base of the client. Keeps the window's normal rectangle (the place it returns to
// from maximised or full screen) and announces each showing of the window.
class PageMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PageMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PageMainWindow() override;

    // The normal rectangle of the main window, process-wide (one main window per process).
    static void setWindowRect(const QRect& rect);
    static QRect windowRect();

    // Fits the window into the available area of its screen, keeping it centred there.
    void adjustWndSize();

signals:
    void SigMainWindowShow();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace INFRA
