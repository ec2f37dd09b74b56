#pragma once

#include <KelBase/CKelMutex.h>
#include <KelBase/IKelCallback.h>

#include <functional>
#include <vector>

// Process-wide fan-out. Commit calls every attached receiver synchronously, on the committing
// thread, in the order they were attached. Receivers are borrowed: detach before deleting one.
// After Detach returns the receiver is not called again (a running Commit on another thread
// finishes first); a receiver may attach or detach from inside its own call.
class IKelSignal : public CKelObject
{
public:
    explicit IKelSignal(int flags = 0);
    ~IKelSignal() override;

    // A callback holder is called as Invoke(code, sender, p1, p2). Attaching twice is refused (-1).
    int Attach(IKelCallback* callback);
    // A subscriber object with one of its member functions.
    template <class T>
    int Attach(T* subscriber, int (T::*fn)(CKelObject*, unsigned, void*, void*))
    {
        if (!subscriber || !fn)
            return -1;
        return attachEntry(static_cast<CKelObject*>(subscriber), [subscriber, fn](CKelObject* s, unsigned c, void* a, void* b) {
            return (subscriber->*fn)(s, c, a, b);
        });
    }
    // Detach removes every entry of that callback or subscriber; 0 when one was found, else -1.
    int Detach(IKelCallback* callback);
    int Detach(CKelObject* subscriber);

    // Returns the number of receivers called.
    int Commit(CKelObject* sender, unsigned code, void* p1 = nullptr, void* p2 = nullptr);
    int GetCount() const;

private:
    using Fn = std::function<int(CKelObject*, unsigned, void*, void*)>;
    struct Entry
    {
        unsigned id;
        const CKelObject* owner;
        Fn fn;
    };
    int attachEntry(const CKelObject* owner, Fn fn);

    mutable CKelMutex m_lock;
    std::vector<Entry> m_entries;
    unsigned m_nextId = 1;
};
