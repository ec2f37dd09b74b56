#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QWidget;

namespace INFRA {

// The answering side of Platform::RequestRaise: listens on the raise socket of a window title and,
// on each request, brings its window to the front and acknowledges. A program that should come
// up when it is asked to start again keeps one beside its main window.
class RaiseListener : public QObject
{
    Q_OBJECT
public:
    // window may be null (set it later); nothing listens until Listen().
    explicit RaiseListener(const QString& title, QWidget* window = nullptr, QObject* parent = nullptr);
    ~RaiseListener() override;

    void SetWindow(QWidget* window);
    QWidget* GetWindow() const;

    // Starts listening. A socket file that no program answers on (its owner died) is replaced;
    // false when another live program listens on the same title, or the socket cannot be made.
    bool Listen();
    bool IsListening() const;
    QString ServerName() const;

    // Shows the window on top and gives it the focus; a minimised one is restored first.
    static void RaiseWindow(QWidget* window);

signals:
    // A request came in (after the window was raised).
    void SigRaiseRequested();

private:
    void OnNewConnection();

    QString m_title;
    QPointer<QWidget> m_window;
    QLocalServer* m_server = nullptr;
};

} // namespace INFRA
