// Plate alarm records: a search of up to 500 records on a simulated recorder to its first page
// of 10 cards with their pictures on the alarm record page, against the same two device calls
// (the search and the page's pictures) made with a bare loopback HTTP client in the same run.
// Prints each run's figures and their ratio.
//   bench_plate_records [-s SECONDS]   runs for about SECONDS (default 10), at least twice
#include "BenchSimulator.h"
#include "core/CVMSApplication.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/PageLprAlarmRecord.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTcpSocket>
#include <QUrl>

#include <cstdio>

namespace {

QDateTime Day(int h, int m = 0, int s = 0)
{
    // Yesterday in local time, so the full day from 0:00 to 23:59:59 already lies in the past when
    // it is searched.
    return QDateTime(QDate::currentDate().addDays(-1), QTime(h, m, s));
}

// One GET with basic authentication, read to the end; the body.
QByteArray BareGet(int port, const QByteArray& password, const QByteArray& path)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!s.waitForConnected(5000))
        return {};
    // "Connection: close" lets the end of the connection mark the end of the reply, so the read
    // loop needs no content length.
    s.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAuthorization: Basic " +
            ("admin:" + password).toBase64() + "\r\n\r\n");
    QByteArray all;
    // Goes on after the peer has closed for as long as unread bytes remain. Ten seconds without
    // data end the loop, and what has come so far is used.
    while (s.state() == QAbstractSocket::ConnectedState || s.bytesAvailable() > 0) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(10000))
            break;
        all += s.readAll();
    }
    // The body starts four bytes after the blank line is found: for "HTTP/1.1 200 OK" followed
    // directly by the blank line, the index is 15 and the body begins at 19. The status code is
    // not looked at, and a reply without a blank line gives an empty body.
    const int body = all.indexOf("\r\n\r\n");
    return body < 0 ? QByteArray() : all.mid(body + 4);
}

// The search and the first page's pictures, as a bare client asks them.
qint64 BareRun(int port, const QByteArray& password)
{
    QElapsedTimer t;
    t.start();
    const QByteArray fmt = "yyyyMMdd'T'hhmmss'Z'";
    // Channels 2 and 4, the whole day and the limit of 500 must match what main() sets on the
    // page, or the two sides time different searches.
    const QByteArray search = BareGet(port, password,
                                      "/cgi-bin/plate?op=search&max=500&channels=2,4&start=" + Day(0).toString(QString::fromLatin1(fmt)).toLatin1() +
                                          "&end=" + Day(23, 59, 59).toString(QString::fromLatin1(fmt)).toLatin1() + "&plate=&list=All&kind=all");
    // A reply that is empty or not JSON gives an empty array. No pictures are then asked for, and
    // the time covers the search alone.
    const QJsonArray entries = QJsonDocument::fromJson(search).object().value(QLatin1String("entries")).toArray();
    QByteArray records;
    for (int i = 0; i < 10 && i < entries.size(); ++i) {
        const QJsonObject e = entries[i].toObject();
        // Builds a comma-separated list of channel:seconds pairs, such as "2:100,4:160". JSON
        // numbers are doubles, so the seconds go through double into 64 bits.
        records += (records.isEmpty() ? "" : ",") + QByteArray::number(e.value(QLatin1String("channel")).toInt()) + ':' +
                   QByteArray::number(qint64(e.value(QLatin1String("secs")).toDouble()));
        // Pictures are asked for in batches of at most eight. Ten entries send eight at i = 7 and
        // two at i = 9; five entries send one batch at i = 4.
        if ((i + 1) % 8 == 0 || i == 9 || i + 1 == entries.size()) {
            BareGet(port, password, "/cgi-bin/plate?op=pictures&records=" + records);
            records.clear();
        }
    }
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    double seconds = 10;
    // The loop stops one short of the end, so a trailing -s without a value is ignored. A value
    // that is not a number reads as 0, which leaves the two runs that are always made.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "-s")
            seconds = QByteArray(argv[i + 1]).toDouble();
    DornTestStore store("plate-bench-store1");
    if (!store.ok())
        return 1;
    CVMSApplication::GetInstance()->SetServerHandle(store.h);

    KelWorldDevice d;
    d.name = QStringLiteral("NVR-Bench");
    d.password = QStringLiteral("bench-plates-1");
    d.httpAuth = QStringLiteral("basic");
    d.type = 1;
    d.abilities = {17, 22};
    d.channels = {KelWorldChannel(QStringLiteral("Lobby")), KelWorldChannel(QStringLiteral("Entrance")),
                  KelWorldChannel(QStringLiteral("Stairs")), KelWorldChannel(QStringLiteral("Parking"))};
    // Plates are set for channels 2 and 4, counted from 1: Entrance and Parking in the list above.
    d.plates = QJsonObject{{"channels", QJsonArray{2, 4}},
                           {"libraries", QJsonArray{QJsonObject{{"id", 1}, {"name", "Residents"},
                                                                {"plates", QJsonArray{"K9257A", "B4711X", "M1234Q"}}}}}};
    if (DeviceWorldTest::AddDevice(d) != 0)
        return 1;
    const unsigned devId = StoreDevice(store.h, d);
    // The page is built and loads its devices only after this wait has succeeded; otherwise the
    // benchmark ends with 1.
    if (devId == 0 || !DornTest::WaitDeviceState(store.h, devId, 28, 0, 20000))
        return 1;

    PageLprAlarmRecord page(-1, nullptr);
    page.resize(1280, 720);
    page.show();
    page.LoadDevices();
    auto* combo = page.findChild<QComboBox*>(QStringLiteral("comboBox"));
    combo->setCurrentIndex(combo->findText(d.name));
    QStandardItem* top = page.findChild<LprDevModelView*>(QStringLiteral("treeView"))->Model()->item(0);
    // Children count from 0, so 1 and 3 stand for channels 2 and 4 of the bare request.
    top->child(1)->setCheckState(Qt::Checked);
    top->child(3)->setCheckState(Qt::Checked);
    page.findChild<QDateTimeEdit*>(QStringLiteral("timeS"))->setDateTime(Day(0));
    page.findChild<QDateTimeEdit*>(QStringLiteral("timeE"))->setDateTime(Day(23, 59, 59));
    page.findChild<QSpinBox*>(QStringLiteral("spinBox"))->setValue(500);
    BareRun(d.httpPort, d.password.toUtf8()); // warm both sides alike

    QElapsedTimer total;
    total.start();
    // The first two runs are made whatever the time limit. After that the clock is checked between
    // runs only, so the last one may overrun it.
    for (int run = 1; run <= 2 || total.elapsed() < seconds * 1000; ++run) {
        const qint64 bare = BareRun(d.httpPort, d.password.toUtf8());
        QElapsedTimer t;
        t.start();
        // click() calls the connected slots directly, so starting the search is part of the
        // measured time.
        page.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        // The search, then the first page's pictures.
        while (page.Busy() || page.CardPanel()->CardCount() == 0 || page.State().pageCount == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (page.Busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 shown = t.nsecsElapsed();
        std::printf("run %d: %d records, first page of %d cards shown in %.1f ms (bare client %.1f ms): ratio %.2f\n", run,
                    page.Results()->GetCount(), page.CardPanel()->CardCount(), shown / 1e6, bare / 1e6,
                    double(shown) / double(bare));
        std::fflush(stdout);
        // Ends the benchmark after fifty runs, however long a time was asked for.
        if (run >= 50)
            break;
    }
    // The application was constructed before the store and so outlives it. Its handle is cleared
    // first, so that it does not keep one to a store that is gone.
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return 0;
}
