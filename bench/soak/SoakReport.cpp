/*
 * Judges a finished soak and writes it down. Assess condenses the site's rows, drops, downloads
 * and event counts into a SoakFindings, whose Pass and Lossless give the result and whose fields
 * Verdict puts into one line. WriteCsv and WritePicture take the rows straight from the site and
 * need no findings, while RowLine and DownloadLine word a single record for progress output.
 * Nothing here changes the site, and the functions share no state.
 */
#include "SoakReport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QThread>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <functional>

QT_CHARTS_USE_NAMESPACE

bool SoakFindings::Lossless() const
{
    // SightEvents' own store keeps what it read while it ran: the events of the moments it was
    // away SightServer read itself. Every stage after it has every event once.
    for (int i = 0; i < stages.size(); ++i)
        if ((i > 0 && stages[i].lost != 0) || stages[i].doubled != 0)
            return false;
    // A run in which no event was sent has shown nothing, so it does not count as lossless.
    return sent > 0;
}

bool SoakFindings::Pass() const
{
    // TimingsValid takes no part here: long gaps on an overloaded machine still fail the run, and
    // Verdict adds a note. A text in growth fails it too, including the one Assess adds when
    // memory could not be judged.
    return Lossless() && dropsBack == drops && dropsLate == 0 && uiGapRowsOver == 0 && levels.isEmpty() &&
           growth.isEmpty() && crashes.isEmpty() && recordedChannels == recordPlanned && recordingGaps == 0 &&
           downloadsDone == downloads;
}

namespace SoakReport {

namespace {

// Compares counts source by source, so a surplus at one source can't hide a loss at another. Sent
// {a:5, b:3} against got {a:4, b:4, c:2} gives count 10, lost 1 and doubled 3.
SoakStage Compare(const QString& name, const QHash<QString, qint64>& sent, const QHash<QString, qint64>& got)
{
    SoakStage s;
    s.name = name;
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) {
        // A source missing from got reads as 0, so all its events count as lost.
        const qint64 n = got.value(it.key());
        s.lost += qMax<qint64>(0, it.value() - n);
        s.doubled += qMax<qint64>(0, n - it.value());
    }
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        s.count += it.value();
        // Events of a source that sent nothing are surplus as a whole.
        if (!sent.contains(it.key()))
            s.doubled += it.value();
    }
    return s;
}

} // namespace

