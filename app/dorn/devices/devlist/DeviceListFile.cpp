#include "devices/devlist/DeviceListFile.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelCrypto.h>
#include <KelBase/KelRefPtr.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <cerrno>

namespace {

// Texts of the file go to the local code page in bounded buffers of this size (NUL included).
constexpr int kLocalTextMax = 1023;
// Device types of recording and event servers, which a device list never carries.
constexpr int kRecordServer = 50;
constexpr int kEventServer = 51;
// Cloud kinds of a cloud-id device: through the app's shared account, or the device's own.
constexpr unsigned kCloudApp = 30000;
constexpr unsigned kCloudDevice = 20000;
// User name under which the mobile app shares devices; such ".xml" devices are app devices.
const char* const kAppUser = "adminapp";

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The text in the local code page (or UTF-8), shortened at a character boundary to fit the
// buffer. Every character takes at least one byte, so only the first kLocalTextMax characters
// can matter; the excess is then dropped in steps that never cut more than needed (no character
// is longer than four bytes), which keeps the work linear in the buffer, not in the text.
std::string Bounded(const QString& text, bool utf8)
{
    constexpr int budget = kLocalTextMax - 1;
    QTextCodec* const codec = utf8 ? nullptr : QTextCodec::codecForLocale();
    const auto encode = [codec](const QString& t) { return codec ? codec->fromUnicode(t) : t.toUtf8(); };
    QString t = text.left(budget + 1);
    QByteArray bytes = encode(t);
    while (bytes.size() > budget) {
        t.chop(qMax(1, (bytes.size() - budget) / 4));
        if (!t.isEmpty() && t.at(t.size() - 1).isHighSurrogate())
            t.chop(1);
        bytes = encode(t);
    }
    return bytes.toStdString();
}

std::string ToLocal(const QString& text)
{
    return Bounded(text, false);
}

QString FromLocal(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), int(text.size()));
}

// A [key text, cipher text] pair: fills first with the first element and second with the
// deciphered second one. A pair of another size leaves both empty.
void ReadPair(const QJsonValue& value, std::string* first, std::string* second)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2)
        return;
    const QString keyText = pair.at(0).toString();
    QString plain;
    DeviceListFile::DecipherPair(keyText, pair.at(1).toString(), plain);
    if (first)
        *first = ToLocal(keyText);
    *second = ToLocal(plain);
}

QString NotADeviceList()
{
    return QObject::tr("The file is not a device list.");
}

// Opens a device list for reading: only a regular file no larger than the size limit.
bool OpenListFile(const QString& path, QFile& file, QString* error)
{
    Platform::FileRefusal why = Platform::FileRefusal::None;
    if (Platform::OpenRegularFile(path, file, DeviceListFile::MaxFileBytes(), &why))
        return true;
    if (why == Platform::FileRefusal::CannotOpen)
        SetError(error, QObject::tr("The file cannot be opened: %1").arg(qt_error_string(errno)));
    else
        SetError(error, NotADeviceList());
    return false;
}

bool ReadWholeFile(const QString& path, QByteArray& data, QString* error)
{
    QFile file;
    if (!OpenListFile(path, file, error))
        return false;
    // A file that grows while it is read is held to the same limit.
    const qint64 limit = DeviceListFile::MaxFileBytes();
    data = file.read(limit + 1);
    if (data.size() > limit) {
        data.clear();
        SetError(error, NotADeviceList());
        return false;
    }
    return true;
}

bool HasNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// A row the import can store: a port in 1-65535 (a device reached through its cloud id may have
// none), and no NUL in a text (one would end the text early wherever it travels as a C string).
bool Acceptable(const DevImportRecord& r)
{
    const bool byAddress = r.addressMode == 1 || r.cloudLoginType == 4;
    if (r.port < (byAddress ? 1 : 0) || r.port > 65535)
        return false;
    for (const std::string* text : {&r.name, &r.address, &r.cloudId, &r.user, &r.password, &r.verifyCode, &r.account,
                                    &r.accountPwd, &r.accessKey, &r.accessUrl}) {
        if (HasNul(*text))
            return false;
    }
    return true;
}

