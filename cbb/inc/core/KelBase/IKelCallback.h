#pragma once

#include <KelBase/CKelObject.h>

// Function shape of every callback of the closed libraries: a context and up to three pointers.
// Each library states what code, p1, p2 and p3 mean for its notices.
typedef int (*KelCallbackFn)(void* context, unsigned code, void* p1, void* p2, void* p3);

// Holder of a context and a callback function. The libraries keep a borrowed pointer to it
// while attached; the owner detaches before deleting it.
class IKelCallback : public CKelObject
{
public:
    IKelCallback(void* context, KelCallbackFn fn) : m_context(context), m_fn(fn) {}

    int Invoke(unsigned code, void* p1 = nullptr, void* p2 = nullptr, void* p3 = nullptr) const
    {
        return m_fn ? m_fn(m_context, code, p1, p2, p3) : 0;
    }
    void* GetContext() const { return m_context; }
    KelCallbackFn GetFunction() const { return m_fn; }

    // Trampoline for libraries that take a plain function pointer and the holder as context.
    static int OnSignal(void* holder, unsigned code, void* p1, void* p2, void* p3)
    {
        return holder ? static_cast<IKelCallback*>(holder)->Invoke(code, p1, p2, p3) : 0;
    }

private:
    void* m_context;
    KelCallbackFn m_fn;
};
