#include "TamperVerificationWorker.h"

#include <SightInfra/VideoIntegrity.h>

#include <QCoreApplication>

QString VerifyIntegrityTrailer(const QString& path, bool* passed, QThread* worker)
{
    if (passed)
        *passed = false;
    std::function<bool()> interrupted;
    if (worker)
        interrupted = [worker] { return worker->isInterruptionRequested(); };
    switch (VideoIntegrity::Check(path, interrupted)) {
    case VideoIntegrity::Interrupted:
        return QString();
    case VideoIntegrity::Passed:
        if (passed)
            *passed = true;
        return QCoreApplication::translate("QObject", "K11986_EncryptRecording_Verificationpassed");
    case VideoIntegrity::Failed:
        break;
    }
    return QCoreApplication::translate("QObject", "K11987_EncryptRecording_Verificationfailed");
}

TamperVerificationWorker::TamperVerificationWorker(const QStringList& paths, QObject* parent)
    : QThread(parent), m_paths(paths)
{
}

void TamperVerificationWorker::run()
{
    for (int i = 0; i < m_paths.size(); ++i) {
        if (isInterruptionRequested())
            return;
        bool passed = false;
        const QString result = VerifyIntegrityTrailer(m_paths.at(i), &passed, this);
        if (isInterruptionRequested())
            return;
        emit fileVerified(i, result, passed);
    }
}
