#pragma once

#include "SightInfra/MenuButton.h"

#include <QPointer>

namespace INFRA {

// Header button of a tool box section that can stand for a client widget of its own: a section
// without entries whose header is bound to a client selects that client when clicked.
class ToolBoxNavigator2 : public MenuButton
{
    Q_OBJECT
public:
    explicit ToolBoxNavigator2(const QString& text = QString(), QWidget* parent = nullptr);
    ~ToolBoxNavigator2() override;

    // Binds client to this header (null is ignored); the navigation box that holds the section
    // takes it among its clients.
    void BindClient(QWidget* client);
    QWidget* GetClient() const { return m_client.data(); }

signals:
    void SignalClientBound(QWidget* client);

private:
    QPointer<QWidget> m_client;
};

} // namespace INFRA
