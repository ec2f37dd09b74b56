#include "ptz/PTZWidget.h"

PTZWidget::PTZWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PTZWidget"));
    setEnabled(false);
}

PTZWidget::~PTZWidget() = default;

void PTZWidget::RemoveChannelState(int) {}

void PTZWidget::SetPtzEnabled(bool enable)
{
    setEnabled(enable);
}

void PTZWidget::Reload(bool enable)
{
    setEnabled(enable);
}

void PTZWidget::UpdateAdvanceFunc(bool) {}

void PTZWidget::SetAdvanceFuncVisible(bool) {}

int PTZWidget::GetGridIndex() const
{
    return m_windowIndex;
}

void PTZWidget::OnSelectGridViewChanged(IVMSDataPRE*, int, INFRA::VideoGrid*, IVMSDataDEV*) {}
