// The electronic map over a store of its own: map records and binders with their notices, the
// link graph, the picture dialog, items and sectors, the map view and its tools, the overview
// graph, and the page driven through the store's notices, the dispatcher and its widgets' events
// (drops, clicks, double-clicks, the blink timer's ticks).
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "core/CVMSApplication.h"
#include "emap/AddHotzone.h"
#include "emap/EMapAdjustTool.h"
#include "emap/EMapControl.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapGuider.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EMapMenu.h"
#include "emap/EmGalleryItem.h"
#include "emap/EmGalleryWidget.h"
#include "emap/PageEMapCtrlView.h"
#include "emap/PicEditDlg.h"
#include "emap/SelectPreviewDlg.h"
#include "cells/PreviewDlg.h"
#include "groups/DornGroupTreeViewEmap.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataEMAP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSTreeModel.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QResource>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Handed to the DornTestStore that initTestCase builds; no other line of the tests reads it.
const char* const Password = "EMap-Store-Phrase7";

// Shorthand for the application object. main constructs it before the tests run and it outlives
// them, so a test can call this at any point.
CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Wraps the raw object from CreateObject in a KelRefPtr by Adopt, so the object goes with the
// pointer and callers write no Release. Drag works with a bare new instead and has to call Release
// by hand.
template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Returns the notice by value: what a test holds does not change when a later toast arrives. Mark
// has to come before the action under test, or an older notice could satisfy the comparison.
INFRA::NotifierManager::Notice LastNotice()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

// Forgets the last notice. Call it right before the action whose toast is checked, and after any
// step that may raise a toast of its own.
void Mark()
{
    INFRA::NotifierManager::instance()->ResetLast();
}

// Encodes a picture of one colour in memory, through a QBuffer that writes straight into bytes.
// The content hardly matters to the callers; they need a decodable JPEG of a known size.
QByteArray Jpg(int w, int h, QColor c = Qt::darkCyan)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

// Builds the text a tree drag carries: one id and its group as JSON. The tests pass source 1 with
// channel ids and 2 with the alarm input's id, the same numbers findItem takes as the item's type.
// The QString is a copy of its own, so the message can be released before returning.
QString Drag(int source, unsigned id, unsigned group)
{
    auto* msg = new PreviewDragDropMSg;
    msg->SetSourceType(source);
    msg->SetIDs({id});
    msg->SetGroupId(group);
    const QString json = QString::fromStdString(msg->ToJsonString());
    msg->Release();
    return json;
}

// A drop of a tree drag message on the view's viewport, as Qt delivers it.
bool Drop(EMapImageCtrl* view, const QPoint& at, const QString& text)
{
    // The events keep a pointer to mime, so it has to live until the last of them is sent. All
    // three are sent whatever the earlier ones answered, and the result is that of the drop alone:
    // a drop is refused here only if the view's drop handling itself refuses it.
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

// A BMP header that claims a picture of w x h: readers learn the size without any pixels.
QByteArray BmpHeader(int w, int h)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP, so the pixel
    // offset at 10 points just past the end. Width and height sit at 18 and 22, planes at 26 and
    // bits per pixel at 28.
    QByteArray b(54, '\0');
    // The fields are copied in the host's byte order, which has to be little-endian as the BMP
    // format is.
    auto put32 = [&](int at, quint32 v) { memcpy(b.data() + at, &v, 4); };
    auto put16 = [&](int at, quint16 v) { memcpy(b.data() + at, &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(w));
    put32(22, quint32(h));
    put16(26, 1);
    put16(28, 24);
    return b;
}

} // namespace

// Runs the e-map tests against one store shared by the whole run. initTestCase fills it once with
// a device, seven channels, an alarm input and two groups; init then removes the maps and resets
// the rights before each test row. A typical test stores maps with StoreMap, calls settle, builds
// a page with MakePage, picks a group with ClickGroup and waits for BinderId, since the page
// learns of store changes through notices that arrive later. Tests that change fixture groups or
// devices have to undo it themselves.
class TestEMap : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Scratch folder for the picture files, removed when the test object goes. It lives for the
    // whole run, so tests that need a fresh file truncate or delete it first.
    QTemporaryDir m_dir;
    // Record id of the one recorder that all fixture channels and the alarm input belong to.
    unsigned m_dev = 0;
    // Channel record ids in creation order. Index i has the channel number i + 1 at the device:
    // m_chn[0] is North gate with number 1, and m_chn[6] is Stairs, the one that belongs to
    // m_group2. Drags and map points use the record id, events use the number.
    QList<unsigned> m_chn;
    // Record id of the alarm input. Its index at the device is 0, and events name it as 512 + 0.
    unsigned m_port = 0;
    unsigned m_group = 0;  // "Lobby": North gate, Hall, Yard 3..6, the door input
    unsigned m_group2 = 0; // "Upstairs": one camera
    DORN_HANDLE h() const { return m_store->h; }

    // Lets a store change reach the page: first the store goes idle, for 5 seconds at most, then
    // the event loop runs so that notices already posted are delivered. A failed QVERIFY leaves
    // this helper only; the calling test is marked failed but goes on.
    void settle()
    {
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }
    // Brings the store back to a state without maps, so that counts such as "one binder" or "three
    // maps" hold in every row. It is called from init, before each test row.
    void ClearMaps()
    {
        // Maps go first, then the binders that are still listed. The delete results are not
        // checked, so the loop goes on over an object that could not be deleted.
        for (int type : {int(VMSType::Map), int(VMSType::MapBinder)}) {
            auto list = Make<IVMSList>();
            DornGetVMSObjectAll(h(), type, list.Get());
            for (int i = 0; i < list->GetCount(); ++i)
                DornDeleteData(h(), VMSCategory::Map, list->GetDataByIndex(i));
        }
        // A group holds its binder id in its own record, so deleting the binders is not enough: a
        // page would still find a link to a map that is gone.
        for (unsigned g : {m_group, m_group2}) {
            auto grp = Make<IVMSDataGRP>();
            // Only groups that carry a link are written back, which avoids a change notice for the
            // others.
            if (DornGetGroup(h(), g, grp.Get()) == 0 && grp->GetEMapBinderID() != 0) {
                grp->SetEMapBinderID(0);
                DornModifyGroup(h(), grp.Get());
            }
        }
        settle();
    }
    // A stored map with its binder for group; the binder id.
    // The group is linked to it as a page showing the maps does when the binder comes.
    unsigned StoreMap(const QString& name, unsigned group, QSize size = QSize(800, 600), bool link = true)
    {
        // Returns 0 when the store refuses the map or no binder names it afterwards, so callers
        // that depend on the map can check the result. The returned id is the binder's, which is
        // what the page's BinderId, the history and hot zones work with; the map's own id is
        // reached through GetMapId.
        auto map = Make<IVMSDataEMAP>();
        map->SetName(name);
        map->SetWidth(size.width());
        map->SetHeight(size.height());
        // The group given here is the one the store puts into the binder it makes for the map.
        map->InsertGrpids(group);
        map->Data().BASE64Encode(Jpg(size.width(), size.height()));
        if (DornCreateEMap(h(), map.Get()) != 0)
            return 0;
        auto list = Make<IVMSList>();
        DornGetEMapBinderList(h(), list.Get());
        // The binder is made by the store and its id is not handed back by DornCreateEMap, so it
        // is looked up by the id the new map received.
        for (IVMSData* d : list->GetTable()) {
            auto* b = VMSDataCast<IVMSDataEMAPBinder>(d);
            if (b && b->GetMapId() == int(map->GetID())) {
                auto g = Make<IVMSDataGRP>();
                if (link && DornGetGroup(h(), group, g.Get()) == 0) {
                    g->SetEMapBinderID(b->GetID());
                    DornModifyGroup(h(), g.Get());
                }
                return b->GetID();
            }
        }
        return 0;
    }
    // Reads a fresh copy of a binder, or an empty pointer when the store cannot read it. Changes
    // to the copy reach the store only through DornUpdateEMapBinder. Most callers dereference the
    // result at once and so rely on the binder being there.
    KelRefPtr<IVMSDataEMAPBinder> Binder(unsigned id)
    {
        auto b = Make<IVMSDataEMAPBinder>();
        return DornGetEMapBinder(h(), id, b.Get()) == 0 ? b : KelRefPtr<IVMSDataEMAPBinder>();
    }
    // Puts a hot zone at picture point (100, 100) of the map from that leads to the map to. The
    // point's id is the target's binder id, not its map id. Both binders must exist. Calling it
    // twice stores a second zone to the same target, which overviewGraph makes use of.
    void LinkZone(unsigned from, unsigned to)
    {
        auto b = Binder(from);
        auto target = Binder(to);
        b->AddHotZone(EMapPointItem(to, target->GetGroupId(), 100, 100));
        QCOMPARE(DornUpdateEMapBinder(h(), b.Get()), 0);
    }
    // Builds a page of 1280 x 720 over the current store, in the order the tests need: sized and
    // shown first, then given its data. It does not call OnLoad, so alarm tests have to do that
    // themselves before events take effect; alarmIgnored checks exactly that difference.
    std::unique_ptr<PageEMapCtrlView> MakePage()
    {
        std::unique_ptr<PageEMapCtrlView> page(new PageEMapCtrlView(106));
        page->resize(1280, 720);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning("page not exposed");
        // Called by hand, since no surrounding window announces here that the data is ready. The
        // tests read the tree's rows after this.
        page->OnDataInitEvent(nullptr);
        return page;
    }
    // The tree row of a group, made current and clicked as the operator does.
    void ClickGroup(PageEMapCtrlView* page, unsigned group)
    {
        // Looks through the top-level rows only, which is where the groups are, and compares by
        // id. The click goes to the middle of the row's visible rectangle, so the row has to lie
        // in the shown part of the tree. QFAIL at the end leaves this helper only, not the test.
        auto* model = page->Tree()->TreeModel();
        for (int r = 0; r < model->rowCount(page->Tree()->RootIndex()); ++r) {
            const QModelIndex i = model->index(r, 0, page->Tree()->RootIndex());
            if (model->NodeByIndex(i) && model->NodeByIndex(i)->GetID() == group) {
                page->Tree()->setCurrentIndex(i);
                const QRect rect = page->Tree()->visualRect(i);
                QTest::mouseClick(page->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        QFAIL("group not in the tree");
    }
    // Finds a button of the page by its object name. An unknown name gives null, and the callers
    // dereference the result without a check, so a renamed button ends the run in a crash rather
    // than in a failed comparison.
    QPushButton* Button(QWidget* page, const char* name) { return page->findChild<QPushButton*>(QLatin1String(name)); }
    // The view point of a picture point at the view's scale.
    QPoint ViewPoint(EMapImageCtrl* view, QPoint picture)
    {
        // The label's position already includes scrolling and centring, so adding the scaled point
        // is enough. At scale 0.5 the picture point (200, 150) lies 100 right of and 75 below the
        // label's corner. Fractions are cut off, so at scales other than 1 the way back can be a
        // pixel short.
        return view->pictureLabel()->pos() + QPoint(int(picture.x() * view->scale()), int(picture.y() * view->scale()));
    }
    // Posts an alarm event straight to the listeners, without the event service. chnIndex is the
    // number at the device, not a record id: 1 is North gate, 512 the door input. Code 1 starts an
    // alarm and 0 ends it; eventId ties the two together. The tests use mode 3 for cameras and 2
    // for the alarm input.
    void SendEvent(unsigned chnIndex, int code, int eventId, bool emap, int mode = 3)
    {
        auto e = Make<IVMSEvent>();
        e->SetID(unsigned(eventId));
        e->SetDevID(m_dev);
        e->SetChnID(int(chnIndex));
        e->SetCode(code);
        e->SetEventMode(mode);
        e->GetEventACT().emap = emap ? 1 : 0;
        QCOMPARE(DornTest::PostEvent(h(), 0, e.Get()), 0);
    }
    // Hands the page one blink step without waiting. initTestCase sets the real interval to an
    // hour, so no real tick comes in between and each call is exactly one step. The timer id is
    // read anew each time, because the page's timer can stop and start again during a test.
    void Tick(PageEMapCtrlView* page)
    {
        QTimerEvent tick(page->BlinkTimerId());
        QCoreApplication::sendEvent(page, &tick);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void storeRecords();
    void storeNames_data();
    void storeNames();
    void linkability_data();
    void linkability();

    void pictureDialogChecks_data();
    void pictureDialogChecks();
    void pictureDialogPaste_data();
    void pictureDialogPaste();
    void pictureDialogFiles();
    void pictureDialogRefusesBadChoice_data();
    void pictureDialogRefusesBadChoice();
    void pageAddPicSaysWhy();
    void pictureDialogTabOrder();

    void itemEdges_data();
    void itemEdges();
    void itemShowsStateAndName();
    void sectorHandles_data();
    void sectorHandles();
    void sectorRadius_data();
    void sectorRadius();
    void sectorDragOnCentre();

    void viewWheel_data();
    void viewWheel();
    void viewFitAndSlider();
    void viewKeepsNoLargeCopy();
    void pictureWholeAroundTools();
    void guiderRect();
    void filtersAndTools();
    void hotzonePickerPositions();
    void previewChooser();

    void overviewGraph();
    void overviewScaleAndKeys();

    void pageShowsLinkedMap();
    void pageModifyKeepsPicture();
    void pageTreeMapRowName();
    void pageDeleteMap();
    void pageDropSaveRestart();
    void pageDroppedCameraState();
    void treeRowIcons();
    void pageSaveKeepsWithheldPoints();
    void pageSaveAndAddNeedRight();
    void pageRefusedDrops();
    void pageTreeFilter_data();
    void pageTreeFilter();
    void pagePreviewLimit();
    void pageHistoryAndOverview();
    void pagePickerReopens();
    void pageGroupRemovedElsewhere();
    void pageDeviceAddedToGroup();
    void pageRubberBand_data();
    void pageRubberBand();

    void alarmBlink();
    void alarmFromEventService();
    void alarmInputFromEventService();
    void alarmEndsAndRestarts();
    void alarmIgnored();

    void buttonTextUnderMinWidth_data();
    void buttonTextUnderMinWidth();
    void barButtonsShowWholeTexts();
    void screenshots();
};

// Builds the shared fixture. A check that fails here makes QtTest skip the test functions, so none
// of them runs on half a store. The order matters: the handle and user are given to the
// application before records are made, channels exist before they are put into groups, and
// LoadMeta comes last.
void TestEMap::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_store.reset(new DornTestStore(Password));
    QVERIFY(m_store->ok());
    app()->SetServerHandle(h());
    app()->SetCurrentUser(m_store->user.Get());
    // A message box that no test answers closes by itself after 50 ms instead of blocking the run.
    // AnswerNextBox has to be quicker than this, which is why it polls every 2 ms.
    INFRA::MessageBox::SetAutoCloseMs(50);
    // An hour: the blink timer exists and has an id, but steps come only from Tick.
    PageEMapCtrlView::SetBlinkInterval(3600 * 1000);

    auto dev = Make<IVMSDataDEV>();
    dev->SetName(QStringLiteral("Lobby recorder"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(9);
    dev->SetProtocal(QStringLiteral("onvif"));
    dev->SetManualDisc(true);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    m_dev = dev->GetID();
    const QStringList names = {QStringLiteral("North gate"), QStringLiteral("Hall"), QStringLiteral("Yard 3"),
                               QStringLiteral("Yard 4"), QStringLiteral("Yard 5"), QStringLiteral("Yard 6"),
                               QStringLiteral("Stairs")};
    // Channel numbers start at 1, so events for names.at(0) carry the number 1. The ids are
    // collected in the same order.
    for (int i = 0; i < names.size(); ++i) {
        auto chn = Make<IVMSDataCHN>();
        chn->SetDeviceId(m_dev);
        chn->SetChnIndex(i + 1);
        chn->SetChnName(names.at(i));
        QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
        m_chn << chn->GetID();
    }
    auto port = Make<IVMSDataPORT>();
    port->SetDeviceId(m_dev);
    port->SetPortIndex(0);
    port->SetPortName(QStringLiteral("Door contact"));
    QCOMPARE(DornCreateData(h(), VMSCategory::Channel, port.Get()), 0);
    m_port = port->GetID();
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("Lobby"));
    // The first six channels go into Lobby. The seventh is kept out for Upstairs, so tests have a
    // camera that belongs to another group.
    for (int i = 0; i < 6; ++i) {
        auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, m_chn[i]));
        QVERIFY(g->InsertItem(dev.Get(), chn.Get()));
    }
    auto p = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::AlarmIn, m_port));
    QVERIFY(g->InsertItem(dev.Get(), p.Get()));
    QCOMPARE(DornAddGroup(h(), g.Get()), 0);
    m_group = g->GetID();
    auto g2 = Make<IVMSDataGRP>();
    g2->SetName(QStringLiteral("Upstairs"));
    auto stairs = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, m_chn[6]));
    QVERIFY(g2->InsertItem(dev.Get(), stairs.Get()));
    QCOMPARE(DornAddGroup(h(), g2.Get()), 0);
    m_group2 = g2->GetID();
    // Loads the application's own data after the device, channels and groups are stored, so that
    // it includes them.
    QCOMPARE(app()->LoadMeta(), 0);
    settle();
}

