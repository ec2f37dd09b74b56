// The video wall page: walls added, applied, deleted and read again from the wall file, the
// decoders configured on apply, the group filter; the layout dialog and the wall list.
#include "../ShippedStyleSheet.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "groups/DornGroupTreeView.h"
#include "videowall/DecoderView.h"
#include "videowall/EditOutputDecoder.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/PageVideoWall.h"
#include "videowall/WallConfigFile.h"
#include "videowall/WallListItem.h"
#include "videowall/WallListView.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSTreeModel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "WallWorld.h"
#include "support/UiLatency.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using WallTest::app;
using WallTest::Make;
using WallTest::WaitPolls;

VideoWallPtr Wall(int id, int columns = 1, int rows = 1)
{
    auto w = std::make_shared<VideoWall>();
    w->id = id;
    w->name = QStringLiteral("Wall %1").arg(id);
    w->columns = columns;
    w->rows = rows;
    return w;
}

// What the UI thread may be kept from its events while a decoder does not answer.
constexpr qint64 MaxGapMs = 200;

} // namespace

class TestVideoWallPage : public QObject, WallWorld
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString wallFile() { return m_dir.filePath(QStringLiteral("videowall.cfg")); }
    unsigned addGroup(const QString& name, const QVector<unsigned>& channels)
    {
        auto g = Make<IVMSDataGRP>();
        g->SetName(name);
        for (unsigned id : channels) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, chn->GetRelateDataID(257)));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        return g->GetID();
    }
    // The decoder stops answering: every new CGI connection to it waits at its session request.
    bool freeze(bool frozen)
    {
        return DeviceWorldTest::HoldCgi(m_decoder.address, m_decoder.port, "/cgi-bin/session", frozen);
    }
    int held() { return DeviceWorldTest::HeldCgi(m_decoder.address, m_decoder.port); }
    std::unique_ptr<PageVideoWall> newPage()
    {
        auto page = std::make_unique<PageVideoWall>(116);
        page->SetWallFile(wallFile());
        page->resize(1280, 720);
        return page;
    }
    // A dialog answer that lays out columns x rows and places outputs (1-based) on screens (0-based).
    PageVideoWall::DialogRunner placing(int columns, int rows, QVector<QPair<int, int>> placed)
    {
        return [=](PageAddVideoWall& d) {
            d.findChild<QLineEdit*>("videoWallWidthEdt")->setText(QString::number(columns));
            d.findChild<QLineEdit*>("videoWallHeightEdt")->setText(QString::number(rows));
            d.OnEditClick();
            for (const auto& p : placed)
                d.Preview()->ChildAt(p.second)->DropObject(channel(m_outputs[p.first - 1]).Get());
            // The screens show an output once the decoder told its display.
            WaitPolls();
            d.OnConfirClick();
        };
    }

