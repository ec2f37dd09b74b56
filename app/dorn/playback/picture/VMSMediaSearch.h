#pragma once

// One media search over several devices: the form lists, per channel group, the checked
// (device id, channel number) pairs; the searcher merges each device's channels into its four
// 64-bit channel mask words and calls the media engine once per usable device with the
// request's parameters, keeping the files found per device. Search runs on a worker thread;
// the request is written before and the results read after it, so neither has a lock.

#include <KelFSBase/KelFSBase.h>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

struct MediaSearchRequest
{
    // Group id to its searched (device id, channel number from 1) pairs, in the order added. A
    // checked group without a usable channel has an empty list.
    std::map<int, QList<QPair<int, int>>> channels;
    IKelFSSearchParam param{1};
};

class VMSMediaSearch : public QObject
{
    Q_OBJECT
public:
    using Results = std::map<unsigned, std::unique_ptr<CKelFileDescList>>;
    using Masks = std::map<unsigned, std::array<uint64_t, 4>>;

    explicit VMSMediaSearch(QObject* parent = nullptr);
    ~VMSMediaSearch() override;

    // Searches every usable device of the request; the number of devices the engine was
    // called for (a device whose search failed counts too), 0 for an empty request.
    virtual int Search(int kind);
    // Devices the last search called the engine for and whose engine search failed.
    int GetFailedCount() const { return m_failed; }
    // The engine's code of the last device that failed (0 when none did).
    int GetLastError() const { return m_lastError; }

    MediaSearchRequest& GetRequest() { return m_request; }
    const MediaSearchRequest& GetRequest() const { return m_request; }
    void SetRequest(const MediaSearchRequest& request) { m_request = request; }
    Results& GetResults() { return m_results; }
    const Results& GetResults() const { return m_results; }
    void ClearResults() { m_results.clear(); }

    // The channel mask words of the request's pairs per device: channel n (1 to 256) sets bit
    // (n - 1) mod 64 of word (n - 1) / 64; other numbers set nothing, yet keep their device.
    static Masks BuildMasks(const MediaSearchRequest& request);

signals:
    // A message for the operator (a disabled cloud device), emitted on the search's thread.
    void SignalNotify(const QString& text);

protected:
    // The media engine's synchronous search (tests watch what reaches it).
    virtual int MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key);

private:
    MediaSearchRequest m_request;
    Results m_results;
    int m_failed = 0;
    int m_lastError = 0;
};
