#include <KelBase/CKelList.h>

CKelList::CKelList(int grow) : m_grow(grow > 0 ? grow : 10) {}

bool CKelList::Add(const char* text)
{
    if (!text)
        return false;
    if (m_items.size() == m_items.capacity())
        m_items.reserve(m_items.size() + size_t(m_grow));
    m_items.emplace_back(text);
    return true;
}

const char* CKelList::GetAt(int i) const
{
    return i >= 0 && i < int(m_items.size()) ? m_items[size_t(i)].GetBuffer() : nullptr;
}

const char* CKelList::Next(const char* item) const
{
    for (size_t i = 0; i + 1 < m_items.size(); ++i)
        if (m_items[i].GetBuffer() == item)
            return m_items[i + 1].GetBuffer();
    return nullptr;
}