SoakFindings Assess(const SoakSite& site, const SoakPlan& plan, int threadSlack, int fdSlack)
{
    SoakFindings f;
    const SoakEvents& e = site.Events();
    for (qint64 n : e.sent)
        f.sent += n;
    // The order matters: Lossless lets the first stage lose events but none of the others.
    f.stages << Compare(QStringLiteral("stored by SightEvents"), e.sent, e.stored)
             << Compare(QStringLiteral("in SightServer's store"), e.sent, e.server)
             << Compare(QStringLiteral("shown by the console"), e.sent, e.shown)
             << Compare(QStringLiteral("shown by the second SightClient"), e.sent, e.shownSecond);
    for (const SoakDrop& d : site.Drops()) {
        ++f.drops;
        // A drop that has not ended, or whose cells have not all returned, adds to drops alone,
        // and Pass then fails on dropsBack. A return in exactly 10000 ms is not late yet.
        if (d.upAt > 0 && d.backMs >= 0) {
            ++f.dropsBack;
            f.backMsMax = qMax(f.backMsMax, d.backMs);
            f.dropsLate += d.backMs > 10000 ? 1 : 0;
        }
    }
    const QVector<SoakRow>& rows = site.Rows();
    for (const SoakRow& r : rows) {
        if (r.index == 0)
            continue; // the period before the run has no gap of its own
        f.uiGapMsMax = qMax(f.uiGapMsMax, r.uiGapMs);
        f.loadMax = qMax(f.loadMax, r.load);
        f.uiGapRowsOver += r.uiGapMs > 50 ? 1 : 0;
    }
    // Levels compare two moments of the run, so a single row can't be judged.
    if (rows.size() >= 2) {
        const SoakRow& first = rows.first();
        const SoakRow& last = rows.last();
        for (auto it = first.programs.cbegin(); it != first.programs.cend(); ++it) {
            const SoakProgramSample a = it.value(), b = last.programs.value(it.key());
            // A program that isn't running in one of the two rows has no level to compare; the
            // site reports an unexpected end through its crashes.
            if (!a.running || !b.running)
                continue;
            // With a slack of 2, a program that began with 20 threads may end with 22; 23 are
            // reported.
            if (b.threads > a.threads + threadSlack)
                f.levels << QStringLiteral("%1 threads %2 -> %3").arg(it.key()).arg(a.threads).arg(b.threads);
            if (b.fds > a.fds + fdSlack)
                f.levels << QStringLiteral("%1 descriptors %2 -> %3").arg(it.key()).arg(a.fds).arg(b.fds);
        }
        // The cells play the streams they played at the start: none moved to the main stream
        // (a small cell on the automatic stream takes the sub stream) and none is sent twice. A
        // cell still opening at the end only lowers the count.
        if (first.streamsMain >= 0 && last.streamsMain >= 0) {
            // -1 marks figures the simulator did not give. A cell that moves from sub to main
            // leaves the sum unchanged, so the main count is checked by itself; a stream sent
            // twice shows in the sum below.
            if (last.streamsMain > first.streamsMain)
                f.levels << QStringLiteral("DeviceSimulator main streams %1 -> %2").arg(first.streamsMain).arg(last.streamsMain);
            if (last.streamsMain + last.streamsSub > first.streamsMain + first.streamsSub)
                f.levels << QStringLiteral("DeviceSimulator live streams %1 -> %2")
                                .arg(first.streamsMain + first.streamsSub)
                                .arg(last.streamsMain + last.streamsSub);
        } else {
            f.levels << QStringLiteral("DeviceSimulator's streams not read");
        }
    }
    // Memory: the last whole period against minute 10, for runs long enough to tell.
    const int at10 = 600 / plan.sampleSeconds, end = plan.seconds / plan.sampleSeconds;
    // With a 30 s period and a run of an hour, at10 is 20 and end is 120. Samples taken after the
    // run have a higher index than end, so the catch-up time does not enter the comparison.
    if (plan.seconds >= 1200) {
        const SoakRow* r10 = nullptr;
        const SoakRow* rEnd = nullptr;
        // The last row of the run itself (its end may fall just before the last period's sample).
        for (const SoakRow& r : rows) {
            r10 = r.index == at10 ? &r : r10;
            rEnd = r.index <= end && (!rEnd || r.index > rEnd->index) ? &r : rEnd;
        }
        // Without two separate rows the question stays open, and the text left here keeps a long
        // run from passing unjudged.
        if (!r10 || !rEnd || rEnd->index <= at10)
            f.growth << QStringLiteral("not judged (no row of minute 10 and a later one)");
        if (r10 && rEnd && rEnd->index > at10) {
            // The program's own memory: what its files' pages take goes up and down with the
            // rest of the machine (all programs lose tens of MB at once when it is short of memory
            // and fault them in again after), which says nothing of the program.
            for (auto it = r10->programs.cbegin(); it != r10->programs.cend(); ++it) {
                const qint64 a = it.value().anonKb, b = rEnd->programs.value(it.key()).anonKb;
                // The limit is 5 % in whole kB: from 200000 up to 210000 passes. A program not
                // read at minute 10 has 0 and is skipped, and one missing at the end reads 0 and
                // can't have grown.
                if (a > 0 && b > a + a / 20)
                    f.growth << QStringLiteral("%1 %2 -> %3 MB").arg(it.key()).arg(a / 1024.0, 0, 'f', 1).arg(b / 1024.0, 0, 'f', 1);
            }
        }
    }
    f.recordPlanned = qMax(0, plan.recordChannels);
    // Each sample searches the recordings from the start of the run, so the last row holds totals
    // and nothing needs adding up.
    if (!rows.isEmpty()) {
        const SoakRow& last = rows.last();
        f.recordedChannels = last.recordedChannels;
        f.recordedFiles = last.recordedFiles;
        f.recordedBytes = last.recordedBytes;
        f.recordingGaps = last.recordingGaps;
        f.recordingGapSeconds = last.recordingGapSeconds;
    }
    for (const SoakDownload& d : site.Downloads()) {
        ++f.downloads;
        f.downloadsDone += d.Done() ? 1 : 0;
        f.downloadBytes += d.Done() ? d.bytes : 0;
    }
    f.crashes = site.Crashes();
    // TimingsValid holds the highest load against this number.
    f.cores = QThread::idealThreadCount();
    return f;
}

