#pragma once

#include <QObject>
#include <QString>

// Refusals of the device manager page: a device-error result code of the client library and
// its text, shown as a failure notice titled "K4505_Fail".
namespace DeviceOperationResult {
enum Code : unsigned {
    DeviceOffline = 0x8001000c,
    NotSupported = 0x8001000d,
    Upgrading = 0x8001000e,
    SharedDevice = 0x80010019,
    IotDevice = 0x8001001a,
    Disconnected = 0x8001001b,
};
// Kinds of SignalReportError.
enum Report : int { ReportFailure = 1, ReportSuccess = 2 };

// The notice text of a code; codes outside the table give their signed decimal value.
QString ErrorText(unsigned code);
// The title of every refusal notice.
QString ErrorTitle();
}

// Shows the refusal notice of code.
void ShowOperationError(unsigned code);
// What OnReportError shows, for pages that declare the signal and slot themselves; UI thread.
void ReportOperationResult(int ret, const QString& info, const QString& message);

// Results of work that runs off the UI thread. Workers raise SignalReportError from their own
// thread; the automatic connection queues it to the reporter's thread, where OnReportError
// turns it into a failure notice (ret 1) or a success toast (ret 2); other values show nothing.
class OperationResultReporter : public QObject
{
    Q_OBJECT
public:
    explicit OperationResultReporter(QObject* parent = nullptr);
    ~OperationResultReporter() override;

signals:
    void SignalReportError(int ret, QString info, QString message);

public slots:
    void OnReportError(int ret, QString info, QString message);
};