// Takes the fixture down in the reverse order: the store goes idle, the server is detached, the
// application lets go of the handle and user that came from m_store, and only then is the store
// destroyed.
void TestEMap::cleanupTestCase()
{
    // m_store is still null when initTestCase stopped at its first check, and h() would
    // dereference it.
    if (m_store) {
        DornTest::WaitIdle(h(), 5000);
        DornAttachServer(h(), nullptr);
    }
    app()->SetServerHandle(nullptr);
    app()->SetCurrentUser(nullptr);
    m_store.reset();
}

// Runs before every test function and every data row. Rights are set again because some tests
// narrow them with ApplyUserAOL. Mark comes last, so that nothing raised while clearing is
// mistaken for a test's own toast.
void TestEMap::init()
{
    INFRA::VMSPermWidget::SetCurrentRights({UA_EMap, UA_AlarmCenter}, 1);
    ClearMaps();
    Mark();
}

// --- Records and store ----------------------------------------------------------------------

void TestEMap::storeRecords()
{
    struct Spy : QObject
    {
        QList<int> types;
    };
    auto map = Make<IVMSDataEMAP>();
    map->SetName(QStringLiteral("Ground"));
    map->SetDescription(QStringLiteral("Entrance level"));
    map->InsertGrpids(m_group);
    map->SetWidth(40);
    map->SetHeight(30);
    map->Data().BASE64Encode(Jpg(40, 30));
    QCOMPARE(DornCreateEMap(h(), map.Get()), 0);
    QVERIFY(map->GetID() > 0);
    settle();
    // The store made the binder {map, group}.
    auto binders = Make<IVMSList>();
    // The list call returns the number of entries; exactly one binder shows that a map with one
    // group gets one.
    QCOMPARE(DornGetEMapBinderList(h(), binders.Get()), 1);
    auto* b = VMSDataCast<IVMSDataEMAPBinder>(binders->GetDataByIndex(0));
    QCOMPARE(b->GetMapId(), int(map->GetID()));
    QCOMPARE(b->GetGroupId(), m_group);
    // Points come back whole, every field.
    auto binder = Binder(b->GetID());
    // The fields take different values and the angles have fractions, so a swapped, dropped or
    // rounded field makes the whole-point comparison below fail.
    const EMapPointItem cam(m_chn[0], m_group, 123, 45, 0, 30.5, 150.25, 77);
    binder->AddVideoChn(cam);
    binder->AddAlarmPort(EMapPointItem(m_port, m_group, 5, 6, 0, 0, 120, 50));
    binder->AddHotZone(EMapPointItem(99, 7, 8, 9));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    auto back = Binder(b->GetID());
    QCOMPARE(back->GetVideoChnCount(), 1);
    QVERIFY(back->FindVideoChnByIndex(0) == cam);
    QCOMPARE(back->FindAlarmPortByIndex(0).id, m_port);
    QCOMPARE(back->FindHotZoneByIndex(0).id, 99u);
    // With a single zone stored, index 1 is past the end: the answer is -1 and the list stays as
    // it is, so deleting index 0 afterwards still succeeds.
    QCOMPARE(back->DeleteHotzone(1), -1);
    QCOMPARE(back->DeleteHotzone(0), 0);
    QCOMPARE(back->GetHotZoneCount(), 0);
    // The record reads back with its picture; unknown ids answer a negative code.
    auto read = Make<IVMSDataEMAP>();
    QCOMPARE(DornGetEMap(h(), map->GetID(), read.Get()), 0);
    QCOMPARE(read->GetDescription(), QStringLiteral("Entrance level"));
    QCOMPARE(read->Data().ToByteArray(), map->Data().ToByteArray());
    QVERIFY(DornGetEMap(h(), 987654, read.Get()) < 0);
    QVERIFY(DornGetEMapBinder(h(), 987654, back.Get()) < 0);
    QVERIFY(DornDeleteEMap(h(), 987654) < 0);
    // Updating a record that was never stored has to fail: an update does not create the map.
    auto ghost = Make<IVMSDataEMAP>();
    ghost->SetID(987654);
    ghost->SetName(QStringLiteral("Ghost"));
    QVERIFY(DornUpdateEMap(h(), ghost.Get()) < 0);
    // Lists in creation order.
    StoreMap(QStringLiteral("B"), m_group2);
    StoreMap(QStringLiteral("A"), m_group2);
    auto maps = Make<IVMSList>();
    // Three maps: Ground, then B, then A. B was stored before A, so finding B at index 1 tells
    // creation order from alphabetical order.
    QCOMPARE(DornGetEMapList(h(), maps.Get()), 3);
    QCOMPARE(VMSDataCast<IVMSDataEMAP>(maps->GetDataByIndex(1))->GetName(), QStringLiteral("B"));
    QCOMPARE(VMSDataCast<IVMSDataEMAP>(maps->GetDataByIndex(2))->GetName(), QStringLiteral("A"));
}

// Names clash only when they are exactly equal. Another case or a trailing blank makes a different
// name, so nothing is trimmed or folded before the comparison. Each row is used both for creating
// and for renaming.
void TestEMap::storeNames_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("result");
    QTest::newRow("exact name") << "Ground" << int(DornResult::NameExists);
    QTest::newRow("other case") << "ground" << 0;
    QTest::newRow("trailing blank") << "Ground " << 0;
}

void TestEMap::storeNames()
{
    QFETCH(QString, second);
    QFETCH(int, result);
    // The name all rows are compared with.
    QVERIFY(StoreMap(QStringLiteral("Ground"), m_group));
    auto other = Make<IVMSDataEMAP>();
    other->SetName(second);
    other->InsertGrpids(m_group2);
    QCOMPARE(DornCreateEMap(h(), other.Get()), result);
    // The accepted map is removed again, so the rename below is judged against "Ground" alone. In
    // the row "other case" a map "ground" left in the store would turn the expected 0 of the
    // rename into a clash.
    if (result == 0)
        QCOMPARE(DornDeleteEMap(h(), other->GetID()), 0);
    // A map renamed onto another's name: -58, and the stored one keeps its name.
    const unsigned b = StoreMap(QStringLiteral("Upper"), m_group2);
    auto map = Make<IVMSDataEMAP>();
    QCOMPARE(DornGetEMap(h(), unsigned(Binder(b)->GetMapId()), map.Get()), 0);
    map->SetName(second);
    QCOMPARE(DornUpdateEMap(h(), map.Get()), result);
    // Keeping its own name is no clash.
    map->SetName(QStringLiteral("Upper"));
    // After a refused rename this stores the name the map still has; after an accepted one it
    // renames the map back. Both have to succeed, so a map's own record must not count as a clash.
    QCOMPARE(DornUpdateEMap(h(), map.Get()), 0);
}

// The test stores zones A to B and B to C; D stands alone. A map is not offered itself, nor a map
// it already has a zone to, nor a map from which it can be reached. So C gets only D, because B
// leads to it directly and A through B, while A may still get C, which it reaches only indirectly.
void TestEMap::linkability_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("linkable");
    QTest::newRow("showing C") << "C" << "D";
    QTest::newRow("showing A") << "A" << "CD";
    QTest::newRow("showing B") << "B" << "D";
    QTest::newRow("showing D") << "D" << "ABC";
}

void TestEMap::linkability()
{
    QFETCH(QString, shown);
    QFETCH(QString, linkable);
    QMap<QChar, unsigned> ids;
    for (QChar c : QStringLiteral("ABCD"))
        ids[c] = StoreMap(QString(c), m_group2);
    // The zones are stored before the page exists, so the graph the page builds has to come from
    // the records.
    LinkZone(ids['A'], ids['B']);
    LinkZone(ids['B'], ids['C']);
    settle();
    auto page = MakePage();
    // LinkableMaps answers from this graph. After zones or binders change in the store it has to
    // be built again, as hotzonePickerPositions does.
    page->BuildMapGraph();
    QSet<int> expected;
    for (QChar c : linkable)
        expected << int(ids[c]);
    QCOMPARE(page->LinkableMaps(int(ids[shown.at(0)])), expected);
    // Nothing shown: every map.
    QCOMPARE(page->LinkableMaps(0).size(), 4);
}

// --- Picture dialog -------------------------------------------------------------------------

void TestEMap::pictureDialogChecks_data()
{
    // An empty error means the dialog accepts the input. The limits count UTF-8 bytes, not
    // characters: eleven euro signs are 11 x 3 = 33 bytes and too long for a name, and 255 letters
    // plus one two-byte letter are 257 bytes for a description. The errors are text keys, as no
    // translation is installed in this test.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("error");
    QTest::newRow("blanks only") << "   " << "" << true << "K5219_PleaseInputMapName";
    QTest::newRow("leading blanks kept") << "  Hall" << "" << true << "";
    QTest::newRow("32 ASCII") << QString(32, 'a') << "" << true << "";
    QTest::newRow("33 UTF-8 bytes") << QString(11, QChar(0x20AC)) << "" << true << "K5220_NameNoLongerThan32";
    QTest::newRow("256 chars, 257 bytes") << "Hall" << QString(255, 'd') + QChar(0xE9) << true
                                          << "K5221_DescriptionNoLongerThan256";
    QTest::newRow("no picture") << "Hall" << "" << false << "K5222_ChooseAValidPicture";
}

void TestEMap::pictureDialogChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, desc);
    QFETCH(bool, picture);
    QFETCH(QString, error);
    const QString file = m_dir.filePath(QStringLiteral("plan.jpg"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Jpg(64, 48));
    }
    // The dialog is never shown; its fields are set directly and OnConfirm is called as the
    // confirm button would do.
    PicEditDlg dlg;
    dlg.m_addMode = true;
    dlg.nameEdit()->setText(name);
    dlg.descEdit()->setPlainText(desc);
    if (picture)
        dlg.ChooseFile(file);
    // The spy tells whether the dialog closed. A refused confirm must leave it open, so that the
    // operator can correct the input.
    QSignalSpy finished(&dlg, &QDialog::finished);
    Mark();
    dlg.OnConfirm();
    if (error.isEmpty()) {
        QCOMPARE(finished.count(), 1);
        // 1 is QDialog::Accepted.
        QCOMPARE(finished.first().at(0).toInt(), 1);
        // Leading blanks are kept in the result: only a name made of blanks alone is refused,
        // nothing is trimmed.
        QCOMPARE(dlg.m_name, name);
        QCOMPARE(dlg.m_picPath, file);
    } else {
        QCOMPARE(finished.count(), 0);
        QCOMPARE(LastNotice().text, error);
        QCOMPARE(LastNotice().title, QStringLiteral("K2356_Fail"));
        // The result fields are filled only when the input passes. After a refusal m_name is still
        // empty, so a caller cannot pick up a half-checked name.
        QVERIFY(dlg.m_name.isEmpty());
    }
    // A 33rd character cannot be typed at all.
    dlg.nameEdit()->setText(QString(40, 'x'));
    // The field itself cuts at 32 characters, apart from the byte check in OnConfirm. Eleven euro
    // signs fit the field and are still refused on confirming.
    QCOMPARE(dlg.nameEdit()->text().size(), 32);
}

// The description holds 256 characters. Text already there is not given up for pasted text; the
// paste is shortened to the room left. With 200 characters present that is 256 - 200 = 56,
// wherever the cursor stands.
void TestEMap::pictureDialogPaste_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("pasted");
    QTest::addColumn<int>("keptPasted");
    QTest::newRow("300 into empty") << 0 << 0 << 300 << 256;
    QTest::newRow("100 into the middle of 200") << 200 << 100 << 100 << 56;
}

void TestEMap::pictureDialogPaste()
{
    QFETCH(int, before);
    QFETCH(int, at);
    QFETCH(int, pasted);
    QFETCH(int, keptPasted);
    PicEditDlg dlg;
    const QString old(before, 'o');
    dlg.descEdit()->setPlainText(old);
    QTextCursor c = dlg.descEdit()->textCursor();
    c.setPosition(at);
    dlg.descEdit()->setTextCursor(c);
    dlg.descEdit()->insertPlainText(QString(pasted, 'p'));
    const QString text = dlg.descEdit()->toPlainText();
    // In the second row: 100 old characters, 56 pasted ones, then the other 100 old ones. Cutting
    // the whole text at 256 instead would have lost the end of the old text.
    QCOMPARE(text, old.left(at) + QString(keptPasted, 'p') + old.mid(at));
    // The cursor ends behind the part that was kept, at 100 + 56 = 156, so typing goes on where
    // the paste ended.
    QCOMPARE(dlg.descEdit()->textCursor().position(), at + keptPasted);
}

