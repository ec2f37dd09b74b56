#pragma once
// The objects a remote handle's session reads, kept in this process: filled from the server's
// own reads once a login succeeded (and again when the server synchronises a category), then
// kept current by the change notices the server sends the session. Reads of these objects are
// answered from here on any thread, under a short lock, without a round trip; a type that is
// not filled yet (or no longer, after a logout or a lost connection) is read from the server.
//
// It holds only what the session's reads return (the same calls fill it), and it is emptied
// when the session ends.

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>

#include <QHash>
#include <QMap>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <vector>

class DornReplica
{
public:
    using Objects = QMap<unsigned, KelRefPtr<IVMSData>>;

    // The object types kept here.
    static const QVector<int>& Types();
    static bool Keeps(int type);

    // --- Reads (any thread). False when the type is not filled: the caller asks the server.
    // The objects handed out are the kept ones, never changed in place (a change replaces
    // them): read them, copy them, never write them.
    bool Find(int type, unsigned id, KelRefPtr<IVMSData>* out) const;
    // Every kept object of the type, in id order (a shared copy of the map: cheap).
    bool All(int type, Objects* out) const;
    // The channels, alarm inputs or IP channels of one device, in id order.
    bool OfDevice(int type, unsigned devId, Objects* out) const;

    // --- The connection's side.
    // A session starts: fills may begin (unless a benchmark turned keeping off). Clear ends it.
    void Start();
    static void SetEnabled(bool enabled);
    // A fill of the type starts (its request is about to go out): notices of the type that
    // arrive until it is filed wait, and are applied over it then. The fill's number; 0 when
    // no session is on (nothing is to be asked).
    quint64 BeginFill(int type);
    // The server's answer to that fill (ok false: it failed; the type stays unfilled until the
    // next one). A fill overtaken by a later one, or by Clear, is dropped.
    void Fill(int type, quint64 fill, bool ok, const QVector<KelRefPtr<IVMSData>>& objects);
    // A change notice of the server, before it is delivered to the handle's callbacks.
    void Apply(unsigned code, const IVMSData* obj);
    // The session ended: everything kept goes, and fills still under way are dropped.
    void Clear();

    // Waits until no fill is under way (each filled, or failed), or the session ended.
    void WaitFills() const;
    // Tests: waits until every type is filled; false on time-out.
    bool WaitFilled(int ms) const;
    // Tests: the objects kept, all types together.
    int Count() const;

    // The types kept per owning device (channels, alarm inputs, IP channels).
    static bool OwnedByDevice(int type);

private:
    struct Table
    {
        bool filled = false;
        quint64 fill = 0;    // number of the last fill begun
        bool filling = false;
        Objects objects;
        QHash<unsigned, Objects> byDevice; // channel types only
        std::vector<KelRefPtr<IVMSData>> waiting; // notices during a fill: obj, kind in order
        std::vector<unsigned> waitingKinds;
    };

    static void Put(Table& t, int type, const KelRefPtr<IVMSData>& obj);
    static void Remove(Table& t, int type, unsigned id);
    static void ApplyTo(Table& t, int type, unsigned kind, const KelRefPtr<IVMSData>& obj);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_filled;
    QHash<int, Table> m_tables;
    quint64 m_fills = 0;
    bool m_on = false;
};
