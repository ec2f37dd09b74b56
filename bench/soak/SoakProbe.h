#pragma once
// What the soak reads outside the console: a program's figures from /proc, the rows of an event
// store file by source, the recorder's files, and the simulator's control port. Each call may
// block; none runs on the UI thread.

#include <QHash>
#include <QPair>
#include <QVector>
#include <QString>

#include <mutex>

struct SoakProgramSample;

namespace SoakProbe {

// Memory, threads, descriptors and CPU of a running process; running false when it is gone.
SoakProgramSample Sample(qint64 pid);
// Rows of an event store's events table by "address/channel"; false when the file could not be
// read (missing, locked past the wait).
bool CountEvents(const QString& file, QHash<QString, qint64>* out);
// The machine's one-minute load average; 0 when unknown.
double Load();
// Files under a folder, and their bytes.
void CountFiles(const QString& folder, int* files, qint64* bytes);

// A channel the recorder records, and the spans (ms since the epoch) its device was away.
struct RecordedChannel
{
    QString cuid;
    QVector<QPair<qint64, qint64>> away;
};
struct Recordings
{
    int channels = 0, files = 0, gaps = 0;
    qint64 bytes = 0;
    double gapSeconds = 0;
};
// The recorder's files of the channels from fromMs on, with the gaps between consecutive files of
// a channel over gapMs that do not meet a span its device was away.
Recordings CountRecordings(const QByteArray& url, const QVector<RecordedChannel>& channels, qint64 fromMs, qint64 gapMs);

} // namespace SoakProbe

// A line-based connection to the simulator's control port: one command, one answer. Safe to use
// from several threads (one command at a time); connects again after a failure.
class SoakControl
{
public:
    explicit SoakControl(int port) : m_port(port) {}
    ~SoakControl();
    SoakControl(const SoakControl&) = delete;
    SoakControl& operator=(const SoakControl&) = delete;
    // The answer's first line, empty when the simulator did not answer.
    QString Command(const QString& line);
    // The live main and sub streams the simulator sends and the pipelines it holds; false when
    // it did not answer.
    bool Streams(int* main, int* sub, int* pipelines);

private:
    bool Connect();
    void Close();
    int m_port;
    int m_fd = -1;
    std::mutex m_mutex;
};
