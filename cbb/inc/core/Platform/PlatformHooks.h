#pragma once

#include <Platform/Platform.h>

#include <functional>

// Test-only replacements for the process calls of Platform, so that tests of the programs can
// record starts and pretend processes run without touching the machine. Product code never
// calls these. The starter receives the program name after the ".exe" mapping of StartDetached. Each setter returns the previous hook; an empty function restores the real call.
namespace Platform {

using ProcessStarter = std::function<bool(const QString& program, const QStringList& args,
                                          const QString& workDir, qint64* pid)>;
using ProcessLister = std::function<QList<ProcessInfo>()>;

// Replaces the raise request of RequestRaise: answers whether a window of that title came up.
using WindowRaiser = std::function<bool(const QString& title)>;

// Replaces EndPrograms: receives its arguments and answers its count.
using ProgramEnder = std::function<int(const QString& programFolder, const QStringList& names)>;

ProcessStarter SetProcessStarter(ProcessStarter starter);
ProgramEnder SetProgramEnder(ProgramEnder ender);
WindowRaiser SetWindowRaiser(WindowRaiser raiser);
ProcessLister SetProcessLister(ProcessLister lister);

} // namespace Platform
