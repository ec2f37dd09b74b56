/*
 * Takes batches of events from a message feed and turns each event into an alarm mail, an alarm
 * sound or both. A batch passes from OnEventHappen to Dispatch, which gets each service through
 * GetService and calls its Handle. A mail comes back through SignalEmail to OnEmailRequest, and
 * its result ends in EmailSendReturn. The mutex guards just the list of services and is released
 * before a service is called.
 */
#include "eventcenter/IVMSLinkAgeManager.h"
#include "core/DornLogging.h"

#include "core/MessageCenter.h"
#include "eventcenter/AlarmSoundPlayer.h"
#include "eventcenter/VMSEmailSVC.h"
#include "eventcenter/VMSSoundSVC.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/DornSmtp.h>
#include <SightInfra/NotifierManager.h>

#include <QDebug>

IVMSLinkAgeManager::IVMSLinkAgeManager(QObject* parent) : QObject(parent)
{
}

// The services are made without a parent, so Stop has to delete them; QObject's own child cleanup
// would not reach them.
IVMSLinkAgeManager::~IVMSLinkAgeManager()
{
    Stop();
}

void IVMSLinkAgeManager::Start()
{
    if (m_messageCenter)
        return;
    // The guard above keeps a second feed from being connected, which would handle each event
    // twice.
    m_messageCenter = new MessageCenter(true, this);
    connect(m_messageCenter, &MessageCenter::OnMessage, this, &IVMSLinkAgeManager::OnEventHappen);
}

void IVMSLinkAgeManager::Stop()
{
    // The feed goes first: a batch delivered after the list was emptied would make GetService
    // create new services.
    if (m_messageCenter) {
        m_messageCenter->Disable();
        delete m_messageCenter;
        m_messageCenter = nullptr;
    }
    // The list is swapped out under the lock and worked through after it is released, so a service
    // that calls back into the manager while stopping does not meet a held mutex.
    QList<QObject*> services;
    {
        QMutexLocker lock(&m_mutex);
        services.swap(m_services);
    }
    for (QObject* service : qAsConst(services)) {
        if (auto* svc = qobject_cast<IVMSLinkAgeSVC*>(service))
            svc->Stop();
        delete service;
    }
}

void IVMSLinkAgeManager::AddService(QObject* service)
{
    if (!service)
        return;
    // An added service takes part in the lookup by type: one whose Type is 2 is returned by
    // GetService in place of a new mail service.
    QMutexLocker lock(&m_mutex);
    m_services.append(service);
}

int IVMSLinkAgeManager::GetServiceCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_services.size();
}

// Lookup and creation share one lock, so two callers cannot each make a service of the same type.
// After Stop the next call makes a new one.
IVMSLinkAgeSVC* IVMSLinkAgeManager::GetService(int type)
{
    QMutexLocker lock(&m_mutex);
    for (QObject* service : qAsConst(m_services)) {
        auto* svc = qobject_cast<IVMSLinkAgeSVC*>(service);
        if (svc && svc->Type() == type)
            return svc;
    }
    IVMSLinkAgeSVC* made = nullptr;
    if (type == 1) {
        made = new VMSSoundSVC(nullptr);
    } else if (type == 2) {
        made = new VMSEmailSVC(nullptr);
        // The default connection type queues the signal when it is emitted on another thread, so
        // OnEmailRequest runs on the manager's thread.
        connect(made, &IVMSLinkAgeSVC::SignalEmail, this, &IVMSLinkAgeManager::OnEmailRequest);
    } else {
        return nullptr;
    }
    m_services.append(made);
    return made;
}

void IVMSLinkAgeManager::SetFunc(int func)
{
    m_func = func;
    emit SignalFuncChanged(func);
}

int IVMSLinkAgeManager::StopSound()
{
    IVMSLinkAgeSVC* sound = GetService(1);
    return sound ? sound->StopCurrent() : -1;
}

int IVMSLinkAgeManager::SendEventMail(IVMSEvent* event, bool front)
{
    if (!event)
        return -1;
    // Flags of -1 have each bit set, FlagAnyState included (-1 & 2 is 2), whereas the 1 passed by
    // Dispatch leaves that bit clear (1 & 2 is 0).
    IVMSLinkAgeSVC* mail = GetService(2);
    return mail ? mail->Handle(event, -1, front) : -1;
}

int IVMSLinkAgeManager::PlayEventSound(IVMSEvent* event)
{
    // Only the event's sound index counts here; the function bits that Dispatch tests are not
    // consulted.
    if (!event || event->GetACTSound() == 0)
        return -1;
    IVMSLinkAgeSVC* sound = GetService(1);
    return sound ? sound->Handle(event, 0, false) : -1;
}

