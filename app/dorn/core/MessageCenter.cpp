#include "core/MessageCenter.h"

#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/Applicatioin.h>

#include <QTimer>

namespace {
DORN_HANDLE serverHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
} // namespace

MessageCenter::MessageCenter(bool batchMode, QObject*)
    : INFRA::VMSPermWidget(nullptr), m_batchMode(batchMode)
{
    hide();
    m_pending = IVMSList::CreateObject();
    m_holder = new IKelCallback(this, &MessageCenter::OnEvent);
    m_batchTimer.start();
    if (m_batchMode) {
        // A batch that no further event completes is still handed on once it is old enough.
        m_flushTimer = new QTimer(this);
        m_flushTimer->setInterval(BatchAgeMs / 3);
        connect(m_flushTimer, &QTimer::timeout, this, &MessageCenter::OnFlushTimer);
        m_flushTimer->start();
    }
    DornEVTAttach(serverHandle(), m_holder);
}

MessageCenter::~MessageCenter()
{
    if (INFRA::Applicatioin::GetApp())
        DornEVTDetach(serverHandle(), m_holder);
    delete m_holder;
    QMutexLocker lock(&m_pendingMutex);
    m_pending->Release();
    m_pending = nullptr;
}

void MessageCenter::Enable()
{
    m_enabled = true;
}

void MessageCenter::Disable()
{
    m_enabled = false;
}

int MessageCenter::OnEvent(void* context, unsigned, void*, void* event, void*)
{
    auto* self = static_cast<MessageCenter*>(context);
    if (!self)
        return 0;
    return self->HandleEvent(static_cast<IVMSData*>(event));
}

int MessageCenter::HandleEvent(IVMSData* event)
{
    if (!m_enabled || !event)
        return 0;
    if (!VerifyUserRolePermission(4))
        return -1;
    if (!m_batchMode) {
        event->AddRef();
        emit OnMessage(event);
        return 0;
    }
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending->Add(event);
    }
    DeliverBatch();
    return 0;
}

void MessageCenter::DeliverBatch()
{
    // Held across take and emit so that batches leave in the order they were collected.
    QMutexLocker deliver(&m_deliverMutex);
    IVMSList* batch = nullptr;
    {
        QMutexLocker lock(&m_pendingMutex);
        if (!m_pending || m_pending->GetCount() == 0)
            return;
        if (m_pending->GetCount() <= BatchLimit && m_batchTimer.elapsed() <= BatchAgeMs)
            return;
        batch = m_pending;
        m_pending = IVMSList::CreateObject();
        m_batchTimer.restart();
    }
    emit OnMessage(batch);
}

void MessageCenter::OnFlushTimer()
{
    if (m_enabled)
        DeliverBatch();
}
