/*
 * Extends MenuButton with a client widget: BindClient() ignores null, otherwise stores the widget
 * and announces it through SignalClientBound.
 */
#include "SightInfra/ToolBoxNavigator2.h"

namespace INFRA {

ToolBoxNavigator2::ToolBoxNavigator2(const QString& text, QWidget* parent)
    : MenuButton(text, parent)
{
}

ToolBoxNavigator2::~ToolBoxNavigator2() = default;

void ToolBoxNavigator2::BindClient(QWidget* client)
{
    if (!client)
        return;
    m_client = client;
    emit SignalClientBound(client);
}

} // namespace INFRA
