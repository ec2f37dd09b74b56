#pragma once
// The hand-over between the server's own device sessions and the local SightEvents' feed: which
// copy of a device event is the one kept.
#include <QSet>
#include <QtGlobal>

#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace DornEventsStore {

// What tells two device events apart when the device gives them no number of their own: their
// kind, state, source and the device's time.
struct EventKey
{
    qint64 ms = 0;
    unsigned code = 0;
    int state = 0, source = 0, channel = 0;
    bool operator<(const EventKey& o) const
    {
        return std::tie(ms, code, state, source, channel) < std::tie(o.ms, o.code, o.state, o.source, o.channel);
    }
};

// The hand-over's seam. While the server reads a device of the local SightEvents itself
// (SightEvents away, or back and not followed long enough yet), SightEvents may read the same
// device: each session gets every event the device sends from the moment it subscribed, in the
// device's order. The server's own session stays open until SightEvents' feed has carried that
// device's events for a while, and what either way brought is kept here by content while the
// other may still bring it: an event with the same content as one the other way brought and not
// yet met is that one again, whichever comes first.
//
// Two different events with the same content could meet here when one was read by the server
// alone and the other by SightEvents alone within the same second of the device's clock. Where
// SightEvents says when it read an event (its clock is this machine's: only the local SightEvents
// is handed devices), an event it read before the server began to open a session was sent before
// that session subscribed: it meets nothing of that session and waits for nothing from it (the
// last events of a SightEvents that stopped share their second with the first of the session that
// took over). Without that time (rows of an older SightEvents), what it read back of an earlier
// run waits for nothing, and the session leaves only two seconds after SightEvents' first event of
// the device came (so that SightEvents' events after the leave share no second with the server's
// before SightEvents subscribed).
class Twins
{
public:
    // The devices that SightEvents reads (whether it has them yet or not).
    void SetLocal(const QSet<unsigned>& ids)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_local = ids;
        for (auto it = m_devices.begin(); it != m_devices.end();)
            it = ids.contains(it->first) ? std::next(it) : m_devices.erase(it);
    }
    // The server's own session to the device opened; since: the server's clock before it logged in.
    void Opened(unsigned dev, qint64 since)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_local.contains(dev))
            return;
        Device& d = m_devices[dev];
        d.open = true;
        d.openedAt = since;
        d.firstFeedAt = 0;
        d.closedAt = 0;
    }
    // An event the server read on its own session: true when the feed brought it already.
    bool Taken(unsigned dev, const EventKey& key, qint64 now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_devices.find(dev);
        if (it == m_devices.end() || !it->second.open)
            return false;
        Device& d = it->second;
        d.lastTakenAt = now;
        if (Meet(&d.fed, key))
            return true;
        Keep(&d.taken, Taking{key, d.openedAt});
        return false;
    }
    // An event of SightEvents' feed (remote: its id there; live: pushed as SightEvents read it,
    // not read back; fresh: read by SightEvents in its present run; readAt: when SightEvents read
    // it, 0 when it does not say): true when the server took it itself.
    bool Twin(unsigned dev, qint64 remote, const EventKey& key, bool live, bool fresh, qint64 readAt, qint64 now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_highestRemote = qMax(m_highestRemote, remote);
        auto it = m_devices.find(dev);
        if (it == m_devices.end())
            return false;
        Device& d = it->second;
        // SightEvents' first event of the device pushed since the session opened: it reads the
        // device.
        if (live && d.open && d.firstFeedAt == 0)
            d.firstFeedAt = now;
        // Pushed and read back again, the same event meets once and is told the same both times
        // (its end is an event of its own).
        const auto seen = std::make_pair(remote, key.state);
        if (remote > 0) {
            auto known = m_remotes.find(seen);
            if (known != m_remotes.end())
                return known->second;
        }
        const bool twin = MeetTaken(&d.taken, key, readAt);
        // Not read here yet: the server's session may still bring it, whether SightEvents pushed
        // it or it is read back (read before the feed came, the session may not have given it
        // here yet), and whatever run of SightEvents read it since the session began to open (one
        // that stopped while the session was open, say). One it read before that is not in the
        // session. Without the time, what it reads back of an earlier run is taken to be from
        // before this session opened (its last events before it went away).
        const bool mayCome = readAt > 0 ? readAt >= d.openedAt : live || fresh;
        if (!twin && mayCome && d.open)
            Keep(&d.fed, key);
        if (remote > 0) {
            m_remotes.emplace(seen, twin);
            if (m_remotes.size() > 100000)
                m_remotes.erase(m_remotes.begin());
        }
        return twin;
    }
    // Whether the server's own session to a device that SightEvents' feed now carries may close.
    bool MayLeave(unsigned dev, qint64 now, qint64 feedingSince)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_devices.find(dev);
        if (it == m_devices.end() || !it->second.open)
            return true;
        const Device& d = it->second;
        if (d.firstFeedAt > 0)
            return now - d.firstFeedAt >= 2000;
        // A device that raised nothing since the feed came: nothing to meet.
        return now - feedingSince >= 10000 && d.lastTakenAt < feedingSince;
    }
    void Closed(unsigned dev, qint64 now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_devices.find(dev);
        if (it != m_devices.end() && it->second.open) {
            it->second.open = false;
            it->second.closedAt = now;
            it->second.fed.clear();
        }
    }
    // What the server took itself meets SightEvents' copies within a minute of its leave.
    void Prune(qint64 now)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_devices.begin(); it != m_devices.end();)
            it = !it->second.open && now - it->second.closedAt > 60000 ? m_devices.erase(it) : std::next(it);
        if (m_devices.empty())
            m_remotes.clear();
    }
    // The highest id of SightEvents met, taken or not.
    qint64 HighestRemote()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_highestRemote;
    }

