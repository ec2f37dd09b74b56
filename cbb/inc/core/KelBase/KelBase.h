#pragma once

// Helpers of the base library.

// Sleeps the calling thread.
void KelSleepMS(unsigned ms);

// printf-style debug line to Qt's debug output; a trailing line break is dropped.
void KelPrintf(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Registers the meta types "CKelString" and "CKelTime" for queued signals; safe to call again.
void KelRegisterMetaTypes();
