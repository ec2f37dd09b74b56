#pragma once

#include <QIcon>

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class CKelTime;
class VMSZipWriter;
class IVMSDataDEV;
class IVMSDataGRPItem;
class QPixmap;
class QWidget;

// Which entries a folder copy may take: files directly in the source folder whose names match
// filePatterns, and the folders directly below it whose names match folderNames, with everything
// in them. Executables and libraries are never taken. Patterns are wildcards, case-insensitive.
struct VMSCopyFilter
{
    QStringList filePatterns;
    QStringList folderNames;

    // Settings files and the data folders of the client and the local servers: what a
    // configuration import leaves in "TempBak".
    static VMSCopyFilter Settings();
    // Every file and folder (still no executables, libraries or links).
    static VMSCopyFilter Everything();
};

// Utilities of the client programs (start-up, windows, files).
class VMSUtility
{
public:
    // Copies the files of src into dst, creating folders as needed. overwrite: replace files that
    // exist in dst. stopOnError: give up at the first file that cannot be copied (otherwise the
    // rest is still copied and false returned at the end). Symbolic links are never followed or
    // copied, nothing is written outside dst or through a link inside it, and programs and
    // libraries (.exe, .dll, .so, files with an execute bit) are never copied. A missing src
    // copies nothing and returns true.
    static bool copyDirectoryFiles(const QString& src, const QString& dst, bool overwrite, bool stopOnError,
                                   const VMSCopyFilter& filter = VMSCopyFilter::Settings());
    // True for file names the copy refuses whatever the filter says.
    static bool IsProgramFile(const QString& path);

    // The program folder.
    static QString GetModuleFileInformations();

    // Folder of the current skin's pictures and style sheets, with a trailing "/"
    // (program folder + "res/default/").
    static QString GetStyleFolder();
    // The w by h piece at (x, y) of the picture at path (a file or a ":" resource); a null
    // pixmap when the picture does not load. Pieces reaching past the picture are cut to it.
    static QPixmap clip(int x, int y, int w, int h, const QString& path);
    // The same piece of a picture already loaded.
    static QPixmap clip(int x, int y, int w, int h, const QPixmap& sprite);

    // Loads the translation of the configured language (ClientCfg, default "English") and
    // returns its name.
    static QString initLanguage();
    // Switches to the given language; false when no translation file for it exists (English
    // needs none and is always true).
    static bool initLanguage(const QString& language);
    // Loads a translation file (.qm); false when it cannot be loaded.
    static bool InitLanguageByFile(const QString& file);
    // Language names offered by the login dialog.
    static QStringList GetLanguages();

    // Name of the user's desktop folder.
    static QString readDesktopName();
    // Folder a save or export chooser opens on: the user's desktop folder when it exists, else
    // the home folder (a chooser opened on a missing folder offers nothing to choose).
    static QString DefaultSaveFolder();

    // Cloud client id kept in the ini file at program folder + path ([Cloud] ClientId); made and
    // stored as a new random id when there is none. Empty when the file cannot be written.
    static QString SetP2PClinetID(const QString& path);

    static void appInitialized(bool done);
    static bool isAppInitialized();
    // Releases what the toolkit holds for the program (translator, state).
    static void uninit();

    // Gives a window its parent (when one is passed), centres it over the parent or the screen
    // and shows it. flags: 1 = maximised.
    static void showForm(QWidget* window, QWidget* parent, int flags);