// Adds a read row to records, or counts it as refused or not kept.
void Keep(DevImportRecord&& r, QVector<DevImportRecord>& records, DevListReadReport& report, int keepAtMost)
{
    if (!Acceptable(r))
        ++report.refused;
    else if (records.size() >= keepAtMost)
        ++report.notKept;
    else
        records.append(std::move(r));
}

} // namespace

bool DeviceListFile::ReadCfgDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                                       DevListReadReport* report, int keepAtMost)
{
    QByteArray data;
    if (!ReadWholeFile(path, data, error))
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    data.clear();
    if (parseError.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value("table").isArray()) {
        SetError(error, NotADeviceList());
        return false;
    }
    QVector<DevImportRecord> records;
    DevListReadReport counts;
    for (const QJsonValue& entry : doc.object().value("table").toArray()) {
        const QJsonObject obj = entry.toObject();
        const int type = obj.value("type").toInt();
        if (type == kRecordServer || type == kEventServer)
            continue;
        if (records.size() >= keepAtMost) {
            // Past the limit a row is only counted; reading it whole would cost for nothing.
            ++counts.notKept;
            continue;
        }
        DevImportRecord r;
        r.name = Bounded(obj.value("name").toString(), true);
        r.address = ToLocal(obj.value("address").toString());
        r.cloudId = ToLocal(obj.value("cloudid").toString());
        r.accessUrl = ToLocal(obj.value("access_url").toString());
        // A number that is no integer in range (99999999999, 1e20, "80") is no port.
        r.port = obj.contains("port") ? obj.value("port").toInt(-1) : 0;
        ReadPair(obj.value("user"), &r.user, &r.password);
        ReadPair(obj.value("account"), &r.account, &r.accountPwd);
        ReadPair(obj.value("accesskey"), nullptr, &r.accessKey);
        r.protocol = obj.value("protocol").toString() == QLatin1String("onvif") ? 1 : 0;
        r.fromCfg = 1;
        r.addressMode = obj.value("address_mode").toInt();
        r.cloudLoginType = obj.value("cloudlogintype").toInt();
        r.verifyCode = ToLocal(obj.value("verifiCodeValue").toString());
        Keep(std::move(r), records, counts, keepAtMost);
    }
    out += records;
    if (report) {
        report->refused += counts.refused;
        report->notKept += counts.notKept;
    }
    return true;
}

bool DeviceListFile::ReadXmlDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                                       DevListReadReport* report, int keepAtMost)
{
    QFile file;
    if (!OpenListFile(path, file, error))
        return false;
    const QString xmlKey = XmlPasswordKey();
    QVector<DevImportRecord> records;
    DevListReadReport counts;
    bool sawDevice = false;
    // Read as a stream: the root's child elements are groups, whose leading DEV elements are the
    // devices; whatever follows them in a group is not ours. Nesting is limited, and a document
    // type that declares entities is refused before any of them could be expanded.
    QXmlStreamReader xml(&file);
    int depth = 0;
    bool groupDone = false;
    bool refused = false;
    while (!refused && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            refused = !xml.entityDeclarations().isEmpty() || xml.text().contains(QLatin1String("<!ENTITY"));
            break;
        case QXmlStreamReader::EntityReference:
            refused = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::StartElement: {
            if (++depth > MaxXmlDepth) {
                refused = true;
                break;
            }
            if (depth == 2)
                groupDone = false;
            if (depth != 3 || groupDone)
                break;
            if (xml.name() != QLatin1String("DEV")) {
                groupDone = true;
                break;
            }
            sawDevice = true;
            const QXmlStreamAttributes dev = xml.attributes();
            bool ok = false;
            const int maker = dev.value("devcFac").toInt(&ok);
            if (!ok || (maker != 0 && maker != 1 && maker != 7))
                break;
            if (!dev.value("hostv6").isEmpty())
                break;
            if (records.size() >= keepAtMost) {
                ++counts.notKept;
                break;
            }
            DevImportRecord r;
            r.name = Bounded(dev.value("name").toString(), true);
            r.cloudId = ToLocal(dev.value("cloudid").toString());
            r.address = ToLocal(dev.value("host").toString());
            const QString user = dev.value("username").toString();
            r.user = ToLocal(user);
            QString password;
            DecipherPair(xmlKey.isEmpty() ? user : xmlKey, dev.value("password").toString(), password);
            r.password = ToLocal(password);
            r.port = dev.value("port").isEmpty() ? 0 : dev.value("port").toInt(&ok);
            if (!ok)
                r.port = -1;
            r.protocol = maker == 7 ? 1 : 0;
            r.fromCfg = 0;
            r.addressMode = dev.value("conmode").toInt() != 0 ? 5 : 1;
            Keep(std::move(r), records, counts, keepAtMost);
            break;
        }
        default:
            break;
        }
    }
    // Well-formed XML without a single device entry is some other document.
    if (refused || xml.hasError() || !sawDevice) {
        SetError(error, NotADeviceList());
        return false;
    }
    out += records;
    if (report) {
        report->refused += counts.refused;
        report->notKept += counts.notKept;
    }
    return true;
}