void TestEMap::pictureDialogFiles()
{
    // One byte over 50 MiB: refused before it is read, the earlier choice stays.
    const QString good = m_dir.filePath(QStringLiteral("good.jpg"));
    {
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Jpg(64, 48));
    }
    const QString big = m_dir.filePath(QStringLiteral("big.jpg"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // resize only sets the length, so a file one byte over the limit is made without writing
        // 50 MiB.
        QVERIFY(f.resize(PicEditDlg::MaxFileBytes + 1));
    }
    PicEditDlg dlg;
    dlg.m_addMode = true;
    dlg.ChooseFile(good);
    QCOMPARE(dlg.pathEdit()->text(), good);
    Mark();
    dlg.ChooseFile(big);
    QCOMPARE(LastNotice().text, QStringLiteral("K8667_FileSizeLimit"));
    // A file over the size limit leaves the earlier path in place. Files that are not usable
    // pictures are treated differently: pictureDialogRefusesBadChoice expects the path to be
    // emptied.
    QCOMPARE(dlg.pathEdit()->text(), good);
    // A header that claims 120 million pixels: refused from its size, never decoded.
    const QString huge = m_dir.filePath(QStringLiteral("huge.bmp"));
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(BmpHeader(20000, 6000));
    }
    // 20000 x 6000 is 120 million pixels. The check takes a path and needs only the header, which
    // is all this file has.
    QVERIFY(!PicEditDlg::PictureSizeAllowed(huge));
    QVERIFY(PicEditDlg::PictureSizeAllowed(good));
    Mark();
    dlg.ChooseFile(huge);
    QCOMPARE(LastNotice().text, QStringLiteral("K5222_ChooseAValidPicture"));
    // Modify mode: no path, no browsing, the result path "#".
    const unsigned b = StoreMap(QStringLiteral("Kept"), m_group);
    auto map = Make<IVMSDataEMAP>();
    QCOMPARE(DornGetEMap(h(), unsigned(Binder(b)->GetMapId()), map.Get()), 0);
    PicEditDlg edit;
    // Giving the dialog a stored map puts it into modify mode. The picture cannot be changed
    // there, so the path and browse controls are off and the preview shows the stored picture.
    edit.SetEMap(map.Get());
    QVERIFY(!edit.pathEdit()->isEnabled());
    QVERIFY(!edit.browseButton()->isEnabled());
    QCOMPARE(edit.nameEdit()->text(), QStringLiteral("Kept"));
    QVERIFY(!edit.preview()->pixmap(Qt::ReturnByValue).isNull());
    edit.OnConfirm();
    // "#" tells the caller that the picture stays as stored. Confirming without a chosen file is
    // accepted here, while in add mode it is refused.
    QCOMPARE(edit.m_picPath, QStringLiteral("#"));
}

// A PNG header (signature and IHDR) that claims a picture of w x h and holds no pixels.
static QByteArray PngHeader(int w, int h)
{
    // The lengths are given explicitly because the second literal contains zero bytes and would
    // otherwise end at the first one.
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    // PNG numbers are big-endian, so the highest byte goes first: 12000 is 0x2EE0 and becomes 00
    // 00 2E E0.
    auto put32 = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            b += char((v >> shift) & 0xFF);
    };
    put32(13);
    b += "IHDR";
    put32(quint32(w));
    put32(quint32(h));
    b += QByteArray("\x08\x02\x00\x00\x00", 5);
    // The checksum field is left zero, so nothing but the signature and the size fields can be
    // used from this header.
    put32(0);
    return b;
}

// bytes is the file's content, except for the values starting with @: they tell the test to make a
// pipe, a folder or a link to itself under that name. All names but one end in .jpg, so the
// extension cannot be what gets them refused.
void TestEMap::pictureDialogRefusesBadChoice_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("text named .jpg") << QByteArray("not a picture at all\n") << "notes.jpg";
    QTest::newRow("PNG header of 12000 x 10000") << PngHeader(12000, 10000) << "vast.png";
    // Not regular files: refused at once (a FIFO would hold the dialog for good).
    QTest::newRow("FIFO") << QByteArray("@fifo") << "pipe.jpg";
    QTest::newRow("folder") << QByteArray("@folder") << "folder.jpg";
    QTest::newRow("symlink loop") << QByteArray("@loop") << "loop.jpg";
    QTest::newRow("zero-length") << QByteArray() << "empty.jpg";
}

void TestEMap::pictureDialogRefusesBadChoice()
{
    // A good choice, then a refused one: the refused file is not kept, nor the earlier picture,
    // and confirming says why instead of handing back a file the dialog refused.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    const QString good = m_dir.filePath(QStringLiteral("fine.jpg"));
    const QString bad = m_dir.filePath(name);
    // mkfifo and link fail on a name that exists. Both calls are needed: remove takes files, pipes
    // and links, removeRecursively takes the folder.
    QFile::remove(bad);
    QDir(bad).removeRecursively();
    for (const auto& file : {qMakePair(good, Jpg(64, 48)), qMakePair(bad, bytes)}) {
        if (file.second == "@fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file.first).constData(), 0600), 0);
        } else if (file.second == "@folder") {
            QVERIFY(QDir().mkpath(file.first));
        } else if (file.second == "@loop") {
            // A link that points to its own name: opening it fails in the file system because it
            // never resolves.
            QVERIFY(QFile::link(file.first, file.first));
        } else {
            QFile f(file.first);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(file.second);
        }
    }
    PicEditDlg dlg;
    dlg.m_addMode = true;
    dlg.nameEdit()->setText(QStringLiteral("Hall"));
    dlg.ChooseFile(good);
    QVERIFY(!dlg.preview()->pixmap(Qt::ReturnByValue).isNull());
    Mark();
    // Opening a pipe that nobody writes to blocks. The limit of 100 ms shows that the kind of file
    // is looked at before anything is read from it.
    QElapsedTimer clock;
    clock.start();
    dlg.ChooseFile(bad);
    QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(LastNotice().text, QStringLiteral("K5222_ChooseAValidPicture"));
    // The refused choice also clears the good one. If the earlier path or preview stayed, the
    // operator could confirm the old picture believing it was the new one.
    QVERIFY(dlg.pathEdit()->text().isEmpty());
    QVERIFY(dlg.preview()->pixmap(Qt::ReturnByValue).isNull());
    QSignalSpy finished(&dlg, &QDialog::finished);
    Mark();
    // The name is valid, so the lacking picture is the one thing left to refuse.
    dlg.OnConfirm();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(LastNotice().text, QStringLiteral("K5222_ChooseAValidPicture"));
    QVERIFY(dlg.m_picPath.isEmpty());
    QFile::remove(bad);
    QDir(bad).removeRecursively();
}

void TestEMap::pageAddPicSaysWhy()
{
    // The picture is spoilt between the choice and the confirm: no map, and a failure toast.
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    const QString file = m_dir.filePath(QStringLiteral("spoilt.jpg"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Jpg(64, 48));
    }
    // AddPic runs the dialog modally and does not return before it closes, so the answer has to
    // come from a timer that fires inside the dialog's event loop. The timer must be started
    // before AddPic is called.
    auto* poll = new QTimer(qApp);
    connect(poll, &QTimer::timeout, poll, [poll, file] {
        if (auto* dlg = qobject_cast<PicEditDlg*>(QApplication::activeModalWidget())) {
            dlg->nameEdit()->setText(QStringLiteral("Spoilt"));
            dlg->ChooseFile(file);
            QFile f(file);
            // The dialog has already accepted the file when it is overwritten, so the spoilt
            // content can only be noticed when the file is read again for the new map.
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write("gone");
            // Closing writes the new content out; without it OnConfirm could still find the old
            // picture on disk.
            f.close();
            dlg->OnConfirm();
            poll->deleteLater();
        }
    });
    poll->start(5);
    Mark();
    // The result has to be false and the operator has to see why. The count of stored maps below
    // shows that no map without a picture was left behind.
    QVERIFY(!page->AddPic());
    QCOMPARE(LastNotice().text, QStringLiteral("K5222_ChooseAValidPicture"));
    QCOMPARE(LastNotice().title, QStringLiteral("K2356_Fail"));
    settle();
    auto maps = Make<IVMSList>();
    DornGetVMSObjectAll(h(), int(VMSType::Map), maps.Get());
    QCOMPARE(maps->GetCount(), 0);
}

void TestEMap::pictureDialogTabOrder()
{
    // Tab walks the form in reading order (the description hands Tab on rather than typing it),
    // then the frame's confirm and cancel buttons, and comes round to the name again.
    PicEditDlg dlg;
    dlg.m_addMode = true;
    dlg.show();
    // Focus moves between fields only in an active window, so the key presses would go nowhere
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    const QStringList order{"lineEditName", "textEditDesc", "lineEditPath", "pushButtonBrowse", "btnDefaultConfirm",
                            "btnDefaultCancel"};
    dlg.nameEdit()->setFocus(Qt::TabFocusReason);
    QStringList seen;
    // Seven entries are wanted, the six stops and the first one again. The bound of 12 key presses
    // ends the loop if Tab gets stuck on one widget.
    for (int i = 0; i < 2 * order.size() && seen.size() <= order.size(); ++i) {
        QWidget* now = QApplication::focusWidget();
        // The focus may sit on an unnamed inner widget, so the walk goes up to the nearest
        // ancestor with a name.
        while (now && now->objectName().isEmpty() && now->parentWidget())
            now = now->parentWidget();
        const QString name = now ? now->objectName() : QStringLiteral("(none)");
        // Several stops in a row under one named widget count once.
        if (seen.isEmpty() || seen.last() != name)
            seen << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(seen, order + QStringList{order.first()});
}

// --- Items and sectors ----------------------------------------------------------------------

void TestEMap::itemEdges_data()
{
    // drag is the pointer's way from the press point. -1 in iconCentre marks the coordinate that a
    // row does not check. The parent is 400 x 300, so the expected centres 0 and 300 are its left
    // and bottom edges.
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QPoint>("iconCentre");
    QTest::newRow("past the left edge") << QPoint(-400, 0) << QPoint(0, -1);
    QTest::newRow("past the bottom edge") << QPoint(0, 600) << QPoint(-1, 300);
}

void TestEMap::itemEdges()
{
    QFETCH(QPoint, drag);
    QFETCH(QPoint, iconCentre);
    QWidget parent;
    parent.resize(400, 300);
    auto* item = new EMapItem(&parent);
    item->move(150, 100);
    item->setEnableMoveSlot(true);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy moved(item, &EMapItem::itemMoved);
    const QPoint press(30, 20);
    QTest::mousePress(item, Qt::LeftButton, {}, press);
    QVERIFY(item->isSelected());
    // Two steps: the first reaches past the edge, the second keeps pushing.
    for (int i = 1; i <= 2; ++i) {
        // The moves are built by hand because the held left button has to be part of the event.
        // The item starts at (150, 100), so already half of either drag, 200 to the left or 300
        // down, goes past the edge.
        QMouseEvent m(QEvent::MouseMove, press + drag * i / 2, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(item, &m);
    }
    // The icon's centre is what must stay on the parent, not the whole item: at the left edge half
    // of the icon and part of the name hang over.
    const QPoint centre = item->pos() + item->iconLabel()->pos() + QPoint(20, 20);
    if (iconCentre.x() >= 0)
        QCOMPARE(centre.x(), iconCentre.x());
    if (iconCentre.y() >= 0)
        QCOMPARE(centre.y(), iconCentre.y());
    // The move is reported once, on release, and not for each mouse move. Its third argument is
    // the item's final x, after the edge has stopped it.
    QTest::mouseRelease(item, Qt::LeftButton, {}, press);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().at(2).toInt(), item->x());
    // Outside edit mode: no selection, no move; a right-click still reports.
    item->setEnableMoveSlot(false);
    const QPoint before = item->pos();
    QTest::mousePress(item, Qt::LeftButton, {}, press);
    QVERIFY(!item->isSelected());
    QSignalSpy right(item, &EMapItem::itemRightClicked);
    QTest::mouseClick(item, Qt::RightButton, {}, press);
    QCOMPARE(right.count(), 1);
    QCOMPARE(item->pos(), before);
    // Names: empty keeps 60 wide; a long one widens to its width + 10; selecting grows down.
    EMapItem named(&parent);
    named.setName(QString());
    QCOMPARE(named.width(), 60);
    named.setName(QStringLiteral("A rather long camera name"));
    // The width follows the font of the running system, so it is computed from the metrics rather
    // than written as a number.
    QCOMPARE(named.width(), named.fontMetrics().horizontalAdvance(named.name()) + 10);
    named.setSelected(true);
    // The name band starts 41 pixels down, below the icon. Selected, the band grows to the height
    // the whole name needs; unselected, the item returns to its fixed height of 66.
    QCOMPARE(named.height(), named.findChild<autoCutLabel*>()->textNeedHeight() + 41);
    named.setSelected(false);
    QCOMPARE(named.height(), 66);
    named.setState(15);
    // A state without an icon of its own leaves the label empty instead of keeping the picture of
    // the state before.
    QVERIFY(named.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// The item shows the icon of its current state and its current name on every change: a blink
// tick changes the state, an edit the name, selection the band's height.
void TestEMap::itemShowsStateAndName()
{
    QWidget parent;
    parent.resize(300, 200);
    // A plain background, so that two grabs of the item differ only through what the item itself
    // draws.
    parent.setStyleSheet(QStringLiteral("background: white"));
    auto* item = new EMapItem(&parent);
    item->move(50, 50);
    item->setStateAndName(1, QStringLiteral("Camera 1"));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The grab is split into the icon's rectangle and the band below y = 41. That way each change
    // can be pinned to its part: a new state may alter the icon only, a new name the band.
    auto shot = [&] { return item->grab().toImage(); };
    auto iconOf = [&](const QImage& img) { return img.copy(item->iconLabel()->geometry()); };
    auto bandOf = [&](const QImage& img) { return img.copy(0, 41, img.width(), img.height() - 41); };
    const QImage normal = shot();
    // The state's picture, where the program folder has the skin's pictures; without them every
    // state shows none.
    const bool pictures = !item->iconLabel()->pixmap(Qt::ReturnByValue).isNull();
    item->setState(4);
    const QImage alarmed = shot();
    // Compared with pictures instead of true, so the test also holds without the skin files, when
    // no state has a picture and all icon areas are alike.
    QCOMPARE(iconOf(alarmed) != iconOf(normal), pictures);
    QCOMPARE(bandOf(alarmed), bandOf(normal));
    item->setState(0);
    QCOMPARE(iconOf(shot()) != iconOf(normal), pictures);
    item->setState(1);
    QCOMPARE(iconOf(shot()), iconOf(normal));
    // Another name of the same width draws another band; the first name draws the first again.
    item->setName(QStringLiteral("Camera 2"));
    // The bands can be compared pixel by pixel only while both names give the item the same width.
    QCOMPARE(item->width(), normal.width());
    QVERIFY(bandOf(shot()) != bandOf(normal));
    item->setName(QStringLiteral("Camera 1"));
    QCOMPARE(bandOf(shot()), bandOf(normal));
    // Selected, the item is tinted; unselected again, it is as before.
    item->setSelected(true);
    QVERIFY(shot() != normal);
    item->setSelected(false);
    QCOMPARE(shot(), normal);
}

// The start angle stays at 30 degrees and the end is dragged to pointer. Angles run
// counter-clockwise and the span wraps at 360: 140 - 30 = 110, and 10 - 30 = -20, which becomes
// 340. A negative span must not appear.
void TestEMap::sectorHandles_data()
{
    QTest::addColumn<double>("pointer");
    QTest::addColumn<double>("span");
    QTest::newRow("end to 140") << 140.0 << 110.0;
    QTest::newRow("end to 10") << 10.0 << 340.0;
}

void TestEMap::sectorHandles()
{
    QFETCH(double, pointer);
    QFETCH(double, span);
    EMapDrawArea sector;
    sector.setEditable(true);
    sector.setRadius(100);
    sector.setStartAngle(30);
    sector.setEndAngle(150);
    sector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sector));
    sector.update();
    QCoreApplication::processEvents();
    QTest::mousePress(&sector, Qt::LeftButton, {}, sector.endHandle());
    const QPointF c(sector.width() / 2.0, sector.height() / 2.0);
    const double t = qDegreesToRadians(pointer);
    // The sine is negated because y grows downwards in a widget while the angles grow upwards. The
    // point lies 80 pixels from the centre, which keeps the error from rounding to whole pixels
    // below the tolerance of one degree.
    const QPoint to = (c + QPointF(80 * std::cos(t), -80 * std::sin(t))).toPoint();
    QMouseEvent m(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&sector, &m);
    QVERIFY(qAbs(sector.endAngle() - sector.startAngle() - span) < 1.0);
    // Dragging one handle must leave the other end exactly where it was, so this comparison has no
    // tolerance.
    QCOMPARE(sector.startAngle(), 30.0);
}

// The radius comes out 4 larger than the pointer's distance and is then kept between 50 and 360:
// 120 gives 124, 10 would give 14 and becomes 50, 500 would give 504 and becomes 360.
void TestEMap::sectorRadius_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("radius");
    QTest::newRow("inside the limits") << 120 << 124;
    QTest::newRow("below 50") << 10 << 50;
    QTest::newRow("above 360") << 500 << 360;
}

