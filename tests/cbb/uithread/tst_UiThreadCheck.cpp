// Where the report is built in, a device or CGI call made on the GUI thread names itself in the
// debug log and to the test's hook; the same call on another thread reports nothing.
#include <DevSimPorts.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <test/UiThreadCallTest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <thread>

namespace {

QStringList g_calls;

void Record(const char* call)
{
    g_calls << QString::fromLatin1(call);
}

} // namespace

class TestUiThreadCheck : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_calls.clear();
        UiThreadCallTest::SetHook(&Record);
    }
    void cleanup() { UiThreadCallTest::SetHook(nullptr); }

    void callsReportTheirName_data()
    {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("call");
        QTest::newRow("device connection") << "device" << "KelDevice connect";
        QTest::newRow("CGI request") << "cgi" << "KelNetCGI GET /cgi-bin/session";
    }
    void callsReportTheirName()
    {
#ifndef SIGHT_UI_THREAD_CHECK
        QSKIP("the report is built in debug and sanitizer builds only");
#else
        QFETCH(QString, layer);
        QFETCH(QString, call);
        // Nobody listens there: the call fails at once, after reporting itself.
        const int port = DevSimPorts::Reserve();
        QVERIFY(port > 0);
        const QByteArray url = layer == "device" ? QByteArray("vesk://127.0.0.1:") + QByteArray::number(port) + '/'
                                                 : QByteArray("http://admin:x@127.0.0.1:") + QByteArray::number(port);
        const std::function<void()> callDevice = [url, layer] {
            if (layer == "device") {
                KEL_DEVICE dev = nullptr;
                KelDeviceOpen(&dev, url.constData(), "admin", "x");
                KelDeviceClose(dev);
            } else {
                KEL_CGI cgi = nullptr;
                KelCGIConfigCreate(&cgi, url.constData());
                KelCGIConfigDelete(cgi);
            }
        };
        std::thread worker(callDevice);
        worker.join();
        QVERIFY2(g_calls.isEmpty(), qPrintable(g_calls.join(", ")));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(call) + " called on the GUI thread"));
        callDevice();
        QVERIFY2(g_calls.contains(call), qPrintable(g_calls.join(", ")));
#endif
    }
};

QTEST_MAIN(TestUiThreadCheck)
#include "tst_UiThreadCheck.moc"
