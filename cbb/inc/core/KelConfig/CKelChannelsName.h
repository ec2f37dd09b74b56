#pragma once

// Channel names of a device (IO-control 196).

#include <QByteArray>
#include <QVector>

class CKelChannelsName
{
public:
    int GetChannelCount() const { return m_names.size(); }
    // UTF-8; index = channel index - 1; "" out of range.
    const char* GetChannelName(int index) const
    {
        return index >= 0 && index < m_names.size() ? m_names[index].constData() : "";
    }
    void AddChannelName(const QByteArray& name) { m_names.append(name); }
    void RemoveAll() { m_names.clear(); }

private:
    QVector<QByteArray> m_names;
};