void TestEMap::sectorRadius()
{
    QFETCH(int, distance);
    QFETCH(int, radius);
    EMapDrawArea sector;
    sector.setEditable(true);
    sector.setRadius(100);
    sector.setStartAngle(0);
    sector.setEndAngle(90);
    sector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sector));
    // The middle handle changes radius and direction together. The sector spans 0 to 90 degrees,
    // so its middle is at 45; pulled straight up the middle goes to 90 and the sector should span
    // 45 to 135.
    QTest::mousePress(&sector, Qt::LeftButton, {}, sector.middleHandle());
    // Straight up from the centre: the sector turns to 90 degrees, keeping its width.
    const QPoint c(sector.width() / 2, sector.height() / 2);
    QMouseEvent m(QEvent::MouseMove, c - QPoint(0, distance), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&sector, &m);
    QCOMPARE(sector.radius(), radius);
    QCOMPARE(sector.endAngle() - sector.startAngle(), 90.0);
    QCOMPARE((sector.startAngle() + sector.endAngle()) / 2, 90.0);
}

void TestEMap::sectorDragOnCentre()
{
    EMapDrawArea sector;
    sector.setEditable(true);
    sector.setRadius(100);
    sector.setStartAngle(20);
    sector.setEndAngle(100);
    sector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sector));
    QTest::mousePress(&sector, Qt::LeftButton, {}, sector.endHandle());
    const QPoint c(sector.width() / 2, sector.height() / 2);
    QMouseEvent m(QEvent::MouseMove, c, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&sector, &m);
    // The centre has no direction: the angles stay.
    QCOMPARE(sector.startAngle(), 20.0);
    QCOMPARE(sector.endAngle(), 100.0);
    double a = -1;
    // Two equal points give no angle: the function answers false, and callers have to check that
    // before using the value.
    QVERIFY(!EMapDrawArea::PointAngle(QPointF(5, 5), QPointF(5, 5), &a));
    // From (0, 0) the point (-1, 1) lies to the left and, as y grows downwards, below. Counted
    // counter-clockwise from the right that is 225 degrees.
    QVERIFY(EMapDrawArea::PointAngle(QPointF(0, 0), QPointF(-1, 1), &a));
    QCOMPARE(a, 225.0);
}

// --- Map view -------------------------------------------------------------------------------

void TestEMap::viewWheel_data()
{
    // One wheel notch is 120 units and changes the scale by 0.25, so 240 units give 0.5 and 60
    // units, less than a notch, nothing. The scale stays between 0.25 and 2; at either end a
    // further notch in that direction is ignored.
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("scale");
    QTest::newRow("60 units: nothing") << 1.0f << 60 << 1.0f;
    QTest::newRow("240 units: +0.5") << 1.0f << 240 << 1.5f;
    QTest::newRow("at 2 stays 2") << 2.0f << 120 << 2.0f;
    QTest::newRow("at 0.25 stays") << 0.25f << -120 << 0.25f;
}

void TestEMap::viewWheel()
{
    QFETCH(float, start);
    QFETCH(int, delta);
    QFETCH(float, scale);
    EMapImageCtrl view;
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Large enough to overflow the 600 x 400 view even at scale 0.25, where it is 750 x 500. So
    // there is something to scroll in every row.
    view.setPicture(QImage(3000, 2000, QImage::Format_RGB32));
    view.addItem(QStringLiteral("cam"), 1, EMapPointItem(1, 1, 1500, 1000), nullptr, false);
    view.setScale(start);
    view.horizontalScrollBar()->setValue(300);
    // Read back rather than assumed to be 300, because the scroll bar's range depends on the
    // scale: at 0.25 it is shorter than 300 and the value is cut.
    const int h0 = view.horizontalScrollBar()->value();
    QWheelEvent wheel(QPointF(300, 200), view.viewport()->mapToGlobal(QPoint(300, 200)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    QCOMPARE(view.scale(), scale);
    // When the scale is at its limit or the turn is too small, the wheel must not fall back to
    // scrolling the view.
    if (scale == start)
        QCOMPARE(view.horizontalScrollBar()->value(), h0);
    // Zooming never changes a stored position; the centre stays on the same picture pixel.
    EMapItem* item = view.items().first();
    QCOMPARE(item->position(), QPoint(1500, 1000));
    const QPoint centre = item->geometry().center();
    // The item's widget is placed around the scaled position, with one pixel allowed for halving
    // its size. Its stored position stays in picture pixels, so zooming back and forth adds up no
    // rounding error.
    QVERIFY(qAbs(centre.x() - int(1500 * view.scale())) <= 1);
    // The slider counts quarters, rounded up: 1.5 gives 6 and 0.25 gives 1.
    QCOMPARE(view.adjustTool()->zoomValue(), int(std::ceil(view.scale() * 4)));
}

void TestEMap::viewFitAndSlider()
{
    EMapImageCtrl view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Fit on a picture much smaller than the view: 2, not the exact ratio.
    view.setPicture(QImage(100, 80, QImage::Format_RGB32));
    // Button 2 is the fit command. The picture would fit 7.5 times into 800 x 600, so the upper
    // limit of 2 decides.
    view.mapAdjustToolBtnClicked(2);
    QCOMPARE(view.scale(), 2.0f);
    QCOMPARE(view.adjustTool()->zoomValue(), 8);
    view.setPicture(QImage(2000, 1500, QImage::Format_RGB32));
    view.setScale(0.6f);
    // 0.6 x 4 = 2.4, and the slider shows the next whole step, 3.
    QCOMPARE(view.adjustTool()->zoomValue(), 3);
    // Zoom-in at 8 changes nothing and emits nothing.
    view.setScale(2);
    // The spy is set after setScale(2), so it can catch nothing but the effect of the zoom-in
    // click at the end of the range.
    QSignalSpy slider(view.adjustTool(), &EMapAdjustTool::sliderValueChanged);
    view.adjustTool()->zoomInButton()->click();
    QCOMPARE(slider.count(), 0);
    QCOMPARE(view.scale(), 2.0f);
    view.adjustTool()->zoomOutButton()->click();
    // One slider step back, from 8 to 7, is 7 / 4 = 1.75.
    QCOMPARE(view.scale(), 1.75f);
    // The hidden slider: a click in the middle of a vertical one sets about half its maximum.
    clickedSlider s(Qt::Vertical);
    s.setRange(1, 8);
    s.resize(20, 200);
    // The press alone sets the value; no release or drag follows.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(10, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&s, &press);
    QCOMPARE(s.value(), 4);
    // Without a picture nothing scales.
    view.clearPicture();
    // setScale reports by its result whether it did anything, so callers can tell that no picture
    // is loaded.
    QVERIFY(!view.setScale(1));
}

void TestEMap::viewKeepsNoLargeCopy()
{
    // At scale 2 an 8000 x 6000 map would be 16000 x 12000; the view draws from the source.
    EMapImageCtrl view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The source alone takes 8000 x 6000 x 4 bytes, 192 million. A scaled copy at 2 would take
    // four times that, 768 million.
    view.setPicture(QImage(8000, 6000, QImage::Format_RGB32));
    view.setScale(2);
    // The label has the full scaled size, so scrolling and item positions work as usual, but it
    // holds no pixmap. The grab of the viewport then makes it paint just the visible part.
    QCOMPARE(view.pictureLabel()->size(), QSize(16000, 12000));
    QVERIFY(view.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    const QImage shot = view.viewport()->grab().toImage();
    QCOMPARE(shot.size(), view.viewport()->size());
}

// The tools over the view cut the exposed area into several rectangles: every pixel of the
// view outside them still shows the picture at its place.
void TestEMap::pictureWholeAroundTools()
{
    EMapImageCtrl view;
    // Without scroll bars the visible direct children besides the viewport are the tools, which is
    // what the region further down collects.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Blocks of 50 x 50 pixels, each of its own colour.
    QImage picture(2000, 1500, QImage::Format_RGB32);
    // The picture has 40 columns and 30 rows of blocks. Red is column x 6, at most 234, and green
    // is row x 8, at most 232; neither wraps at 256. So each block's colour is unique and a
    // misplaced block is noticed.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x / 50) * 6 % 256, (y / 50) * 8 % 256, ((x / 50) + (y / 50)) * 10 % 256));
    view.setPicture(picture);
    view.guider()->show();
    view.zoomAt(2, QPoint(400, 300));
    QCoreApplication::processEvents();
    QRegion tools;
    for (QWidget* w : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w != view.viewport())
            tools += w->geometry();
    // With a single rectangle to cut out the test would not reach the case it is made for.
    QVERIFY(tools.rectCount() >= 2);
    const QImage shot = view.grab().toImage();
    // Added to a viewport point this gives the point on the scaled picture; half of that, at scale
    // 2, is the picture pixel.
    const QPoint origin = view.viewport()->pos() - view.pictureLabel()->pos();
    int checked = 0;
    // The centre of every block of the view outside the tools: 100 x 100 in the view at scale 2.
    for (int y = 0; y < view.viewport()->height(); ++y) {
        for (int x = 0; x < view.viewport()->width(); ++x) {
            const QPoint map = (QPoint(x, y) + origin) / 2;
            // Takes the centre of a block, 25 pixels from its edges, where smoothing at the
            // borders cannot change the colour. Odd scaled coordinates are skipped because halving
            // rounds them, and the same centre would be met more than once.
            if (map.x() % 50 != 25 || map.y() % 50 != 25 || (x + origin.x()) % 2 || (y + origin.y()) % 2)
                continue;
            const QPoint inView = view.viewport()->pos() + QPoint(x, y);
            if (tools.contains(inView))
                continue;
            QCOMPARE(QColor(shot.pixel(inView)), QColor(picture.pixel(map)));
            ++checked;
        }
    }
    // A view of 800 x 600 shows about 48 blocks of 100 x 100. The lower bound makes sure that the
    // loop compared something and did not skip all points.
    QVERIFY(checked > 20);
}

void TestEMap::guiderRect()
{
    EMapImageCtrl view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Smaller than the view both ways: the rectangle is the whole guider.
    view.setPicture(QImage(300, 200, QImage::Format_RGB32));
    QCOMPARE(view.guider()->viewRect()->size(), view.guider()->size());
    // Larger than the view both ways, so the rectangle now covers only a part of the guider and
    // has room to move.
    view.setPicture(QImage(4000, 3000, QImage::Format_RGB32));
    EMapGuider* g = view.guider();
    QVERIFY(g->viewRect()->width() < g->width());
    // The signal carries the rectangle's position in guider pixels. The last comparison turns it
    // into picture pixels with 4000 / guider width, which must be the scroll bar's value.
    QSignalSpy moved(g, &EMapGuider::showRectMove);
    for (const QPoint& p : {QPoint(-50, -50), QPoint(500, 500), QPoint(0, 179), QPoint(199, 0)}) {
        g->moveViewRect(p);
        // Whatever point is asked for, the rectangle has to stay completely inside the guider.
        // QRect::right() is x + width - 1, so it must be less than the guider's width.
        const QRect r = g->viewRect()->geometry();
        QVERIFY(r.x() >= 0 && r.y() >= 0);
        QVERIFY(r.right() < g->width() && r.bottom() < g->height());
        QVERIFY(moved.last().at(0).toInt() >= 0 && moved.last().at(1).toInt() >= 0);
    }
    // The view follows the rectangle.
    QCOMPARE(view.horizontalScrollBar()->value(), moved.last().at(0).toInt() * 4000 / g->width());
}

void TestEMap::filtersAndTools()
{
    EMapImageCtrl view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPicture(QImage(1000, 800, QImage::Format_RGB32));
    // The second argument is the item's type: 1 a camera, 2 an alarm input, 3 a hot zone. findItem
    // needs it along with the id, because ids of different types may be equal.
    view.addItem(QStringLiteral("cam"), 1, EMapPointItem(1, 1, 100, 100), nullptr, false);
    view.addItem(QStringLiteral("door"), 2, EMapPointItem(2, 1, 200, 100), nullptr, false);
    view.addItem(QStringLiteral("zone"), 3, EMapPointItem(3, 1, 300, 100), nullptr, false);
    QList<QCheckBox*> boxes = view.menu()->boxes();
    QCOMPARE(boxes.size(), 4);
    // Item filters start ticked and the sector box unticked, so a newly added camera shows its
    // icon but not its sector.
    QVERIFY(boxes[0]->isChecked() && boxes[1]->isChecked() && boxes[2]->isChecked() && !boxes[3]->isChecked());
    EMapItem* cam = view.findItem(1, 1);
    QVERIFY(cam->sector()->isHidden());
    boxes[3]->click(); // sectors on: cameras only
    QVERIFY(cam->sector()->isVisible());
    // Alarm inputs have a sector object too, but it stays hidden whatever the box says.
    QVERIFY(view.findItem(2, 2)->sector()->isHidden());
    boxes[0]->click(); // cameras off: their sectors go too
    QVERIFY(cam->isHidden());
    QVERIFY(cam->sector()->isHidden());
    boxes[0]->click();
    // The sector box was still ticked while cameras were off, so the sector comes back together
    // with its camera.
    QVERIFY(cam->sector()->isVisible());
    boxes[2]->click();
    QVERIFY(view.findItem(3, 3)->isHidden());
    // setPicture drops the items with a notice; clearPicture keeps them in the list.
    view.clearPicture();
    QCOMPARE(view.itemCount(), 3);
    QSignalSpy cleared(&view, &EMapImageCtrl::SignalClearItems);
    // A new picture means a different map, so the old items are dropped; the signal is the notice
    // for whoever still refers to them.
    view.setPicture(QImage(10, 10, QImage::Format_RGB32));
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(view.itemCount(), 0);
}

void TestEMap::hotzonePickerPositions()
{
    const QList<QPointF> expected = {{260, 100}, {320, 100}, {380, 100}, {440, 100},
                                     {500, 100}, {200, 150}, {260, 150}};
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(AddHotzone::ZonePosition(n), expected.at(n - 1));
    QList<unsigned> ids;
    for (int i = 0; i < 3; ++i)
        ids << StoreMap(QStringLiteral("Offer %1").arg(i), m_group2);
    settle();
    auto page = MakePage();
    AddHotzone picker(page.get());
    // 0 means that no map is shown, so all stored maps are offered.
    picker.LoadMaps(0);
    QCOMPARE(picker.model()->rowCount(), 3);
    QCOMPARE(picker.zoneItems().size(), 3);
    QCOMPARE(picker.model()->data(picker.model()->index(0, 1)).toString(), QStringLiteral("Offer 0"));
    QCOMPARE(picker.model()->data(picker.model()->index(0, 2)).toString(), QStringLiteral("Upstairs"));
    picker.HeaderCheckChange(true);
    for (int r = 0; r < 3; ++r)
        QVERIFY(picker.model()->data(picker.model()->index(r, 0), VMSDataModel::CheckRole).toBool());
    // Rows sorted the other way still hand out the zone of the binder they show.
    picker.model()->sort(1, Qt::DescendingOrder);
    // The table's rows move when sorted. The row's binder is asked through the model, so "Offer
    // 2", now on top, must give the third id and not the first.
    QCOMPARE(picker.model()->GetRowData(0)->GetID(), ids[2]);
    // An empty offer empties the table: nothing stale can be confirmed.
    picker.model()->SetAllItemCheckState(true);
    auto empty = [&] {
        for (unsigned id : ids) {
            auto b = Binder(id);
            DornDeleteEMapBinder(h(), id);
        }
    };
    // The binders are deleted behind the page's back, while the picker still shows and has ticked
    // them.
    empty();
    settle();
    // The picker takes its offer from the page's graph, so the graph has to be rebuilt before
    // LoadMaps can see that the binders are gone.
    page->BuildMapGraph();
    picker.LoadMaps(0);
    QCOMPARE(picker.model()->rowCount(), 0);
    QSignalSpy closed(&picker, &AddHotzone::onClose);
    picker.okButton()->click();
    // With nothing to add, the OK button still closes the picker.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(page->MapView()->itemCount(), 0);
}

void TestEMap::previewChooser()
{
    EMapImageCtrl view;
    view.setPicture(QImage(1000, 800, QImage::Format_RGB32));
    for (int i = 0; i < 6; ++i)
        view.addItem(QStringLiteral("cam %1").arg(i), 1, EMapPointItem(unsigned(i + 1), 1, 50 + 60 * i, 50), nullptr, false);
    view.addItem(QStringLiteral("door"), 2, EMapPointItem(9, 1, 50, 150), nullptr, false);
    SelectPreviewDlg dlg;
    for (EMapItem* item : view.items())
        dlg.AddItem(item);
    // The door was passed in as well; the chooser takes cameras only, so 6 of the 7 items are
    // listed.
    QCOMPARE(dlg.ItemCount(), 6);
    // Four is the most that can be previewed at once. The first four rows come ticked and the
    // others do not.
    QCOMPARE(dlg.CheckedCount(), 4);
    QVERIFY(!dlg.box(4)->isChecked() && !dlg.box(5)->isChecked());
    dlg.box(4)->click();
    // A fifth tick is undone by the dialog: the count stays at 4 and the clicked box is unticked
    // again.
    QCOMPARE(dlg.CheckedCount(), 4);
    QVERIFY(!dlg.box(4)->isChecked());
    // Two ticked: exactly those two, in row order.
    dlg.box(0)->click();
    // Unticking rows 0 and 2 leaves rows 1 and 3. Their cameras have the ids 2 and 4, as ids start
    // at 1 here.
    dlg.box(2)->click();
    QSignalSpy opened(&view, &EMapImageCtrl::showPreview);
    dlg.playButton()->click();
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toInt(), 2);
    QCOMPARE(opened.at(1).at(0).toInt(), 4);
}

// --- Overview graph -------------------------------------------------------------------------

void TestEMap::overviewGraph()
{
    // A and B belong to different groups, so opening B later must also change the group.
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    const unsigned b = StoreMap(QStringLiteral("B"), m_group2);
    LinkZone(a, b);
    LinkZone(a, b); // a second zone to the same map
    settle();
    auto page = MakePage();
    // Switches the page to the overview; the graph's nodes and edges are read from its scene.
    Button(page.get(), "btnoverview")->click();
    EmGalleryView* view = page->Overview()->GetView();
    QCOMPARE(view->Nodes().size(), 2);
    int edges = 0;
    EmGalleryEdge* edge = nullptr;
    for (QGraphicsItem* item : view->scene()->items()) {
        // The type is checked before the cast, since the scene also holds the nodes.
        if (item->type() == EmGalleryEdge::Type) {
            ++edges;
            edge = static_cast<EmGalleryEdge*>(item);
        }
    }
    // Two zones with the same source and target are drawn as one edge.
    QCOMPARE(edges, 1);
    QCOMPARE(edge->DestNode()->data(EmGalleryItem::BinderRole).toInt(), int(b));
    // Overlapping nodes hide the arrow.
    edge->SourceNode()->setPos(0, 0);
    edge->DestNode()->setPos(10, 10);
    // With the boxes overlapping there is no space between them for a line, and equal end points
    // mean that nothing is drawn.
    QCOMPARE(edge->SourcePoint(), edge->DestPoint());
    // A name that cannot be read shows "??"; a long one is elided within the box.
    EmGalleryItem unnamed;
    QCOMPARE(unnamed.Name(), QStringLiteral("??"));
    EmGalleryItem longName(QStringLiteral("A very long map name that never fits in a node"));
    int w = 0;
    const QString shown = longName.ShownLabel(QFontMetrics(QApplication::font()), &w);
    // U+2026 is the ellipsis Qt puts at the end of an elided text.
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // The label's width is the box's width less 4 pixels, so the text does not touch the border.
    QCOMPARE(w, int(longName.boundingRect().width()) - 4);
    // The shuffle keeps every node one box away from the scene's edges.
    for (int i = 0; i < 20; ++i) {
        // The places are random, so one shuffle proves little; twenty make a violated margin
        // likely to show.
        view->Shuffle();
        const QRectF s = view->sceneRect();
        for (EmGalleryItem* n : view->Nodes()) {
            // 107 and 53 are the margins for a node's width and height, with one pixel allowed for
            // rounding.
            QVERIFY(n->x() >= s.left() + 107 - 1 && n->x() <= s.right() - 107 + 1);
            QVERIFY(n->y() >= s.top() + 53 - 1 && n->y() <= s.bottom() - 53 + 1);
        }
    }
    // Double-clicking B's node opens B with its group.
    QSignalSpy clicked(view, &EmGalleryView::SignalItemClicked);
    for (EmGalleryItem* n : view->Nodes()) {
        if (n->data(EmGalleryItem::BinderRole).toInt() == int(b)) {
            // The node is moved to a known place first, since the layout is random and it could
            // lie out of sight.
            n->setPos(0, 0);
            const QPoint at = view->mapFromScene(n->scenePos());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        }
    }
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(page->BinderId(), int(b));
    // Opening a map from the overview also brings the map area back in front of it.
    QVERIFY(page->MapArea()->isVisible());
}

void TestEMap::overviewScaleAndKeys()
{
    // A shuffle before the view was ever sized has an empty scene: nodes land at the origin.
    {
        EmGalleryView early;
        auto* node = early.NewNode();
        early.AddSceneItem(node);
        // A null rectangle stands for the scene of a view that has not been laid out yet.
        early.scene()->setSceneRect(QRectF());
        early.Shuffle();
        // Dividing by the width or height of the empty scene would give infinite or undefined
        // positions; these must not reach the node.
        QVERIFY(std::isfinite(node->x()) && std::isfinite(node->y()));
        QVERIFY(qAbs(node->x()) <= 107 && qAbs(node->y()) <= 53);
    }
    EmGalleryWidget widget;
    widget.resize(600, 500);
    widget.show();
    EmGalleryView* view = widget.GetView();
    int steps = 0;
    // ScaleBy answers false when a step would leave the allowed range and then changes nothing.
    // steps ends the loop if that answer never comes.
    while (view->ScaleBy(1.2) && steps < 100)
        ++steps;
    // The scale is still within the limit of 100, but one more step would exceed it: the loop
    // stopped at the last allowed step and not earlier. The lower limit of 0.07 is checked the
    // same way.
    QVERIFY(view->transform().m11() <= 100 && view->transform().m11() * 1.2 > 100);
    while (view->ScaleBy(1 / 1.2) && steps < 300)
        ++steps;
    QVERIFY(view->transform().m11() >= 0.07 && view->transform().m11() / 1.2 < 0.07);
    auto* node = view->NewNode();
    view->AddSceneItem(node);
    // Keys reach the view once it has the focus of the active window.
    widget.activateWindow();
    // The order matters: the focus takes effect only in the active window, and keyClick below
    // needs the view to have it.
    view->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    QTRY_VERIFY(view->hasFocus());
    node->setPos(1, 1);
    // Space shuffles the nodes, and so does Enter on the keypad. The main Return key does not,
    // though the two are easily taken for one. The node goes back to (1, 1) before each key, so
    // each is judged by itself.
    QTest::keyClick(view, Qt::Key_Space);
    const QPointF afterSpace = node->pos();
    QVERIFY(afterSpace != QPointF(1, 1));
    node->setPos(1, 1);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(node->pos(), QPointF(1, 1));
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(node->pos() != QPointF(1, 1));
}

// --- Page -----------------------------------------------------------------------------------

void TestEMap::pageShowsLinkedMap()
{
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    // Empty state with its add button.
    QVERIFY(page->MapView()->addImageButton()->isVisible());
    QCOMPARE(page->MapView()->noMapText()->text(), QStringLiteral("K5210_NoMap"));
    // A map made for the group: the store's binder notice links the group, whose notice shows it.
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group, QSize(800, 600), false);
    // The last argument of StoreMap was false, so the helper left the group unlinked and the link
    // checked below can only come from the page.
    QVERIFY(b);
    // The notices take their way through the event loop, so the page's state is waited for.
    QTRY_COMPARE(page->BinderId(), int(b));
    auto g = Make<IVMSDataGRP>();
    // The group is read from the store again, to show that the link was saved and is not just held
    // by the page.
    QCOMPARE(DornGetGroup(h(), m_group, g.Get()), 0);
    QCOMPARE(g->GetEMapBinderID(), b);
    QVERIFY(page->MapView()->hasMap());
    QCOMPARE(page->MapView()->scale(), 1.0f);
    // The tools belong to a shown map.
    QVERIFY(page->MapView()->adjustTool()->isVisible());
    QVERIFY(page->MapView()->guider()->isVisible());
    QVERIFY(page->MapView()->control()->isVisible());
}

// Answers the next picture dialog: renames the map and confirms.
static void AnswerPictureDialog(const QString& name)
{
    // Arm this right before the call that opens the dialog, because that call blocks until the
    // dialog is closed. The timer answers one dialog and then deletes itself; while no picture
    // dialog is modal it keeps waiting.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name] {
        if (auto* dlg = qobject_cast<PicEditDlg*>(QApplication::activeModalWidget())) {
            dlg->nameEdit()->setText(name);
            dlg->OnConfirm();
            poll->deleteLater();
        }
    });
    poll->start(5);
}