bool DeviceListFile::ReadDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                                    DevListReadReport* report, int keepAtMost)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("xml"))
        return ReadXmlDeviceList(path, out, error, report, keepAtMost);
    if (suffix == QLatin1String("cfg"))
        return ReadCfgDeviceList(path, out, error, report, keepAtMost);
    SetError(error, NotADeviceList());
    return false;
}

qint64 DeviceListFile::MaxFileBytes()
{
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    bool ok = false;
    const qint64 bytes = settings.value(QStringLiteral("DeviceList/MaxFileBytes")).toLongLong(&ok);
    return ok && bytes > 0 ? bytes : DefaultMaxFileBytes;
}

bool DeviceListFile::DecipherPair(const QString& keyText, const QString& cipherText, QString& plain)
{
    plain.clear();
    const std::string key = ToLocal(keyText);
    const std::string cipher64 = ToLocal(cipherText);
    if (cipher64.empty())
        return true;
    QByteArray cipher;
    if (!KelBASE64DecodeSTR(cipher64.c_str(), cipher))
        return false;
    const QByteArray aesKey = VMSUtility::GetAESCode(QByteArray::fromStdString(key));
    QByteArray bytes;
    if (aesKey.size() != KEL_AES256_KEY_LENGTH
        || !KelAESDecrypt(cipher.constData(), cipher.size(), reinterpret_cast<const unsigned char*>(aesKey.constData()),
                          256, bytes))
        return false;
    plain = QString::fromLocal8Bit(bytes);
    return true;
}

QString DeviceListFile::EncipherPair(const QString& keyText, const QString& plain)
{
    const QByteArray aesKey = VMSUtility::GetAESCode(QByteArray::fromStdString(ToLocal(keyText)));
    const QByteArray bytes = QByteArray::fromStdString(ToLocal(plain));
    QByteArray cipher;
    if (aesKey.size() != KEL_AES256_KEY_LENGTH
        || !KelAESCBCEncrypt(bytes.constData(), bytes.size(), reinterpret_cast<const unsigned char*>(aesKey.constData()),
                             256, cipher))
        return QString();
    return QString::fromLatin1(KelBase64Encode(cipher));
}

namespace {

// The last configuration of a platform type in the list, or null.
const VMSCloudConfig* LastConfig(IVMSList* configs, int platformType)
{
    const VMSCloudConfig* found = nullptr;
    for (int i = 0; configs && i < configs->GetCount(); ++i) {
        const auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(i));
        if (config && config->GetType() == platformType)
            found = config;
    }
    return found;
}

// The URL with host and port replaced by the platform's server and port; a text that is no URL
// stays as it is.
QString OnPlatform(const QString& url, const VMSCloudConfig* config)
{
    CKelUrl parsed;
    if (!config || !parsed.Parse(url.toUtf8().constData()) || !parsed.IsValid())
        return url;
    parsed.SetHost(config->GetServer().toUtf8().constData());
    parsed.SetPort(config->GetPort());
    return parsed.GetURLFull().ToQString();
}