    // New GUID text without braces.
    static QString GetGUID();
    // The 32-byte AES-256 key that device list files derive from a text (a user name, a key
    // text): the SHA-256 of the text's bytes. Files written by one installation open in any other.
    static QByteArray GetAESCode(const QByteArray& text);
    // The translation key of a right's display name, from the [Rights] section of the ini file
    // at iniPath (the program folder's "right.ini"); empty for a right the file does not name.
    static QString GetRightName(const QString& iniPath, int right);
    // Strength of a password under the client's password rule (PasswordEdit's levels).
    static int checkPasswordFormat(const QString& password);
    // Replaces the characters that file names cannot hold, path separators, "&", "=" and control
    // characters by "_", and so the dots that begin the text (no hidden file, no "." or "..").
    static void ReplaceSpecialCharacters(QString& text);
    // Sub-folder of the picture folder for snapshots: "Live" (kind 1), "Playback" (kind 2) or
    // "Snapshot" (other kinds), then "/<device id>" and "/<channel>" when they are not 0.
    static QString GetSnapshotPath(int kind, unsigned devId, int channel);
    // Apply the client's video options (DornConfiguration's video record) to a media-engine
    // player (a KEL_PLAYER): display scale, smart-rule overlay, hardware decoding. The engine's
    // code, or -4 for a null player.
    static int SetDisplayScale(void* player);
    // A display-scale choice of the video options (0 adaptive, 1 original size, 2 cover, 3 4:3,
    // 4 16:9) as the engine's scale mode and ratio.
    static void DisplayScaleOf(int choice, int* mode, float* ratio);
    static int SetShowSmart(void* player);
    // The play mode and its delay (fluent play) of the video options.
    static int SetPlayMode(void* player);
    static int SetEnableHWDecoder(void* player);
    // The video options' sound output to the engine: 0; -4 when that device is gone, and the
    // engine then uses the system's default device.
    static int SetAudioOutput();
    static bool ReadFile(const QString& path, QByteArray& data);
    // Bytes free for the user on the volume of path (a path that does not exist yet: of its
    // nearest existing parent); -1 when no volume answers.
    static qint64 GetDiskFreeSpace(const QString& path);

    // --- Live cells. The client has one audio user at a time: one talk (its URL and channel
    // name; empty URL when nobody talks), one listening cell (text "<device id>-<channel>" and the
    // cell; empty when none) and the broadcast flag. UI thread.
    static QPair<QByteArray, QString> GetTalkUrl();
    static void SetTalkUrl(const QPair<QByteArray, QString>& talk);
    static QPair<QString, QWidget*> GetListen();
    static void SetListen(const QPair<QString, QWidget*>& listen);
    static bool GetBroadcast();
    static void SetBroadcast(bool on);
    // Is channel n (0-based) of the device a digital (IP) channel: at or past its analog ones?
    static bool CheckIsDigitChannel(const IVMSDataDEV* device, int n);
    // 1 when the folder's volume has at least bytes free, else 0.
    static int CheckDiskFreeSpace(const QString& folder, qint64 bytes);
    static qint64 getGBtoByte(int gb) { return qint64(gb) * 1024 * 1024 * 1024; }
    // The path as the media engine takes it (the local 8-bit encoding of file names).
    static QByteArray getLocalChar(const QString& text);
    // The same into a caller's buffer: at most limit bytes, then a NUL (buffer holds limit + 1).
    // The number of bytes copied; 0 for a null buffer or a negative limit.
    static int getLocalChar(const QString& text, char* buffer, int limit);
    // Stored secrets of the server panels ("pwd" of "SightServer.ini"): sealed with AES-256-GCM
    // under a random key of this installation, kept in CipherKeyFile() (owner-only, made by the
    // first EncryptStringEx). The text form is "{kse1}" followed by Base64. DecryptStringEx
    // gives true with the plain text, true with an empty text for an empty input, and false with
    // an empty text for anything else (no key, another installation's text, damage).
    static bool EncryptStringEx(const QString& plain, QString& sealed);
    static bool DecryptStringEx(const QString& sealed, QString& plain);
    static QString CipherKeyFile();
    // Save targets of the media engine: "filew://local/type=rec|pic&format=...&pathname=<folder>"
    // (a recording also "&time=<seconds>" per file) under the record or picture folder of the
    // file-save options, in "Record/<device id>/<channel id>" or "Live/<device id>"; format from
    // the video options ("&format=bmp" for BMP pictures).
    static QString getSaveUrl(bool isRecord, unsigned devId, unsigned chnId, int seconds, int flag);
    // A file name "<device id>-<channel>-<stream>-<yyyyMMdd-HHmmss>" with the extension of the
    // video options' format (a picture's: jpg or bmp).
    static QString getSaveFileName(unsigned devId, int chnIndex, int stream, const CKelTime& time, bool isRecord, bool, bool withExt);
    // The same name for a group item: its device, channel index and (a video item's) stream.
    static QString getSaveFileName(const IVMSDataGRPItem* item, const CKelTime& time, bool isRecord, bool, bool withExt);
    // Polishes a widget again so that the style sheet follows a changed dynamic property.
    static void reLoadAppStyle(const QString& kind, QWidget* widget);
    // Applies the application's style sheet to a page made without a parent (it takes no style
    // from a parent until it is shown in one).
    static void setAppStyle(QWidget* widget);
    // The standard layout (1, 4, 9, 16, 25, 36 or 64 cells) that holds count windows of a page
    // that shows at most max: the smallest one of at least min(count, max) cells.
    static int getDefaultWndSplit(int count, int max);
    // The one file chooser of the pages: the operator picks an existing file (empty when
    // cancelled). Tests answer it instead (SightInfraTest::SetOpenFileAnswer).
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // The list icon of an account of that type (1 super account, 2 administrator, 3 operator).
    static QIcon getUserIcon(int userType);
    // The lock icon of a record file: state 0 locked (a closed padlock), 4 unlocked (open).
    static QIcon getLockIcon(int state);
    // An audio input the computer has (Qt Multimedia's list; tests set the answer).
    static bool HasAudioInput();
    // Opens a saved picture with the desktop's program, never through a command interpreter.
    static void OpenPicture(const QString& path);
    static bool WriteFile(const QString& path, const QByteArray& data);

