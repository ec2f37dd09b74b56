#pragma once

#include <SightInfra/VMSPermWidget.h>

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

class IKelCallback;
class IVMSData;
class IVMSList;
class QTimer;

// Receives the real-time events of the event feed for one consumer and re-emits them, one by one
// or in batches, through OnMessage. Events are dropped while disabled or while the user lacks the
// event right (4).
//
// OnMessage(void*) carries one reference for the receiver: an IVMSData* event in single mode, an
// IVMSList* of events in batch mode. It is emitted on the client library's event thread (and, for
// a batch delivered by the flush timer, on the owner's thread); connect with the automatic type.
class MessageCenter : public INFRA::VMSPermWidget
{
    Q_OBJECT
public:
    static constexpr int BatchLimit = 50;
    static constexpr int BatchAgeMs = 3000;

    MessageCenter(bool batchMode, QObject* owner = nullptr);
    ~MessageCenter() override;

    void Enable();
    void Disable();
    bool IsEnabled() const { return m_enabled.load(); }
    bool IsBatchMode() const { return m_batchMode; }

    // Event-feed callback of the client library.
    static int OnEvent(void* context, unsigned code, void* ignored, void* event, void* unused);

signals:
    void OnMessage(void* data);

private:
    int HandleEvent(IVMSData* event);
    // Hands the pending events on when the batch is full or old enough.
    void DeliverBatch();
    void OnFlushTimer();

    bool m_batchMode;
    IKelCallback* m_holder = nullptr;
    IVMSList* m_pending = nullptr;
    QElapsedTimer m_batchTimer;
    std::atomic<bool> m_enabled{true};
    QMutex m_pendingMutex;
    QMutex m_deliverMutex;
    QTimer* m_flushTimer = nullptr;
};
