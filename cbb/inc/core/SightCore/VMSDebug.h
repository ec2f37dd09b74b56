#pragma once

// Debug log of the programs: one line per call, with time, thread, module, level and tag,
// appended to a file (by default "<user data folder>/log/vms_debug.log"). Secrets never reach
// the file: values of password, token and secret keys and the user:password part of URLs are
// replaced by "*****" before a line is written. Every call is thread-safe. The log touches
// Qt's message handler only when a program asks for it (VMSDBG_InstallMessageHandler).

#include <QString>

#include <string>

#if defined(__GNUC__)
#define VMSDBG_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define VMSDBG_PRINTF_FORMAT(fmtIndex, firstArg)
#endif

// Module bits of a line; 0x7fff names every module of the programs.
enum : unsigned { VMSDBG_MODULE_ALL = 0x7fff };

// Lines are written when their module shares a bit with moduleMask and their level is not
// above maxLevel (0 most important .. 7 most detailed). Until the first call: 0x7fff and 1.
void VMSDBG_SetLevelMask(unsigned moduleMask, int maxLevel);
// True when a line of that module and level would be written.
bool VMSDBG_IsEnabled(unsigned module, int level);

void VMSDBG_Printf_f(unsigned module, int level, const char* tag, const char* fmt, ...)
    VMSDBG_PRINTF_FORMAT(4, 5);

// Routes Qt's messages for a program: debug and info messages of every logging category go to
// this log (level 1, the category as tag) and not to the terminal; warnings and worse go to
// the terminal as before, and to this log (level 0). With showDebug true (a developer's run)
// the terminal shows the debug messages too.
void VMSDBG_InstallMessageHandler(bool showDebug = false);

// Sends the following lines to path (UTF-8); null or empty returns to the default file.
void VMSDBG_SetLogFile(const char* path);
void VMSDBG_SetLogFile(const QString& path);
// The file the next line goes to.
QString VMSDBG_GetLogFile();

// The text with every secret value replaced by "*****" (what the log writes).
std::string VMSDBG_MaskSecrets(const std::string& text);
QString VMSDBG_MaskSecrets(const QString& text);
