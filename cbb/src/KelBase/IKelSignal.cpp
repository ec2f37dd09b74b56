#include <KelBase/CKelGuard.h>
#include <KelBase/IKelSignal.h>

#include <algorithm>

IKelSignal::IKelSignal(int /*flags*/) {}

IKelSignal::~IKelSignal() = default;

int IKelSignal::attachEntry(const CKelObject* owner, Fn fn)
{
    CKelGuard guard(m_lock);
    m_entries.push_back(Entry{m_nextId++, owner, std::move(fn)});
    return 0;
}

int IKelSignal::Attach(IKelCallback* callback)
{
    if (!callback)
        return -1;
    CKelGuard guard(m_lock);
    const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.owner == callback; });
    if (known)
        return -1;
    return attachEntry(callback, [callback](CKelObject* sender, unsigned code, void* p1, void* p2) {
        return callback->Invoke(code, sender, p1, p2);
    });
}

int IKelSignal::Detach(IKelCallback* callback)
{
    return Detach(static_cast<CKelObject*>(callback));
}

int IKelSignal::Detach(CKelObject* subscriber)
{
    CKelGuard guard(m_lock);
    const auto before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.owner == subscriber; }),
                    m_entries.end());
    return m_entries.size() != before ? 0 : -1;
}

int IKelSignal::Commit(CKelObject* sender, unsigned code, void* p1, void* p2)
{
    // The lock is held through the calls (it is recursive), so a Detach on another thread waits
    // until this commit is done, while receivers may still change the list on this thread.
    CKelGuard guard(m_lock);
    std::vector<unsigned> ids;
    ids.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        ids.push_back(e.id);
    int called = 0;
    for (unsigned id : ids) {
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end())
            continue;
        const Fn fn = it->fn; // the entry may go away during the call
        fn(sender, code, p1, p2);
        ++called;
    }
    return called;
}

int IKelSignal::GetCount() const
{
    CKelGuard guard(m_lock);
    return int(m_entries.size());
}
