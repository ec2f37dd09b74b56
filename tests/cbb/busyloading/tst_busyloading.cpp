// Busy overlay (worker on the pool, result on the UI thread, self-deletion, progress, the
// overlay-only form) and the QR code dialog.
#include <SightInfra/BusyLoading.h>
#include <SightInfra/QRDialog.h>

#include <QApplication>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Receiver of a run: its worker waits for the test's go when asked to, reports its thread and
// answers the int it is given.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int Work(void* arg)
    {
        workerThread = QThread::currentThread();
        started.release();
        if (hold)
            go.acquire();
        if (INFRA::BusyLoading* o = overlay.load()) {
            o->percent(progress);
            go.acquire();
        }
        if (linger)
            QThread::msleep(50);
        done = true;
        return *static_cast<int*>(arg);
    }

public slots:
    void OnReturned(int code)
    {
        results.append(code);
        slotThread = QThread::currentThread();
    }

public:
    std::atomic<QThread*> workerThread{nullptr};
    QThread* slotThread = nullptr;
    QList<int> results;
    QSemaphore started;
    QSemaphore go;
    bool hold = false;
    bool linger = false;
    std::atomic<INFRA::BusyLoading*> overlay{nullptr};
    double progress = 0.0;
    std::atomic<bool> done{false};
};

bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

class TestBusyLoading : public QObject
{
    Q_OBJECT
private slots:
    void workerRunsOffTheUiThreadAndReportsOnIt_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::newRow("worker still running when connected") << true;
            // Finishes before the caller connects: the result must still arrive.
        QTest::newRow("worker already done when connected") << false;
    }
    void workerRunsOffTheUiThreadAndReportsOnIt()
    {
        QFETCH(bool, hold);
        QWidget page;
        page.resize(300, 200);
        page.show();
        Receiver r;
        r.hold = hold;
        int value = 42;
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(&page, &r, &Receiver::Work, &value);
        QVERIFY(overlay);
        if (!hold)
            QVERIFY(r.started.tryAcquire(1, 5000));
        connect(overlay, &INFRA::BusyLoading::returned, &r, &Receiver::OnReturned);
        if (hold) {
            QVERIFY(r.started.tryAcquire(1, 5000));
            QVERIFY(overlay->isVisible());
            QCOMPARE(overlay->geometry(), page.rect());
            QVERIFY(overlay->IsRunning());
            r.go.release();
        }
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(r.results, QList<int>{42});
        QVERIFY(r.workerThread != QThread::currentThread());
        QCOMPARE(r.slotThread, QThread::currentThread());
    }

    void overlayFollowsTheWidgetSize()
    {
        QWidget page;
        page.resize(200, 100);
        page.show();
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(&page);
        page.resize(400, 300);
        QCOMPARE(overlay->geometry(), page.rect());
        overlay->stop();
        QTRY_VERIFY(overlay.isNull());
    }

    void progressFromTheWorkerIsClamped_data()
    {
        QTest::addColumn<double>("sent");
        QTest::addColumn<double>("shown");
        QTest::newRow("inside") << 37.5 << 37.5;
        QTest::newRow("above") << 150.0 << 100.0;
        QTest::newRow("below") << -3.0 << 0.0;
    }
    void progressFromTheWorkerIsClamped()
    {
        QFETCH(double, sent);
        QFETCH(double, shown);
        QWidget page;
        page.show();
        Receiver r;
        r.hold = true;
        r.progress = sent;
        int value = 0;
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(&page, &r, &Receiver::Work, &value);
        overlay->EnableProgress(true);
        r.overlay = overlay.data();
        QVERIFY(r.started.tryAcquire(1, 5000));
        r.go.release();
        QTRY_COMPARE(overlay->GetPercent(), shown);
        r.go.release();
        QTRY_VERIFY(overlay.isNull());
    }

    void overlayOnlyFormEndsWithStop()
    {
        QWidget page;
        page.show();
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(&page);
        QSignalSpy spy(overlay.data(), &INFRA::BusyLoading::returned);
        QVERIFY(overlay->isVisible());
        QVERIFY(!overlay->IsRunning());
        overlay->stop();
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(spy.count(), 0);
    }

    void stopDuringARunStillReports()
    {
        QWidget page;
        page.show();
        Receiver r;
        r.hold = true;
        int value = 7;
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(&page, &r, &Receiver::Work, &value);
        connect(overlay, &INFRA::BusyLoading::returned, &r, &Receiver::OnReturned);
        QVERIFY(r.started.tryAcquire(1, 5000));
        overlay->stop();
        QVERIFY(!overlay->isVisible());
        r.go.release();
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(r.results, QList<int>{7});
    }

    void destroyingTheWidgetWaitsForTheWorker()
    {
        auto page = std::make_unique<QWidget>();
        page->show();
        Receiver r;
        r.hold = true;
        r.linger = true;
        int value = 1;
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(page.get(), &r, &Receiver::Work, &value);
        connect(overlay, &INFRA::BusyLoading::returned, &r, &Receiver::OnReturned);
        QVERIFY(r.started.tryAcquire(1, 5000));
        r.go.release();
        page.reset();
        // The worker had ended before its overlay went away, and nobody is told of a result.
        QVERIFY(r.done);
        QVERIFY(overlay.isNull());
        QCoreApplication::processEvents();
        QVERIFY(r.results.isEmpty());
    }

    void nullWidgetStillRunsTheWorker()
    {
        Receiver r;
        int value = 5;
        QPointer<INFRA::BusyLoading> overlay = INFRA::BusyLoading::animate(nullptr, &r, &Receiver::Work, &value);
        connect(overlay, &INFRA::BusyLoading::returned, &r, &Receiver::OnReturned);
        QVERIFY(!overlay->isVisible());
        QTRY_VERIFY(overlay.isNull());
        QCOMPARE(r.results, QList<int>{5});
    }

    void qrDialogDrawsTheCode()
    {
        INFRA::QRDialog dialog;
        dialog.resize(400, 400);
        QVERIFY(dialog.SetQRString(QStringLiteral("GUID-1234")));
        QCOMPARE(dialog.GetQRString(), QStringLiteral("GUID-1234"));
        const QImage code = dialog.GetQRImage();
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        // Quiet zone of four light modules, then the three finder patterns (dark corners).
        const int last = code.width() - 1;
        QVERIFY(!IsDark(code, 0, 0) && !IsDark(code, 3, 3));
        QVERIFY(IsDark(code, 4, 4));
        QVERIFY(IsDark(code, last - 4, 4));
        QVERIFY(IsDark(code, 4, last - 4));
        // The ring inside a finder pattern is light.
        QVERIFY(!IsDark(code, 5, 5));
        QVERIFY(IsDark(code, 6, 6));

        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(dialog.grab().save(out + QStringLiteral("/qrdialog.png")));

        // A longer text needs a larger code; an empty or oversized one shows none.
        QVERIFY(dialog.SetQRString(QString(200, QLatin1Char('x'))));
        QVERIFY(dialog.GetQRImage().width() > code.width());
        QVERIFY(!dialog.SetQRString(QString()));
        QVERIFY(dialog.GetQRImage().isNull());
        QVERIFY(!dialog.SetQRString(QString(5000, QLatin1Char('x'))));
        QVERIFY(dialog.GetQRImage().isNull());
    }
};

QTEST_MAIN(TestBusyLoading)
#include "tst_busyloading.moc"
