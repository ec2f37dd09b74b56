#pragma once
// Test-only listeners of the settings window: the settings-changed signal's codes, and the option
// store's notices with the thread each came on.

#include <KelBase/IKelCallback.h>
#include <SightInfra/DornConfiguration.h>

#include "SysConfigPage.h"

#include <QList>
#include <QThread>

// Counts the settings-changed signal's codes while it lives.
struct SignalCounter
{
    QList<int> codes;
    IKelCallback holder{this, &SignalCounter::On};
    SignalCounter() { SysConfigPage::AttachConfigSignal(&holder, &IKelCallback::OnSignal); }
    ~SignalCounter() { SysConfigPage::DetachConfigSignal(&holder, &IKelCallback::OnSignal); }
    static int On(void* self, unsigned code, void*, void*, void*)
    {
        static_cast<SignalCounter*>(self)->codes << int(code);
        return 0;
    }
};

// Records the option store's notices while it lives.
struct NoticeRecorder
{
    QList<unsigned> codes;
    QList<QThread*> threads;
    IKelCallback holder{this, &NoticeRecorder::On};
    NoticeRecorder() { DornConfiguration::GetDornConfig()->Attach(&holder, &IKelCallback::OnSignal); }
    ~NoticeRecorder() { DornConfiguration::GetDornConfig()->Detach(&holder, &IKelCallback::OnSignal); }
    static int On(void* self, unsigned code, void*, void*, void*)
    {
        auto* r = static_cast<NoticeRecorder*>(self);
        r->codes << code;
        r->threads << QThread::currentThread();
        return 0;
    }
};
