#include "devices/details/OnlineUserModel.h"

#include "devices/details/IVMSDataOnlineUser.h"

#include <KelBase/CKelTime.h>

OnlineUserModel::OnlineUserModel(QObject* parent)
    : VMSTableDataModel(nullptr, parent, false)
{
    m_headerMap[ColEmpty] = QString();
    m_headerMap[ColNumber] = tr("K4738_No");
    m_headerMap[ColUser] = tr("K2309_User");
    m_headerMap[ColIP] = tr("K4511_LbIP");
    m_headerMap[ColLoginType] = tr("K0061_LoginType");
    m_headerMap[ColLoginTime] = tr("K0061_LoginTime");
}

OnlineUserModel::~OnlineUserModel() = default;

int OnlineUserModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList OnlineUserModel::headerLabels() const
{
    return QStringList();
}

QVariant OnlineUserModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* user = VMSDataCast<IVMSDataOnlineUser>(row);
    if (!user)
        return QVariant();
    switch (column) {
    case ColNumber:
        return unsigned(user->GetIndex() + 1);
    case ColUser:
        return user->GetUserName();
    case ColIP:
        return user->GetIP();
    case ColLoginType:
        return user->GetLoginType();
    case ColLoginTime: {
        CKelTime time;
        time.SetTime(uint64_t(user->GetLoginTime()));
        return time.ToString(true).ToQString();
    }
    default:
        return QVariant();
    }
}