    // Start with the system: the per-user autostart entry of the desktop session,
    // $XDG_CONFIG_HOME/autostart/<application name>.desktop (~/.config when the variable is
    // unset), starting this program's file. on writes the entry (replacing an older one), off
    // removes it; false when the folder or file cannot be written or removed.
    static bool AutoRunWithSystem(bool on);
    // Whether that entry is there and starts this program.
    static bool AutoRunWithSystem();
    // Where the entry lives.
    static QString AutoRunEntryPath();
    // The entry's Exec value for a program file: the path quoted and escaped, so that spaces,
    // quotes, "$", "%" and backslashes stay part of the path.
    static QString AutoRunExec(const QString& program);
    // The user's name of the logged-in account; empty before a login.
    static QString GetUser();
    // --- ZIP archives (libzip).
    // A relative archive name that stays inside the folder it is unpacked into: not empty, no
    // leading "/", no drive letter, no "\", no "." or ".." part, no empty part (a trailing "/"
    // of a folder entry aside), no control character.
    static bool IsSafeZipName(const QString& name);
    // Adds the file at path under name. A SQLite database enters as a consistent snapshot of
    // itself (VACUUM INTO), without its journal files. False when the file cannot be read.
    static bool AddFileToZip(VMSZipWriter& writer, const QString& path, const QString& name);
    // Adds every file below folder under prefix + its path relative to folder ("/" separated),
    // in name order, leaving out the entries of leaveOut (paths relative to folder, files or
    // folders with all they hold) and SQLite journal files ("-wal", "-shm", "-journal"). Links
    // are never followed or taken. False when a file cannot be read; a missing folder adds nothing.
    static bool AddDirectoryToZip(VMSZipWriter& writer, const QString& folder, const QString& prefix,
                                  const QStringList& leaveOut = QStringList());
    // Unpacks archive (its bytes) into target (created when missing). Every entry is checked
    // before anything is written: a name that IsSafeZipName refuses, a link or device entry, one
    // that accept (when given) refuses, or more than 4 GiB unpacked in all refuses the whole
    // archive. Files are written owner-only.
    // 0 on success; -1 not a ZIP archive, -2 a refused entry, -3 writing failed (what was
    // written stays: unpack into a folder of your own). why, when given, says which.
    static int ExtractZip(const QByteArray& archive, const QString& target,
                          const std::function<bool(const QString& name)>& accept = {}, QString* why = nullptr);
    // The same for the archive file at path; -1 as well when it cannot be read.
    static int ExtractZip(const QString& archivePath, const QString& target);
};
