#pragma once
// How the arguments of a DornClient call cross the connection (DornProtocol.h), shared by the
// client (DornRemote) and the server (PellServer), so both ends read one list of rules.
//
// For each parameter type P of a call, WireArg<P> gives:
//   Put(value)           the argument as the client sends it
//   Holder / Hold(json)  what the server makes of it; Valid(holder, json) refuses a mismatch
//   Pass(holder)         the argument the server's call gets
//   Back(holder)         what the server returns of it after the call (null for plain values)
//   Take(value, json)    how the client's argument takes that back (filled objects, strings);
//                        false when what came back cannot be read

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>
#include <SightCore/IVMSList.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVector>

#include <tuple>
#include <type_traits>
#include <utility>

namespace DornWire {

// {"t": type, "i": id, "j": fields} or, for a list or array, {"t": type, "i": id, "b": the
// elements in their compact form, base64 (DornWireBinary.h)}; an empty one has "items": [].
// A list sent as {"items": [objects]} is read as well.
QJsonValue PutObject(const IVMSData* obj);
// A new object of the stated type (one reference), or null for null / an unknown type / elements
// in a form this build does not read.
KelRefPtr<IVMSData> MakeObject(const QJsonValue& value);
// Updates an existing object (and the elements of a list, pairwise, appending the rest); false
// (with a warning in the log) when its elements are in a form this build does not read.
bool FillObject(IVMSData* obj, const QJsonValue& value);

// While one lives, the lists that PutObject puts on this thread go into `blocks` (to be sent
// beside the message that names them, DornProtocol.h) instead of inside their JSON.
class BlockSink
{
public:
    explicit BlockSink(QVector<QByteArray>* blocks);
    ~BlockSink();
    BlockSink(const BlockSink&) = delete;
    BlockSink& operator=(const BlockSink&) = delete;

private:
    QVector<QByteArray>* m_previous;
};

// While one lives, what the calls run through Invoke on this thread hand back puts its lists
// into `blocks` (the server's reply sends them beside it); the calls themselves, and whatever
// they send meanwhile, put theirs as usual.
class ReplyBlocks
{
public:
    explicit ReplyBlocks(QVector<QByteArray>* blocks);
    ~ReplyBlocks();
    ReplyBlocks(const ReplyBlocks&) = delete;
    ReplyBlocks& operator=(const ReplyBlocks&) = delete;
    // Those of this thread, or null.
    static QVector<QByteArray>* Current();

private:
    QVector<QByteArray>* m_previous;
};

// While one lives, the lists read on this thread may name blocks of `blocks` (those of the
// message being read); a list naming a block that is not there is not read.
class BlockSource
{
public:
    explicit BlockSource(const QVector<QByteArray>* blocks);
    ~BlockSource();
    BlockSource(const BlockSource&) = delete;
    BlockSource& operator=(const BlockSource&) = delete;

private:
    const QVector<QByteArray>* m_previous;
};

} // namespace DornWire

template <class P, class Enable = void>
struct WireArg;

template <class V>
struct WirePlain
{
    using Holder = V;
    static QJsonValue Put(V v) { return QJsonValue(double(v)); }
    static Holder Hold(const QJsonValue& v) { return V(v.toDouble()); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isDouble(); }
    static V Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(V, const QJsonValue&) { return true; }
};
template <> struct WireArg<int> : WirePlain<int> {};
template <> struct WireArg<unsigned> : WirePlain<unsigned> {};

// 64-bit values travel as text: a JSON number keeps 53 bits.
template <>
struct WireArg<quint64>
{
    using Holder = quint64;
    static QJsonValue Put(quint64 v) { return QString::number(v); }
    static Holder Hold(const QJsonValue& v) { return v.toString().toULongLong(); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isString(); }
    static quint64 Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(quint64, const QJsonValue&) { return true; }
};

template <>
struct WireArg<const QByteArray&>
{
    using Holder = QByteArray;
    static QJsonValue Put(const QByteArray& v) { return QString::fromLatin1(v.toBase64()); }
    static Holder Hold(const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isString(); }
    static const QByteArray& Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(const QByteArray&, const QJsonValue&) { return true; }
};

