#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QByteArray;
class QFile;

// Operating-system calls of the programs, each in its Linux form. Windows names that the programs
// carry ("SightPlayer.exe", registry keys, "d3d11.dll") are accepted as they stand and mapped here.
namespace Platform {

struct ProcessInfo
{
    QString name; // executable file name, without folder
    qint64 pid = 0;
    qint64 uid = -1; // the owner's user id; -1 when unknown (counted as this user's)
};

// Every process visible in /proc, in ascending pid order.
QList<ProcessInfo> RunningProcesses();
// True when a process of this user runs an executable of exactly that file name (case-sensitive;
// a folder in name is ignored). A trailing ".exe" of name is dropped first; an empty name never
// matches.
bool IsProcessRunning(const QString& name);

// A Windows program file name in its form on this platform: drops a trailing ".exe" (any case).
QString ExeName(const QString& name);

// Starts program with the argument list (never through a shell) as a detached process in workDir
// (empty = current folder). When program names a missing "<x>.exe", "<x>" is started instead.
// True when it started; pid, when given, receives its process id (0 on failure).
bool StartDetached(const QString& program, const QStringList& args = QStringList(),
                   const QString& workDir = QString(), qint64* pid = nullptr);

// The one folder of the suite's settings files, the same for every program of the suite
// (<user config folder>/SightSuite): the client's ini files and the local servers' settings live
// there, whichever program reads them.
QString SuiteConfigFolder();

// Ends this user's running copies of the named programs ("SightServer.exe" or "SightServer")
// whose executable is the file of that name in programFolder and that run in this session (the
// same runtime folder and, where the kernel keeps one, the same login session): asks each to end
// (SIGTERM), and kills those still there after waitMs. Processes of other users or sessions, or
// of the same names run from elsewhere, are never touched. The number of processes that were
// asked to end.
int EndPrograms(const QString& programFolder, const QStringList& names, int waitMs = 3000);

// Readers of files a user chooses open them only through these: a FIFO, a device, a folder or a
// socket is refused at once (the open never waits for a writer), a symlink loop or a missing file
// cannot be opened, and a file over maxBytes (when maxBytes >= 0) is refused before it is read.
enum class FileRefusal { None, CannotOpen, NotRegular, TooLarge };
// Opens path read-only into file; false (file closed) with why set when refused.
bool OpenRegularFile(const QString& path, QFile& file, qint64 maxBytes = -1, FileRefusal* why = nullptr);
// The whole file, at most maxBytes (maxBytes < 0: no limit); false and empty data when refused.
bool ReadRegularFile(const QString& path, QByteArray& data, qint64 maxBytes = -1, FileRefusal* why = nullptr);
// True when path (after links) is a regular file; never opens it.
bool IsRegularFile(const QString& path);

// Registry stand-in: values live in an ini file (RegistryFile()). A key path such as
// "HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\Server" (either separator) names a group.
QVariant RegistryValue(const QString& path, const QString& key, const QVariant& defaultValue = QVariant());
bool SetRegistryValue(const QString& path, const QString& key, const QVariant& value);
bool RemoveRegistryValue(const QString& path, const QString& key);
// Default: <user config folder>/SightSuite/registry.ini. An empty path restores the default.
QString RegistryFile();
void SetRegistryFile(const QString& path);

// True when the shared library can be loaded (it is unloaded again). A Windows name "x.dll" is
// looked up as "x"; on this platform "d3d11.dll" is normally absent.
bool CanLoadLibrary(const QString& name);

// Starts the crash-report handler program with its report database and metrics folders (both
// created when missing). The handler gets "--reports=<database>", "--metrics=<metrics>" and
// "--watch-pid=<this process>". False when the handler file is missing or not executable, when it does
// not start, or when it exits within the settle time (at most timeoutMs, a fraction of a second);
// the caller then installs its fallback dump.
bool StartCrashReporter(const QString& handlerPath, const QString& databasePath,
                        const QString& metricsPath, int timeoutMs = 5000);

// On SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL writes a small note "crash-<pid>-<unix time>.txt"
// (signal number, pid, time) into folder, then lets the signal take its default course. The
// folder is created now; false when it cannot be. A second call replaces the folder.
bool InstallFallbackCrashDump(const QString& folder);
// The note's file name, as the handler builds it.
QString CrashNoteFileName(qint64 pid, qint64 unixTime);

// Bringing another program's window to the front. A program listens for raise requests on a
// local socket named after its main window's title, in the user's runtime folder (RaiseServerName:
// a full path there, a plain name when there is no such folder); the requester sends RaiseRequest
// and the listener, having raised its window, answers RaiseAnswer.
QString RaiseServerName(const QString& title);
extern const char RaiseRequest[]; // "raise\n"
extern const char RaiseAnswer[];  // "raised\n"
// Asks the program whose main window has this title to come to the front. True when a listener
// answered; false when none listens (also a socket file left by a program that died) or when no
// answer came within timeoutMs.
bool RequestRaise(const QString& title, int timeoutMs = 1000);

// The local IPv4 address of this computer: the source address of the route towards
// routeTarget (an IPv4 address; found by connecting a UDP socket, which sends nothing), else
// FirstIPv4Address().
QString GetLocalIPAddress(const QString& routeTarget);
// The first IPv4 address of the network interfaces that is neither loopback nor 0.0.0.0, else
// "127.0.0.1".
QString FirstIPv4Address();
// The source address the system picks for traffic to target; empty when there is no route.
QString RouteSourceAddress(const QString& target);

// Administrator rights (effective user id 0).
bool IsAdministrator();
// Returns freed heap memory to the system.
void TrimProcessMemory();

// A Windows folder of the programs ("c:/Record/Download", "C:\\Picture\\Snap") in its place on
// this platform: a path on a drive letter goes under the user's videos folder when its first part
// is "Record", else under the user's data folder, in "SightSuite/"; the parts keep their names
// ("." and ".." parts are dropped). Any other path is returned unchanged.
QString LocalFolder(const QString& windowsPath);

// The desktop's file manager on path: with the item selected when a file or folder exists there
// (through the file manager's desktop interface, falling back to opening its folder), else the
// path opened as a folder. Every item is passed as one argument; no shell is involved.
void ShowInFileManager(const QString& path, bool exists);
// The same, deciding by what is on disk: the item selected when it exists, else its folder opened.
void ShowInFileManager(const QString& path);

// Per-user protection of small secrets (stored passwords). The data is sealed with an
// authenticated cipher under a random key that lives, readable by its owner only, in the user's
// configuration folder (created on first use); the text form is ProtectedDataMarker followed by
// Base64. Another user's or another machine's text does not open.
extern const char ProtectedDataMarker[]; // "{kpd1}"
// The protected text of data; empty when no key can be made or stored.
QString ProtectUserData(const QByteArray& data);
// True when text carries the marker (whether or not it opens here).
bool IsProtectedUserData(const QString& text);
// Opens a protected text into out: false for text without the marker, a damaged text, or one
// sealed under another key (out is then left empty).
bool UnprotectUserData(const QString& text, QByteArray* out);
// The key file (tests and diagnostics).
QString UserDataKeyFile();

} // namespace Platform