void TestEMap::pageModifyKeepsPicture()
{
    // The size differs from StoreMap's default of 800 x 600, so a size that was recomputed or lost
    // would show.
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group, QSize(640, 480));
    StoreMap(QStringLiteral("First floor"), m_group2);
    settle();
    // A copy of the record as it was before, to compare the picture byte by byte after the edit.
    auto before = Make<IVMSDataEMAP>();
    QCOMPARE(DornGetEMap(h(), unsigned(Binder(b)->GetMapId()), before.Get()), 0);
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    // Modifying is done in edit mode.
    Button(page.get(), "pushButtonMapEdit")->click();
    // A new name: the stored picture, width and height go back unchanged.
    AnswerPictureDialog(QStringLiteral("Entrance level"));
    QVERIFY(page->EditPic());
    settle();
    auto after = Make<IVMSDataEMAP>();
    QCOMPARE(DornGetEMap(h(), before->GetID(), after.Get()), 0);
    QCOMPARE(after->GetName(), QStringLiteral("Entrance level"));
    QCOMPARE(after->Data().ToByteArray(), before->Data().ToByteArray());
    QCOMPARE(after->GetWidth(), 640);
    QCOMPARE(after->GetHeight(), 480);
    // Another map's exact name: -58 from the store, the toast, and the map keeps its name.
    Mark();
    AnswerPictureDialog(QStringLiteral("First floor"));
    // The dialog itself accepts the name; the clash is found by the store, and EditPic turns its
    // answer into false and a toast.
    QVERIFY(!page->EditPic());
    QCOMPARE(LastNotice().text, QStringLiteral("K6878_MapNameExist"));
    QCOMPARE(DornGetEMap(h(), before->GetID(), after.Get()), 0);
    QCOMPARE(after->GetName(), QStringLiteral("Entrance level"));
}

// The group's first row in the tree is its map: it reads as the map's name, from the map's
// arrival on and again after a rename; the group and camera rows keep their own names.
void TestEMap::pageTreeMapRowName()
{
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    // Stored after the page is up and without linking by the helper, so the row has to appear
    // through notices rather than when the tree is first filled.
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group, QSize(640, 480), false);
    QVERIFY(b);
    QTRY_COMPARE(page->BinderId(), int(b));
    auto* model = page->Tree()->TreeModel();
    // The row is looked up anew each time, because a QModelIndex does not stay valid when the tree
    // changes.
    auto groupRow = [&]() -> QModelIndex {
        for (int r = 0; r < model->rowCount(page->Tree()->RootIndex()); ++r) {
            const QModelIndex i = model->index(r, 0, page->Tree()->RootIndex());
            if (model->NodeByIndex(i) && model->NodeByIndex(i)->GetID() == m_group)
                return i;
        }
        return {};
    };
    QModelIndex group = groupRow();
    QVERIFY(group.isValid());
    QCOMPARE(group.data().toString(), QStringLiteral("Lobby"));
    QModelIndex first = model->index(0, 0, group);
    QVERIFY(model->NodeByIndex(first));
    // The row's node is the binder, which is not where the name is stored: the text has to be
    // fetched from the map the binder refers to.
    QCOMPARE(model->NodeByIndex(first)->GetObjectID(), int(VMSType::MapBinder));
    QCOMPARE(first.data().toString(), QStringLiteral("Ground floor"));
    // The cameras follow after the map's row.
    QCOMPARE(model->index(1, 0, group).data().toString(), QStringLiteral("North gate"));

    Button(page.get(), "pushButtonMapEdit")->click();
    AnswerPictureDialog(QStringLiteral("Entrance level"));
    QVERIFY(page->EditPic());
    settle();
    group = groupRow();
    first = model->index(0, 0, group);
    QTRY_COMPARE(first.data().toString(), QStringLiteral("Entrance level"));
}

