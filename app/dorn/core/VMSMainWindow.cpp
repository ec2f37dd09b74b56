#include "core/VMSMainWindow.h"

#include "core/VMSAppEvent.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>

#include <QLabel>

VMSMainWindow::VMSMainWindow(QWidget* parent)
    : INFRA::PageMainWindow(parent), DornDispatcher("VMSMainWindow")
{
    setObjectName("VMSMainWindow");
    setWindowTitle(tr("SightClient"));
    SetSubscriptions({VMSAppEventType::AllInitialised, VMSAppEventType::CurrentUserChanged,
                      VMSAppEventType::ConnectionLost});
    auto* central = new QLabel(this);
    central->setObjectName("mainWindowCentral");
    central->setAlignment(Qt::AlignCenter);
    setCentralWidget(central);
}

VMSMainWindow::~VMSMainWindow() = default;

int VMSMainWindow::GetExitFullScreenEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void VMSMainWindow::SetAccount(IVMSDataUSR* user)
{
    if (!user)
        return;
    INFRA::VMSPermWidget::SetCurrentRights(user->GetAuthority(), user->GetType());
    if (auto* label = qobject_cast<QLabel*>(centralWidget()))
        label->setText(user->GetName());
}

void VMSMainWindow::Teardown(bool)
{
    hide();
}

void VMSMainWindow::GetDeviceCgiUrl(unsigned, CKelString&)
{
}

void VMSMainWindow::GetDeviceAccessUrl(unsigned, CKelString&)
{
}

int VMSMainWindow::OnAppEvent(VMSAppEvent* event)
{
    // The window comes up once, when every page has its data.
    if (event->GetType() == VMSAppEventType::AllInitialised && !isVisible() && !m_everShown) {
        m_everShown = true;
        show();
    }
    return 0;
}

bool VMSMainWindow::event(QEvent* event)
{
    if (event->type() == GetExitFullScreenEventType()) {
        if (isFullScreen())
            showNormal();
        return true;
    }
    return INFRA::PageMainWindow::event(event);
}
