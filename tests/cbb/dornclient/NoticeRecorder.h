#pragma once

#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QVector>

#include <atomic>
#include <chrono>
#include <thread>

// Records what the library delivers to one callback holder: code, a copy of the object,
// a copy of the second object and the thread of the call.
class NoticeRecorder
{
public:
    struct Entry
    {
        unsigned code = 0;
        int type = 0;
        unsigned id = 0;
        QJsonObject json;
        QJsonObject secondJson;
        Qt::HANDLE thread = nullptr;
        // A copy of the object as delivered (its items, fields the JSON form leaves out).
        KelRefPtr<IVMSData> object;
    };

    NoticeRecorder() : holder(this, &NoticeRecorder::OnNotice) {}

    QVector<Entry> Entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }
    QVector<unsigned> Codes() const
    {
        QVector<unsigned> codes;
        for (const Entry& e : Entries())
            codes.append(e.code);
        return codes;
    }
    int Count() const { return Entries().size(); }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }

    IKelCallback holder;
    // Each call sleeps this long (to keep notices pending).
    std::atomic<int> delayMs{0};
    std::atomic<int> running{0};
    std::atomic<int> calls{0};

private:
    static int OnNotice(void* context, unsigned code, void*, void* p2, void* p3)
    {
        auto* self = static_cast<NoticeRecorder*>(context);
        ++self->running;
        ++self->calls;
        Entry e;
        e.code = code;
        e.thread = QThread::currentThreadId();
        if (auto* obj = static_cast<IVMSData*>(p2)) {
            e.type = obj->GetObjectID();
            e.id = obj->GetID();
            e.json = obj->ToJson();
            e.object = KelRefPtr<IVMSData>::Adopt(obj->Duplicate());
        }
        if (auto* second = dynamic_cast<IVMSData*>(static_cast<IKelRef*>(p3)))
            e.secondJson = second->ToJson();
        if (self->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(self->delayMs.load()));
        {
            QMutexLocker lock(&self->m_mutex);
            self->m_entries.append(e);
        }
        --self->running;
        return 0;
    }

    mutable QMutex m_mutex;
    QVector<Entry> m_entries;
};