KelRefPtr<IVMSList> ReadCloudConfigs(DORN_HANDLE h)
{
    auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (h)
        DornGetVMSObjectAll(h, VMSType::CloudConfig, configs.Get());
    return configs;
}

} // namespace

void DeviceListFile::SetCloudAccessUrl(IVMSList* configs, IVMSDataDEV* device)
{
    if (!device || !configs || configs->GetCount() != 2)
        return;
    // The first platform serves "um" cloud ids (connection mode 2), the second every other one.
    const auto* config = VMSDataCast<VMSCloudConfig>(configs->GetDataByIndex(device->GetConnMode() == 2 ? 0 : 1));
    CKelString url;
    if (config)
        config->GetCloudidUrl(device, url, device->GetUser().toUtf8().constData());
    device->SetAccessUrl(url.ToQString());
}

void DeviceListFile::SetCloudAccessUrl(DORN_HANDLE h, IVMSDataDEV* device)
{
    SetCloudAccessUrl(ReadCloudConfigs(h).Get(), device);
}

IVMSDataDEV* DeviceListFile::DeviceFromRecord(const DevImportRecord& record, IVMSList* cloudConfigs)
{
    IVMSDataDEV* dev = IVMSDataDEV::CreateObject();
    dev->SetName(QString::fromUtf8(record.name.data(), int(record.name.size())).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    dev->SetUser(FromLocal(record.user));
    dev->SetPwd(FromLocal(record.password));
    dev->SetVerifiCodeValue(FromLocal(record.verifyCode));
    const QString accessUrl = FromLocal(record.accessUrl);
    dev->SetAccessUrl(accessUrl);
    if (accessUrl.contains(QLatin1String("tls=1")))
        dev->SetIsTls(true);
    dev->SetAddress(FromLocal(record.address));
    dev->SetIPPort(record.port);
    dev->SetGUID(VMSUtility::GetGUID());
    dev->SetEnabled(true);
    dev->SetType(IVMSDataDEV::IPC);
    if (record.protocol == 0)
        dev->SetProtocal(QStringLiteral("vesk"));
    else if (record.protocol == 1)
        dev->SetProtocal(QStringLiteral("onvif"));
    dev->SetAddressMode(record.addressMode);
    dev->SetCloudLoginType(record.cloudLoginType);
    if (record.addressMode == 1 || record.cloudLoginType == 4) {
        // Reached by its address.
        dev->UpdateDeviceURL();
    } else {
        const QString cloudId = FromLocal(record.cloudId);
        dev->SetCloudID(cloudId);
        dev->SetCloud(kCloudDevice);
        if (cloudId.startsWith(QLatin1String("um"))) {
            dev->SetConnMode(2);
            if (const VMSCloudConfig* idPlatform = LastConfig(cloudConfigs, CloudPlatformCloudId))
                dev->SetAccessUrl(OnPlatform(dev->GetAccessUrl(), idPlatform));
        } else {
            dev->SetConnMode(1);
            if (const VMSCloudConfig* accountPlatform = LastConfig(cloudConfigs, CloudPlatformAccount)) {
                dev->SetAccessUrl(OnPlatform(dev->GetAccessUrl(), accountPlatform));
                dev->SetAccount(accountPlatform->GetAccount());
                dev->SetAccountPwd(accountPlatform->GetAccountPwd());
            }
            const QString accessKey = FromLocal(record.accessKey);
            dev->SetAccessKey(accessKey);
            if (!record.fromCfg)
                dev->SetCloud(record.user == kAppUser ? kCloudApp : kCloudDevice);
            else if (accessKey.isEmpty())
                dev->SetCloud(kCloudApp);
            else
                dev->SetBinded(true); // bound to the platform with its own access key
        }
        SetCloudAccessUrl(cloudConfigs, dev);
        dev->SetType(IVMSDataDEV::CloudIdDevice);
    }
    dev->SetSynced(false);
    dev->SetGrouped(true);
    return dev;
}

int DeviceListFile::ImportRecords(DORN_HANDLE h, const QVector<DevImportRecord>& records, int* created,
                                  const Progress& progress, int* overLimit, const std::atomic<bool>* cancel)
{
    const KelRefPtr<IVMSList> configs = ReadCloudConfigs(h);
    int accepted = 0;
    int refused = 0;
    int result = DornResult::Ok;
    const int total = records.size();
    for (int start = 0; start < total;) {
        if (cancel && cancel->load())
            break;
        // Devices already stored take no room, so the room is asked for again before each call.
        const int room = DornGetDeviceRoom(h);
        if (room == 0) {
            refused += total - start;
            break;
        }
        const int count = room > 0 ? qMin(qMin(BatchSize, room), total - start) : qMin(BatchSize, total - start);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = start; i < start + count; ++i)
            list->Add(KelRefPtr<IVMSDataDEV>::Adopt(DeviceFromRecord(records.at(i), configs.Get())).Get());
        const int rc = DornCreateData(h, VMSCategory::Device, list.Get());
        if (rc == DornResult::Ok) {
            // The store gives every device it keeps an id.
            for (IVMSData* dev : list->GetTable())
                accepted += dev->GetID() != 0 ? 1 : 0;
        } else if (rc == int(DornDeviceResult::DeviceLimit)) {
            // Someone else filled the store meanwhile: none of this call was kept.
            refused += count;
        } else {
            result = rc;
        }
        start += count;
        if (progress)
            progress(start, total);
    }
    if (created)
        *created = accepted;
    if (overLimit)
        *overLimit = refused;
    return result;
}

