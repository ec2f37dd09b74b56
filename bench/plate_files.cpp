// Plate list files: an export of ROWS plates to CSV and to .xlsx, and the import reading of both,
// each timed against a plain QTextStream run in the same process: writing the same five texts
// per row (for the exports) and reading the CSV's lines back split at commas (for the imports).
// Prints each figure and its ratio to the baseline. Goal: 100,000 rows exported in at most 1 s.
// Usage: bench_plate_files [-n ROWS] (default 20000) [-s SECONDS] (repeat each step for about
// that long and keep its best run; default one run).
#include "PlateListFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

QVector<PlateFileRow> Plates(int rows)
{
    QVector<PlateFileRow> plates(rows);
    for (int i = 0; i < rows; ++i)
        plates[i] = {QStringLiteral("AB%1CD").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Owner %1").arg(i % 977),
                     QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("2026-04-01 00:00:00"),
                     i % 3 ? QStringLiteral("active") : QStringLiteral("expired")};
    return plates;
}

// The best of the runs made in about `seconds` (at least one), in milliseconds.
double Best(double seconds, const std::function<bool()>& step)
{
    double best = -1;
    QElapsedTimer total;
    total.start();
    do {
        QElapsedTimer t;
        t.start();
        if (!step())
            return -1;
        const double ms = t.nsecsElapsed() / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    } while (total.elapsed() < seconds * 1000);
    return best;
}

bool BaselineWrite(const QString& path, const QVector<PlateFileRow>& plates)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "Plate,Owner,Start,End,Status\r\n";
    for (const PlateFileRow& p : plates)
        out << p.plate << ", " << p.owner << ", " << p.start << ", " << p.end << ", " << p.status << "\r\n";
    return true;
}

bool BaselineRead(const QString& path, int expected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int rows = -1;
    QString line;
    while (in.readLineInto(&line))
        rows += line.split(QLatin1Char(',')).size() >= 4;
    return rows == expected;
}

void Print(const char* what, double ms, double baseline)
{
    if (ms < 0)
        std::printf("%-22s FAILED\n", what);
    else
        std::printf("%-22s %9.1f ms   ratio %6.2f\n", what, ms, ms / baseline);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 20000;
    double seconds = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-n"))
            rows = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("-s"))
            seconds = std::max(0.0, args.at(++i).toDouble());
    }
    QTemporaryDir dir;
    const QVector<PlateFileRow> plates = Plates(rows);
    const QString base = dir.filePath(QStringLiteral("baseline.csv"));
    const QString csv = dir.filePath(QStringLiteral("plates.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("plates.xlsx"));
    // Imports above a library's size are refused; read at most that many rows back.
    const int readable = std::min(rows, int(PlateListFile::MaxImportRows));

    const double write = Best(seconds, [&] { return BaselineWrite(base, plates); });
    const double writeCsv = Best(seconds, [&] { return PlateListFile::WritePlates(csv, plates); });
    const double writeXlsx = Best(seconds, [&] { return PlateListFile::WritePlates(xlsx, plates); });
    const QVector<PlateFileRow> importable = plates.mid(0, readable);
    PlateListFile::WritePlates(csv, importable);
    PlateListFile::WritePlates(xlsx, importable);
    const double read = Best(seconds, [&] { return BaselineRead(csv, readable); });
    QVector<PlateImportRecord> records;
    const double readCsv = Best(seconds, [&] { return PlateListFile::ReadImportFile(csv, &records) == readable; });
    const double readXlsx = Best(seconds, [&] { return PlateListFile::ReadImportFile(xlsx, &records) == readable; });

    std::printf("plate list files, %d rows exported, %d read back\n", rows, readable);
    std::printf("%-22s %9.1f ms\n", "baseline write", write);
    Print("export CSV", writeCsv, write);
    Print("export .xlsx", writeXlsx, write);
    std::printf("%-22s %9.1f ms\n", "baseline read", read);
    Print("import CSV", readCsv, read);
    Print("import .xlsx", readXlsx, read);
    return writeCsv < 0 || writeXlsx < 0 || readCsv < 0 || readXlsx < 0;
}
