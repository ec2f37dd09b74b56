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
    s.userType = userType;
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
