#pragma once
// A query of the store's objects by a key of theirs (GUID, MAC, address, cloud id), as the
// server answers it and the client's kept objects answer it alike.
#include <QString>

class IVMSData;

class DornKeyQuery
{
public:
    // keyKind: a DornKey value. An unknown kind leaves the query invalid; an empty key leaves
    // it empty (it matches nothing).
    DornKeyQuery(int keyKind, const QString& key);
    bool Valid() const { return !m_field.isEmpty(); }
    bool Empty() const { return m_wanted.isEmpty(); }
    bool Matches(const IVMSData* obj) const;

private:
    int m_kind = 0;
    QString m_field;
    QString m_wanted;
};
