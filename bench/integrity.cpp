// Checking a sealed 1 GiB recording (the player's integrity check) against `openssl dgst -sha256`
// of the same file, both from a warm page cache in the same run; prints the speed ratio. Also
// times the seal and a QCryptographicHash pass for comparison.
#include "TamperVerificationWorker.h"

#include <SightInfra/VideoIntegrity.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Writes a payload into a temporary folder, seals it once, then times three readers over that same
// sealed file. An untimed openssl pass comes first, after which openssl and the integrity check
// take turns and the shortest time of each is kept. The Qt hash runs once, for reference. A check
// that does not pass turns the exit code to 2; a failed setup step gives 1.
constexpr qint64 FileSize = qint64(1) << 30;
constexpr int Rounds = 3;

double Seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The fixed seed gives the same bytes on every run. A block is 4 MiB, or 2^22 bytes, so written >>
// 22 is the block's index: at 8 MiB written it is 2. The 256 blocks give 0 to 255, which just fits
// the one byte; a larger FileSize would make the values repeat.
bool WritePayload(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(1);
    rng.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    for (qint64 written = 0; written < FileSize; written += block.size()) {
        block[0] = char(written >> 22); // no two blocks alike
        if (f.write(block) != block.size())
            return false;
    }
    return true;
}

// The clock starts before the process does, so launching openssl counts in its time. The wait has
// no time limit.
double OpenSsl(const QString& path)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return Seconds(t);
}

double Ours(const QString& path, bool* passed)
{
    QElapsedTimer t;
    t.start();
    VerifyIntegrityTrailer(path, passed);
    return Seconds(t);
}

// Unlike the two timings above, opening the file is left out here.
double QtHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QElapsedTimer t;
    t.start();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    h.result();
    return Seconds(t);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The build folder (where the program lies) unless a folder is given.
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    // The folder and the sealed file in it are removed when dir goes out of scope, on the early
    // returns too.
    QTemporaryDir dir(base + QStringLiteral("/bench_integrity-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder under %s\n", qPrintable(base));
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("sealed.dav"));
    if (!WritePayload(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer sealTime;
    sealTime.start();
    QString error;
    if (VideoIntegrity::AppendTrailer(path.toUtf8(), &error) != VideoIntegrity::Ok) {
        std::fprintf(stderr, "seal failed: %s\n", qPrintable(error));
        return 1;
    }
    const double seal = Seconds(sealTime);

    // Warm the page cache, then alternate the two so that both see the same machine.
    if (OpenSsl(path) < 0) {
        std::fprintf(stderr, "openssl dgst failed\n");
        return 1;
    }
    // Higher than any real time, so the first round replaces it.
    double bestOpenSsl = 1e9;
    double bestOurs = 1e9;
    bool allPassed = true;
    for (int round = 0; round < Rounds; ++round) {
        bestOpenSsl = std::min(bestOpenSsl, OpenSsl(path));
        bool passed = false;
        bestOurs = std::min(bestOurs, Ours(path, &passed));
        allPassed = allPassed && passed;
    }
    const double qt = QtHash(path);
    const double mib = double(FileSize + 64) / (1024.0 * 1024.0);
    std::printf("file: %.0f MiB sealed, warm cache, best of %d rounds\n", mib, Rounds);
    std::printf("seal (write path):         %7.3f s  %8.0f MiB/s\n", seal, mib / seal);
    std::printf("openssl dgst -sha256:      %7.3f s  %8.0f MiB/s\n", bestOpenSsl, mib / bestOpenSsl);
    std::printf("integrity check:           %7.3f s  %8.0f MiB/s  %s\n", bestOurs, mib / bestOurs,
                allPassed ? "passed" : "FAILED");
    std::printf("QCryptographicHash (ref):  %7.3f s  %8.0f MiB/s\n", qt, mib / qt);
    // Speed is the inverse of time, so openssl's time goes on top: 0.9 s against 1.0 s for the
    // check gives 0.90.
    std::printf("ratio check/openssl speed: %.2f (goal >= 0.90)\n", bestOpenSsl / bestOurs);
    return allPassed ? 0 : 2;
}
