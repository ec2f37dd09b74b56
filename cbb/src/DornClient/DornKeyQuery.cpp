#include "DornKeyQuery.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataTypes.h>

#include <QJsonObject>

namespace {

QString NormalisedMac(QString mac)
{
    mac.remove(QLatin1Char(':')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return mac.trimmed().toLower();
}

} // namespace

DornKeyQuery::DornKeyQuery(int keyKind, const QString& key) : m_kind(keyKind)
{
    switch (keyKind) {
    case DornKey::Guid: m_field = QStringLiteral("guid"); break;
    case DornKey::Mac: m_field = QStringLiteral("mac"); break;
    case DornKey::Ip: m_field = QStringLiteral("addr"); break;
    case DornKey::CloudId: m_field = QStringLiteral("cloudid"); break;
    default: return;
    }
    m_wanted = keyKind == DornKey::Mac ? NormalisedMac(key) : key.trimmed();
}

bool DornKeyQuery::Matches(const IVMSData* obj) const
{
    if (!Valid() || Empty() || !obj)
        return false;
    QString value;
    if (const auto* dev = VMSDataCast<IVMSDataDEV>(obj)) {
        // The device's own fields of those keys, without building its JSON.
        value = m_kind == DornKey::Guid ? dev->GetGUID()
                : m_kind == DornKey::Mac ? dev->GetMAC()
                : m_kind == DornKey::Ip  ? dev->GetAddress()
                                         : dev->GetCloudID();
    } else {
        value = obj->ToJson().value(m_field).toString();
    }
    return m_kind == DornKey::Mac ? NormalisedMac(value) == m_wanted : value.trimmed() == m_wanted;
}