// A packet the call hands out (a picture): its bytes come back, the client makes the packet.
template <>
struct WireArg<CPacket**>
{
    struct Holder
    {
        bool wanted = false;
        CPacket* packet = nullptr;
        Holder() = default;
        Holder(bool w) : wanted(w) {}
        Holder(Holder&& o) noexcept : wanted(o.wanted), packet(std::exchange(o.packet, nullptr)) {}
        Holder(const Holder&) = delete;
        ~Holder()
        {
            if (packet)
                packet->Release();
        }
    };
    static QJsonValue Put(CPacket** v) { return v != nullptr; }
    static Holder Hold(const QJsonValue& v) { return Holder(v.toBool()); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isBool(); }
    static CPacket** Pass(Holder& h) { return h.wanted ? &h.packet : nullptr; }
    static QJsonValue Back(const Holder& h)
    {
        if (!h.packet)
            return QJsonValue();
        const QByteArray bytes(reinterpret_cast<const char*>(h.packet->FrameGetData()), h.packet->FrameGetLength());
        return QString::fromLatin1(bytes.toBase64());
    }
    static bool Take(CPacket** v, const QJsonValue& back)
    {
        if (!v)
            return true;
        *v = nullptr;
        if (back.isString()) {
            const QByteArray bytes = QByteArray::fromBase64(back.toString().toLatin1());
            *v = new CPacket(bytes.constData(), bytes.size());
        }
        return true;
    }
};

template <>
struct WireArg<bool>
{
    using Holder = bool;
    static QJsonValue Put(bool v) { return v; }
    static Holder Hold(const QJsonValue& v) { return v.toBool(); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isBool(); }
    static bool Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(bool, const QJsonValue&) { return true; }
};

template <>
struct WireArg<const char*>
{
    struct Holder
    {
        bool null = true;
        QByteArray text;
    };
    static QJsonValue Put(const char* v) { return v ? QJsonValue(QString::fromUtf8(v)) : QJsonValue(); }
    static Holder Hold(const QJsonValue& v) { return Holder{v.isNull(), v.toString().toUtf8()}; }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isNull() || v.isString(); }
    static const char* Pass(Holder& h) { return h.null ? nullptr : h.text.constData(); }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(const char*, const QJsonValue&) { return true; }
};

template <>
struct WireArg<const QVector<unsigned>&>
{
    using Holder = QVector<unsigned>;
    static QJsonValue Put(const QVector<unsigned>& v)
    {
        QJsonArray a;
        for (unsigned id : v)
            a.append(double(id));
        return a;
    }
    static Holder Hold(const QJsonValue& v)
    {
        Holder out;
        for (const QJsonValue& id : v.toArray())
            out.append(unsigned(id.toDouble()));
        return out;
    }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isArray(); }
    static const QVector<unsigned>& Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(const QVector<unsigned>&, const QJsonValue&) { return true; }
};

template <>
struct WireArg<const QStringList&>
{
    using Holder = QStringList;
    static QJsonValue Put(const QStringList& v) { return QJsonArray::fromStringList(v); }
    static Holder Hold(const QJsonValue& v)
    {
        Holder out;
        for (const QJsonValue& s : v.toArray())
            out.append(s.toString());
        return out;
    }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isArray(); }
    static const QStringList& Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder&) { return QJsonValue(); }
    static bool Take(const QStringList&, const QJsonValue&) { return true; }
};

template <>
struct WireArg<CKelString&>
{
    using Holder = CKelString;
    static QJsonValue Put(CKelString&) { return QJsonValue(); }
    static Holder Hold(const QJsonValue&) { return CKelString(); }
    static bool Valid(const Holder&, const QJsonValue&) { return true; }
    static CKelString& Pass(Holder& h) { return h; }
    static QJsonValue Back(const Holder& h) { return h.ToQString(); }
    static bool Take(CKelString& v, const QJsonValue& back)
    {
        if (back.isString())
            v = CKelString(back.toString());
        return true;
    }
};

