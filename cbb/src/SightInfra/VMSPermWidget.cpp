#include <SightInfra/VMSPermWidget.h>

#include <QReadLocker>
#include <QReadWriteLock>
#include <QSet>
#include <QWriteLocker>

namespace INFRA {

namespace {

struct RightsSnapshot
{
    QReadWriteLock lock;
    QSet<int> rights;
    AolMap acts;
    int userType = 0;
};

RightsSnapshot& Snapshot()
{
    static RightsSnapshot s;
    return s;
}

constexpr int kSuperUser = 1;

} // namespace

VMSPermWidget::VMSPermWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

VMSPermWidget::~VMSPermWidget() = default;

void VMSPermWidget::SetCurrentRights(const QList<int>& rights, int userType)
{
    RightsSnapshot& s = Snapshot();
    QWriteLocker lock(&s.lock);
    s.rights = QSet<int>(rights.begin(), rights.end());
    s.acts.clear();
    for (int r : rights)
        s.acts.insert(r, {});
    s.userType = userType;
}

void VMSPermWidget::ApplyUserAOL(const AolMap& rights, int userType)
{
    RightsSnapshot& s = Snapshot();
    QWriteLocker lock(&s.lock);
    const QList<int> keys = rights.keys();
    s.rights = QSet<int>(keys.begin(), keys.end());
    s.acts = rights;
    s.userType = userType;
}

AolMap VMSPermWidget::GetUserAOL()
{
    RightsSnapshot& s = Snapshot();
    QReadLocker lock(&s.lock);
    return s.acts;
}

bool VMSPermWidget::VerifyUserPermission(int right, const __AolAct& act, const void*)
{
    RightsSnapshot& s = Snapshot();
    QReadLocker lock(&s.lock);
    if (s.userType == kSuperUser)
        return true;
    const auto it = s.acts.constFind(right);
    if (it == s.acts.constEnd())
        return false;
    return act.kind == 0 || it->isEmpty() || it->contains(act);
}

int VMSPermWidget::CurrentUserType()
{
    RightsSnapshot& s = Snapshot();
    QReadLocker lock(&s.lock);
    return s.userType;
}

void VMSPermWidget::ClearCurrentRights()
{
    SetCurrentRights({}, 0);
}

bool VMSPermWidget::VerifyUserRolePermission(int right)
{
    RightsSnapshot& s = Snapshot();
    QReadLocker lock(&s.lock);
    return s.userType == kSuperUser || s.rights.contains(right);
}

bool VMSPermWidget::VerifyUserPermission(int right)
{
    return VerifyUserRolePermission(right);
}

} // namespace INFRA
