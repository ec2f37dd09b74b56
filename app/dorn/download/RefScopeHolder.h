#pragma once

#include <KelBase/IKelRef.h>

#include <set>

// Takes over the one reference that a create or query call of the data model hands the caller
// and gives it back when the scope is left by any path, a thrown exception included. The holder
// adds no reference of its own; the caller does not release the object itself.
class RefScopeHolder
{
public:
    explicit RefScopeHolder(IKelRef* object) : m_objects{object} {}
    ~RefScopeHolder()
    {
        // Ascending address order, as the set keeps them.
        for (IKelRef* object : m_objects) {
            if (object)
                object->Release();
        }
    }

    RefScopeHolder(const RefScopeHolder&) = delete;
    RefScopeHolder& operator=(const RefScopeHolder&) = delete;

private:
    std::set<IKelRef*> m_objects;
};
