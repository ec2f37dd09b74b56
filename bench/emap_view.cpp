// UI-thread cost of the map view on an 8000 x 6000 map with 200 items: zoom steps, pan steps and
// a blink tick that sets the icon of all 200 items, each followed by a synchronous repaint of the
// view. Printed as the median and the worst step, and as a ratio to one draw of the visible area
// straight from the source picture measured in the same run (the least any step must do).
//
//   bench_emap [rounds]   (default 40)

#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures
{
    double median = 0;
    double worst = 0;
};

Figures Measure(int rounds, const std::function<void(int)>& step)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        clock.start();
        step(r);
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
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
    const int rounds = argc > 1 ? qMax(5, atoi(argv[1])) : 40;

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

    // One draw of the visible area from the source picture, as the picture label does it.
    QImage frame(port->size(), QImage::Format_RGB32);
    const Figures base = Measure(rounds, [&](int r) {
        const double scale = 0.5 + 0.25 * (r % 6);
        QPainter p(&frame);
        const QRectF src(1000, 800, port->width() / scale, port->height() / scale);
        p.drawImage(QRectF(frame.rect()), source, src);
    });

    const Figures zoom = Measure(rounds, [&](int r) {
        view.zoomAt(0.5f + 0.25f * (r % 6), port->rect().center());
        port->repaint();
    });
    view.setScale(1);
    const Figures pan = Measure(rounds, [&](int r) {
        QScrollBar* h = view.horizontalScrollBar();
        QScrollBar* v = view.verticalScrollBar();
        h->setValue(h->value() + (r % 2 ? -40 : 60));
        v->setValue(v->value() + (r % 2 ? -30 : 45));
        port->repaint();
    });
    static const int phases[3][5] = {{1, 0, 4, 5, 4}, {2, 0, 7, 8, 7}, {3, 0, 12, 11, 10}};
    const Figures blink = Measure(rounds, [&](int r) {
        for (EMapItem* item : view.items())
            item->setState(phases[item->itemType() - 1][(30 - r) % 5]);
        port->repaint();
    });

    std::printf("bench_emap: 8000x6000 map, 200 items, view %dx%d, %d rounds\n", port->width(), port->height(), rounds);
    std::printf("  visible-area draw from source: median %.3f ms, worst %.3f ms\n", base.median, base.worst);
    auto line = [&](const char* name, const Figures& f) {
        std::printf("  %-10s median %.3f ms, worst %.3f ms, ratio to the draw %.2f\n", name, f.median, f.worst,
                    base.median > 0 ? f.median / base.median : 0.0);
    };
    line("zoom step", zoom);
    line("pan step", pan);
    line("blink tick", blink);
    return 0;
}
