// Face search: 1,024 hits from a simulated device to the first page of thumbnails shown, against
// fetching the same answer with a bare loopback HTTP client in the same run; and one page of 50
// thumbnails against decoding the same 50 JPEGs alone. Prints each figure as a ratio.
#include "BenchSimulator.h"
#include "core/CVMSApplication.h"
#include "smart/FaceSmartSearch.h"
#include "smart/face/VMSFaceSearch.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetSDK/KelFaceSearch.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr int Hits = 1024;

QDateTime Day(int h)
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(h, 0));
}

// The search as a bare client sends it: basic authentication, the same JSON, read to the end.
qint64 BareFetch(int port, const QByteArray& password, qint64* bytes)
{
    const QJsonObject query{{QStringLiteral("mode"), QStringLiteral("none")},
                            {QStringLiteral("mask"), QStringLiteral("1")},
                            {QStringLiteral("start"), double(Day(0).toSecsSinceEpoch())},
                            {QStringLiteral("end"), double(Day(20).toSecsSinceEpoch())},
                            {QStringLiteral("max"), Hits}};
    const QByteArray body = QJsonDocument(query).toJson(QJsonDocument::Compact);
    QElapsedTimer t;
    t.start();
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!s.waitForConnected(5000))
        return -1;
    s.write("POST /cgi-bin/facesearch HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Basic " +
            ("admin:" + password).toBase64() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    *bytes = 0;
    while (s.state() == QAbstractSocket::ConnectedState || s.bytesAvailable() > 0) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(10000))
            break;
        *bytes += s.readAll().size();
    }
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    DornTestStore store("face-bench-store1");
    if (!store.ok())
        return 1;
    CVMSApplication::GetInstance()->SetServerHandle(store.h);

    KelWorldDevice d;
    d.name = QStringLiteral("NVR-Bench");
    d.password = QStringLiteral("bench-faces-1");
    d.httpAuth = QStringLiteral("basic");
    d.abilities = {0, 1, 20};
    KelWorldChannel c(QStringLiteral("Lobby"));
    c.faceSnapshots = true;
    c.recordings = {{Day(0).toSecsSinceEpoch(), Day(20).toSecsSinceEpoch(), KelWorldRecordType::Schedule}};
    d.channels << c;
    if (DeviceWorldTest::AddDevice(d) != 0)
        return 1;
    const unsigned devId = StoreDevice(store.h, d);
    if (devId == 0 || !DornTest::WaitDeviceState(store.h, devId, 28, 0, 20000))
        return 1;

    FaceSmartSearch page(112);
    page.resize(1280, 720);
    page.show();
    // The device's pictures are made once; both sides of the comparison then find them ready.
    {
        qint64 bytes = 0;
        BareFetch(d.httpPort, d.password.toUtf8(), &bytes);
    }
    // The library alone: connection, query, every hit delivered.
    auto libraryAlone = [&] {
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(d.password).arg(d.httpPort).toUtf8();
        QElapsedTimer lt;
        lt.start();
        void* h = nullptr;
        KelFaceSearchCreate(&h, url.constData());
        std::atomic<int> ends{0};
        struct Ctx
        {
            std::atomic<int>* ends;
        } ctx{&ends};
        KelFaceSearchAttach(h, &ctx, [](void* c, intptr_t, int message, int, const void*) {
            if (message == 1)
                ++*static_cast<Ctx*>(c)->ends;
            return 0;
        });
        FaceSampleQuery sq{};
        sq.channelMask = 1;
        sq.start = FaceTimeFromDateTime(Day(0));
        sq.end = FaceTimeFromDateTime(Day(20));
        sq.maxResults[0] = sq.maxResults[1] = Hits;
        KelFaceSearchPictureExt(h, &sq);
        while (ends.load() == 0)
            QThread::usleep(200);
        const qint64 library = lt.nsecsElapsed();
        KelFaceSearchDelete(h);
        return library;
    };
    // The page's search: 0 and *ended (the library's end) on success.
    auto pageSearch = [&](qint64* ended) -> qint64 {
        FaceSearchQuery& q = page.Search()->GetQuery();
        q.Reset();
        q.mode = 0;
        q.sample.start = FaceTimeFromDateTime(Day(0));
        q.sample.end = FaceTimeFromDateTime(Day(20));
        q.sample.maxResults[0] = q.sample.maxResults[1] = Hits;
        q.channels[1].append({devId, 1});
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        // Connected after the page: runs once the page has shown its first page.
        const auto endShown = QObject::connect(page.Search()->Relay(), &SignalObj::SearchEnd, &loop, &QEventLoop::quit,
                                               Qt::QueuedConnection);
        std::atomic<qint64> end{0};
        const auto endSeen = QObject::connect(page.Search()->Relay(), &SignalObj::SearchEnd, &loop,
                                              [&] { end = t.nsecsElapsed(); }, Qt::DirectConnection);
        if (page.Search()->StartSearch() != 1)
            return -1;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 ours = t.nsecsElapsed();
        QObject::disconnect(endShown);
        QObject::disconnect(endSeen);
        *ended = end;
        if (page.Form()->listWidget->count() != FaceSmartSearch::PageSize || page.Hits().size() != Hits)
            return -1;
        return ours;
    };
    // What the page still has to do from before (its first paint, the tiles of the pages shown
    // last round going away) is done before a clock starts: it is no part of either side.
    auto settle = [] {
        QEventLoop wait;
        QTimer::singleShot(150, &wait, &QEventLoop::quit);
        wait.exec();
    };

    // Both sides warm: one untimed round of each.
    qint64 bytes = 0, ended = 0;
    BareFetch(d.httpPort, d.password.toUtf8(), &bytes);
    libraryAlone();
    if (pageSearch(&ended) < 0)
        return 1;

    // Rounds interleaved, the order swapped every round, so a spell of load falls on both sides.
    const int rounds = qMax(3, qEnvironmentVariableIntValue("FACE_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("FACE_BENCH_ROUNDS") : 15);
    QVector<qint64> bare, library, ours, ends, ratios;
    for (int round = 0; round < rounds; ++round) {
        qint64 b = 0, o = 0;
        settle();
        if (round % 2 == 0) {
            b = BareFetch(d.httpPort, d.password.toUtf8(), &bytes);
            settle();
            o = pageSearch(&ended);
        } else {
            o = pageSearch(&ended);
            settle();
            b = BareFetch(d.httpPort, d.password.toUtf8(), &bytes);
        }
        if (b <= 0 || o <= 0)
            return 1;
        settle();
        library << libraryAlone();
        bare << b;
        ours << o;
        ends << ended;
        ratios << o * 1000 / b;
    }
    auto median = [](QVector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? double(v[v.size() / 2]) : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
    };
    std::printf("%d rounds, medians: the network library alone %.1f ms, the library's end in the page's search %.1f ms\n",
                rounds, median(library) / 1e6, median(ends) / 1e6);
    std::printf("%d hits to page 1 shown %.1f ms, bare HTTP fetch of the same %lld bytes %.1f ms: ratio %.2f "
                "(median of the rounds' ratios %.2f; at most 1.5)\n",
                Hits, median(ours) / 1e6, static_cast<long long>(bytes), median(bare) / 1e6, median(ours) / median(bare),
                median(ratios) / 1000.0);

    // One page of thumbnails against decoding its 50 JPEGs alone.
    for (int run = 1; run <= 2; ++run) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < FaceSmartSearch::PageSize; ++i) {
            QPixmap p;
            p.loadFromData(page.Hits()[i]->picture);
            p = p.scaled(135, 160, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        const qint64 decode = t.nsecsElapsed();
        t.restart();
        page.OnbtnNextPage();
        const qint64 shown = t.nsecsElapsed();
        page.OnbtnFirstPage();
        std::printf("run %d: page of 50 thumbnails %.1f ms, decoding the 50 JPEGs %.1f ms: ratio %.2f (at most 1.3)\n", run,
                    shown / 1e6, decode / 1e6, double(shown) / double(decode));
    }
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return 0;
}
