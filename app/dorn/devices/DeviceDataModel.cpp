/*
 * Turns device objects into table cells, header titles and tooltips. The constructor hands fixed
 * titles to the base class, and headerData replaces one of them with a counted title. Cell values
 * and tips are worked out from the row's object on each call, so nothing here needs refreshing
 * when a device changes. The tooltip code explains why a device is not online, choosing by manual
 * disconnect, then address mode, then online state, then login error code.
 */
#include "devices/DeviceDataModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QJsonObject>

namespace {

// A device added by cloud id and not reached like a direct device has no address of its own.
bool HidesAddress(const IVMSDataDEV* dev)
{
    // The address and port cells both ask this, so they turn to "N/A" together.
    return dev->GetAddressMode() == 5 && dev->GetCloudLoginType() != 4;
}

// Fills "%1" of a translated text; a text without the place (an untranslated key) stays.
QString Fill(const QString& text, const QString& value)
{
    // On a text without a place marker arg() changes nothing but logs a warning, hence the test.
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text;
}

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

DeviceDataModel::DeviceDataModel(IVMSList* rows, QObject* parent)
    : VMSTableDataModel(rows, parent)
{
    QMap<int, QString> labels;
    labels[ColCheck] = QString();
    labels[ColName] = tr("K0400_DeviceName");
    labels[ColAddressMode] = tr("K0401_AddressMode");
    labels[ColType] = tr("K0402_DeviceType");
    labels[ColModel] = tr("K0425_DevMode");
    labels[ColAddress] = tr("K0403_IPAddress");
    labels[ColPort] = tr("K0405_PortNum");
    labels[ColDeviceId] = tr("K0426_DevID");
    labels[ColMac] = tr("K0448_MacAddr");
    // headerData answers for this column itself in the display and tooltip roles, adding the count
    // to the same title.
    labels[ColOnline] = tr("K0407_OnlineStat");
    labels[ColOperation] = tr("K0474_Operation");
    labels[ColUpgrade] = tr("K0486_DevColRom");
    labels[ColLast] = QString();
    m_headerMap = labels;
}

DeviceDataModel::~DeviceDataModel() = default;

int DeviceDataModel::columnCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The counted title is text; alignment, font and size come from the base like every column's.
    if (section != ColOnline || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return VMSTableDataModel::headerData(section, orientation, role);
    const QString title = tr("K0407_OnlineStat");
    const IVMSArray* rows = GetRawData();
    if (!rows)
        return title;
    // Every row counts, also those a filter model hides; the second offline state counts too.
    int online = 0;
    // Counted afresh on each request, at a cost that grows with the rows. States 1, 0 and 2 in
    // three rows give "title(2)"; rows that are not devices are skipped.
    for (IVMSData* d : rows->GetTable()) {
        if (const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(d); dev && dev->IsOnline() != 0)
            ++online;
    }
    return QStringLiteral("%1(%2)").arg(title).arg(online);
}

QStringList DeviceDataModel::headerLabels() const
{
    // The titles are kept in m_headerMap, so no list is given here.
    return QStringList();
}

// Numbers outside the table, such as 6, give the unknown-type text instead of an empty cell.
QString DeviceDataModel::DeviceTypeText(int type)
{
    switch (type) {
    case 0: return tr("K0503_DevTypeIPC");
    case 1: return tr("K0504_DevTypeNVR");
    case 2: return tr("K0505_DevTypeUVR");
    case 3: return tr("K8741_DeviceTypeIOT");
    case 4: return tr("IPS");
    case 5: return tr("Decoder");
    case 50: return tr("K0506_DevTypeOrvo");
    case 51: return tr("K0506_DevTypeBrisk");
    default: return tr("K0508_DevTypeUNK");
    }
}

QVariant DeviceDataModel::GetColumnData(IVMSData* row, int column) const
{
    const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(row);
    if (!dev)
        return QVariant();
    switch (column) {
    case ColName:
        return dev->GetName();
    case ColAddressMode:
        // Modes other than 3 and 5, mode 1 among them, share the IP/domain text.
        switch (dev->GetAddressMode()) {
        case 3: return tr("K0409_AddCloud");
        case 5: return tr("K0442_CloudIDAdd");
        default: return tr("K0408_AddIPDomain");
        }
    case ColType:
        return DeviceTypeText(dev->GetType());
    case ColModel:
        return dev->GetModel();
    case ColAddress:
        return HidesAddress(dev) ? QStringLiteral("N/A") : dev->GetAddress();
    case ColPort:
        // The port is made text so that both branches have one type; readers of this column get a
        // string, not a number.
        return HidesAddress(dev) ? QStringLiteral("N/A")
                                 : QStringLiteral("%1").arg(static_cast<unsigned>(dev->GetIPPort()));
    case ColDeviceId:
        // Login type 4 keeps its id in another field. The same type is the one HidesAddress
        // exempts, so such a device shows its address as well.
        return dev->GetCloudLoginType() == 4 ? dev->GetCloudIDEx() : dev->GetCloudID();
    case ColMac:
        return dev->GetMAC();
    case ColOnline:
        // The raw state number, not a text: 1 is online, while 0 and 2 both get an offline tip in
        // GetToolTip.
        return dev->IsOnline();
    case ColUpgrade: {
        // Three values travel in one cell, so whoever draws the column gets state, percentage and
        // version from a single read.
        QJsonObject upgrade;
        upgrade.insert(QStringLiteral("state"), dev->GetUpgState());
        upgrade.insert(QStringLiteral("percent"), dev->GetUpgPecent());
        upgrade.insert(QStringLiteral("version"), dev->GetNewVersion());
        return upgrade;
    }
    // The check, operation and last columns have no value here.
    default:
        return QVariant();
    }
}

QVariant DeviceDataModel::GetToolTip(const QModelIndex& index) const
{
    const IVMSDataDEV* dev = index.isValid() ? VMSDataCast<IVMSDataDEV>(GetRowData(index.row())) : nullptr;
    if (!dev)
        return QVariant();

    // Handled before the online test below, so the new version is shown for online devices too.
    if (index.column() == ColUpgrade) {
        if (dev->GetNewVersion().isEmpty())
            return QVariant();
        return dev->GetNewVersion();
    }
    // From here on the tip concerns a device in a state other than 1; an online one needs no
    // explanation.
    if (index.column() != ColOnline || dev->IsOnline() == 1)
        return QVariant();

    const int code = dev->GetLoginErrorCode();
    const QString connectFailedCloud = Fill(tr("K8624_TipConnectDeviceFailed"), dev->GetCloudID());
    // A lambda, so the account is fetched from the server just for code 8 and not on every hover.
    // It captures locals by reference and must not outlive this call.
    auto reloginNote = [&]() -> QString {
        // The cloud account the device was added through asks for its password again.
        KelRefPtr<IVMSData> account =
            KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(ServerHandle(), VMSType::CloudAccount, dev->GetCloud()));
        // When the account cannot be fetched there is no user to name, and the general failure
        // text stands in.
        if (!account)
            return connectFailedCloud;
        const QString user = account->ToJson().value(QStringLiteral("user")).toString();
        return Fill(tr("K9828_CloudPassword_ReenterNote"), user);
    };