bool WriteCsv(const SoakSite& site, const QString& file, QString* error)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return false;
    }
    QTextStream s(&out);
    // The same list builds the header and the rows. A program absent from a row prints default
    // figures, so the columns stay aligned.
    const QStringList names = site.ProgramNames();
    s << "period,seconds";
    for (const QString& n : names)
        s << ',' << n << "_rss_kb," << n << "_anon_kb," << n << "_threads," << n << "_fds," << n << "_cpu_s";
    // These names must keep the order of the values streamed for each row below; a new column goes
    // into both at the same place.
    s << ",ui_gap_ms,load,cells_playing,drops_ended,drops_back,back_ms_max,sent,stored,server,shown,shown_second,"
         "recorder_files,recorder_bytes,sim_main_streams,sim_sub_streams,sim_pipelines,recorded_channels,recorded_files,"
         "recorded_bytes,recording_gaps,recording_gap_s,downloads,downloads_done,download_bytes\n";
    for (const SoakRow& r : site.Rows()) {
        s << r.index << ',' << QString::number(r.atSeconds, 'f', 1);
        for (const QString& n : names) {
            const SoakProgramSample p = r.programs.value(n);
            s << ',' << p.rssKb << ',' << p.anonKb << ',' << p.threads << ',' << p.fds << ',' << QString::number(p.cpuSeconds, 'f', 2);
        }
        s << ',' << QString::number(r.uiGapMs, 'f', 2) << ',' << QString::number(r.load, 'f', 1) << ',' << r.cellsPlaying << ',' << r.dropsEnded << ',' << r.dropsBack
          << ',' << QString::number(r.backMsMax, 'f', 0) << ',' << r.sent << ',' << r.stored << ',' << r.server << ','
          << r.shown << ',' << r.shownSecond << ',' << r.recorderFiles << ',' << r.recorderBytes << ',' << r.streamsMain << ','
          << r.streamsSub << ',' << r.pipelines << ',' << r.recordedChannels << ',' << r.recordedFiles << ',' << r.recordedBytes
          << ',' << r.recordingGaps << ',' << QString::number(r.recordingGapSeconds, 'f', 1) << ',' << r.downloads << ','
          << r.downloadsDone << ',' << r.downloadBytes << '\n';
    }
    // QTextStream buffers, so without this flush the check below would miss a failure to write the
    // last part.
    s.flush();
    if (out.error() != QFile::NoError) {
        *error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

bool WritePicture(const SoakSite& site, const QString& file, QString* error)
{
    const QStringList names = site.ProgramNames();
    const QVector<SoakRow>& rows = site.Rows();
    // Returns a chart without an owner; the view that draws it below takes it over. Without
    // perProgram there is a single line named after the title, and value ignores the name it is
    // given.
    auto chart = [&](const QString& title, const std::function<double(const SoakRow&, const QString&)>& value, bool perProgram) {
        auto* c = new QChart;
        c->setTitle(title);
        c->setAnimationOptions(QChart::NoAnimation);
        for (const QString& n : perProgram ? names : QStringList{title}) {
            auto* line = new QLineSeries;
            line->setName(n);
            for (const SoakRow& r : rows)
                line->append(r.atSeconds / 60.0, value(r, n));
            c->addSeries(line);
        }
        // The axes are built from the series already in the chart, so they must come after the
        // loop.
        c->createDefaultAxes();
        c->legend()->setVisible(perProgram);
        return c;
    };
    QList<QChart*> charts{
        chart(QStringLiteral("RSS (MB)"), [](const SoakRow& r, const QString& n) { return r.programs.value(n).rssKb / 1024.0; }, true),
        chart(QStringLiteral("Threads"), [](const SoakRow& r, const QString& n) { return double(r.programs.value(n).threads); }, true),
        chart(QStringLiteral("Descriptors"), [](const SoakRow& r, const QString& n) { return double(r.programs.value(n).fds); }, true),
        chart(QStringLiteral("UI thread's longest gap (ms)"), [](const SoakRow& r, const QString&) { return r.uiGapMs; }, false)};
    const QSize cell(800, 450);
    QImage image(cell.width() * 2, cell.height() * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < charts.size(); ++i) {
        QChartView view(charts[i]); // owns the chart
        view.resize(cell);
        view.setRenderHint(QPainter::Antialiasing);
        // Two charts to a row: index 0 goes to (0, 0), 1 to (800, 0), 2 to (0, 450) and 3 to (800,
        // 450). The view, and the chart with it, is gone at the end of each pass.
        painter.drawPixmap((i % 2) * cell.width(), (i / 2) * cell.height(), view.grab());
    }
    painter.end();
    if (!image.save(file, "PNG")) {
        *error = QStringLiteral("%1: not written").arg(file);
        return false;
    }
    return true;
}

QString Verdict(const SoakFindings& f, const SoakPlan& plan)
{
    QStringList stages;
    for (const SoakStage& s : f.stages)
        stages << QStringLiteral("%1 %2 (lost %3, twice %4)").arg(s.name).arg(s.count).arg(s.lost).arg(s.doubled);
    // arg() fills the lowest number still open, so the calls below follow the numbers and not the
    // places in the text. That is why %13 and %14, which stand last, get their values before the
    // recordings at %15.
    return QStringLiteral("soak verdict: %1 over %2 s: events sent %3; %4; cells back after %5 of %6 drops (longest %7 ms, "
                          "%8 over 10 s); UI gap longest %9 ms (%10 periods over 50 ms); levels %11; memory %12; "
                          "recordings: %15 of %16 channels, %17 files, %18 MB, %19 gaps but the dropped devices' (%20 s); "
                          "downloads: %21 of %22 finished (%23 MB); ended badly: %13%14")
        .arg(f.Pass() ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
        .arg(plan.seconds)
        .arg(f.sent)
        .arg(stages.join(QStringLiteral("; ")))
        .arg(f.dropsBack)
        .arg(f.drops)
        .arg(f.backMsMax, 0, 'f', 0)
        .arg(f.dropsLate)
        .arg(f.uiGapMsMax, 0, 'f', 1)
        .arg(f.uiGapRowsOver)
        .arg(f.levels.isEmpty() ? QStringLiteral("flat") : f.levels.join(QStringLiteral(", ")))
        .arg(plan.seconds < 1200 ? QStringLiteral("not judged (run under 20 min)")
                                 : f.growth.isEmpty() ? QStringLiteral("each program's own within 5 % of minute 10") : f.growth.join(QStringLiteral(", ")))
        .arg(f.crashes.isEmpty() ? QStringLiteral("none") : f.crashes.join(QStringLiteral(", ")))
        .arg(f.TimingsValid() ? QString()
                              : QStringLiteral("; TIMINGS NOT VALID: load up to %1 on %2 cores").arg(f.loadMax, 0, 'f', 1).arg(f.cores))
        .arg(f.recordedChannels)
        .arg(f.recordPlanned)
        .arg(f.recordedFiles)
        .arg(f.recordedBytes / 1048576.0, 0, 'f', 1)
        .arg(f.recordingGaps)
        .arg(f.recordingGapSeconds, 0, 'f', 1)
        .arg(f.downloadsDone)
        .arg(f.downloads)
        .arg(f.downloadBytes / 1048576.0, 0, 'f', 1);
}

QString DownloadLine(const SoakDownload& d)
{
    // A size of -1 means that no saved file was found, and an empty device means that no channel
    // could be chosen.
    return QStringLiteral("[%1 s] download of %2: %3 file(s) found, %4, %5 bytes in %6 s")
        .arg(d.at, 0, 'f', 0)
        .arg(d.device.isEmpty() ? QStringLiteral("no device") : d.device)
        .arg(d.files)
        .arg(d.result)
        .arg(d.bytes)
        .arg(d.seconds, 0, 'f', 1);
}

QString RowLine(const SoakRow& r)
{
    // The program's own memory is %5 and is passed last, though it stands second in the text.
    QStringList programs;
    for (auto it = r.programs.cbegin(); it != r.programs.cend(); ++it)
        programs << QStringLiteral("%1 %2 MB (own %5)/%3 thr/%4 fd")
                        .arg(it.key())
                        .arg(it.value().rssKb / 1024.0, 0, 'f', 0)
                        .arg(it.value().threads)
                        .arg(it.value().fds)
                        .arg(it.value().anonKb / 1024.0, 0, 'f', 0);
    // The program list is %11 and the load %12, so they are passed in that order although the load
    // opens the line and the list ends it.
    return QStringLiteral("[%1 s] load %12, gap %2 ms, cells %3, drops back %4/%5, events sent %6 stored %7 server %8 shown %9/%10; "
                          "simulator streams %13 main %14 sub; recorded %15 channels %16 files %17 gaps; %11")
        .arg(r.atSeconds, 0, 'f', 0)
        .arg(r.uiGapMs, 0, 'f', 1)
        .arg(r.cellsPlaying)
        .arg(r.dropsBack)
        .arg(r.dropsEnded)
        .arg(r.sent)
        .arg(r.stored)
        .arg(r.server)
        .arg(r.shown)
        .arg(r.shownSecond)
        .arg(programs.join(QStringLiteral(", ")))
        .arg(r.load, 0, 'f', 1)
        .arg(r.streamsMain)
        .arg(r.streamsSub)
        .arg(r.recordedChannels)
        .arg(r.recordedFiles)
        .arg(r.recordingGaps);
}

} // namespace SoakReport
