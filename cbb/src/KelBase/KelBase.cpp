/*
 * Provides a sleep on the base library's clock, printf-style trace lines for the debug log, and
 * the registration of the string and time types with Qt.
 */
#include <KelBase/KelBase.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include "KelClock.h"

#include <QDebug>
#include <QLoggingCategory>

#include <chrono>
#include <cstdarg>
#include <thread>

namespace {
// The programs' trace lines: debug output, for the debug log.
Q_LOGGING_CATEGORY(lcKelPrint, "kel.print")
} // namespace

void KelSleepMS(unsigned ms)
{
    KelClockSleepMs(ms);
}

void KelPrintf(const char* fmt, ...)
{
    CKelString line;
    va_list args;
    va_start(args, fmt);
    const int n = line.FormatV(fmt, args);
    va_end(args);
    if (n < 0)
        return;
    QByteArray text = line.ToByteArray();
    // The log ends each message itself, so line ends kept here would show up as blank lines.
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    qCDebug(lcKelPrint).noquote() << QString::fromUtf8(text);
}

void KelRegisterMetaTypes()
{
    qRegisterMetaType<CKelString>("CKelString");
    qRegisterMetaType<CKelTime>("CKelTime");
}
