#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

// One access act of a right: kind (1 = a resource), then three numbers (device id, 0, 0 for a
// device; group item, group, kind for a group item).
struct __AolAct
{
    int kind = 0;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    bool operator==(const __AolAct& o) const { return kind == o.kind && a == o.a && b == o.b && c == o.c; }
};
using AolMap = QMap<int, QList<__AolAct>>;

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
    // Replaces the snapshot by a user's rights with their access acts (right -> acts; an empty
    // list = the right without resource limits).
    static void ApplyUserAOL(const AolMap& rights, int userType);
    static AolMap GetUserAOL();
    // The user type of the snapshot; 0 while no account's rights are in it (before a login).
    static int CurrentUserType();

    // Role right of the current user.
    static bool VerifyUserRolePermission(int right);
    // Right alone (the resource form checks per resource; without resources, the right).
    static bool VerifyUserPermission(int right);
    // The right for one resource: an empty act asks for the right alone; otherwise the act must be
    // among the right's acts, or the right must carry none (no resource limits).
    static bool VerifyUserPermission(int right, const __AolAct& act, const void* data);
};

} // namespace INFRA