    // Tested before the codes, so a login error does not hide that the device was disconnected by
    // hand.
    if (dev->GetManaulDisc())
        return tr("K6557_Disconnect");

    // These tips name the device by its address, where the later ones use the cloud id or name.
    // Every case returns, so the code below handles other modes.
    if (dev->GetAddressMode() == 1) {
        switch (code) {
        case 4: return tr("K9085_OffLineTipCloudAccount");
        case 8: return reloginNote();
        case -35: return tr("K8578_Unactive");
        case -32: return Fill(tr("K8623_TipDeviceLocked"), dev->GetAddress());
        case -30: return Fill(tr("K8621_TipUsernameWrong"), dev->GetAddress());
        case -29: return Fill(tr("K8622_TipPasswordWrong"), dev->GetAddress());
        default: return Fill(tr("K8624_TipConnectDeviceFailed"), dev->GetAddress());
        }
    }

    // The same code can read differently by state: code 4 gives an empty tip in state 2 but the
    // cloud account text in state 0.
    if (dev->IsOnline() == 2) {
        switch (code) {
        case 1: return connectFailedCloud;
        case 2: return tr("K9019_VerificationCodeIncorrectTip");
        case 3: return tr("K9018_VerificationCodeModifiedTip");
        // The space after %1 parts the id from the translated word, which has no place marker of
        // its own.
        case 5: return QStringLiteral("%1 ").arg(dev->GetCloudID()) + tr("K6285_Connecting");
        case 6: return Fill(tr("K8623_TipDeviceLocked"), dev->GetName());
        case 7: return Fill(tr("K8620_NotifyPasswordWrong"), dev->GetName());
        case -2: return tr("K0463_TimeoutErr");
        case -35: return tr("K8578_Unactive");
        default: return QString();
        }
    }

    // Left over are devices outside mode 1 whose state is neither 1 nor 2. Codes without their own
    // text name the cloud id.
    switch (code) {
    case 4: return tr("K9085_OffLineTipCloudAccount");
    case 8: return reloginNote();
    case -35: return tr("K8578_Unactive");
    default: return connectFailedCloud;
    }
}
