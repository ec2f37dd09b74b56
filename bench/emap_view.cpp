// UI-thread cost of the map view on an 8000 x 6000 map with 200 items: zoom steps, pan steps and
// a blink tick that sets the icon of all 200 items. A step is what the program does for one wheel
// turn, drag or timer tick: the change, the repaint of the view, and the events the change posted
// (served before the clock stops, as the running program's event loop would serve them).
//
// Each step is set against one draw of the visible area straight from the source picture (the
// least any step must do). The two are timed in turns, round by round and in alternating order,
// so that both meet the same load of the machine; the figures are the medians over all rounds,
// with the worst step, and the ratio of the step's median to the draw's.
//
//   bench_emap [rounds] [zoom|pan|blink]   (default 300 rounds, every kind of step)

#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Figures
{
    double median = 0;
    double worst = 0;
};

Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

double TimeOnce(const std::function<void(int)>& f, int r)
{
    QElapsedTimer clock;
    clock.start();
    f(r);
    return clock.nsecsElapsed() / 1e6;
}

// Rounds of the step and the draw in turns (the step first in even rounds, the draw first in odd
// ones); both sides get the same rounds.
std::pair<Figures, Figures> Interleaved(int rounds, const std::function<void(int)>& draw,
                                        const std::function<void(int)>& step)
{
    std::vector<double> d, s;
    d.reserve(size_t(rounds));
    s.reserve(size_t(rounds));
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            s.push_back(TimeOnce(step, r));
            d.push_back(TimeOnce(draw, r));
        } else {
            d.push_back(TimeOnce(draw, r));
            s.push_back(TimeOnce(step, r));
        }
    }
    return {Summarise(d), Summarise(s)};
}

QImage FloorPlan()
{
    QImage img(8000, 6000, QImage::Format_RGB32);
    img.fill(QColor(244, 241, 234));
    QPainter p(&img);
    p.setPen(QPen(QColor(46, 52, 64), 12));
    for (int x = 0; x < 8000; x += 400)
        p.drawLine(x, 0, x, 6000);
    for (int y = 0; y < 6000; y += 300)
        p.drawLine(0, y, 8000, y);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(5, atoi(argv[1])) : 300;
    const char* only = argc > 2 ? argv[2] : nullptr;
    auto wanted = [&](const char* name) { return !only || std::strcmp(only, name) == 0; };

    EMapImageCtrl view;
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(1004, 662);
    view.show();
    const QImage source = FloorPlan();
    view.setPicture(source);
    for (int i = 0; i < 200; ++i) {
        EMapPointItem p(unsigned(i + 1), 1, 200 + (i % 20) * 380, 200 + (i / 20) * 560, 0, 0, 90, 80);
        view.addItem(QStringLiteral("Camera %1").arg(i + 1), 1 + i % 3, p, nullptr, false);
    }
    view.menu();
    QCoreApplication::processEvents();
    QWidget* port = view.viewport();
    auto settle = [] { QCoreApplication::processEvents(); };

    // One draw of the visible area from the source picture, as the picture label does it.
    QImage frame(port->size(), QImage::Format_RGB32);
    const auto draw = [&](int r) {
        const double scale = 0.5 + 0.25 * (r % 6);
        QPainter p(&frame);
        const QRectF src(1000, 800, port->width() / scale, port->height() / scale);
        p.drawImage(QRectF(frame.rect()), source, src);
    };

    std::printf("bench_emap: 8000x6000 map, 200 items, view %dx%d, %d rounds\n", port->width(), port->height(), rounds);
    auto line = [&](const char* name, const std::pair<Figures, Figures>& f) {
        std::printf("  %-10s median %.3f ms, worst %.3f ms; the draw in the same rounds: median %.3f ms, "
                    "worst %.3f ms; ratio to the draw %.2f\n",
                    name, f.second.median, f.second.worst, f.first.median, f.first.worst,
                    f.first.median > 0 ? f.second.median / f.first.median : 0.0);
    };

    if (wanted("zoom")) {
        line("zoom step", Interleaved(rounds, draw, [&](int r) {
                 view.zoomAt(0.5f + 0.25f * (r % 6), port->rect().center());
                 port->repaint();
                 settle();
             }));
    }
    if (wanted("pan")) {
        view.setScale(1);
        settle();
        line("pan step", Interleaved(rounds, draw, [&](int r) {
                 QScrollBar* h = view.horizontalScrollBar();
                 QScrollBar* v = view.verticalScrollBar();
                 h->setValue(h->value() + (r % 2 ? -40 : 60));
                 v->setValue(v->value() + (r % 2 ? -30 : 45));
                 port->repaint();
                 settle();
             }));
    }
    if (wanted("blink")) {
        static const int phases[3][5] = {{1, 0, 4, 5, 4}, {2, 0, 7, 8, 7}, {3, 0, 12, 11, 10}};
        line("blink tick", Interleaved(rounds, draw, [&](int r) {
                 for (EMapItem* item : view.items())
                     item->setState(phases[item->itemType() - 1][(30 - r) % 5]);
                 port->repaint();
                 settle();
             }));
    }
    return 0;
}
