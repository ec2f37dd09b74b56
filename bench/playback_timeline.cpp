// The record timeline with 64 keys, each a day of segments (1,440 one-minute record segments and
// 288 five-minute event segments painted over them): adding them all and painting a 1280 px bar
// once, then each key switch with its repaint. Printed as milliseconds and as a ratio to plain
// QPainter::fillRect of the same rectangles on the same image.

#include "TimeControlBar.h"
#include "TimeCtrlInner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Keys = 64;

TimeSegments DayOf(int key, const QColor& normal, const QColor& event)
{
    TimeSegments segs;
    segs.reserve(1440 + 288);
    for (int m = 0; m < 1440; ++m)
        segs.push_back(TimeSegment{m * 60, m * 60 + 55, normal});
    for (int e = 0; e < 288; ++e)
        segs.push_back(TimeSegment{e * 300 + key % 60, e * 300 + key % 60 + 120, event});
    return segs;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QColor normal(0x1A, 0xC4, 0xB6), event(0xA4, 0x00, 0x10);
    std::vector<TimeSegments> days;
    for (int k = 0; k < Keys; ++k)
        days.push_back(DayOf(k, normal, event));

    TimeControlBar bar;
    bar.resize(1280 + 44, 80);
    bar.show();
    QImage img(QSize(1280, 54), QImage::Format_ARGB32);

    QElapsedTimer t;
    t.start();
    for (int k = 0; k < Keys; ++k)
        bar.AddSegments(k, days[size_t(k)]);
    bar.Ruler()->SetPriorityColor(event);
    bar.SetCurrentChannel(0, 0);
    bar.Ruler()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const double first = t.nsecsElapsed() / 1e6;

    std::vector<double> switches;
    for (int round = 0; round < 3; ++round)
        for (int k = 1; k < Keys; ++k) {
            t.restart();
            bar.SetCurrentChannel(k == bar.GetCurrentChannel() ? 0 : k, 43200);
            bar.Ruler()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            switches.push_back(t.nsecsElapsed() / 1e6);
        }

    // Baseline: the same rectangles of one key, filled directly.
    std::vector<double> base;
    const double scale = 1224.0 / 86400.0;
    for (int round = 0; round < 3 * (Keys - 1); ++round) {
        t.restart();
        QPainter p(&img);
        p.fillRect(QRect(28, 44, 1224, 10), QColor(60, 60, 60));
        for (const TimeSegment& s : days[size_t(round % Keys)])
            p.fillRect(QRect(28 + int(s.start * scale), 44, std::max(1, int((s.end - s.start) * scale)), 10), s.color);
        p.end();
        base.push_back(t.nsecsElapsed() / 1e6);
    }
    const double sw = Median(switches), b = Median(base);
    std::printf("timeline: %d keys x %d segments\n", Keys, 1440 + 288);
    std::printf("add all + first paint: %.2f ms\n", first);
    std::printf("key switch + repaint: median %.3f ms, max %.3f ms (target <= 16 ms)\n", sw,
                *std::max_element(switches.begin(), switches.end()));
    std::printf("plain fillRect of the same rectangles: median %.3f ms; ratio %.2f\n", b, b > 0 ? sw / b : 0.0);
    return 0;
}
