#pragma once

#include <DornClient/DornClient.h>

#include <QApplication>

class IVMSDataUSR;
class QMouseEvent;

namespace INFRA {

// Application base of the client programs. The toolkit reaches the program's application
// object through GetApp() and these virtual operations; the login dialog stores the server
// handle through SetServerHandle. The base keeps language and handle; the program overrides.
class Applicatioin : public QApplication
{
    Q_OBJECT
public:
    Applicatioin(int& argc, char** argv, int flags = ApplicationFlags);
    ~Applicatioin() override;

    static Applicatioin* GetApp();

    virtual void SetLanguage(const QString& language);
    virtual QString GetLanguage() const;
    virtual DORN_HANDLE GetServerHandle() const;
    virtual void SetServerHandle(DORN_HANDLE handle);
    virtual QWidget* GetMainWindow() const;
    virtual IVMSDataUSR* GetCurrentUser() const;
    virtual void ShowSplashMessage(const QString& text, int milliseconds);
    virtual int StartLocalServers();
    virtual bool Logout();
    virtual void OnMousePress(QMouseEvent* event);

    // Smallest size the main window and full-size dialogs are given.
    int GetScreenMinWidth() const;
    int GetScreenMinHeight() const;

private:
    QString m_language;
    DORN_HANDLE m_handle = nullptr;
};

} // namespace INFRA
