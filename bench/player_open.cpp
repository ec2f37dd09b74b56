// SightPlayer: time from opening a local mp4 the way the command line opens it (record-file
// address, completion by KelRecord, play list, view player) to its first presented picture,
// as a ratio to the engine's bare player opening the same file into a window of the same size,
// measured in the same run, alternately. Prints the medians and the ratio (goal: <= 1.5).

#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "TestVideo.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <SightInfra/VideoPanel.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sees the paint events of a window: a paint once the player has shown a frame is the
// presented first picture.
class PaintWatch : public QObject
{
public:
    KEL_PLAYER player = nullptr;
    bool presented = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && player && !presented) {
            CKelTime t;
            if (KelPlayerGetPlaybackTime(player, &t) == 0 && !t.IsEmpty())
                presented = true;
        }
        return false;
    }
};

bool WaitPresented(PaintWatch& watch, QWidget* window, const std::function<KEL_PLAYER()>& player)
{
    QElapsedTimer limit;
    limit.start();
    while (!watch.presented && limit.elapsed() < 20000) {
        watch.player = player();
        if (watch.player)
            window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return watch.presented;
}

double BareOpen(const QString& path, QWidget* window)
{
    PaintWatch watch;
    window->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    KEL_PLAYER p = nullptr;
    KelPlayerCreate(&p, KelPlayerWindow(window), nullptr);
    CKelFileDescList list(true);
    auto* desc = new CKelFileDesc;
    desc->SetUri(CKelString(QByteArray("filer://local/type=rec&format=mp4&filename=") + path.toUtf8()));
    list.Add(desc);
    KelRecordGetFileDesc(&list);
    KelPlayerOpenFile(p, &list);
    KelPlayerStart(p);
    const bool ok = WaitPresented(watch, window, [p] { return p; });
    const double ms = t.nsecsElapsed() / 1e6;
    window->removeEventFilter(&watch);
    KelPlayerDelete(p);
    return ok ? ms : -1;
}

double PlayerOpen(const QString& path, MainWindow& w)
{
    CPlayControler* c = CPlayControler::GetInstance();
    c->Panel()->CreatePlayerWnd(0);
    QWidget* window = c->Panel()->GetPlayerWnd(0);
    PaintWatch watch;
    window->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    const QByteArray arg = path.toUtf8();
    w.OpenCommandLineFile(arg.constData());
    const bool ok = WaitPresented(watch, window, [c] { return c->Player(0); });
    const double ms = t.nsecsElapsed() / 1e6;
    window->removeEventFilter(&watch);
    // Out of the list again, so that the next round adds it anew.
    if (w.PlayList()->count() > 0)
        w.on_item_deleted(w.PlayList()->model()->index(w.PlayList()->count() - 1, 0));
    return ok ? ms : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    TestVideoSpec spec;
    spec.path = home.filePath(QStringLiteral("bench.mp4"));
    spec.codec = H264OrFallback();
    spec.width = 1280;
    spec.height = 720;
    spec.frames = 50;
    if (WriteTestVideo(spec) != 0) {
        std::fprintf(stderr, "cannot write the test video\n");
        return 1;
    }
    MainWindow w;
    w.resize(1100, 660);
    w.show();
    QWidget bare;
    CPlayControler::GetInstance()->Panel()->CreatePlayerWnd(0);
    bare.resize(CPlayControler::GetInstance()->Panel()->GetPlayerWnd(0)->size());
    bare.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // One of each first, not counted: files and libraries come into the caches.
    BareOpen(spec.path, &bare);
    PlayerOpen(spec.path, w);
    std::vector<double> engine, player;
    for (int i = 0; i < rounds; ++i) {
        const double b = BareOpen(spec.path, &bare);
        const double p = PlayerOpen(spec.path, w);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "round %d: no picture (bare %.1f, player %.1f)\n", i, b, p);
            return 1;
        }
        engine.push_back(b);
        player.push_back(p);
    }
    const double e = Median(engine), p = Median(player);
    std::printf("first presented picture of a local 1280x720 mp4, median of %d rounds\n", rounds);
    std::printf("  engine player: %.1f ms\n  SightPlayer command-line open: %.1f ms\n", e, p);
    std::printf("ratio: %.2f (goal <= 1.50)\n", p / e);
    return 0;
}