// An object (or list) the call reads and may fill: it travels both ways.
template <class T>
struct WireArg<T*, std::enable_if_t<std::is_base_of<IVMSData, T>::value>>
{
    using Holder = KelRefPtr<IVMSData>;
    static QJsonValue Put(T* v) { return DornWire::PutObject(v); }
    static Holder Hold(const QJsonValue& v) { return DornWire::MakeObject(v); }
    // A sent object must be of the parameter's class: a peer naming another type is refused
    // before the call could treat the object as something it is not.
    static bool Valid(const Holder& h, const QJsonValue& v)
    {
        return v.isNull() || (h && dynamic_cast<T*>(h.Get()) != nullptr);
    }
    static T* Pass(Holder& h) { return h ? dynamic_cast<T*>(h.Get()) : nullptr; }
    static QJsonValue Back(const Holder& h) { return DornWire::PutObject(h.Get()); }
    static bool Take(T* v, const QJsonValue& back)
    {
        return !v || !back.isObject() || DornWire::FillObject(v, back);
    }
};

// An out-parameter that receives a new object with one reference.
template <class T>
struct WireArg<T**, std::enable_if_t<std::is_base_of<IVMSData, T>::value>>
{
    struct Holder
    {
        bool wanted = false;
        T* obj = nullptr;
        Holder() = default;
        Holder(bool w) : wanted(w) {}
        Holder(Holder&& o) noexcept : wanted(o.wanted), obj(std::exchange(o.obj, nullptr)) {}
        Holder(const Holder&) = delete;
        ~Holder()
        {
            if (obj)
                obj->Release();
        }
    };
    static QJsonValue Put(T** v) { return v != nullptr; }
    static Holder Hold(const QJsonValue& v) { return Holder(v.toBool()); }
    static bool Valid(const Holder&, const QJsonValue& v) { return v.isBool(); }
    static T** Pass(Holder& h) { return h.wanted ? &h.obj : nullptr; }
    static QJsonValue Back(const Holder& h) { return DornWire::PutObject(h.obj); }
    static bool Take(T** v, const QJsonValue& back)
    {
        if (!v)
            return true;
        KelRefPtr<IVMSData> made = DornWire::MakeObject(back);
        T* typed = made ? dynamic_cast<T*>(made.Get()) : nullptr;
        if (typed)
            made.Detach();
        *v = typed;
        return typed || back.isNull();
    }
};

namespace DornWire {

// Server side: runs f on the handle with the arguments of a call; false when they do not fit
// its parameters (the reply then answers BadArgument and the call is not made).
template <class... P, std::size_t... I>
bool InvokeImpl(int (*f)(DORN_HANDLE, P...), DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out,
                std::index_sequence<I...>)
{
    [[maybe_unused]] std::tuple<typename WireArg<P>::Holder...> holders(WireArg<P>::Hold(args.at(int(I)))...);
    const bool valid = (true && ... && WireArg<P>::Valid(std::get<I>(holders), args.at(int(I))));
    if (!valid)
        return false;
    *rc = f(h, WireArg<P>::Pass(std::get<I>(holders))...);
    const BlockSink sink(ReplyBlocks::Current());
    (out->append(WireArg<P>::Back(std::get<I>(holders))), ...);
    return true;
}

template <class... P>
bool Invoke(int (*f)(DORN_HANDLE, P...), DORN_HANDLE h, const QJsonArray& args, int* rc, QJsonArray* out)
{
    if (args.size() != int(sizeof...(P)))
        return false;
    return InvokeImpl(f, h, args, rc, out, std::index_sequence_for<P...>{});
}

// Client side: the arguments of a call as they are sent, and the reply's out values taken back.
template <class... P, class... A>
QJsonArray PutArgs(int (*)(DORN_HANDLE, P...), A&&... args)
{
    QJsonArray a;
    (a.append(WireArg<P>::Put(std::forward<A>(args))), ...);
    return a;
}

template <class... P, class... A, std::size_t... I>
bool TakeArgsImpl(const QJsonArray& out, std::index_sequence<I...>, A&&... args)
{
    // Every argument takes what came back, also after one that could not.
    return (true & ... & WireArg<P>::Take(std::forward<A>(args), out.at(int(I))));
}

// False when an argument could not take what came back (elements in a form this build does
// not read); a reply without out values leaves the arguments as they are.
template <class... P, class... A>
bool TakeArgs(int (*)(DORN_HANDLE, P...), const QJsonArray& out, A&&... args)
{
    if (out.size() != int(sizeof...(P)))
        return true;
    return TakeArgsImpl<P...>(out, std::index_sequence_for<P...>{}, std::forward<A>(args)...);
}

} // namespace DornWire