private:
    // What a session of the server read, with the time that session began to open.
    struct Taking
    {
        EventKey key;
        qint64 openedAt = 0;
        bool operator<(const Taking& o) const
        {
            if (key < o.key)
                return true;
            if (o.key < key)
                return false;
            return openedAt < o.openedAt;
        }
    };
    using Kept = std::map<EventKey, int>;
    using Takings = std::map<Taking, int>;
    static bool Meet(Kept* kept, const EventKey& key)
    {
        auto t = kept->find(key);
        if (t == kept->end())
            return false;
        if (--t->second == 0)
            kept->erase(t);
        return true;
    }
    // A copy SightEvents read at readAt meets what a session that began to open by then read
    // (the latest such session); any session when the time is not known.
    static bool MeetTaken(Takings* kept, const EventKey& key, qint64 readAt)
    {
        const auto first = kept->lower_bound(Taking{key, std::numeric_limits<qint64>::min()});
        auto end = readAt > 0 ? kept->upper_bound(Taking{key, readAt})
                              : kept->upper_bound(Taking{key, std::numeric_limits<qint64>::max()});
        if (end == first)
            return false;
        const auto t = std::prev(end);
        if (t->first.key < key || key < t->first.key)
            return false;
        if (--t->second == 0)
            kept->erase(t);
        return true;
    }
    static void Keep(Kept* kept, const EventKey& key)
    {
        ++(*kept)[key];
        // What came two minutes before the newest is long past meeting.
        kept->erase(kept->begin(), kept->lower_bound(EventKey{key.ms - 120000, 0, 0, 0, 0}));
    }
    static void Keep(Takings* kept, const Taking& taking)
    {
        ++(*kept)[taking];
        kept->erase(kept->begin(), kept->lower_bound(Taking{EventKey{taking.key.ms - 120000, 0, 0, 0, 0},
                                                            std::numeric_limits<qint64>::min()}));
    }
    struct Device
    {
        bool open = false;
        qint64 openedAt = 0;     // the server's clock before its present (or last) session logged in
        qint64 firstFeedAt = 0;  // when the feed first carried the device since the session opened
        qint64 lastTakenAt = 0;
        qint64 closedAt = 0;
        Takings taken; // read by the server's sessions, not met yet
        Kept fed;      // brought by the feed while that session is open, not met yet
    };
    std::mutex m_mutex;
    QSet<unsigned> m_local;
    std::map<unsigned, Device> m_devices;
    std::map<std::pair<qint64, int>, bool> m_remotes; // twin or not, by id and state
    qint64 m_highestRemote = 0;
};

} // namespace DornEventsStore
