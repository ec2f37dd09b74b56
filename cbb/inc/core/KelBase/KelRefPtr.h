#pragma once

#include <utility>

// RAII holder of one reference on an IKelRef-derived object.
//   KelRefPtr<T>::Adopt(p)  takes over a reference the caller already owns (factory results);
//   KelRefPtr<T>::Retain(p) takes a new reference on a borrowed pointer.
template <class T>
class KelRefPtr
{
public:
    KelRefPtr() = default;
    KelRefPtr(std::nullptr_t) {}
    static KelRefPtr Adopt(T* p) { KelRefPtr r; r.m_p = p; return r; }
    static KelRefPtr Retain(T* p) { if (p) p->AddRef(); return Adopt(p); }

    KelRefPtr(const KelRefPtr& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    KelRefPtr(KelRefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    KelRefPtr(KelRefPtr<U>&& o) noexcept : m_p(o.Detach()) {}
    KelRefPtr& operator=(KelRefPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }
    ~KelRefPtr() { if (m_p) m_p->Release(); }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // Gives the reference away (to a call that takes ownership).
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset(T* adopt = nullptr) { KelRefPtr tmp = Adopt(adopt); std::swap(m_p, tmp.m_p); }
    // Out-parameter form: releases what is held and hands the slot to a call that fills it.
    T** Out() { Reset(); return &m_p; }

private:
    T* m_p = nullptr;
};
