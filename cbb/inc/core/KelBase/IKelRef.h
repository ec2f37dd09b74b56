#pragma once

#include <KelBase/CKelObject.h>

#include <atomic>

// Intrusive reference count. A new object carries one reference for its creator; Release()
// deletes the object when the last reference goes. Thread-safe.
class IKelRef : public CKelObject
{
public:
    virtual int AddRef() { return ++m_ref; }
    virtual int Release()
    {
        const int left = --m_ref;
        if (left == 0)
            delete this;
        return left;
    }
    virtual int GetRef() const { return m_ref.load(); }

protected:
    IKelRef() = default;
    ~IKelRef() override = default;

private:
    std::atomic<int> m_ref{1};
};