// The page's button bar at 1280 x 720, in edit mode and with the overview shown: every shown
// button's text is whole (the bar's widths would cut the longer ones).
void TestEMap::barButtonsShowWholeTexts()
{
    // The shipped English texts.
    QTranslator shipped;
    // Needs the folder of the built program in DORN_TEST_PROGRAM_DIR. The other page tests compare
    // text keys; this one needs real words with their real widths.
    QVERIFY(shipped.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations/sight_en.qm"))));
    // The translator is a local object and Qt removes it again when it is destroyed, so later
    // tests see the keys as before.
    QCoreApplication::installTranslator(&shipped);
    StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_VERIFY(page->BinderId() > 0);
    Button(page.get(), "pushButtonMapEdit")->click();
    auto check = [&] {
        for (AutoPushButton* b : page->findChild<QWidget*>(QStringLiteral("widget_2"))->findChildren<AutoPushButton*>()) {
            if (!b->isVisible())
                continue;
            // text() is what the button draws, possibly shortened, and fullText() what it was
            // given. The layout may need some rounds to find the final widths, so the comparison
            // is repeated for up to 2 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(b->text(), b->fullText(), 2000);
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
        }
    };
    check();
    // A failed check leaves only the lambda, so the test has to stop itself here.
    if (QTest::currentTestFailed())
        return;
    Button(page.get(), "btnoverview")->click();
    // With the overview open the same button offers to close it. The changed text has another
    // length, which is why the widths are checked a second time.
    QCOMPARE(static_cast<AutoPushButton*>(Button(page.get(), "btnoverview"))->fullText(),
             QCoreApplication::translate("PageEMapCtrlView", "K0121_EMClsOverview"));
    check();
}

// Answers the next message box with button before it closes itself.
static void AnswerNextBox(QMessageBox::StandardButton button)
{
    // Has to be armed before the call that opens the box, and at 2 ms it answers well before the
    // box closes itself after 50 ms. A box that lacks the wanted button is left unanswered and
    // uses up the timer.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QAbstractButton* b = box->button(button))
                b->click();
            poll->deleteLater();
        }
    });
    poll->start(2);
}

void TestEMap::pageDeleteMap()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    Button(page.get(), "pushButtonMapEdit")->click();
    // No: nothing goes.
    AnswerNextBox(QMessageBox::No);
    QVERIFY(!page->DeletePic());
    // The result is false and the binder can still be read, so declining changed nothing in the
    // store.
    QVERIFY(Binder(b));
    // Yes, with the binder already gone elsewhere: the group still loses its binder id and the
    // page returns to the empty state through the group's notice.
    DornDeleteEMapBinder(h(), b);
    settle();
    AnswerNextBox(QMessageBox::Yes);
    // The binder is already gone, and the deletion still has to count as done; otherwise the group
    // would keep a link that cannot be removed.
    QVERIFY(page->DeletePic());
    settle();
    auto g = Make<IVMSDataGRP>();
    QCOMPARE(DornGetGroup(h(), m_group, g.Get()), 0);
    // 0 is the value for "no map" in a group's record.
    QCOMPARE(g->GetEMapBinderID(), 0u);
    QTRY_COMPARE(page->BinderId(), 0);
    QVERIFY(page->MapView()->addImageButton()->isVisible());
}

// A camera dropped in edit mode shows its channel's state at once: the state the group tree
// holds for it, not the stored group's (which keeps none).
void TestEMap::pageDroppedCameraState()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    // The group as it is announced while its device is online: its cameras have state 2.
    auto online = Make<IVMSDataGRP>();
    QCOMPARE(DornGetGroup(h(), m_group, online.Get()), 0);
    // Taken before the states are changed, so the notice carries the group as it was and as it is
    // now.
    auto previous = KelRefPtr<IVMSData>::Adopt(online->Duplicate());
    for (int i = 0; i < online->GetVideoItemCount(); ++i)
        online->GetVideoItemByIndex(i)->SetState(2);
    // The changed group is only announced, not stored. The record in the store therefore has no
    // states, and the page can know them from the tree alone.
    QCOMPARE(DornTest::PostNotice(h(), unsigned(VMSCategory::Group) << 16 | 2u, online.Get(), previous.Get()), 0);
    settle();
    Button(page.get(), "pushButtonMapEdit")->click();
    EMapImageCtrl* view = page->MapView();
    QVERIFY(Drop(view, ViewPoint(view, QPoint(200, 150)), Drag(1, m_chn[1], m_group)));
    EMapItem* cam = view->findItem(int(m_chn[1]), 1);
    QVERIFY(cam);
    // Channel state 2 is shown as item state 1. Had the page asked the stored group, the item
    // would have another state.
    QCOMPARE(cam->state(), 1);
}

// The tree's group, camera and alarm-input rows show their pictures; a camera's tells whether
// its channel is online.
void TestEMap::treeRowIcons()
{
    const QString pack = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
    // The pack is registered before the page is made, so the tree can find its pictures.
    QVERIFY(QResource::registerResource(pack));
    // Runs when the test is left, also through a failed check. It is declared before page and so
    // acts after the page is destroyed.
    auto unregister = qScopeGuard([&] { QResource::unregisterResource(pack); });
    auto page = MakePage();
    auto* model = page->Tree()->TreeModel();
    // An icon cannot be compared directly, so both are drawn at 16 x 16. The check that the file
    // exists matters: two pictures that both failed to load would otherwise count as equal.
    auto same = [](const QVariant& shown, const QString& path) {
        const QIcon icon = shown.value<QIcon>();
        return QFile::exists(path) && !icon.isNull() &&
               icon.pixmap(16, 16).toImage() == QIcon(path).pixmap(16, 16).toImage();
    };
    QModelIndex group;
    for (int r = 0; r < model->rowCount(page->Tree()->RootIndex()); ++r) {
        const QModelIndex i = model->index(r, 0, page->Tree()->RootIndex());
        if (model->NodeByIndex(i) && model->NodeByIndex(i)->GetID() == m_group)
            group = i;
    }
    QVERIFY(group.isValid());
    QVERIFY(same(model->data(group, Qt::DecorationRole), QStringLiteral(":res/default/image/group/group.png")));
    int cameras = 0, inputs = 0;
    for (int r = 0; r < model->rowCount(group); ++r) {
        const QModelIndex i = model->index(r, 0, group);
        IVMSData* object = model->NodeByIndex(i);
        QVERIFY(object);
        const QVariant shown = model->data(i, Qt::DecorationRole);
        if (object->GetObjectID() == VMSType::GroupVideoItem) {
            ++cameras;
            // The fixture's device is not online.
            QVERIFY(same(shown, QStringLiteral(":res/default/image/common/chn_video_offline.png")));
        } else if (object->GetObjectID() == VMSType::GroupAlarmInItem) {
            ++inputs;
            QVERIFY(same(shown, QStringLiteral(":res/default/image/common/chn_alarm_in.png")));
        }
    }
    // The counts make sure that the loop met the group's six cameras and its alarm input, and did
    // not pass for lack of rows.
    QCOMPARE(cameras, 6);
    QCOMPARE(inputs, 1);
}

void TestEMap::pageDropSaveRestart()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    QList<EMapPointItem> saved;
    {
        auto page = MakePage();
        ClickGroup(page.get(), m_group);
        QTRY_COMPARE(page->BinderId(), int(b));
        Button(page.get(), "pushButtonMapEdit")->click();
        EMapImageCtrl* view = page->MapView();
        // The drop is given as a view point and has to be stored as the picture point it hits,
        // here (200, 150).
        QVERIFY(Drop(view, ViewPoint(view, QPoint(200, 150)), Drag(1, m_chn[0], m_group)));
        QVERIFY(Drop(view, ViewPoint(view, QPoint(400, 300)), Drag(2, m_port, m_group)));
        QCOMPARE(view->itemCount(), 2);
        EMapItem* cam = view->findItem(int(m_chn[0]), 1);
        QCOMPARE(cam->position(), QPoint(200, 150));
        // The same camera dropped again moves.
        QVERIFY(Drop(view, ViewPoint(view, QPoint(250, 160)), Drag(1, m_chn[0], m_group)));
        QCOMPARE(view->itemCount(), 2);
        QCOMPARE(cam->position(), QPoint(250, 160));
        // The radius is half the sector's width in whole numbers: 101 / 2 = 50, the value checked
        // in the stored point.
        cam->sector()->resize(101, 101);
        cam->sector()->setStartAngle(10);
        cam->sector()->setEndAngle(95);
        Mark();
        Button(page.get(), "pushButtonSave")->click();
        QCOMPARE(LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
        // The tests see kind 0 with the success message; the texts alone would not tell how it is
        // shown.
        QCOMPARE(LastNotice().kind, 0);
        settle();
    }
    // The first page is gone by now, so what follows is read from the store only.
    auto stored = Binder(b);
    QCOMPARE(stored->GetVideoChnCount(), 1);
    QCOMPARE(stored->GetAlarmPortCount(), 1);
    const EMapPointItem p = stored->FindVideoChnByIndex(0);
    QCOMPARE(p.radius, 50);
    QCOMPARE(p.x, 250.0);
    QCOMPARE(p.startAngle, 10.0);
    QCOMPARE(p.endAngle, 95.0);
    // After a restart every item and sector is in place.
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    EMapItem* cam = page->MapView()->findItem(int(m_chn[0]), 1);
    QVERIFY(cam);
    QCOMPARE(cam->position(), QPoint(250, 160));
    QCOMPARE(cam->sector()->width() / 2, 50);
    QCOMPARE(cam->sector()->endAngle(), 95.0);
    QVERIFY(page->MapView()->findItem(int(m_port), 2));
    // Loaded items do not move until edit mode; an empty save stores three empty lists.
    QVERIFY(!cam->isMovable());
    Button(page.get(), "pushButtonMapEdit")->click();
    QVERIFY(cam->isMovable());
    // Deleting index 0 moves the others up, so the loop ends when the list is empty. It relies on
    // no item blinking, as deleteItem refuses those.
    while (page->MapView()->itemCount() > 0)
        page->MapView()->deleteItem(0);
    QCoreApplication::processEvents();
    Button(page.get(), "pushButtonSave")->click();
    settle();
    auto empty = Binder(b);
    // Saving an empty map is a valid save: it has to clear the stored points and not skip the
    // write.
    QCOMPARE(empty->GetVideoChnCount() + empty->GetAlarmPortCount() + empty->GetHotZoneCount(), 0);
}

void TestEMap::pageSaveKeepsWithheldPoints()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    auto binder = Binder(b);
    binder->AddVideoChn(EMapPointItem(m_chn[0], m_group, 100, 100));
    binder->AddVideoChn(EMapPointItem(m_chn[1], m_group, 200, 100));
    binder->AddVideoChn(EMapPointItem(4242, m_group, 300, 100)); // no such item any more
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    // Right 7 on North gate only (and the alarm input): Hall is withheld.
    AolMap rights;
    // The right is limited to one camera in this group. The points of other cameras are then
    // withheld from the page when it loads the map.
    rights[UA_EMap] = {[&] {
        __AolAct a;
        a.kind = 1;
        a.a = m_chn[0];
        a.b = m_group;
        return a;
    }()};
    // Applied before the page is made, so the map is filtered from its first loading on.
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 0);
    auto page = MakePage();
    Mark();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    // The operator is told that something on this map is not shown.
    QCOMPARE(LastNotice().text, QStringLiteral("K0215_TheresChannelNoAuth"));
    QVERIFY(page->MapView()->findItem(int(m_chn[0]), 1));
    QVERIFY(!page->MapView()->findItem(int(m_chn[1]), 1));
    Button(page.get(), "pushButtonMapEdit")->click();
    // Saved without any change. The page knows only the items it shows, so it must merge the
    // withheld point of Hall back in; writing just its own list would delete a camera this user
    // cannot see.
    Button(page.get(), "pushButtonSave")->click();
    settle();
    auto stored = Binder(b);
    QList<unsigned> ids;
    for (int i = 0; i < stored->GetVideoChnCount(); ++i)
        ids << stored->FindVideoChnByIndex(i).id;
    // The order of the points is not part of the promise, so the ids are sorted. Hall is kept, and
    // 4242, which belongs to no item any more, is dropped.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<unsigned>{m_chn[0], m_chn[1]}));
}

void TestEMap::pageSaveAndAddNeedRight()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    Button(page.get(), "pushButtonMapEdit")->click();
    // Right 7 on nothing of this group.
    AolMap rights;
    // A right on an object that does not exist in the fixture: the user holds the right as such,
    // but for nothing in the shown group.
    __AolAct other;
    other.kind = 1;
    other.a = 777777;
    rights[UA_EMap] = {other};
    // The rights change while the page is already in edit mode, so they have to be checked at the
    // moment of saving and adding, not only on entering the mode.
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 0);
    Mark();
    Button(page.get(), "pushButtonSave")->click();
    QCOMPARE(LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
    Mark();
    QVERIFY(!page->AddPic());
    QCOMPARE(LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
    // A binder that cannot be read: one failure toast, nothing more.
    INFRA::VMSPermWidget::SetCurrentRights({UA_EMap}, 1);
    DornDeleteEMapBinder(h(), b);
    settle();
    // The number of notices is compared, because LastNotice alone would not show a second toast
    // raised for the same failure.
    const int before = INFRA::NotifierManager::instance()->NoticeCount();
    page->OnSave();
    QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
    QCOMPARE(LastNotice().text, QStringLiteral("K0645_SaveFailed"));
}

void TestEMap::pageRefusedDrops()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    EMapImageCtrl* view = page->MapView();
    // Outside edit mode, outside the picture, another group's camera: nothing.
    QVERIFY(!Drop(view, ViewPoint(view, QPoint(100, 100)), Drag(1, m_chn[0], m_group)));
    Button(page.get(), "pushButtonMapEdit")->click();
    QVERIFY(!Drop(view, ViewPoint(view, QPoint(100, 100)), Drag(1, m_chn[6], m_group2)));
    // At 0.25 the picture of 800 x 600 is only 200 x 150, smaller than the view, which leaves
    // empty room around it for a drop beside the picture.
    view->setScale(0.25f);
    QVERIFY(!view->isOnPicture(QPoint(2, 2)));
    QVERIFY(!Drop(view, QPoint(2, 2), Drag(1, m_chn[0], m_group)));
    QCOMPARE(view->itemCount(), 0);
    // Preview mode drops what was not saved? No: stored places return, new items stay.
    QVERIFY(Drop(view, ViewPoint(view, QPoint(100, 100)), Drag(1, m_chn[0], m_group)));
    Button(page.get(), "pushButtonMapPreview")->click();
    // The dropped camera was not saved, and leaving edit mode does not discard it.
    QCOMPARE(view->itemCount(), 1);
    // A blinking item cannot be deleted.
    page->OnLoad();
    SendEvent(1, 1, 501, true);
    QTRY_VERIFY(page->IsItemAlarming(view->items().first()));
    // The blinking list refers to the item, so it has to stay until the alarm is over.
    QVERIFY(!view->deleteItem(0));
    QCOMPARE(view->itemCount(), 1);
    // Stops the blinking and the handling of events before the page goes.
    page->OnUnload();
}

// The filter looks for the text anywhere in a name and ignores case. A match on an item keeps its
// group visible; a match on the group alone, as with "lob", hides its items. The text is taken
// literally, so "(.*" matches nothing here although it would be a pattern elsewhere. An empty
// filter shows everything.
void TestEMap::pageTreeFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("groupShown");
    QTest::addColumn<QStringList>("shownItems");
    QTest::newRow("gate") << "gate" << true << QStringList{QStringLiteral("North gate")};
    QTest::newRow("lob") << "lob" << true << QStringList{};
    QTest::newRow("pattern characters") << "(.*" << false << QStringList{};
    QTest::newRow("empty") << "" << true
                           << QStringList{QStringLiteral("North gate"), QStringLiteral("Hall"), QStringLiteral("Yard 3"),
                                          QStringLiteral("Yard 4"), QStringLiteral("Yard 5"), QStringLiteral("Yard 6"),
                                          QStringLiteral("Door contact")};
}

