#include "tst_kelbase.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/IKelRef.h>
#include <KelBase/IKelSignal.h>
#include <KelBase/KelMask.h>
#include <KelBase/KelRefPtr.h>

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_destroyed{0};

class Counted : public IKelRef
{
public:
    ~Counted() override { ++g_destroyed; }
};

struct Recorder
{
    QList<int> calls;
    static int fn(void* ctx, unsigned code, void* sender, void* p1, void*)
    {
        auto* r = static_cast<Recorder*>(ctx);
        r->calls << int(code) * 10 + (sender ? 1 : 0) + (p1 ? 2 : 0);
        return 0;
    }
};

} // namespace

void TestObjects::refPtrAdoptRetainRelease()
{
    g_destroyed = 0;
    auto* raw = new Counted;
    {
        KelRefPtr<Counted> owner = KelRefPtr<Counted>::Adopt(raw);
        QCOMPARE(raw->GetRef(), 1);
        {
            KelRefPtr<Counted> second = KelRefPtr<Counted>::Retain(raw);
            KelRefPtr<Counted> copy = second;
            QCOMPARE(raw->GetRef(), 3);
        }
        QCOMPARE(raw->GetRef(), 1);
        QCOMPARE(g_destroyed.load(), 0);
    }
    QCOMPARE(g_destroyed.load(), 1);
}

void TestObjects::refPtrMoveResetOut()
{
    g_destroyed = 0;
    KelRefPtr<Counted> a = KelRefPtr<Counted>::Adopt(new Counted);
    Counted* raw = a.Get();
    KelRefPtr<Counted> b = std::move(a);
    QVERIFY(!a);
    QCOMPARE(b.Get(), raw);
    QCOMPARE(raw->GetRef(), 1);

    // Detach hands the reference away: the holder no longer releases it.
    Counted* given = b.Detach();
    QVERIFY(!b);
    QCOMPARE(given->GetRef(), 1);
    b.Reset(given);
    QCOMPARE(g_destroyed.load(), 0);

    // Out() releases what is held before a call fills the slot.
    Counted** slot = b.Out();
    QCOMPARE(g_destroyed.load(), 1);
    QVERIFY(*slot == nullptr);
    *slot = new Counted;
    QVERIFY(b);
    b = nullptr;
    QCOMPARE(g_destroyed.load(), 2);
}

void TestObjects::refCountFromThreads()
{
    g_destroyed = 0;
    KelRefPtr<Counted> shared = KelRefPtr<Counted>::Adopt(new Counted);
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                KelRefPtr<Counted> local = shared;
                KelRefPtr<Counted> again = local;
            }
        });
    }
    for (auto& w : workers)
        w.join();
    QCOMPARE(shared->GetRef(), 1);
    QCOMPARE(g_destroyed.load(), 0);
    shared.Reset();
    QCOMPARE(g_destroyed.load(), 1);
}

void TestObjects::signalCommitOrderAndCount()
{
    IKelSignal signal(0);
    Recorder r1, r2;
    IKelCallback c1(&r1, &Recorder::fn), c2(&r2, &Recorder::fn);
    QCOMPARE(signal.Attach(&c1), 0);
    QCOMPARE(signal.Attach(&c2), 0);
    QCOMPARE(signal.Attach(&c1), -1); // attached once only
    int payload = 0;
    QCOMPARE(signal.Commit(nullptr, 4, &payload, nullptr), 2);
    QCOMPARE(signal.Commit(&signal, 5), 2);
    QCOMPARE(r1.calls, (QList<int>{42, 51}));
    QCOMPARE(r2.calls, (QList<int>{42, 51}));
    QCOMPARE(signal.Detach(&c1), 0);
    QCOMPARE(signal.Detach(&c1), -1);
    QCOMPARE(signal.Commit(nullptr, 6), 1);
    QCOMPARE(r1.calls.size(), 2);
    QCOMPARE(r2.calls.size(), 3);
}

void TestObjects::signalDetachDuringCommit()
{
    // The first receiver detaches the second; the second must not be called any more.
    IKelSignal signal(0);
    Recorder r2;
    IKelCallback second(&r2, &Recorder::fn);
    struct Ctx { IKelSignal* sig; IKelCallback* victim; int calls; } ctx{&signal, &second, 0};
    IKelCallback first(&ctx, [](void* c, unsigned, void*, void*, void*) {
        auto* x = static_cast<Ctx*>(c);
        ++x->calls;
        x->sig->Detach(x->victim);
        return 0;
    });
    signal.Attach(&first);
    signal.Attach(&second);
    QCOMPARE(signal.Commit(nullptr, 1), 1);
    QCOMPARE(ctx.calls, 1);
    QVERIFY(r2.calls.isEmpty());
    QCOMPARE(signal.GetCount(), 1);
}

void TestObjects::signalMemberAttach()
{
    class Subscriber : public CKelObject
    {
    public:
        int OnChange(CKelObject* sender, unsigned code, void* p1, void*)
        {
            lastSender = sender;
            lastCode = code;
            lastP1 = p1;
            return 0;
        }
        CKelObject* lastSender = nullptr;
        unsigned lastCode = 0;
        void* lastP1 = nullptr;
    };
    IKelSignal signal(0);
    Subscriber s;
    QCOMPARE(signal.Attach(&s, &Subscriber::OnChange), 0);
    int page = 7;
    QCOMPARE(signal.Commit(&signal, 18, &page), 1);
    QCOMPARE(s.lastSender, static_cast<CKelObject*>(&signal));
    QCOMPARE(s.lastCode, 18u);
    QCOMPARE(s.lastP1, static_cast<void*>(&page));
    QCOMPARE(signal.Detach(&s), 0);
    QCOMPARE(signal.Commit(nullptr, 1), 0);
}

void TestObjects::channelMask()
{
    // Event search masks: all channels, then only channel 3 (bit 2).
    KEL_MASK* m = KelMASK_Alloc(16);
    QVERIFY(m);
    QCOMPARE(KelMASK_Count(m), 16);
    QCOMPARE(KelMASK_CountSet(m), 0);
    QCOMPARE(KelMASK_Set(m, -1, 1), 0);
    QCOMPARE(KelMASK_CountSet(m), 16);
    QCOMPARE(KelMASK_Set(m, -1, 0), 0);
    QCOMPARE(KelMASK_Set(m, 2, 1), 0);
    QCOMPARE(KelMASK_Get(m, 2), 1);
    QCOMPARE(KelMASK_Get(m, 3), 0);
    QCOMPARE(KelMASK_CountSet(m), 1);
    QCOMPARE(KelMASK_Set(m, 16, 1), -1);
    QCOMPARE(KelMASK_Get(m, -2), -1);
    KelMASK_Free(m);
    QVERIFY(KelMASK_Alloc(0) == nullptr);
    QCOMPARE(KelMASK_Set(nullptr, 0, 1), -1);
    KelMASK_Free(nullptr);
}

void TestObjects::messageCarriesUrl()
{
    int kind = 1;
    CKelMsg msg(0, nullptr, &kind);
    msg.SetUrl(CKelUrl("rtsp://u:p@127.0.0.1/smart"));
    QCOMPARE(msg.GetUrl().GetIP().ToByteArray(), QByteArray("127.0.0.1"));
    QCOMPARE(msg.GetUrl().GetURL().ToByteArray(), QByteArray("rtsp://127.0.0.1/smart"));
    QCOMPARE(*static_cast<int*>(msg.GetParam1()), 1);
    QVERIFY(msg.GetParam0() == nullptr);
    msg.SetError(-9);
    QCOMPARE(msg.GetError(), -9);
}
