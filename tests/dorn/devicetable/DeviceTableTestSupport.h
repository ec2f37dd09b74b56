#pragma once

#include <SightCore/VMSDataTypes.h>
#include <KelBase/KelRefPtr.h>

#include <QJsonObject>
#include <QObject>
#include <QTranslator>
#include <QVariantMap>

// Gives the keys with a placeholder a text that shows the filled value, as the shipped
// translations do: "<key>[%1]". The password rule gets a template with its numbers.
class PlaceholderTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        static const char* const withValue[] = {
            "K8624_TipConnectDeviceFailed", "K8623_TipDeviceLocked", "K8621_TipUsernameWrong",
            "K8622_TipPasswordWrong", "K8620_NotifyPasswordWrong", "K9828_CloudPassword_ReenterNote",
        };
        for (const char* key : withValue) {
            if (qstrcmp(source, key) == 0)
                return QString::fromLatin1(key) + QStringLiteral("[%1]");
        }
        if (qstrcmp(source, "K6174_PasswordRule") == 0)
            return QStringLiteral("Use 2 kinds of characters and at least 6 characters, at most 64.");
        return QString();
    }
};

// A device built from JSON fields of the data model ("online", "addrmode", ...).
inline KelRefPtr<IVMSDataDEV> MakeDevice(const QVariantMap& fields)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->FromJson(QJsonObject::fromVariantMap(fields));
    return dev;
}

QObject* NewTableModelTest();
QObject* NewDeviceDialogTest();