void TestEMap::pageTreeFilter()
{
    QFETCH(QString, text);
    QFETCH(bool, groupShown);
    QFETCH(QStringList, shownItems);
    auto page = MakePage();
    auto* filter = page->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    filter->setText(text);
    auto* model = page->Tree()->TreeModel();
    const QModelIndex root = page->Tree()->RootIndex();
    QModelIndex lobby;
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex i = model->index(r, 0, root);
        if (model->NodeByIndex(i)->GetID() == m_group)
            lobby = i;
    }
    QVERIFY(lobby.isValid());
    QCOMPARE(!page->Tree()->isRowHidden(lobby.row(), root), groupShown);
    // Below a hidden group the items cannot be seen, whatever their own state is.
    if (!groupShown)
        return;
    QStringList shown;
    for (int r = 0; r < model->rowCount(lobby); ++r) {
        IVMSData* node = model->NodeByIndex(model->index(r, 0, lobby));
        // A group can also hold a map binder, which is not a group item; the cast is only valid
        // for the other nodes.
        auto* item = node && node->GetObjectID() != VMSType::MapBinder ? static_cast<IVMSDataGRPItem*>(node) : nullptr;
        if (item && !page->Tree()->isRowHidden(r, lobby))
            shown << item->GetName();
    }
    QCOMPARE(shown, shownItems);
}

void TestEMap::pagePreviewLimit()
{
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group);
    auto binder = Binder(b);
    for (int i = 0; i < 6; ++i)
        binder->AddVideoChn(EMapPointItem(m_chn[i], m_group, 60 + 90 * i, 100));
    // All six cameras of Lobby are on the map, 90 pixels apart, so each can be double-clicked
    // without touching its neighbour.
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    // (20, 20) lies on the item's icon.
    auto open = [&](int i) {
        EMapItem* item = page->MapView()->findItem(int(m_chn[i]), 1);
        QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(20, 20));
    };
    for (int i = 0; i < 4; ++i)
        open(i);
    QCOMPARE(int(page->Previews().size()), 4);
    QCOMPARE(page->Previews().front()->size(), QSize(400, 300));
    // Remembered to check which dialog goes: after the fifth is opened, the former second must be
    // the front one.
    PreviewDlg* second = page->Previews().at(1);
    // The fifth closes the oldest.
    open(4);
    QCOMPARE(int(page->Previews().size()), 4);
    QCOMPARE(page->Previews().front(), second);
    // New previews are added at the end, so the front is the oldest.
    QCOMPARE(page->Previews().back()->GetData()->GetID(), m_chn[4]);
    // An open camera moves its dialog; no new one.
    open(2);
    QCOMPARE(int(page->Previews().size()), 4);
    // Camera 2 is still open, so its dialog is used again, and the oldest does not have to give
    // way.
    QCOMPARE(page->Previews().front(), second);
    // A click near the screen's bottom right corner: the dialog opens whole on the screen,
    // for a new camera and for one already open.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The first round opens camera 5 in place of the oldest preview, the second finds it open and
    // moves it. Both ways must keep the dialog on the screen.
    for (int i : {5, 5}) {
        page->showPreview(int(m_chn[i]), int(m_group), room.bottomRight() - QPoint(30, 10));
        // The frame belongs to what has to fit, not just the dialog's content.
        const QRect shown = page->Previews().back()->frameGeometry();
        QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    }
    page->OnUnload();
    // Leaving the page closes the previews, which are windows of their own and would otherwise
    // stay open.
    QCOMPARE(int(page->Previews().size()), 0);
}

void TestEMap::pageHistoryAndOverview()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    const unsigned b = StoreMap(QStringLiteral("B"), m_group2);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    // A hot zone from the picker to B.
    Button(page.get(), "pushButtonMapEdit")->click();
    Button(page.get(), "pushButtonAddArea")->click();
    QVERIFY(page->HotzonePicker());
    // Only B is offered, as a map is not a target for itself.
    QCOMPARE(page->HotzonePicker()->model()->rowCount(), 1);
    page->HotzonePicker()->HeaderCheckChange(true);
    page->HotzonePicker()->okButton()->click();
    EMapItem* zone = page->MapView()->findItem(int(b), 3);
    // The zone's id is B's binder id and its type 3.
    QVERIFY(zone);
    // The picker's place is a view point: on the picture it counts from the picture's corner.
    const QPoint onPicture = QPoint(260, 100) - page->MapView()->pictureLabel()->pos();
    QCOMPARE(zone->position(), onPicture / page->MapView()->scale());
    // The same target is no longer offered.
    QVERIFY(!page->IsLinkableMap(int(b)));
    Mark();
    Button(page.get(), "pushButtonAddArea")->click();
    QCOMPARE(LastNotice().text, QStringLiteral("K5218_NoHotZoneToAdd"));
    // Saved, so that the zone is in the stored binder and belongs to the places that return in
    // preview mode.
    Button(page.get(), "pushButtonSave")->click();
    settle();
    // Preview mode: the zone opens B with the back button; back returns.
    Button(page.get(), "pushButtonMapPreview")->click();
    // Looked up again, since the switch to preview mode puts the stored places back and the
    // earlier pointer may no longer be the shown item.
    zone = page->MapView()->findItem(int(b), 3);
    QTest::mouseDClick(zone, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(page->BinderId(), int(b));
    QVERIFY(page->MapView()->backButton()->isVisible());
    // The history holds the way from the group's own map to the shown one, and the back button is
    // visible while there is a map to return to.
    QCOMPARE(page->History(), (QList<int>{int(a), int(b)}));
    QTest::mouseClick(page->MapView()->backButton(), Qt::LeftButton);
    QCOMPARE(page->BinderId(), int(a));
    QVERIFY(!page->MapView()->backButton()->isVisible());
    // Back from the first map does nothing.
    page->BacktolastMap();
    QCOMPARE(page->BinderId(), int(a));
    // Selecting another group resets the history to its map.
    ClickGroup(page.get(), m_group2);
    // A selection in the tree starts a new way: going back must not lead to a map of the group
    // left behind.
    QCOMPARE(page->History(), QList<int>{int(b)});
}

void TestEMap::pagePickerReopens()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    StoreMap(QStringLiteral("B"), m_group2);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    Button(page.get(), "pushButtonMapEdit")->click();
    Button(page.get(), "pushButtonAddArea")->click();
    // A QPointer turns null when the object is deleted, so it shows whether the picker survives
    // being closed.
    QPointer<AddHotzone> picker = page->HotzonePicker();
    QVERIFY(picker && picker->isVisible());
    // Cancel closes the panel and adds nothing; the page keeps its picker for the next time.
    picker->cancelButton()->click();
    QTest::qWait(50);
    // Carries out deletions that were only scheduled. Without this a picker marked for deletion
    // would still look alive in the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(picker);
    QVERIFY(!picker->isVisible());
    QCOMPARE(page->MapView()->itemCount(), 0);
    Button(page.get(), "pushButtonAddArea")->click();
    QCOMPARE(page->HotzonePicker(), picker.data());
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->model()->rowCount(), 1);
    // The reopened picker starts with nothing ticked.
    QVERIFY(!picker->model()->data(picker->model()->index(0, 0), VMSDataModel::CheckRole).toBool());
}

void TestEMap::pageGroupRemovedElsewhere()
{
    // A group of its own, shown in edit mode, then deleted by another client.
    auto g = Make<IVMSDataGRP>();
    g->SetName(QStringLiteral("Temporary"));
    // A group without cameras is enough, and it spares the fixture's groups, which later tests
    // need.
    QCOMPARE(DornAddGroup(h(), g.Get()), 0);
    const unsigned b = StoreMap(QStringLiteral("Temporary map"), g->GetID());
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), g->GetID());
    QTRY_COMPARE(page->BinderId(), int(b));
    Button(page.get(), "pushButtonMapEdit")->click();
    QVERIFY(page->IsEditMode());
    // Deleted through the store directly, so the page hears of it by notice only, as with a change
    // made by another client.
    QCOMPARE(DornDeleteGroup(h(), g->GetID()), 0);
    // Edit mode has to end by itself, or the operator could go on editing and save to a map whose
    // group is gone.
    QTRY_VERIFY(!page->IsEditMode());
    QVERIFY(Button(page.get(), "pushButtonMapPreview")->isChecked());
    // Which map comes next is left open; it just must not be the removed group's.
    QVERIFY(page->BinderId() != int(b));
    QVERIFY(!page->Tree()->TreeModel()->IndexOf(g.Get(), page->Tree()->RootIndex()).isValid());
}

// A device added "to a group" (the add dialog's box): its camera shows under the default group
// of the page's tree, from the store's change notice.
void TestEMap::pageDeviceAddedToGroup()
{
    auto page = MakePage();
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(QStringLiteral("Porch"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(int(m_port) + 7);
    dev->SetProtocal(QStringLiteral("rtsp"));
    dev->SetManualDisc(true);
    dev->SetGrouped(true);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    auto list = Make<IVMSList>();
    auto chn = Make<IVMSDataCHN>();
    chn->SetDeviceId(dev->GetID());
    chn->SetChnIndex(1);
    chn->SetChnName(QStringLiteral("Porch camera"));
    list->Add(chn.Get());
    // The last argument carries the device's own flag, which asks the store to put the new camera
    // into a group.
    QCOMPARE(DornBatchAddChn(h(), list.Get(), dev->IsGrouped()), 0);
    // The store writes the new id into the object passed in the list.
    const unsigned id = list->GetDataByIndex(0)->GetID();
    auto* model = page->Tree()->TreeModel();
    // Looks for the camera below the default group. The group item has the same id as its channel.
    auto shown = [&] {
        for (int r = 0; r < model->rowCount(page->Tree()->RootIndex()); ++r) {
            const QModelIndex g = model->index(r, 0, page->Tree()->RootIndex());
            if (!model->NodeByIndex(g) || model->NodeByIndex(g)->GetID() != IVMSDataGRP::DefaultGroupId)
                continue;
            for (int c = 0; c < model->rowCount(g); ++c) {
                IVMSData* item = model->NodeByIndex(model->index(c, 0, g));
                if (item && item->GetObjectID() == VMSType::GroupVideoItem && item->GetID() == id)
                    return true;
            }
        }
        return false;
    };
    // Several notices have to arrive before the row exists, so the wait is longer than the usual
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
    // The device is taken out again, so that later tests find the fixture as initTestCase left it.
    QCOMPARE(DornDeleteDev(h(), dev->GetID()), 0);
    settle();
}

// The three rows draw the same rectangle, x 20 to 700 and y 20 to 200, from different corners.
// Dragging left or up gives a negative width or height that has to be turned round before items
// are looked up.
void TestEMap::pageRubberBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down right") << QPoint(20, 20) << QPoint(700, 200);
    QTest::newRow("up left") << QPoint(700, 200) << QPoint(20, 20);
    QTest::newRow("down left") << QPoint(700, 20) << QPoint(20, 200);
}

void TestEMap::pageRubberBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // Larger than the view, so the whole band lies on the picture in each direction.
    const unsigned b = StoreMap(QStringLiteral("Ground floor"), m_group, QSize(1600, 1000));
    auto binder = Binder(b);
    // The cameras stand at x = 100 to 600 and y = 100, all within the rectangle.
    for (int i = 0; i < 6; ++i)
        binder->AddVideoChn(EMapPointItem(m_chn[i], m_group, 100 + 100 * i, 100));
    binder->AddAlarmPort(EMapPointItem(m_port, m_group, 150, 120));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(b));
    EMapImageCtrl* view = page->MapView();
    // Turns on the selection mode; without it a drag on the view would not draw a rectangle.
    view->control()->drawButton()->click();
    QVERIFY(view->selectMode());
    // The chooser runs modally: read it while it shows, then close it.
    int rows = -1, ticked = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = view->findChild<SelectPreviewDlg*>();
        if (dlg && dlg->isVisible()) {
            poll.stop();
            rows = dlg->ItemCount();
            ticked = dlg->CheckedCount();
            // Ends the chooser's own event loop, so that the mouse release which opened it can
            // return.
            dlg->OnClose();
        }
    });
    poll.start(5);
    const QPoint off = view->pictureLabel()->pos();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from + off);
    // Built by hand so that the move carries the held left button.
    QMouseEvent move(QEvent::MouseMove, to + off, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to + off);
    // The door input lies in the rectangle as well but is not counted, as the chooser lists
    // cameras only.
    QCOMPARE(rows, 6);
    QCOMPARE(ticked, 4);
    // The mode is good for one selection; the button comes back up with it.
    QVERIFY(!view->selectMode());
    QVERIFY(!view->control()->drawButton()->isChecked());
}

// --- Alarms ---------------------------------------------------------------------------------

void TestEMap::alarmBlink()
{
    // Camera North gate on map A; B holds a zone to A; the overview of both.
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    const unsigned b = StoreMap(QStringLiteral("B"), m_group2);
    auto binder = Binder(a);
    binder->AddVideoChn(EMapPointItem(m_chn[0], m_group, 100, 100));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    // B leads to A, so an alarm on A's camera also concerns B.
    LinkZone(b, a);
    settle();
    auto page = MakePage();
    page->OnLoad();
    // The overview is built once per run: its refresh button rebuilds it with these maps.
    Button(page.get(), "btnoverview")->click();
    page->Overview()->GetView()->RefreshButton()->click();
    QCOMPARE(page->Overview()->GetView()->Nodes().size(), 2);
    Button(page.get(), "btnoverview")->click();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    EMapItem* cam = page->MapView()->findItem(int(m_chn[0]), 1);
    QVERIFY(cam);
    // The door input (index 0, channel number 512): A's overview node flashes, found by the
    // input's item id, not by the channel number.
    QVERIFY(!PageEMapCtrlView::FlashingBinders().contains(int(a)));
    // Mode 2 marks an input event. 512 + index 0 has to be turned into the input's id in the
    // group, since no record has the number 512 here.
    SendEvent(512, 1, 699, true, 2);
    QTRY_VERIFY(PageEMapCtrlView::FlashingBinders().contains(int(a)));
    SendEvent(1, 1, 700, true);
    QTRY_VERIFY(page->IsItemAlarming(cam));
    QList<int> states;
    // An alarm has 30 steps, and the tick that finds 0 left sets the normal icon and ends it,
    // which makes 31 ticks. If the timer stops earlier, the list is too short and the comparison
    // fails.
    for (int i = 0; i < 31 && page->BlinkTimerId() > 0; ++i) {
        Tick(page.get());
        states << cam->state();
    }
    QList<int> expected;
    // The icon follows from the steps left modulo 5. 30 gives 1, 29 gives 4, 28 gives 5, 27 gives
    // 4, 26 gives 0, and 25 starts again with 1. The last tick has 0 left and so ends on 1, the
    // normal state.
    for (int steps = 30; steps >= 0; --steps)
        expected << QList<int>{1, 0, 4, 5, 4}.at(steps % 5);
    QCOMPARE(states, expected);
    QVERIFY(!page->IsItemAlarming(cam));
    QCOMPARE(cam->state(), 1);
    // On map B the zone leading to A blinks with the map icons and outlives the alarm's end.
    ClickGroup(page.get(), m_group2);
    QTRY_COMPARE(page->BinderId(), int(b));
    EMapItem* zone = page->MapView()->findItem(int(a), 3);
    QVERIFY(zone);
    SendEvent(1, 1, 701, true);
    QTRY_VERIFY(page->IsItemAlarming(zone));
    Tick(page.get());
    Tick(page.get());
    // After two ticks a camera would show 4; a zone uses its own set of icons and shows 10.
    QCOMPARE(zone->state(), 10);
    SendEvent(1, 0, 701, true);
    settle();
    Tick(page.get());
    // The same end event would stop a camera. A zone goes on, since it stands for a whole map,
    // until the page is left.
    QVERIFY(page->IsItemAlarming(zone));
    page->OnUnload();
    QVERIFY(!page->IsItemAlarming(zone));
}

