#pragma once

#include <DornClient/DornClient.h>

#include <QString>
#include <QVector>

#include <atomic>
#include <climits>
#include <functional>
#include <string>

class IVMSDataDEV;
class IVMSList;

// One device read from a device list file. Texts are in the local 8-bit code page, the name in
// UTF-8; credentials are already deciphered. A new record has empty texts and zero numbers.
struct DevImportRecord
{
    std::string name;
    std::string address;
    std::string cloudId;
    std::string user;
    std::string password;
    std::string verifyCode;
    std::string account;
    std::string accountPwd;
    std::string accessKey;
    std::string accessUrl;
    int port = 0;
    int protocol = 0;       // 0 private protocol, 1 ONVIF
    int fromCfg = 0;        // 1 read from a ".cfg" file, 0 from an ".xml" file
    int addressMode = 0;
    int cloudLoginType = 0;
};

// What a read left out of its result besides the rows its rules skip (servers, IPv6, makers).
struct DevListReadReport
{
    int refused = 0; // rows refused: a port outside 1-65535 (0 for cloud-id devices), a NUL in a text
    int notKept = 0; // well-formed rows past the read's keepAtMost, counted only
};

// Reading, writing and importing device list files: ".cfg" (JSON, written by the export and read
// back) and ".xml" (device lists of other installations, read only).
//
// Credentials in both kinds are enciphered: Base64 text of AES-256-CBC cipher text (IV first),
// keyed by VMSUtility::GetAESCode of a key text. In a ".cfg" pair the key text is the pair's first
// element. An ".xml" password is keyed by the text of the setting "DeviceList/XmlPasswordKey" of
// the client's settings file when one is set, else by the device's user name.
class DeviceListFile
{
public:
    // Largest number of devices stored by one create call.
    static constexpr int BatchSize = 300;
    // Limits of the readers against hostile files. The file size is the setting
    // "DeviceList/MaxFileBytes" of the client's settings file (bytes), else the default.
    static constexpr qint64 DefaultMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int MaxXmlDepth = 32;
    static qint64 MaxFileBytes();

    // Fill out with the devices of the file (appended). False, with a readable reason in error,
    // when the file cannot be opened, is no regular file, is larger than MaxFileBytes, cannot be
    // parsed or is not a device list; out is then left as it was. An ".xml" file nested deeper
    // than MaxXmlDepth or declaring entities is not a device list. Recording and event servers
    // (types 50, 51) of a ".cfg" file are skipped, so are ".xml" devices with an IPv6 address or
    // an unknown maker code. Rows with a port outside 1-65535 (a cloud-id device may have 0) or
    // a NUL character in a text are refused and counted in report; rows past keepAtMost are
    // counted there and not kept. Texts longer than their buffer are cut at a character boundary.
    static bool ReadCfgDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                                  DevListReadReport* report = nullptr, int keepAtMost = INT_MAX);
    static bool ReadXmlDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                                  DevListReadReport* report = nullptr, int keepAtMost = INT_MAX);
    // By the file's suffix ("cfg" or "xml", exact); any other suffix is an error.
    static bool ReadDeviceList(const QString& path, QVector<DevImportRecord>& out, QString* error,
                               DevListReadReport* report = nullptr, int keepAtMost = INT_MAX);

    // plain = the deciphered cipherText (Base64) under the key derived from keyText. False, with
    // plain empty, when the text is not Base64 or does not decipher under that key. An empty
    // cipher text is an empty secret (true).
    static bool DecipherPair(const QString& keyText, const QString& cipherText, QString& plain);
    // The inverse: Base64 text of the enciphered plain text; empty on failure.
    static QString EncipherPair(const QString& keyText, const QString& plain);

    // A new device object for a record (one reference for the caller), never stored yet. A
    // cloud-id device is put on the cloud platforms of cloudConfigs (the stored configurations;
    // null or empty: none): its access URL's host and port become those of the last platform of
    // its kind (type 1 for "um" cloud ids, else type 2, which also gives the account).
    static IVMSDataDEV* DeviceFromRecord(const DevImportRecord& record, IVMSList* cloudConfigs = nullptr);

    // With exactly two cloud configurations, a cloud-id device's access URL becomes the one of
    // the first (connection mode 2) or the second configuration; otherwise it stays. The handle
    // form reads the stored configurations.
    static void SetCloudAccessUrl(IVMSList* cloudConfigs, IVMSDataDEV* device);
    static void SetCloudAccessUrl(DORN_HANDLE h, IVMSDataDEV* device);

    // Stores the devices of the records in create calls of at most BatchSize devices, on the
    // cloud platforms stored when the call starts. created
    // (optional) gets the number of devices the store accepted; progress (optional) is called
    // after each call with the records handled so far and the total. Answers 0 when every device
    // was created, else the code of the last failed call.
    // No call asks for more devices than the store has room for (DornGetDeviceRoom); once it is
    // full the records left are not sent and are counted in overLimit (optional). A set cancel
    // flag ends the run before the next call: the devices of the calls made stay stored.
    using Progress = std::function<void(int done, int total)>;
    static int ImportRecords(DORN_HANDLE h, const QVector<DevImportRecord>& records, int* created,
                             const Progress& progress = Progress(), int* overLimit = nullptr,
                             const std::atomic<bool>* cancel = nullptr);

    // Writes the devices of the list as a ".cfg" file. The file is made readable by its owner
    // only before anything is written; a failed write leaves no file behind. False, with a reason
    // in error, when nothing (or no device) could be written.
    static bool WriteCfg(const QString& path, IVMSList* devices, QString* error);

    // Key text for ".xml" passwords; empty when the setting is not set.
    static QString XmlPasswordKey();
};
