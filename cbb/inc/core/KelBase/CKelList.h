#pragma once

#include <vector>

#include <KelBase/CKelString.h>

// An ordered list of NUL-terminated UTF-8 texts that a library call fills for its caller (disk
// names, list names). The list owns copies of what it is given.
class CKelList
{
public:
    // grow: how many items room is made for at a time; any value works.
    explicit CKelList(int grow = 10);

    // Appends a copy of text; null is refused (false).
    bool Add(const char* text);
    bool Add(const CKelString& text) { return Add(text.GetBuffer()); }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The text at i, or null outside the list. Valid until the list changes.
    const char* GetAt(int i) const;
    // Walk: the first item, then the one after a given item (null at the end or for an item that
    // is not in the list).
    const char* First() const { return GetAt(0); }
    const char* Next(const char* item) const;
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CKelString> m_items;
    int m_grow;
};