private slots:
    void initTestCase()
    {
        INFRA::NotifierManager::instance()->SetShowMs(200);
        StartWallWorld("Video-Wall-Phrase1", {QStringLiteral("Hall east"), QStringLiteral("Yard"), QStringLiteral("Cam (3)")});
        if (QTest::currentTestFailed())
            return;
        addGroup(QStringLiteral("Hall"), {m_cams[0], m_cams[1]});
        addGroup(QStringLiteral("Lobby"), {m_cams[1]});
        addGroup(QStringLiteral("Gate"), {m_cams[0], m_cams[2]});
        addGroup(QStringLiteral("Decoders only"), {m_outputs[0]});
        QVERIFY(DornTest::WaitIdle(h(), 5000));
    }
    void cleanupTestCase()
    {
        StopWallWorld();
    }
    void init()
    {
        QFile::remove(wallFile());
    }
    void cleanup()
    {
        QVERIFY(WaitPolls());
    }

    void firstStartWithoutWalls()
    {
        auto page = newPage();
        page->LoadWallConfig();
        QVERIFY(page->Walls().isEmpty());
        QVERIFY(!page->findChild<QWidget*>("infoWidget")->isHidden());
        QVERIFY(page->findChild<QPushButton*>("addVideoWallBtn")->isHidden());
        QCOMPARE(page->findChild<autoFitPushButton*>("selectWallBtn")->fullText(), QStringLiteral("K9307_Wall_SelectVideoWall"));
        QCOMPARE(page->CurrentWall(), 0);
        // Nothing to choose: the wall button opens no empty list over the page.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->findChild<autoFitPushButton*>("selectWallBtn")->click();
        QVERIFY(!page->WallList()->isVisible());
    }

    // Decoders are left out of the tree; the filter is literal and keeps groups with a match.
    void groupTreeAndFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown"); // "group" or "group/channel"
        QTest::newRow("empty") << "" << QStringList{"Default Group", "Hall", "Hall/Hall east", "Hall/Yard", "Lobby", "Lobby/Yard", "Gate",
                                                     "Gate/Hall east", "Gate/Cam (3)"};
        QTest::newRow("Hall") << "Hall" << QStringList{"Hall", "Hall/Hall east", "Gate", "Gate/Hall east"};
        QTest::newRow("group names without case") << "lobby" << QStringList{"Lobby"};
        QTest::newRow("a bracket is a character") << "(" << QStringList{"Gate", "Gate/Cam (3)"};
        QTest::newRow("a dot is a character") << "." << QStringList{};
    }
    void groupTreeAndFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        auto page = newPage();
        DornGroupTreeView* tree = page->GroupTree();
        page->findChild<QLineEdit*>("grpEdt")->setText(text);
        QStringList seen;
        QAbstractItemModel* model = tree->model();
        for (int g = 0; g < model->rowCount(tree->RootIndex()); ++g) {
            const QModelIndex group = model->index(g, 0, tree->RootIndex());
            const QString name = group.data().toString();
            if (name == QStringLiteral("Decoders only"))
                QFAIL("a group of decoder channels only is shown");
            if (tree->isRowHidden(g, tree->RootIndex()))
                continue;
            seen << name;
            for (int c = 0; c < model->rowCount(group); ++c)
                if (!tree->isRowHidden(c, group))
                    seen << name + QLatin1Char('/') + model->index(c, 0, group).data().toString();
        }
        QCOMPARE(seen.join(", "), shown.join(", "));
    }

    // A group added while the page runs comes into the tree without its decoder channels; a
    // removed one goes.
    void groupNotices()
    {
        auto page = newPage();
        DornGroupTreeView* tree = page->GroupTree();
        auto names = [&] {
            QStringList out;
            QAbstractItemModel* model = tree->model();
            for (int g = 0; g < model->rowCount(tree->RootIndex()); ++g) {
                const QModelIndex group = model->index(g, 0, tree->RootIndex());
                QStringList chans;
                for (int c = 0; c < model->rowCount(group); ++c)
                    chans << model->index(c, 0, group).data().toString();
                out << group.data().toString() + QLatin1Char(':') + chans.join(QLatin1Char('+'));
            }
            return out;
        };
        const unsigned id = addGroup(QStringLiteral("Mixed"), {m_cams[2], m_outputs[1]});
        auto stored = [&] {
            auto list = Make<IVMSList>();
            DornGetGroupList(h(), list.Get(), 0);
            for (IVMSData* d : list->GetTable())
                if (d->GetID() == id)
                    return KelRefPtr<IVMSDataGRP>::Retain(VMSDataCast<IVMSDataGRP>(d));
            return KelRefPtr<IVMSDataGRP>();
        };
        KelRefPtr<IVMSDataGRP> group = stored();
        QVERIFY(group);
        QCOMPARE(group->GetVideoItemCount(), 2);
        auto tell = [&](int code, IVMSData* object, IKelRef* second) {
            VMSAppEvent event(VMSAppEventType::DataChanged);
            event.SetId(VMSCategory::Group);
            event.SetCode(code);
            event.SetData(object, second);
            return page->OnDataChangeEvent(&event);
        };
        QCOMPARE(tell(0, group.Get(), nullptr), 0);
        QVERIFY(names().contains(QStringLiteral("Mixed:Cam (3)")));
        // Changed: the camera's other channel comes in, the decoder stays out.
        KelRefPtr<IVMSDataGRP> changed = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(group->Duplicate()));
        auto dev = Make<IVMSDataDEV>();
        DornGetDev(h(), m_camId, dev.Get());
        changed->InsertItem(dev.Get(), channel(m_cams[1]).Get());
        QCOMPARE(tell(2, changed.Get(), group.Get()), 0);
        QVERIFY(names().contains(QStringLiteral("Mixed:Cam (3)+Yard")));
        QCOMPARE(tell(2, changed.Get(), nullptr), -1);
        QCOMPARE(tell(1, changed.Get(), nullptr), 0);
        QVERIFY(!names().join(' ').contains(QStringLiteral("Mixed")));
        QCOMPARE(tell(0, nullptr, nullptr), -1);
        QCOMPARE(DornDeleteGroup(h(), id), 0);
        QVERIFY(DornTest::WaitIdle(h(), 5000));
    }

    void idsAndNamesOfNewWalls()
    {
        {
            QList<VideoWallPtr> walls{Wall(1), Wall(2), Wall(5)};
            for (const VideoWallPtr& w : walls) {
                auto c = std::make_shared<WallCell>();
                c->decoderId = m_decId;
                c->channelIndex = 1;
                c->outputId = 1;
                c->position = 1;
                w->cells = {c};
            }
            QVERIFY(WallConfigFile::Save(wallFile(), walls));
        }
        auto page = newPage();
        page->LoadWallConfig();
        QCOMPARE(page->Walls().size(), 3);
        QCOMPARE(page->CurrentWall(), 1);
        QCOMPARE(page->WallList()->List()->count(), 3);
        QString seenName;
        page->SetDialogRunner([&](PageAddVideoWall& d) {
            seenName = d.findChild<QLineEdit*>("videoWallNameEdt")->text();
            placing(1, 1, {{2, 0}})(d);
        });
        page->OnAddVideoWallClick();
        QCOMPARE(seenName, QStringLiteral("Video Wall 6"));
        QCOMPARE(page->Walls().size(), 4);
        QCOMPARE(page->Walls().last()->id, 6);
        QCOMPARE(page->Walls().last()->name, QStringLiteral("Video Wall 6"));
        QCOMPARE(WallConfigFile::Load(wallFile()).size(), 4);
        page->OnWallDelete(6);
        page->OnAddVideoWallClick();
        QCOMPARE(page->Walls().last()->id, 6);
        // A dialog closed without a placed output adds nothing.
        page->SetDialogRunner([](PageAddVideoWall& d) { d.OnCancelClick(); });
        page->OnAddVideoWallClick();
        QCOMPARE(page->Walls().size(), 4);
    }

    // Applying a wall lays the decoder's wall out once per decoder and places each output.
    void applyConfiguresTheDecoder()
    {
        auto page = newPage();
        page->LoadWallConfig();
        const int modifies = calls("wallmodify"), configs = calls("wallconfig");
        page->SetDialogRunner(placing(2, 2, {{1, 0}, {3, 3}}));
        page->OnAddVideoWallClick();
        QVERIFY(WaitPolls());
        QCOMPARE(page->Walls().size(), 1);
        QCOMPARE(page->CurrentWall(), 1);
        // The decoder is asked for its wall, given this wall's layout and asked again: once for
        // both screens on it.
        QCOMPARE(calls("wallmodify") - modifies, 1);
        QCOMPARE(calls("wallconfig") - configs, 2);
        QVERIFY(!page->findChild<QPushButton*>("addVideoWallBtn")->isHidden());
        QCOMPARE(page->findChild<autoFitPushButton*>("selectWallBtn")->fullText(), QStringLiteral("Video Wall 1"));
        DecoderView* wall = page->WallView();
        QCOMPARE(wall->Children().size(), 4);
        QVERIFY(wall->ChildAt(0)->Cell());
        QVERIFY(!wall->ChildAt(1)->Cell());
        QVERIFY(!wall->ChildAt(2)->Cell());
        QCOMPARE(wall->ChildAt(0)->Cell()->windowId, 101u);
        QCOMPARE(wall->ChildAt(3)->Cell()->windowId, 104u);
        QCOMPARE(wall->ChildAt(3)->Cell()->outputId, 3u);
        const KelCGIWallConfig config = wallConfig();
        QCOMPARE(config.count0, 2);
        QCOMPARE(config.count1, 2);
        QCOMPARE(config.records[0].source, 1);
        QCOMPARE(config.records[3].source, 3);
        QCOMPARE(config.records[1].source, -1);
        // Applying the applied wall does nothing.
        page->OnWallApply(1);
        QVERIFY(WaitPolls());
        QCOMPARE(calls("wallmodify") - modifies, 1);
    }

    // A 2 x 2 wall, a screen split in four, a camera dropped on window 1: the poll shows what the
    // decoder reads, and a new page (a restart) applies the wall again.
    void splitDropPollAndRestart()
    {
        {
            auto page = newPage();
            page->LoadWallConfig();
            page->SetDialogRunner(placing(2, 2, {{1, 0}, {2, 1}}));
            page->OnAddVideoWallClick();
            QVERIFY(WaitPolls());
            DecoderView* screen = page->WallView()->ChildAt(0);
            QTest::mouseClick(screen, Qt::LeftButton);
            QCOMPARE(page->WallView()->SelectedChild(), screen);
            page->findChild<QPushButton*>("btn2")->click();
            QVERIFY(WaitPolls());
            QCOMPARE(screen->Children().size(), 4);
            screen->ChildAt(0)->DropObject(channel(m_cams[1]).Get());
            QVERIFY(WaitPolls());
            // Within two polls of the decoder's first pictures the window tells what it decodes.
            const QStringList expected{"Yard", "connected", "decoding"};
            QElapsedTimer t;
            t.start();
            while (screen->ChildAt(0)->Lines() != expected && t.elapsed() < 20000) {
                page->PollScreens();
                QVERIFY(WaitPolls());
                QTest::qWait(100);
            }
            QCOMPARE(screen->ChildAt(0)->Lines(), expected);
            QCOMPARE(screen->ChildAt(1)->Lines(), QStringList{DecoderView::NotBoundText()});
            const QJsonArray listed = decoding();
            QCOMPARE(listed.size(), 1);
            QCOMPARE(listed[0].toObject().value("stream").toString(),
                     QStringLiteral("rtsp://127.0.0.1:%1/ch2/main").arg(m_camera.rtspPort));
            QCOMPARE(WallConfigFile::Load(wallFile()).size(), 1);
        }
        // The decoder forgets its wall; the next start lays it out again from the file.
        QCOMPARE(call([](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 1); }), 0);
        auto page = newPage();
        page->LoadWallConfig();
        QCOMPARE(page->CurrentWall(), 1);
        QVERIFY(WaitPolls());
        const KelCGIWallConfig config = wallConfig();
        QCOMPARE(config.count0 * config.count1, 4);
        QCOMPARE(config.records[0].source, 1);
        QCOMPARE(config.records[1].source, 2);
    }

    // A 2 x 2 wall whose screen 2 is split in four with a camera on window 1: the file keeps the
    // split and the window's source. A client restart finds the decoder as it was and leaves it
    // alone (no new wall, split or binding; the window still decodes); a decoder that lost its
    // wall gets the split and the source back.
    void layoutSurvivesRestart_data()
    {
        QTest::addColumn<bool>("decoderLost");
        QTest::newRow("the decoder kept its windows") << false;
        QTest::newRow("the decoder lost its wall") << true;
    }
    void layoutSurvivesRestart()
    {
        QFETCH(bool, decoderLost);
        const QStringList expected{"Yard", "connected", "decoding"};
        auto shows = [&](PageVideoWall* page, const QStringList& lines) {
            DecoderView* screen = page->WallView()->ChildAt(1);
            QElapsedTimer t;
            t.start();
            while ((screen->Children().size() != 4 || screen->ChildAt(0)->Lines() != lines) && t.elapsed() < 20000) {
                page->PollScreens();
                if (!WaitPolls())
                    return false;
                QTest::qWait(100);
            }
            return screen->Children().size() == 4 && screen->ChildAt(0)->Lines() == lines;
        };
        {
            auto page = newPage();
            page->LoadWallConfig();
            page->SetDialogRunner(placing(2, 2, {{1, 0}, {2, 1}}));
            page->OnAddVideoWallClick();
            QVERIFY(WaitPolls());
            DecoderView* screen = page->WallView()->ChildAt(1);
            QTest::mouseClick(screen, Qt::LeftButton);
            page->findChild<QPushButton*>("btn2")->click();
            QVERIFY(WaitPolls());
            screen->ChildAt(0)->DropObject(channel(m_cams[1]).Get());
            QVERIFY(shows(page.get(), expected));
        }
        const QList<VideoWallPtr> stored = WallConfigFile::Load(wallFile());
        QCOMPARE(stored.size(), 1);
        WallCellPtr second;
        for (const WallCellPtr& c : stored.first()->cells)
            if (c->position == 2)
                second = c;
        QVERIFY(second);
        QCOMPARE(second->splitMode, 1u);
        QCOMPARE(second->sources, (QMap<int, uint32_t>{{1, m_cams[1]}}));
        const QJsonArray before = decoding();
        QCOMPARE(before.size(), 1);
        if (decoderLost) {
            QCOMPARE(call([](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 1); }), 0);
            QVERIFY(decoding().isEmpty());
        }
        const int modifies = calls("wallmodify"), splits = calls("wallsplit"), binds = calls("wallbind"),
                  outputs = calls("walloutput"), unbinds = calls("wallunbind");
        auto page = newPage();
        page->LoadWallConfig();
        QCOMPARE(page->CurrentWall(), 1);
        QVERIFY(WaitPolls());
        QCOMPARE(calls("wallunbind"), unbinds);
        if (decoderLost) {
            QCOMPARE(calls("wallmodify"), modifies + 1);
            QCOMPARE(calls("walloutput"), outputs + 2);
            QCOMPARE(calls("wallsplit"), splits + 2);
            QCOMPARE(calls("wallbind"), binds + 1);
        } else {
            QCOMPARE(calls("wallmodify"), modifies);
            QCOMPARE(calls("walloutput"), outputs);
            QCOMPARE(calls("wallsplit"), splits);
            QCOMPARE(calls("wallbind"), binds);
            // The very window that decoded before the restart decodes on.
            const QJsonArray after = decoding();
            QCOMPARE(after.size(), 1);
            QCOMPARE(after[0].toObject().value("binds"), before[0].toObject().value("binds"));
            QVERIFY(after[0].toObject().value("frames").toInt() >= before[0].toObject().value("frames").toInt());
        }
        QVERIFY(shows(page.get(), expected));
        // The restored wall is the one in the file, unchanged.
        QCOMPARE(WallConfigFile::Load(wallFile()).first()->cells.size(), stored.first()->cells.size());
    }

    // A wall applied (the page's start) and a screen split with the split buttons while the decoder
    // does not answer: the UI thread goes on, the screens wait with their records, and follow the
    // decoder once it answers. A second apply meanwhile (the edit of the applied wall) decides
    // what the screens show, not the late answer of the first.
    void frozenDecoderHoldsNoUiThread()
    {
        {
            auto page = newPage();
            page->LoadWallConfig();
            page->SetDialogRunner(placing(2, 1, {{1, 0}, {2, 1}}));
            page->OnAddVideoWallClick();
            QVERIFY(WaitPolls());
            DecoderView* screen = page->WallView()->ChildAt(1);
            QTest::mouseClick(screen, Qt::LeftButton);
            page->findChild<QPushButton*>("btn2")->click();
            QVERIFY(WaitPolls());
            QCOMPARE(screen->Children().size(), 4);
        }
        QCOMPARE(call([](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 1); }), 0);
        auto release = qScopeGuard([this] { freeze(false); });
        QVERIFY(freeze(true));
        UiLatencyProbe probe;
        probe.Start();
        auto page = newPage();
        page->show();
        page->LoadWallConfig();
        QCOMPARE(page->CurrentWall(), 1);
        bool reached = QTest::qWaitFor([this] { return held() >= 1; }, 30000);
        qint64 worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the apply held the UI thread %1 ms").arg(worst)));
        QVERIFY(reached);
        probe.Start();
        DecoderView* wall = page->WallView();
        QCOMPARE(wall->Children().size(), 2);
        QVERIFY(wall->ChildAt(1)->Cell());
        QVERIFY(wall->ChildAt(1)->Children().isEmpty());
        // The applied wall opened for an edit (and the edit cancelled) while the first apply waits:
        // it is applied anew.
        page->SetDialogRunner([](PageAddVideoWall& d) { d.OnCancelClick(); });
        page->WallList()->OnUpdate(1);
        wall = page->WallView();
        QCOMPARE(page->CurrentWall(), 1);
        QVERIFY(freeze(false));
        QVERIFY(WaitPolls());
        worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the apply held the UI thread %1 ms").arg(worst)));
        DecoderView* screen = wall->ChildAt(1);
        QCOMPARE(screen->Children().size(), 4);
        QCOMPARE(screen->Cell()->windowId, 102u);
        const KelCGIWallConfig config = wallConfig();
        QCOMPARE(config.count0 * config.count1, 2);
        QCOMPARE(config.records[1].source, 2);

        // The split buttons on a frozen decoder.
        QTest::mouseClick(screen, Qt::LeftButton);
        QVERIFY(freeze(true));
        probe.Start();
        page->findChild<QPushButton*>("btn4")->click();
        reached = QTest::qWaitFor([this] { return held() >= 1; }, 30000);
        worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the split held the UI thread %1 ms").arg(worst)));
        QVERIFY(reached);
        probe.Start();
        QCOMPARE(screen->Children().size(), 4);
        // The poll timer's ticks meanwhile queue nothing in front of the split.
        for (int tick = 0; tick < 3; ++tick)
            page->PollScreens();
        QCOMPARE(DecoderRequests::Pending(m_decId), 1);
        QVERIFY(freeze(false));
        QVERIFY(WaitPolls());
        worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the split held the UI thread %1 ms").arg(worst)));
        QCOMPARE(screen->Children().size(), 9);
        QCOMPARE(WallConfigFile::Load(wallFile()).first()->cells.value(1)->splitMode, 2u);
    }

    // A decoder that stops answering part-way through an apply is asked nothing more: the calls
    // after the one that timed out would each wait out their own time-out.
    void applyStopsAtASilentDecoder()
    {
        {
            auto wall = Wall(1, 2, 1);
            for (uint32_t output : {1u, 2u}) {
                auto c = std::make_shared<WallCell>();
                c->decoderId = m_decId;
                c->outputId = output;
                c->channelIndex = output;
                c->position = output;
                c->splitMode = 1;
                wall->cells.append(c);
            }
            QVERIFY(WallConfigFile::Save(wallFile(), {wall}));
        }
        QCOMPARE(call([](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 1); }), 0);
        const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
        KelDeviceNetSettings quick = saved;
        quick.ioTimeoutMs = 1500;
        auto restore = qScopeGuard([&] {
            DeviceWorldTest::HoldCgi(m_decoder.address, m_decoder.port, "/cgi-bin/walloutput", false);
            KelDeviceSetNetSettings(saved);
        });
        KelDeviceSetNetSettings(quick);
        QVERIFY(DeviceWorldTest::HoldCgi(m_decoder.address, m_decoder.port, "/cgi-bin/walloutput", true));
        const int modifies = calls("wallmodify"), splits = calls("wallsplit");
        auto page = newPage();
        page->LoadWallConfig();
        QVERIFY(WaitPolls());
        // The wall's layout went to the decoder; the first output's binding timed out, and
        // nothing was asked after it.
        QCOMPARE(calls("wallmodify"), modifies + 1);
        QCOMPARE(calls("wallsplit"), splits);
        QCOMPARE(page->WallView()->ChildAt(0)->Children().size(), 0);
        QCOMPARE(page->WallView()->ChildAt(1)->Children().size(), 0);
        restore.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_decoder.address, m_decoder.port, "/cgi-bin/walloutput", false));
        KelDeviceSetNetSettings(saved);
        // Applied again (a restart) once the decoder answers, the screens show their split.
        page.reset();
        page = newPage();
        page->LoadWallConfig();
        QVERIFY(WaitPolls());
        QCOMPARE(calls("wallsplit"), splits + 2);
        QCOMPARE(page->WallView()->ChildAt(0)->Children().size(), 4);
        QCOMPARE(page->WallView()->ChildAt(1)->Children().size(), 4);
    }

    // The edit path: the wall list's update signal opens the dialog on the wall's own record,
    // named "Video Wall <id>" whatever the wall is called now; the wall is applied anew, also when
    // it is the applied one, and the file is not written. A cancel keeps the record as it was.
    void editThroughTheList_data()
    {
        QTest::addColumn<int>("edited");   // the wall edited (1 is applied when the edit begins)
        QTest::addColumn<bool>("confirm");
        QTest::newRow("applied wall, confirmed") << 1 << true;
        QTest::newRow("applied wall, cancelled") << 1 << false;
        QTest::newRow("other wall, confirmed") << 2 << true;
        QTest::newRow("other wall, cancelled") << 2 << false;
    }
    void editThroughTheList()
    {
        QFETCH(int, edited);
        QFETCH(bool, confirm);
        auto page = newPage();
        page->LoadWallConfig();
        page->SetDialogRunner(placing(2, 2, {{1, 0}}));
        page->OnAddVideoWallClick();
        page->SetDialogRunner(placing(1, 1, {{2, 0}}));
        page->OnAddVideoWallClick();
        QCOMPARE(page->CurrentWall(), 1);
        VideoWallPtr wall = page->Walls()[edited - 1];
        wall->name = QStringLiteral("Control room");
        const QByteArray file = [&] {
            QFile f(wallFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const auto cellsBefore = wall->cells;
        const int modifies = calls("wallmodify");
        int opened = 0;
        page->SetDialogRunner([&](PageAddVideoWall& d) {
            ++opened;
            QCOMPARE(d.Wall(), wall);
            QCOMPARE(d.findChild<QLineEdit*>("videoWallNameEdt")->text(), QStringLiteral("Video Wall %1").arg(edited));
            if (confirm)
                placing(1, 2, {{3, 1}})(d);
            else
                d.OnCancelClick();
        });
        page->WallList()->OnUpdate(edited);
        QVERIFY(WaitPolls());
        QCOMPARE(opened, 1);
        QCOMPARE(page->Walls().size(), 2);
        QCOMPARE(page->Walls()[edited - 1], wall);
        QCOMPARE(wall->name, QStringLiteral("Control room"));
        QCOMPARE(page->CurrentWall(), edited);
        QVERIFY(page->PollTimerRunning());
        // The decoder gets the applied wall's layout, unless it has it already (the applied wall
        // left as it was): then its windows stay.
        QCOMPARE(calls("wallmodify") - modifies, edited == 1 && !confirm ? 0 : 1);
        DecoderView* view = page->WallView();
        if (confirm) {
            QCOMPARE(wall->columns, 1);
            QCOMPARE(wall->rows, 2);
            QCOMPARE(wall->cells.size(), 1);
            QCOMPARE(view->Children().size(), 2);
            QVERIFY(!view->ChildAt(0)->Cell());
            QCOMPARE(view->ChildAt(1)->Cell(), wall->cells[0]);
            QCOMPARE(view->ChildAt(1)->Cell()->outputId, 3u);
        } else {
            QCOMPARE(wall->cells, cellsBefore);
            QCOMPARE(view->Children().size(), wall->columns * wall->rows);
            QCOMPARE(view->ChildAt(0)->Cell(), wall->cells[0]);
        }
        // The edit is in memory only: the file changes with the next add or delete.
        QFile f(wallFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
        // An id not in the list opens nothing.
        page->WallList()->OnUpdate(9);
        QCOMPARE(opened, 1);
    }

    // A name typed in the list renames the wall at once; the file follows with the next add.
    void renameInTheList()
    {
        auto page = newPage();
        page->LoadWallConfig();
        for (int i = 0; i < 2; ++i) {
            page->SetDialogRunner(placing(1, 1, {{i + 1, 0}}));
            page->OnAddVideoWallClick();
        }
        auto* item = qobject_cast<WallListItem*>(page->WallList()->List()->itemWidget(page->WallList()->List()->item(1)));
        item->findChild<QLineEdit*>("nameEdit")->setText("Control room");
        QCOMPARE(page->Walls()[1]->name, QStringLiteral("Control room"));
        QCOMPARE(WallConfigFile::Load(wallFile())[1]->name, QStringLiteral("Video Wall 2"));
        item->findChild<QPushButton*>("aplBtn")->click();
        QCOMPARE(page->CurrentWall(), 2);
        QCOMPARE(page->findChild<autoFitPushButton*>("selectWallBtn")->fullText(), QStringLiteral("Control room"));
        QVERIFY(item->findChild<QPushButton*>("aplBtn")->isChecked());
        page->SetDialogRunner(placing(1, 1, {{3, 0}}));
        page->OnAddVideoWallClick();
        QCOMPARE(WallConfigFile::Load(wallFile())[1]->name, QStringLiteral("Control room"));
    }

    // At 1280 x 720 every text of the page, of its wall's windows and of the dialog shows whole.
    void textsWholeAt1280x720()
    {
        // With the style sheet the program applies.
        qputenv("DORN_TEST_PROGRAM_DIR", DORN_PROGRAM_DIR);
        const QString sheet = ShippedStyleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        auto page = newPage();
        page->LoadWallConfig();
        page->SetDialogRunner(placing(2, 2, {{1, 0}, {2, 3}}));
        page->OnAddVideoWallClick();
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        DecoderView* screen = page->WallView()->ChildAt(0);
        QVERIFY(WaitPolls());
        QVERIFY(screen->SetSplitMode(1));
        QVERIFY(WaitPolls());
        screen->ChildAt(0)->DropObject(channel(m_cams[0]).Get());
        QVERIFY(WaitPolls());
        QCoreApplication::processEvents();
        auto whole = [](QWidget* root, QStringList* cut) {
            for (QLabel* l : root->findChildren<QLabel*>())
                if (l->isVisible() && !l->wordWrap() && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    *cut << l->objectName() + QStringLiteral(": ") + l->text();
            for (autoFitPushButton* b : root->findChildren<autoFitPushButton*>())
                if (b->isVisible() && b->text() != b->fullText())
                    *cut << b->objectName() + QStringLiteral(": ") + b->fullText();
            for (QPushButton* b : root->findChildren<QPushButton*>())
                if (b->isVisible() && !qobject_cast<autoFitPushButton*>(b) &&
                    b->fontMetrics().horizontalAdvance(b->text()) > b->width())
                    *cut << b->objectName() + QStringLiteral(": ") + b->text();
            for (DecoderView* v : root->findChildren<DecoderView*>())
                if (v->isVisible() && v->Children().isEmpty())
                    for (const QString& line : v->Lines())
                        if (v->fontMetrics().elidedText(line, Qt::ElideRight, v->width()) != line)
                            *cut << QStringLiteral("window %1: %2").arg(v->Index()).arg(line);
        };
        QStringList cut;
        whole(page.get(), &cut);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        PageAddVideoWall dialog(2, page.get());
        dialog.resize(1200, 720);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Preview()->ChildAt(0)->DropObject(channel(m_outputs[3]).Get());
        QVERIFY(WaitPolls());
        QCoreApplication::processEvents();
        whole(&dialog, &cut);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        dialog.OnCancelClick();
    }

    void deletingWalls()
    {
        auto page = newPage();
        page->LoadWallConfig();
        for (int i = 0; i < 3; ++i) {
            page->SetDialogRunner(placing(1, 1, {{i + 1, 0}}));
            page->OnAddVideoWallClick();
        }
        QCOMPARE(page->CurrentWall(), 1);
        page->OnWallApply(2);
        QCOMPARE(page->CurrentWall(), 2);
        // A poll on its way while the applied wall goes.
        page->PollScreens();
        page->OnWallDelete(2);
        QCOMPARE(page->CurrentWall(), 3);
        QVERIFY(WaitPolls());
        page->OnWallDelete(1);
        QCOMPARE(page->CurrentWall(), 3);
        QCOMPARE(page->WallList()->List()->count(), 1);
        page->OnWallDelete(42); // not in the list
        QCOMPARE(page->Walls().size(), 1);
        page->OnWallDelete(3);
        QVERIFY(page->Walls().isEmpty());
        QCOMPARE(page->CurrentWall(), 0);
        QVERIFY(!page->PollTimerRunning());
        QVERIFY(!page->findChild<QWidget*>("infoWidget")->isHidden());
        QCOMPARE(page->findChild<autoFitPushButton*>("selectWallBtn")->fullText(), QStringLiteral("K9307_Wall_SelectVideoWall"));
        QCOMPARE(WallConfigFile::Load(wallFile()).size(), 0);
    }

    void dialogCases()
    {
        auto wall = Wall(1);
        PageAddVideoWall d(1);
        d.SetWall(wall);
        auto* width = d.findChild<QLineEdit*>("videoWallWidthEdt");
        auto* height = d.findChild<QLineEdit*>("videoWallHeightEdt");
        // Nothing placed: the toast, the dialog stays open.
        d.OnConfirClick();
        QCOMPARE(d.Result(), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K9426_Wall_Decorder"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2356_Fail"));
        width->setText("3");
        height->setText("2");
        d.OnEditClick();
        QCOMPARE(d.Preview()->Children().size(), 6);
        QCOMPARE(d.Preview()->Columns(), 3);
        height->setText("");
        d.OnEditClick();
        QCOMPARE(d.Preview()->Rows(), 2);
        width->setText("0");
        height->setText("4");
        d.OnEditClick();
        QCOMPARE(d.Preview()->Columns(), 3);
        QCOMPARE(d.Preview()->Rows(), 2);
        // A 3 x 3 layout with outputs on screens 1, 5, 8 and 9, then 2 x 2: all four go to the wall.
        width->setText("3");
        height->setText("3");
        d.OnEditClick();
        const int screens[4] = {0, 4, 7, 8};
        for (int i = 0; i < 4; ++i)
            d.Preview()->ChildAt(screens[i])->DropObject(channel(m_outputs[i]).Get());
        QVERIFY(WaitPolls());
        width->setText("2");
        height->setText("2");
        d.OnEditClick();
        d.OnConfirClick();
        QCOMPARE(d.Result(), 1);
        QCOMPARE(wall->columns, 2);
        QCOMPARE(wall->rows, 2);
        QCOMPARE(wall->cells.size(), 4);
        QVector<uint32_t> positions;
        for (const WallCellPtr& c : wall->cells)
            positions << c->position;
        QCOMPARE(positions, (QVector<uint32_t>{1, 5, 8, 9}));
        // The decoder tree lists the decoder alone.
        QCOMPARE(d.DecoderTree()->model()->rowCount(), 1);
    }

    void dialogCancelForgetsANewWall()
    {
        auto wall = Wall(7);
        PageAddVideoWall d(7);
        d.SetWall(wall);
        d.findChild<QLineEdit*>("videoWallNameEdt")->setText("Typed");
        QCOMPARE(wall->name, QStringLiteral("Typed"));
        d.OnCancelClick();
        QVERIFY(!d.Wall());
        QCOMPARE(d.Result(), 0);
    }

    void wallList()
    {
        WallListView list;
        QSignalSpy applied(&list, &WallListView::onApply);
        QSignalSpy deleted(&list, &WallListView::onDelete);
        auto a = Wall(1, 3, 2), b = Wall(2), c = Wall(3);
        for (const VideoWallPtr& w : {a, b, c})
            list.AddWall(w);
        QCOMPARE(list.List()->count(), 3);
        auto item = [&](int i) { return qobject_cast<WallListItem*>(list.List()->itemWidget(list.List()->item(i))); };
        QCOMPARE(list.List()->item(0)->sizeHint(), QSize(210, 210));
        QCOMPARE(item(0)->size(), QSize(160, 160));
        QCOMPARE(item(2)->Wall(), c);
        auto* thumbnail = item(0)->findChild<DecoderView*>("thumbnail");
        QCOMPARE(thumbnail->Children().size(), 6);
        QVERIFY(!thumbnail->Selectable());
        item(1)->findChild<QPushButton*>("aplBtn")->click();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied[0][0].toInt(), 2);
        list.MarkApplied(2);
        QVERIFY(!item(0)->findChild<QPushButton*>("aplBtn")->isChecked());
        QVERIFY(item(1)->findChild<QPushButton*>("aplBtn")->isChecked());
        item(0)->findChild<QLineEdit*>("nameEdit")->setText("Renamed");
        QCOMPARE(a->name, QStringLiteral("Renamed"));
        item(2)->findChild<QPushButton*>("remBtn")->click();
        QCOMPARE(deleted[0][0].toInt(), 3);
        list.RemoveAt(7);
        QCOMPARE(list.List()->count(), 3);
        list.RemoveAt(2);
        QCOMPARE(list.List()->count(), 2);
    }

    void outputEditorDoesNothing()
    {
        EditOutputDecoder editor;
        editor.show();
        editor.findChild<QPushButton*>("confirBtn")->click();
        editor.findChild<QPushButton*>("cancelBtn")->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.windowTitle(), QStringLiteral("EditOutputDecoder"));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestVideoWallPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videowallpage.moc"
