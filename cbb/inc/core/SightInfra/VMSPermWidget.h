#pragma once

#include <QList>
#include <QWidget>

namespace INFRA {

// Permission-aware widget base. The rights of the logged-in user are one process-wide snapshot
// that every widget reads; the snapshot may be read from any thread.
class VMSPermWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VMSPermWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VMSPermWidget() override;

    // Replaces the snapshot: the user's role rights and user type (1 = super user, who has every
    // right).
    static void SetCurrentRights(const QList<int>& rights, int userType);
    static void ClearCurrentRights();

    // Role right of the current user.
    static bool VerifyUserRolePermission(int right);
    // Right alone (the resource form checks per resource; without resources, the right).
    static bool VerifyUserPermission(int right);
};

} // namespace INFRA