bool DeviceListFile::WriteCfg(const QString& path, IVMSList* devices, QString* error)
{
    QJsonArray table;
    for (IVMSData* data : devices ? devices->GetTable() : QVector<IVMSData*>()) {
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(data);
        if (!dev)
            continue;
        QJsonObject obj;
        obj.insert("type", dev->GetType());
        obj.insert("name", dev->GetName());
        obj.insert("address", dev->GetAddress());
        obj.insert("cloudid", dev->GetCloudID());
        obj.insert("access_url", dev->GetAccessUrl());
        obj.insert("port", dev->GetIPPort());
        const QString pwd = EncipherPair(dev->GetUser(), dev->GetPwd());
        if (pwd.isEmpty()) {
            SetError(error, QObject::tr("The passwords cannot be enciphered."));
            return false;
        }
        obj.insert("user", QJsonArray{dev->GetUser(), pwd});
        if (!dev->GetAccessKey().isEmpty()) {
            // Each access key gets its own random key text.
            const QString keyText = QString::fromLatin1(KelRandomBytes(16).toHex());
            const QString key = keyText.isEmpty() ? QString() : EncipherPair(keyText, dev->GetAccessKey());
            if (key.isEmpty()) {
                SetError(error, QObject::tr("The passwords cannot be enciphered."));
                return false;
            }
            obj.insert("accesskey", QJsonArray{keyText, key});
        }
        if (!dev->GetAccount().isEmpty() || !dev->GetAccountPwd().isEmpty()) {
            const QString accountPwd = EncipherPair(dev->GetAccount(), dev->GetAccountPwd());
            if (accountPwd.isEmpty()) {
                SetError(error, QObject::tr("The passwords cannot be enciphered."));
                return false;
            }
            obj.insert("account", QJsonArray{dev->GetAccount(), accountPwd});
        }
        obj.insert("protocol", dev->GetProtocal());
        obj.insert("address_mode", dev->GetAddressMode());
        obj.insert("cloudlogintype", dev->GetCloudLoginType());
        if (!dev->GetVerifiCodeValue().isEmpty())
            obj.insert("verifiCodeValue", dev->GetVerifiCodeValue());
        table.append(obj);
    }
    if (table.isEmpty()) {
        SetError(error, QObject::tr("There is no device to export."));
        return false;
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{"table", table}}).toJson(QJsonDocument::Indented);

    // The file holds credentials: owner-only before the first byte, and written as a whole or
    // not at all (the save file replaces the target only on commit).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        SetError(error, QObject::tr("The file cannot be written: %1").arg(file.errorString()));
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        SetError(error, QObject::tr("The file cannot be written: %1").arg(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

QString DeviceListFile::XmlPasswordKey()
{
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("DeviceList/XmlPasswordKey")).toString();
}
