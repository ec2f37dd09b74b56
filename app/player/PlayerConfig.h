#pragma once

#include "KelFile.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <QColor>
#include <QList>
#include <QLoggingCategory>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcPlayer)

class CKelXmlNode;

// Where the configuration finds the play lists to write at the end of a run: the names the play
// controller holds and the list of a name (null when it holds none of that name).
class IPlayListSource
{
public:
    virtual ~IPlayListSource() = default;
    virtual QStringList ListNames() const = 0;
    virtual CKelPlayFileList* FindList(const QString& name) const = 0;
};

// The player's configuration store: paths, skin values and product texts from two ini files, the
// user's settings and URL history in PlayerConfig.xml, and the play list of the last run. There is
// one per process (GetInstance); every member is read and changed on the UI thread. The store is
// written only by Save, which the main window's close button calls.
//
// Folders use "/" on this platform: the skin and configuration files lie under the program
// folder's data/, the user's files under Qt's per-user application configuration folder.
// Every text of the written files is escaped (&, <, >) and read back decoded; URL passwords are
// stored in the user's protected form (Platform::ProtectUserData).
class CPlayerConfig
{
public:
    // The process's store, made on first call.
    static CPlayerConfig* GetInstance();

    // A store on these folders (tests); empty texts take the program's own.
    explicit CPlayerConfig(const QString& programFolder = QString(), const QString& userFolder = QString());
    ~CPlayerConfig();
    CPlayerConfig(const CPlayerConfig&) = delete;
    CPlayerConfig& operator=(const CPlayerConfig&) = delete;

    bool Load();
    bool Save();

    // Play-list files.
    bool LoadPlayList(const QString& name);
    int ParseFileItem(const CKelXmlNode* item, CKelFile* entry);
    // The file of a play list; a name that cannot be a file name ("/", "\", "..", empty) is
    // taken as "Playlist".
    QString PlayListPath(const QString& name) const;
    static QString SafeListName(const QString& name);
    QString ConfigFilePath() const;
    void SetPlayListSource(const IPlayListSource* source) { m_lists = source; }

    // Language, font and skin.
    bool LoadLanguage(const QString& displayName);
    int LocaleLanguage() const;
    static int LocaleLanguageOfKey(const QString& key);
    QString LanguageFilePath(const QString& key) const;
    void ApplyFont();
    void ApplySkin();
    QString SkinStyleSheetPath() const;

    // Shared text and file routines.
    static int ToLocal8Bit(const QString& text, char* buffer, int capacity);
    static int FromLocal8Bit(const char* text, QString& target);
    static void ElideText(QString& text, unsigned width, uint8_t divisor, int margin);
    static QString SizeText(uint32_t bytes);
    // The same for sizes past 4 GiB (the file information dialog's).
    static QString SizeText64(quint64 bytes);
    static CKelString TimeRangeText(const CKelTime& start, const CKelTime& end, bool withDate);
    static bool IsDavFile(const QString& name);
    static void ShowInExplorer(const QString& path);

    static bool NormaliseIniFile(const QString& path);
    static QColor ParseColour(const QString& text);
    static bool EnsureFolder(const QString& filePath);
    // XML text escaping of the written files (&, <, >) and its reverse.
    static QString EscapeText(const QString& text);
    static QString DecodeText(const QString& text);

    QString programFolder;
    QString skinPictureFolder;
    QString configIniPath;
    QString customIniPath;
    QString singleViewPicture;
    QString userConfigFolder;
    QString appFontFamily;
    QList<QColor> playListColours;
    QStringList languageNames;
    QString appTitle, appName, appVersion, appBuild;
    // config.ini "Disk/Folders" (";" between folders): where recorder disks are looked for
    // besides the mounted volumes; empty: the media engine's default.
    QStringList diskFolders;
    // config.ini "Device/DefaultKey", "Device/KeyHttpsPort", "Device/KeyHttpPort": the stream key
    // of devices that give none, and the ports of the two key queries. Never logged.
    QString DefaultStreamKey = QStringLiteral("5274093816502947");
    int KeyHttpsPort = 443;
    int KeyHttpPort = 80;
    QString defaultLanguageKey = QStringLiteral("English");
    QString Language = QStringLiteral("English");
    int CapPicFormat = 3;
    QString CapPicFolder;
    int CutRecordFormat = 0;
    QString CutRecordFolder;
    int CutRecordSize = 1;
    int BackupFormat = 1;
    QString BackupFolder;
    int ExitKeepPlaylistFiles = 1;
    int Stick = 0;
    int SmartRule = 0;
    QString CurrentListName = QStringLiteral("Playlist");
    QStringList urlRecords;
    CKelPlayFileList playFileList{"", 65535, false};
    // (key, display name) of config.ini's languages, in the reader's order.
    QList<QPair<QString, QString>> LanguageTable;

private:
    // The whole file at path; false, with the load's debug line, when it is missing or unreadable.
    static bool ReadWholeFile(const QString& path, const char* readFailed, QByteArray* out);
    int ParseConfig(const CKelXmlNode* root);
    void ParseCommon(const CKelXmlNode* common);
    QByteArray PlayListText(const QString& name, const CKelPlayFileList* list) const;
    QString DefaultFolder(const char* name) const;

    const IPlayListSource* m_lists = nullptr;
};
