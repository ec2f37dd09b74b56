#include "ptz/CoaxialCtrl.h"

#include <SightCore/VMSDataTypes.h>

CoaxialCtrl::CoaxialCtrl(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CoaxialCtrl"));
    m_device = IVMSDataDEV::CreateObject();
}

CoaxialCtrl::~CoaxialCtrl()
{
    if (m_device)
        m_device->Release();
}

void CoaxialCtrl::SetDevice(const IVMSDataDEV* dev)
{
    if (dev)
        m_device->Copy(dev, 1);
}

void CoaxialCtrl::LoadDevice() {}

void CoaxialCtrl::SelectChannel() {}

void CoaxialCtrl::OnClose()
{
    INFRA::FrameLessDialog::OnClose();
}