void IVMSLinkAgeManager::Dispatch(IVMSEvent* event)
{
    if (!event)
        return;
    if (event->IsACTEmail()) {
        if (IVMSLinkAgeSVC* mail = GetService(2))
            mail->Handle(event, 1, false);
    }
    // With the initial value 3, 3 & 1 is 1 and the sound is offered; with 2 the result is 0 and
    // the event stays silent, while mails go on.
    if (event->GetACTSound() != 0 && (m_func & 1)) {
        if (IVMSLinkAgeSVC* sound = GetService(1))
            sound->Handle(event, 0, false);
    }
}

void IVMSLinkAgeManager::OnEventHappen(void* data)
{
    // Adopt takes over the reference that came with the pointer, so each return below releases it.
    auto object = KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(data));
    if (!object)
        return;
    KelRefPtr<IVMSList> list;
    if (object->GetObjectID() == VMSType::List) {
        list = KelRefPtr<IVMSList>::Retain(static_cast<IVMSList*>(object.Get()));
    } else if (auto* event = dynamic_cast<IVMSEvent*>(object.Get())) {
        // A single event is wrapped in a list, so that counting, dispatch and the signal follow
        // one path.
        list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(event, false, false);
    } else {
        return;
    }
    m_received += list->GetCount();
    // The loop runs over its own copy of the table. An item that is no event becomes null in the
    // cast and is ignored by Dispatch.
    const QVector<IVMSData*> items = list->GetTable();
    for (IVMSData* item : items)
        Dispatch(dynamic_cast<IVMSEvent*>(item));
    emit SignalEvents(list.Get());
}

void IVMSLinkAgeManager::OnEmailRequest(QString message, bool notify, bool writelog)
{
    const Dorn::EmailOption& option = DornConfiguration::GetDornConfig()->GetEmailOption();
    qCDebug(lcDornEvents, "IVMSLinkAgeManager::OnEmailRequest =========>send event email-----------------------------");
    qCDebug(lcDornEvents, "IVMSLinkAgeManager::OnEmailRequest from==> %s", qPrintable(option.sender));
    qCDebug(lcDornEvents, "IVMSLinkAgeManager::OnEmailRequest to==> %s", qPrintable(option.ComposeReceiver()));
    qCDebug(lcDornEvents, "IVMSLinkAgeManager::OnEmailRequest body==> %s", qPrintable(message));
    // An encryption value without a port entry falls back to port 25, and values other than 1 and
    // 2 become 0: a value of 3 without an entry gives port 25 and mode 0.
    const quint16 port = option.ports.value(option.encryption, 25);
    const quint8 encryption = option.encryption == 1 ? 1 : (option.encryption == 2 ? 2 : 0);
    auto* smtp = new DornSmtp(option.server, option.user, option.password, port, encryption, this);
    smtp->SetNotify(notify);
    smtp->SetWriteLog(writelog);
    smtp->SetCaFile(option.caFile);
    smtp->SetTimeout(option.timeoutMs);
    // Connected before SendMail, so that a status emitted during the call is not lost.
    connect(smtp, &DornSmtp::SignalStatus, this, &IVMSLinkAgeManager::EmailSendReturn);
    smtp->SendMail(option.sender, option.ComposeReceiver(), option.subject, message);
}

void IVMSLinkAgeManager::EmailSendReturn(int code, bool notify, bool writelog, void* smtp)
{
    if (code != 0) {
        if (writelog)
            WriteEmailLog(false);
        if (notify)
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"),
                                                       QStringLiteral("%1(%2)").arg(tr("K2359_SendErr")).arg(code), 1,
                                                       QStringLiteral("#"));
    } else {
        if (writelog)
            WriteEmailLog(true);
        if (notify)
            INFRA::NotifierManager::instance()->notify(tr("K2354_Success"), tr("K2359_SendSuccess"), 0,
                                                       QStringLiteral("#"));
    }
    // The sender may still be inside its own signal, so it is deleted later from the event loop.
    if (smtp)
        static_cast<DornSmtp*>(smtp)->deleteLater();
}

void IVMSLinkAgeManager::OnSndPlay(QString file)
{
    qCDebug(lcDornEvents, "________________==> %s", qPrintable(file));
    // The earlier sound ends before a new one starts; an empty file name therefore just stops the
    // playback.
    if (m_sound) {
        m_sound->Stop();
        m_sound.reset();
    }
    if (file.isEmpty())
        return;
    m_sound = AlarmSoundPlayer::Create(file);
    m_sound->Play(100);
}

void IVMSLinkAgeManager::WriteEmailLog(bool success)
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    log->GetValue().logType = 1;
    log->GetValue().module = 11;
    log->GetValue().operation = success ? 8 : 9;
    DornWriteLog(h, log.Get());
}
