#include <SightInfra/Applicatioin.h>

#include <QGuiApplication>
#include <QScreen>

namespace INFRA {

Applicatioin::Applicatioin(int& argc, char** argv, int flags)
    : QApplication(argc, argv, flags)
{
}

Applicatioin::~Applicatioin() = default;

Applicatioin* Applicatioin::GetApp()
{
    return qobject_cast<Applicatioin*>(qApp);
}

void Applicatioin::SetLanguage(const QString& language)
{
    m_language = language;
}

QString Applicatioin::GetLanguage() const
{
    return m_language;
}

DORN_HANDLE Applicatioin::GetServerHandle() const
{
    return m_handle;
}

void Applicatioin::SetServerHandle(DORN_HANDLE handle)
{
    m_handle = handle;
}

QWidget* Applicatioin::GetMainWindow() const
{
    return nullptr;
}

IVMSDataUSR* Applicatioin::GetCurrentUser() const
{
    return nullptr;
}

void Applicatioin::ShowSplashMessage(const QString&, int)
{
}

int Applicatioin::StartLocalServers()
{
    return 0;
}

bool Applicatioin::Logout()
{
    return true;
}

void Applicatioin::OnMousePress(QMouseEvent*)
{
}

// The main window is designed for 1280 x 720 and never asks more than the screen can give.
int Applicatioin::GetScreenMinWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int avail = screen ? screen->availableGeometry().width() : 1280;
    return qMin(1280, avail);
}

int Applicatioin::GetScreenMinHeight() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int avail = screen ? screen->availableGeometry().height() : 720;
    return qMin(720, avail);
}

} // namespace INFRA
