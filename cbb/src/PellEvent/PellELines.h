#pragma once

// The event service's connections carry one JSON object per line, each way: both ends split
// what they receive into lines with this reader, and both end a connection whose line grows
// beyond the same limit.

#include <QByteArray>

constexpr int kPellEMaxLine = 4 * 1024 * 1024;

class PellELineReader
{
public:
    // Appends what arrived and hands each whole line (without its '\n') to take, in order.
    // False once the line still unfinished is longer than maxLine: the connection is to be
    // closed. What a finished line took is given back, not kept for the next one.
    template <class Take>
    bool Feed(const char* data, int size, Take&& take, int maxLine = kPellEMaxLine)
    {
        m_buffer.append(data, size);
        int start = 0;
        for (;;) {
            const int end = m_buffer.indexOf('\n', start);
            if (end < 0)
                break;
            take(m_buffer.mid(start, end - start));
            start = end + 1;
        }
        if (start == m_buffer.size())
            m_buffer = QByteArray();
        else if (start > 0)
            m_buffer = m_buffer.mid(start);
        return m_buffer.size() <= maxLine;
    }

    // The bytes of the line not finished yet.
    int Pending() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};