// A device's motion event as the event service raises it (no mode set by the sender), with
// e-map ticked in the linkage of that channel's motion entry: the camera blinks.
void TestEMap::alarmFromEventService()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    auto binder = Binder(a);
    binder->AddVideoChn(EMapPointItem(m_chn[0], m_group, 100, 100));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    DORN_EVT_HANDLE evt = DornEVTGetHandle(h());
    // Creates the device's event entries, one of which is read and changed below. The entry has to
    // exist before it can be asked for.
    QCOMPARE(DornECreateDeviceEntries(evt, m_dev), 0);
    constexpr unsigned motion = 0x3010002;
    auto entry = Make<IVMSEventCFG>();
    // The entry is found by the event and the channel number, 1 for North gate. An entry of
    // another channel would not let this camera blink.
    QCOMPARE(DornEGetConfig(evt, m_dev, IVMSEvent::GetEventID(motion, 1), entry.Get()), 0);
    entry->GetEventACT().emap = 1;
    // The flag has to be stored before the event is raised, because the service takes the linkage
    // from its configuration and not from the sender.
    QCOMPARE(DornEUpdateConfig(evt, entry.Get()), 0);

    auto page = MakePage();
    // Events reach the page only after this.
    page->OnLoad();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    EMapItem* cam = page->MapView()->findItem(int(m_chn[0]), 1);
    QVERIFY(cam);
    auto event = Make<IVMSEvent>();
    event->SetDevID(m_dev);
    event->SetEvent(motion);
    event->SetCode(1);
    event->SetSrcID(1);
    event->SetChnID(1);
    QCOMPARE(DornERaiseEvent(evt, event.Get()), 0);
    // The sender left the mode unset; the service has filled it in on the same object, and the
    // page needs it to tell cameras from inputs.
    QCOMPARE(event->GetEventMode(), 3);
    QTRY_VERIFY(page->IsItemAlarming(cam));
    page->OnUnload();
}

// An alarm input's event as the event service stores it (channel 0, source 512 + the input's
// index) blinks the input's item on the map.
void TestEMap::alarmInputFromEventService()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    auto binder = Binder(a);
    binder->AddAlarmPort(EMapPointItem(m_port, m_group, 150, 120));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    DORN_EVT_HANDLE evt = DornEVTGetHandle(h());
    QCOMPARE(DornECreateDeviceEntries(evt, m_dev), 0);
    constexpr unsigned alarmIn = 0x2000001;
    // Filled in here field by field, unlike the motion entry, which is read from the store and
    // changed.
    auto entry = Make<IVMSEventCFG>();
    entry->SetDevID(m_dev);
    entry->SetEvent(alarmIn);
    entry->SetChanID(512); // the door input, index 0
    entry->Enable(true);
    entry->SetPriority(2);
    entry->GetEventACT().emap = 1;
    QCOMPARE(DornEUpdateConfig(evt, entry.Get()), 0);

    auto page = MakePage();
    page->OnLoad();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    EMapItem* door = page->MapView()->findItem(int(m_port), 2);
    QVERIFY(door);
    auto event = Make<IVMSEvent>();
    event->SetDevID(m_dev);
    event->SetEvent(alarmIn);
    event->SetCode(1);
    // The input is named by the source, 512 + 0, while the channel stays 0. The page must look at
    // the source for such events, or it would search for a camera with number 0.
    event->SetSrcID(512);
    event->SetChnID(0);
    QCOMPARE(DornERaiseEvent(evt, event.Get()), 0);
    QCOMPARE(event->GetEventMode(), 2);
    QTRY_VERIFY(page->IsItemAlarming(door));
    // Its end, carried the same way, stops it.
    auto end = Make<IVMSEvent>();
    end->SetDevID(m_dev);
    end->SetEvent(alarmIn);
    end->SetCode(0);
    end->SetSrcID(512);
    end->SetChnID(0);
    QCOMPARE(DornERaiseEvent(evt, end.Get()), 0);
    // The end sets the steps left to 0; the item would return to its normal icon at the next tick,
    // which is not sent here.
    QTRY_COMPARE(page->Blinking().value(door).stepsLeft, 0);
    page->OnUnload();
}

void TestEMap::alarmEndsAndRestarts()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    auto binder = Binder(a);
    binder->AddVideoChn(EMapPointItem(m_chn[0], m_group, 100, 100));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    auto page = MakePage();
    page->OnLoad();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    EMapItem* cam = page->MapView()->findItem(int(m_chn[0]), 1);
    SendEvent(1, 1, 800, true);
    QTRY_VERIFY(page->IsItemAlarming(cam));
    // Five of the 30 steps are used, which leaves the 25 expected below.
    for (int i = 0; i < 5; ++i)
        Tick(page.get());
    // Another event's end does not stop it; a second start restarts with 30 steps.
    SendEvent(1, 0, 999, true);
    settle();
    // An end counts only if its event id is the one the item is blinking for. 999 is unknown, so
    // the steps stay at 25.
    QCOMPARE(page->Blinking().value(cam).stepsLeft, 25);
    SendEvent(1, 1, 801, true);
    // The newer event takes over with a full count, and from now on only the end of 801 stops the
    // item.
    QTRY_COMPARE(page->Blinking().value(cam).stepsLeft, 30);
    // The end of that same event stops it at the next tick, on the normal icon.
    SendEvent(1, 0, 801, true);
    QTRY_COMPARE(page->Blinking().value(cam).stepsLeft, 0);
    // The end does not remove the item at once. The next tick puts back the normal icon and takes
    // it off the list, so no alarm picture is left standing.
    Tick(page.get());
    QVERIFY(!page->IsItemAlarming(cam));
    QCOMPARE(cam->state(), 1);
    page->OnUnload();
}

void TestEMap::alarmIgnored()
{
    const unsigned a = StoreMap(QStringLiteral("A"), m_group);
    auto binder = Binder(a);
    binder->AddVideoChn(EMapPointItem(m_chn[0], m_group, 100, 100));
    binder->AddHotZone(EMapPointItem(424242, m_group2, 300, 100)); // a target that is gone
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    auto page = MakePage();
    ClickGroup(page.get(), m_group);
    QTRY_COMPARE(page->BinderId(), int(a));
    EMapItem* cam = page->MapView()->findItem(int(m_chn[0]), 1);
    // Unloaded page: nothing, also after loading again.
    SendEvent(1, 1, 900, true);
    settle();
    page->OnLoad();
    settle();
    // An event that came while the page was not loaded is not made up for by loading it.
    QVERIFY(!page->IsItemAlarming(cam));
    // E-map flag 0: nothing.
    SendEvent(1, 1, 901, false);
    settle();
    QVERIFY(!page->IsItemAlarming(cam));
    // An unknown channel first in the feed skips that event only; the next one blinks although
    // the map holds a zone to a binder that is gone.
    auto event = [&](unsigned chn, int id) {
        auto e = Make<IVMSEvent>();
        e->SetID(unsigned(id));
        e->SetDevID(m_dev);
        e->SetChnID(int(chn));
        e->SetCode(1);
        e->SetEventMode(3);
        e->GetEventACT().emap = 1;
        return e;
    };
    // Two events in one notice, the unknown channel 55 first: a handler that gave up at the first
    // failure would miss the second.
    auto list = Make<IVMSList>();
    list->Add(event(55, 902).Get());
    list->Add(event(1, 903).Get());
    QCOMPARE(DornTest::PostEvent(h(), 0, list.Get()), 0);
    QTRY_VERIFY(page->IsItemAlarming(cam));
    // The id shows that it is the second event of the list that made the camera blink.
    QCOMPARE(page->Blinking().value(cam).eventId, 903);
    page->OnUnload();
}

// The page's bar buttons are form buttons under the shipped style sheet, which gives every push
// button a minimum width: that minimum is no room the text loses. A button held narrower than
// its hint shows its whole text while the text fits inside the padding and border.
void TestEMap::buttonTextUnderMinWidth_data()
{
    // spare is added to the width the text needs with padding and border. A positive value must
    // show the whole text, a clearly negative one must shorten it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spare");
    QTest::addColumn<bool>("whole");
    QTest::newRow("fits") << QStringLiteral("Preview Mode") << 6 << true;
    QTest::newRow("short word") << QStringLiteral("Save") << 6 << true;
    QTest::newRow("too narrow") << QStringLiteral("Preview Mode") << -30 << false;
}

void TestEMap::buttonTextUnderMinWidth()
{
    QFETCH(QString, text);
    QFETCH(int, spare);
    QFETCH(bool, whole);
    QWidget host;
    // The same kind of rule as in the shipped style sheet: the padding and border do take room
    // from the text, the minimum width does not.
    host.setStyleSheet(QStringLiteral("QPushButton { border: 1px solid gray; padding: 4px 16px; min-width: 64px; }"));
    auto* b = new AutoPushButton(&host);
    b->setText(text);
    host.show();
    // Padding and border: 2 x 16 + 2 x 1.
    b->setFixedWidth(qMax(100, b->fontMetrics().horizontalAdvance(text) + 34 + 2 + spare));
    // The button learns its width through events, and its shown text is settled after them.
    QCoreApplication::processEvents();
    QCOMPARE(b->text() == text, whole);
    // A shortened text is given in full as the tool tip; a whole one needs none.
    QCOMPARE(b->toolTip().isEmpty(), whole);
}

void TestEMap::screenshots()
{
    // The pictures go to DORN_SHOT_DIR when it is set, else under the test's own folder.
    const QString dir = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR")
                                                                     : m_dir.filePath(QStringLiteral("shots"));
    // Creates the folder with all missing parents, and does nothing if it exists.
    QDir().mkpath(dir);
    // The shipped texts, pictures and style sheet, as the operator sees them.
    ShippedLook shipped;
    QVERIFY(shipped.loaded);
    QFile plan(QStringLiteral(MAPS_DIR "/ground_floor.jpg"));
    QVERIFY(plan.open(QIODevice::ReadOnly));
    auto map = Make<IVMSDataEMAP>();
    map->SetName(QStringLiteral("Ground floor"));
    map->InsertGrpids(m_group);
    map->Data().BASE64Encode(plan.readAll());
    QCOMPARE(DornCreateEMap(h(), map.Get()), 0);
    settle();
    auto page = MakePage();
    {
        auto binders = Make<IVMSList>();
        DornGetEMapBinderList(h(), binders.Get());
        auto g = Make<IVMSDataGRP>();
        QCOMPARE(DornGetGroup(h(), m_group, g.Get()), 0);
        // The map was just created and lists come in creation order, so its binder is the last
        // one.
        g->SetEMapBinderID(binders->GetDataByIndex(binders->GetCount() - 1)->GetID());
        QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
        // The group's notice has to reach the page before the group is clicked.
        settle();
    }
    ClickGroup(page.get(), m_group);
    QTRY_VERIFY(page->BinderId() > 0);
    const unsigned b = unsigned(page->BinderId());
    auto binder = Binder(b);
    // Cameras at x = 250, 580, 910 and 1240, each with a sector 90 degrees wide and 90 pixels in
    // radius, turned by 40 degrees from one to the next.
    for (int i = 0; i < 4; ++i)
        binder->AddVideoChn(EMapPointItem(m_chn[i], m_group, 250 + 330 * i, 250, 0, 200 + 40 * i, 290 + 40 * i, 90));
    binder->AddAlarmPort(EMapPointItem(m_port, m_group, 120, 520));
    QCOMPARE(DornUpdateEMapBinder(h(), binder.Get()), 0);
    settle();
    // The page already shows this map; the four cameras and the alarm input have to appear through
    // the binder's notice, without another click.
    QTRY_COMPARE(page->MapView()->itemCount(), 5);
    // Box 3 switches the sectors on, so that they are in the picture.
    page->MapView()->menu()->boxes().at(3)->click();
    // The zoom tool: three 28 x 28 buttons inside the view, each drawing its glyph.
    const QList<QPushButton*> zoom = page->MapView()->adjustTool()->findChildren<QPushButton*>();
    QCOMPARE(zoom.size(), 3);
    for (QPushButton* b : zoom) {
        QCOMPARE(b->size(), QSize(28, 28));
        const QRect inView(b->mapTo(page->MapView(), QPoint(0, 0)), b->size());
        QVERIFY2(page->MapView()->rect().contains(inView), qPrintable(b->objectName()));
        QVERIFY2(!b->text().isEmpty(), qPrintable(b->objectName()));
        const QImage drawn = b->grab().toImage();
        // Looks at the inner 16 x 16 pixels, away from the border. More than two colours there
        // mean that a glyph was drawn and the button is not a blank face.
        QSet<QRgb> colours;
        for (int y = 6; y < 22; ++y)
            for (int x = 6; x < 22; ++x)
                colours.insert(drawn.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(b->objectName()));
    }
    QVERIFY(page->MapView()->grab().save(dir + QStringLiteral("/emap_page.png")) &&
            page->grab().save(dir + QStringLiteral("/emap_page_full.png")));
    // Joined into one text, so a failure prints the cut texts themselves instead of just a number.
    QCOMPARE(TextsWhole::CutTexts(page.get()).join(QLatin1String("; ")), QString());
    // Two maps linked by a hot zone in the overview.
    const unsigned upper = StoreMap(QStringLiteral("First floor"), m_group2, QSize(800, 500));
    LinkZone(b, upper);
    settle();
    Button(page.get(), "btnoverview")->click();
    // The overview was built without the zone added just now, so it is refreshed before the
    // picture is taken.
    page->Overview()->GetView()->RefreshButton()->click();
    QCoreApplication::processEvents();
    QVERIFY(page->grab().save(dir + QStringLiteral("/emap_overview.png")));
    QCOMPARE(TextsWhole::CutTexts(page.get()).join(QLatin1String("; ")), QString());
    PicEditDlg dlg;
    dlg.m_addMode = true;
    dlg.nameEdit()->setText(QStringLiteral("Ground floor"));
    dlg.descEdit()->setPlainText(QStringLiteral("Entrance level with lobby, reception and security"));
    dlg.ChooseFile(QStringLiteral(MAPS_DIR "/ground_floor.jpg"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.grab().save(dir + QStringLiteral("/emap_picture_dialog.png")));
    QCOMPARE(TextsWhole::CutTexts(&dlg).join(QLatin1String("; ")), QString());
    // Keeps the windows open for the given number of milliseconds, for looking at them on a real
    // display.
    if (qEnvironmentVariableIsSet("EMAP_SHOT_HOLD"))
        QTest::qWait(qEnvironmentVariableIntValue("EMAP_SHOT_HOLD"));
}

int main(int argc, char** argv)
{
    // Qt reads the platform while the application object is constructed, so it has to be set
    // before that. A value from outside is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before the test object, since widgets and app() need it, and destroyed after it.
    CVMSApplication application(argc, argv);
    TestEMap test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_emap.moc"
