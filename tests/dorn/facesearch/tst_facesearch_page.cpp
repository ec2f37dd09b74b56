// The face search page against the in-process device simulator: channel selection and criteria
// into the query, hits into pages of thumbnails and rows, details, playback and export; the
// sample picker and the snapshot details on a device's face databases.
#include "../ShippedPictures.h"
#include "../ShippedStyleSheet.h"
#include "../TextsWhole.h"
#include "support/ShotDir.h"
#include "smart/FaceSmartSearch.h"
#include "smart/face/FacePictureDisplay.h"
#include "smart/face/FaceSampleSelectDlg.h"
#include "smart/face/VMSFaceSearch.h"
#include "smart/face/exportThread.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DevSimFaces.h>
#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/pictureWidget.h>
#include <SightInfra/progressWidget.h>
#include <KelCore/KelPlayer.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/QueuedSpy.h"
#include "support/LatePipe.h"
#include "support/UiLatency.h"
#include "smart/face/FaceWork.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPainter>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFormLayout>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QResource>
#include <QTranslator>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

const char* StorePassword = "face-store-9931";

// The recordings in Device() and the spans the tests search both come from here, so they agree
// without fixed dates, and a span from yesterday lies wholly in the past. The date is taken from
// the clock at the moment of the call.
QDateTime Yesterday(int h, int m = 0, int s = 0)
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(h, m, s));
}

// A hit record as the library delivers it (sample layout unless feature).
FaceSearchHit MakeHit(bool feature, int channel, const QDateTime& at, const QByteArray& picture, int similarity = 0,
                      int age = 30, int gender = 1)
{
    // Value-initialised, so whatever the chosen layout does not set below reads as 0,
    // hasAttributes among them.
    FaceSearchHit hit{};
    // The record holds the address of the caller's bytes, not a copy. The QByteArray must
    // therefore stay alive and unchanged until the record has gone through CopyFaceHit or the
    // search callback.
    hit.picture = uint64_t(uintptr_t(picture.constData()));
    hit.length = uint32_t(picture.size());
    const FaceSearchTime t = FaceTimeFromDateTime(at);
    if (feature) {
        hit.feature.channel = uint32_t(channel);
        std::strcpy(hit.feature.name, "x");
        hit.feature.time = t;
        hit.feature.hasAttributes = 1;
        hit.feature.gender = uint8_t(gender);
        hit.feature.age = uint8_t(age);
        hit.feature.glasses = 2;
    } else {
        hit.sample.similarity = uint16_t(similarity);
        // Record channels count from 0 while the query's channel numbers count from 1: a hit on
        // channel 1 of a device carries 0 here, and its bit in the searched mask is bit 0.
        hit.sample.channel = uint32_t(channel);
        std::strcpy(hit.sample.name, "x");
        hit.sample.time = t;
    }
    return hit;
}

// Installed as the opener of FacePictureDisplay for the whole run; it reports success and opens
// nothing.
bool NoOpen(const QString&)
{
    return true;
}

} // namespace

// One fixture for the whole run: initTestCase starts four simulated devices and one store, and the
// tests make their own page, dialog or VMSFaceSearch on top. Qt Test runs the slots in declared
// order, and some tests leave traces: detailsAddsFace and detailsWaitOffTheUiThread add faces to
// the NVR's databases. pickerPagesAndTicks, which counts the 25 original faces of one of them, is
// declared before both, so keep that order.
class TestFaceSearchPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    // The simulated devices as described to the simulator; the tests also take ports, passwords
    // and names from them. The NVR has three channels and two face databases, the IPC one channel,
    // the plain one lacks the abilities of the others, and the wide one has 41 channels to reach
    // high mask bits.
    KelWorldDevice m_nvr, m_ipc, m_plain, m_wide;
    // Store ids of the four devices. 0 means that AddToStore failed, and initTestCase stops on it.
    unsigned m_nvrId = 0, m_ipcId = 0, m_plainId = 0, m_wideId = 0;
    // Group video item ids of the NVR's channels 1-3 and the IPC's channel.
    QVector<unsigned> m_nvrItems;
    unsigned m_ipcItem = 0;

    // Goes straight through m_store, so it may be called only after initTestCase has made the
    // store and before cleanupTestCase drops it.
    DORN_HANDLE h() const { return m_store->h; }

    // Brings a running simulator device into the store and puts its channels into the default
    // group, which is where the page's tree gets them. Returns the store id, or 0 when the device
    // is not created or does not reach the awaited state within 20 s. On return items[n - 1] is
    // the group item of channel n.
    unsigned AddToStore(const KelWorldDevice& w, QVector<unsigned>* items)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        const unsigned id = dev->GetID();
        // The channel list is asked for only after this wait, because it comes from the device and
        // not from the data set above.
        if (!DornTest::WaitDeviceState(h(), id, 28, 0, 20000))
            return 0;
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QElapsedTimer t;
        t.start();
        // The channels arrive some time after the state does, so the list is asked for again every
        // 50 ms until it has as many entries as the simulated device has channels, for at most 10
        // s.
        while (DornGetVideoChnList(h(), id, channels.Get()) < w.channels.size() && t.elapsed() < 10000)
            QTest::qWait(50);
        items->resize(w.channels.size());
        // Items are placed by channel number and not by list position, so the tests can write
        // m_nvrItems[2] for channel 3 whatever order the store lists them in.
        for (int i = 0; i < channels->GetCount(); ++i) {
            auto* chn = dynamic_cast<IVMSDataCHN*>(channels->GetDataByIndex(i));
            if (chn && chn->GetChnIndex() >= 1 && chn->GetChnIndex() <= w.channels.size())
                (*items)[chn->GetChnIndex() - 1] = chn->GetID();
        }
        auto def = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, def.Get());
        // The group was fetched first and is extended here, so the channels of devices added
        // earlier stay in it. A channel goes in both as an item of the group object and as a
        // change entry; DornModifyGroup below sends the two together.
        for (unsigned item : *items) {
            def->InsertItem(nullptr, KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), 1281, item)).Get());
            def->AddChangeItems(1, IVMSDataGRP::ChangeItem(770, item));
        }
        DornModifyGroup(h(), def.Get());
        return id;
    }

    // Describes a device without starting it; DeviceWorldTest::AddDevice does that. The devices
    // share a small picture size and 10 frames a second, and their channels have face snapshots
    // and one recording.
    KelWorldDevice Device(const QString& name, int channels, const QList<int>& abilities)
    {
        KelWorldDevice d;
        d.name = name;
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("faces-secret-%1").arg(channels);
        d.mainWidth = 320;
        d.mainHeight = 180;
        d.subWidth = 320;
        d.subHeight = 180;
        d.fps = 10;
        d.abilities = abilities;
        // The recorded span, yesterday 8:00 to 10:00, is also what MakePage sets as search range.
        // Playback and clip tests pick hits later than 8:05, so that the seconds before the hit
        // are recorded too.
        const qint64 from = Yesterday(8).toSecsSinceEpoch(), to = Yesterday(10).toSecsSinceEpoch();
        for (int i = 1; i <= channels; ++i) {
            KelWorldChannel c(QStringLiteral("%1 cam %2").arg(name).arg(i));
            c.faceSnapshots = true;
            c.recordings = {{from, to, KelWorldRecordType::Schedule}};
            d.channels << c;
        }
        return d;
    }

    // A page in the state most tests start from: tree filled, range set to the recorded span, no
    // mode chosen and no channel ticked. It is shown because several tests ask for visibility,
    // geometry or send mouse events.
    std::unique_ptr<FaceSmartSearch> MakePage()
    {
        auto page = std::make_unique<FaceSmartSearch>(112);
        page->resize(1280, 720);
        // The store loaded its groups before this page existed, so the page gets the notice that
        // groups are ready by hand. The channel rows that RowOf looks for are in the tree after
        // it.
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetId(VMSCategory::Group);
        page->OnDataInitEvent(&init);
        page->Form()->dateTimeEditBegin->setDateTime(Yesterday(8));
        page->Form()->dateTimeEditEnd->setDateTime(Yesterday(10));
        page->show();
        return page;
    }

    // The tree row of a group video item id (null when the tree does not show it).
    static QStandardItem* RowOf(FaceSmartSearch& page, unsigned itemId)
    {
        // Looks two levels deep: the top rows are groups, their children the channels and alarm
        // inputs. A row without item data is passed over. The returned item belongs to the model.
        QStandardItemModel* model = page.Form()->m_DeviceTree->itemModel();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->item(r)->rowCount(); ++c) {
                QStandardItem* child = model->item(r)->child(c);
                IVMSData* data = page.Form()->m_DeviceTree->getItemData(child);
                if (data && data->GetID() == itemId)
                    return child;
            }
        return nullptr;
    }

    // Ticks channels by their item id. QVERIFY2 returns from this helper alone: a missing row
    // marks the test as failed, but the calling test still runs on.
    static void Tick(FaceSmartSearch& page, const QVector<unsigned>& items)
    {
        for (unsigned id : items) {
            QStandardItem* row = RowOf(page, id);
            QVERIFY2(row, "channel not in the tree");
            row->setCheckState(Qt::Checked);
        }
    }

    // Picks the entry by its data, not by its position. Mode 2 gives hits in the feature layout, 0
    // and 1 in the sample layout, and 1 is the mode the tests use with chosen sample pictures. The
    // same number goes into hit->Channel(mode) and hit->Time(mode), which must read the layout the
    // search delivered.
    static void SetMode(FaceSmartSearch& page, int mode)
    {
        QComboBox* c = page.Form()->comboBoxFilter;
        c->setCurrentIndex(c->findData(mode));
    }

    // Runs the page's search and waits for its end.
    static void Search(FaceSmartSearch& page)
    {
        // The spy is set before the click, so an end that comes quickly is still recorded.
        QueuedSpy end(page.Search()->Relay(), &SignalObj::SearchEnd); // the search thread's
        page.Form()->btnSearch->click();
        QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
        // The spy may have seen the end before the page handled its own queued copy of it. This
        // turn of the event loop lets the page take over the hits and fill its views before the
        // caller reads them.
        QCoreApplication::processEvents();
    }

    // The pictures of a face database, keyed by person name.
    QList<QPair<unsigned, QString>> DatabasePictures(unsigned dbId)
    {
        // Asks the device directly through the library with a connection of its own, independent
        // of the page and the dialogs, so tests can compare what a dialog claims with what the
        // device holds. An empty list can also mean that the connection could not be made.
        QList<QPair<unsigned, QString>> out;
        void* c = nullptr;
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(m_nvr.password).arg(m_nvr.httpPort).toUtf8();
        if (KelFaceSearchCreate(&c, url.constData()) != 0)
            return out;
        FaceDbPicture* list = nullptr;
        uint32_t count = 0;
        // Databases are chosen by a mask of their ids: id 3 becomes 0x8 and id 7 becomes 0x80.
        // List and count start as null and 0, so a call that delivers nothing gives an empty
        // result.
        KelFaceSearchDatabasePictureListSearch(c, 1u << dbId, nullptr, &list, &count);
        for (uint32_t i = 0; i < count; ++i)
            out.append({list[i].pictureId, QString::fromUtf8(list[i].name)});
        // The list comes from the library as one block that the caller frees; the names were
        // copied into QStrings before.
        std::free(list);
        KelFaceSearchDelete(c);
        return out;
    }

    QByteArray NvrUrl() const
    {
        return QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(m_nvr.password).arg(m_nvr.httpPort).toUtf8();
    }

private slots:
    // Qt Test calls initTestCase once before the tests, init before every test function and every
    // data row, and cleanupTestCase once at the end.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void treeHoldsFaceDevicesOnly();
    void groupNoticeKeepsAlarmInputsHidden_data();
    void groupNoticeKeepsAlarmInputsHidden();
    void channelsOfTwoGroupsMakeOneMask();
    void twoDevicesAreRefused();
    void refusalsReadInEnglish_data();
    void refusalsReadInEnglish();
    void featureSearchFemale();
    void searchStartWaitsOffTheUiThread_data();
    void localSampleWaitsOffTheUiThread();
    void sampleThumbnailWaitsOffTheUiThread();
    void searchStartWaitsOffTheUiThread();
    void oneOfThreeChannelsRefused();
    void sampleSizeLimit_data();
    void sampleSizeLimit();
    void sevenLocalFilesOneDeleted();
    void databaseSampleFindsThePerson();
    void exportedPictureAsLocalSample();
    void pagesOfHits();
    void hitTakesDeliveredPicture_data();
    void hitTakesDeliveredPicture();
    void hitDetails_data();
    void hitDetails();
    void tickSurvivesViewSwitch();
    void failedValidationKeepsShownHits();
    void playWindowOfHit();
    void playPauseStopAndEnd();
    void doubleClickOnTilePlays();
    void pictureNames_data();
    void pictureNames();
    void exportPicturesAndClips();
    void exportRefusesForeignChannels();
    void clipNeedsDownloadRight();
    void pickerPagesAndTicks();
    void pickerWithoutDatabase();
    void pickerWaitsOffTheUiThread_data();
    void pickerWaitsOffTheUiThread();
    void pickerFilterName_data();
    void pickerFilterName();
    void detailsKinds_data();
    void detailsKinds();
    void detailsAddsFace();
    void detailsWaitOffTheUiThread_data();
    void detailsWaitOffTheUiThread();
    void columnToggleShowsItsArrow();
    void playControlsShowTheirPictures();
    void exportProgressReadsInEnglish();
    void detailsUnknownReadsInEnglish();
    void captionsBesideTheirFields_data();
    void captionsBesideTheirFields();
    void screenshots();
};

// The order matters: the store must exist before its handle is given to the application, and the
// simulators must run before AddToStore waits for a device to come up.
void TestFaceSearchPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This pair of arguments is the state in which the tests may search, play and export
    // everything. Tests that limit rights do so with ApplyUserAOL, and init() puts this state
    // back.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // Message boxes close by themselves after 50 ms. Nobody is there to press a button, and a
    // modal box would otherwise hold the test.
    INFRA::MessageBox::SetAutoCloseMs(50);
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(h());
    DornTest::SetDeviceRecheckInterval(200);
    FacePictureDisplay::SetOpener(&NoOpen);

    DeviceWorldTest::Clear();
    // Of these abilities 20 is the one the NVR shares with the IPC, whose channels the tree must
    // show as well; the plain device gets none and must not appear.
    m_nvr = Device(QStringLiteral("NVR-Faces"), 3, {0, 1, 20});
    m_nvr.type = 1;
    // The picker shows ten faces a page, so Staff with 45 persons makes five pages and Guests with
    // 25 makes three, the last with five faces. Persons above 45 are in neither database, which
    // databaseSampleFindsThePerson takes into account. The scores stay above the 80 percent that
    // test asks for.
    m_nvr.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 3, "name": "Staff", "persons": [1, 45]},
                                                            {"id": 7, "name": "Guests", "persons": [1, 25]}],
                                             "score": [85, 99]})")
                      .object();
    m_ipc = Device(QStringLiteral("IPC-Faces"), 1, {20});
    m_plain = Device(QStringLiteral("IPC-Plain"), 1, {});
    QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
    QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
    QCOMPARE(DeviceWorldTest::AddDevice(m_plain), 0);
    // 41 channels, so that the last one has index 40 and needs a bit beyond the low 32 of the
    // channel mask; playWindowOfHit checks that.
    m_wide = Device(QStringLiteral("NVR-Wide"), 41, {20});
    m_wide.type = 1;
    QCOMPARE(DeviceWorldTest::AddDevice(m_wide), 0);
    QVector<unsigned> ipcItems, plainItems, wideItems;
    m_nvrId = AddToStore(m_nvr, &m_nvrItems);
    m_ipcId = AddToStore(m_ipc, &ipcItems);
    m_plainId = AddToStore(m_plain, &plainItems);
    m_wideId = AddToStore(m_wide, &wideItems);
    QVERIFY(m_nvrId && m_ipcId && m_plainId && m_wideId);
    m_ipcItem = ipcItems.value(0);
    // Four group changes were sent one after the other. The tests may start only when the store
    // gives back a default group with the channels of all four devices: 3 + 1 + 1 + 41 = 46.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            auto def = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
            return DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, def.Get()) == 0 && def->GetVideoItemCount() >= 46;
        }(),
        10000);
}

void TestFaceSearchPage::cleanupTestCase()
{
    // Work started by closed pages and dialogs can outlive them. It has to finish before the store
    // and the simulators it talks to go away.
    QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 60000);
    // The store is missing when initTestCase failed early; this function runs even then.
    if (m_store) {
        DornTest::WaitIdle(h(), 5000);
        // The application forgets the handle before the store behind it is destroyed.
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

// Undoes what the previous test may have left, even one that failed halfway: limited rights, and a
// last notice that a check of LastNotice() would take for its own.
void TestFaceSearchPage::init()
{
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    INFRA::NotifierManager::instance()->ResetLast();
}

// Devices without the face search ability keep no channel in the tree.
void TestFaceSearchPage::treeHoldsFaceDevicesOnly()
{
    auto page = MakePage();
    for (unsigned id : m_nvrItems)
        QVERIFY(RowOf(*page, id));
    QVERIFY(RowOf(*page, m_ipcItem));
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h(), m_plainId, channels.Get());
    // The store does know a channel of the plain device, so its absence from the tree below comes
    // from the page's choice and not from a channel that was never added.
    QVERIFY(channels->GetCount() > 0);
    QVERIFY(!RowOf(*page, channels->GetDataByIndex(0)->GetID()));
}

// The tree offers channels only: a group that comes again in a notice (a device added, a channel
// renamed) keeps its alarm inputs hidden, as the first load does.
void TestFaceSearchPage::groupNoticeKeepsAlarmInputsHidden_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("changed") << int(VMSNotice::Changed);
    QTest::newRow("added") << int(VMSNotice::Added);
}

void TestFaceSearchPage::groupNoticeKeepsAlarmInputsHidden()
{
    QFETCH(int, code);
    auto page = MakePage();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    QCOMPARE(DornGetGroup(h(), IVMSDataGRP::DefaultGroupId, group.Get()), 0);
    // With a new id the notice speaks of a group the tree does not hold yet; without the change it
    // speaks of the default group already shown.
    if (code == VMSNotice::Added)
        group->SetID(4242);
    auto alarm = KelRefPtr<IVMSDataGRPAlarmInItem>::Adopt(IVMSDataGRPAlarmInItem::CreateObject());
    alarm->SetID(777001);
    alarm->SetDevId(m_nvrId);
    alarm->SetChnIndex(1);
    alarm->SetName(QStringLiteral("Door contact"));
    QVERIFY(group->AppendItem(alarm.Get()));
    VMSAppEvent notice(VMSAppEventType::DataChanged);
    notice.SetId(VMSCategory::Group);
    notice.SetCode(code);
    // The notice carries the group with the alarm input, which was added to this local copy only;
    // the store's own group stays as it was for the later tests.
    notice.SetData(group.Get(), group.Get());
    page->OnDataChangeEvent(&notice);

    INFRA::GroupTreeView* tree = page->Form()->m_DeviceTree;
    QStandardItemModel* model = tree->itemModel();
    int videoRows = 0, alarmRows = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r);
        for (int c = 0; c < row->rowCount(); ++c) {
            const int kind = row->child(c)->data(INFRA::GroupTreeView::KindRole).toInt();
            // Whether a row is hidden is a matter of the view, so the tree is asked and not the
            // model. The alarm inputs stay in the model as rows and are merely not shown.
            const bool hidden = tree->isRowHidden(c, row->index());
            if (kind == INFRA::GroupTreeView::KindAlarmInItem) {
                ++alarmRows;
                QVERIFY2(hidden, qPrintable(row->child(c)->text()));
            } else if (kind == INFRA::GroupTreeView::KindVideoItem) {
                videoRows += hidden ? 0 : 1;
            }
        }
    }
    // Without this count the loop would also pass when the notice brought no alarm input into the
    // tree at all. The count of visible video rows below guards the opposite case, a tree that
    // hides everything.
    QVERIFY(alarmRows >= 1);
    QVERIFY(videoRows >= m_nvrItems.size());
}

void TestFaceSearchPage::channelsOfTwoGroupsMakeOneMask()
{
    // The search is driven without a page here: the query is filled by hand, then StartSearch
    // checks it, builds the mask and starts the search.
    VMSFaceSearch search;
    FaceSearchQuery& q = search.GetQuery();
    q.Reset();
    q.mode = 2;
    q.attr.start = FaceTimeFromDateTime(Yesterday(8));
    q.attr.end = FaceTimeFromDateTime(Yesterday(8, 10));
    q.attr.maxResults[0] = q.attr.maxResults[1] = q.attr.maxResults[2] = 10;
    // The query keeps channels by group id, as pairs of device id and channel number. Two groups
    // naming the same device have to end in a single search.
    q.channels[1].append({m_nvrId, 1});
    q.channels[2].append({m_nvrId, 3});
    QueuedSpy end(search.Relay(), &SignalObj::SearchEnd);
    QCOMPARE(search.StartSearch(), 1);
    // Channel 1 gives bit 0 and channel 3 gives bit 2, together 0x1 | 0x4 = 0x5.
    QCOMPARE(search.GetSearchedMask(), quint64(0x5));
    QCOMPARE(search.GetDeviceId(), m_nvrId);
    QCOMPARE(search.GetDeviceName(), m_nvr.name);
    QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
    // A feature search: every hit in the feature layout, on channel 1 or 3.
    const FaceHitList hits = search.GetResults();
    // An empty result would let the loop below pass without checking a thing.
    QVERIFY(!hits.isEmpty());
    for (const FaceHitRef& hit : hits) {
        QCOMPARE(int(hit->record.feature.hasAttributes), 1);
        QVERIFY(hit->Channel(2) == 0 || hit->Channel(2) == 2);
        // The list's copy: its own bytes, the rest of the record as delivered.
        QCOMPARE(hit->record.picture, uint64_t(uintptr_t(hit->picture.constData())));
    }

    // A sample search sends the sample record and leaves no sample pointer behind.
    q.Reset();
    q.mode = 0;
    q.sample.start = q.attr.start = FaceTimeFromDateTime(Yesterday(8));
    q.sample.end = FaceTimeFromDateTime(Yesterday(8, 10));
    q.sample.maxResults[0] = q.sample.maxResults[1] = 5;
    q.channels[1].append({m_nvrId, 2});
    QVERIFY(q.SetSample(0, QByteArray(100, 'a')));
    QVERIFY(q.SetSample(1, QByteArray(200, 'b')));
    // The first search's end is still in the spy and would satisfy the wait for the second one at
    // once.
    end.clear();
    QCOMPARE(search.StartSearch(), 1);
    for (const FaceSampleSlot& slot : q.sample.samples)
        QCOMPARE(slot.picture, uint64_t(0));
    QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
    // Exactly the limit of 5 set in maxResults: the ten minutes searched hold at least that many
    // snapshots, and the search stops there.
    QCOMPARE(search.GetResults().size(), 5);
    QCOMPARE(search.GetSearchedMask(), quint64(0x2));
}

void TestFaceSearchPage::twoDevicesAreRefused()
{
    auto page = MakePage();
    SetMode(*page, 2);
    // One channel each of two devices. A search has one device and one mask, so such a choice has
    // no valid query.
    Tick(*page, {m_nvrItems[0], m_ipcItem});
    QSignalSpy notify(page->Search()->Relay(), &SignalObj::SignalNotify);
    page->Form()->btnSearch->click();
    // The refusal comes within the click itself, before a connection is tried, so nothing is
    // waited for. No translator is installed in this test, which is why the text is the bare key.
    QCOMPARE(notify.count(), 1);
    QCOMPARE(notify.at(0).at(0).toString(), QStringLiteral("K8326_SelectedDeferentDevChns"));
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    QCOMPARE(notice.text, QStringLiteral("K8326_SelectedDeferentDevChns"));
    QCOMPARE(notice.kind, 0);
    QVERIFY(page->Hits().isEmpty());
}

// What a refused selection tells the operator reads as a sentence, not as a text key.
void TestFaceSearchPage::refusalsReadInEnglish_data()
{
    QTest::addColumn<bool>("twoDevices");
    QTest::addColumn<QString>("text");
    QTest::newRow("two devices") << true << QStringLiteral("The selected channels belong to different devices.");
    QTest::newRow("no channel") << false << QStringLiteral("Please select a channel.");
}

void TestFaceSearchPage::refusalsReadInEnglish()
{
    QFETCH(bool, twoDevices);
    QFETCH(QString, text);
    QTranslator english;
    // The translation is the program's own file, found through DORN_TEST_PROGRAM_DIR; without that
    // variable the load fails and so does the test.
    QVERIFY(english.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations/sight_en.qm"))));
    QCoreApplication::installTranslator(&english);
    // Takes the translator out again on every way out of the test, including a failed check, so
    // the later tests that compare bare keys are not disturbed. It is declared after the
    // translator and therefore destroyed before it.
    struct Remove { QTranslator* t; ~Remove() { QCoreApplication::removeTranslator(t); } } remove{&english};
    VMSFaceSearch search;
    FaceSearchQuery& q = search.GetQuery();
    q.Reset();
    q.mode = 2;
    if (twoDevices) {
        q.channels[1].append({m_nvrId, 1});
        q.channels[1].append({m_ipcId, 1});
    }
    QSignalSpy notify(search.Relay(), &SignalObj::SignalNotify);
    // -1 stands for a refused start, 1 for a started one. Without the two channels the query is
    // empty and is refused for that reason.
    QCOMPARE(search.StartSearch(), -1);
    QCOMPARE(notify.count(), 1);
    QCOMPARE(notify.at(0).at(0).toString(), text);
}

void TestFaceSearchPage::featureSearchFemale()
{
    auto page = MakePage();
    SetMode(*page, 2);
    page->Form()->comboBoxGender->setCurrentIndex(page->Form()->comboBoxGender->findData(2));
    Tick(*page, {m_nvrItems[0], m_nvrItems[1]});
    Search(*page);
    const FaceHitList hits = page->Hits();
    // More than 50 hits are needed for the checks below: only then is the first page full and
    // shows 50 tiles and 50 rows.
    QVERIFY(hits.size() > 50);
    for (const FaceHitRef& hit : hits) {
        QCOMPARE(int(hit->record.feature.gender), 2);
        QVERIFY(hit->Channel(2) == 0 || hit->Channel(2) == 1);
    }
    QCOMPARE(page->ResultMode(), 2);
    // Pages are counted by rounding up: 100 hits give (100 + 49) / 50 = 2 and 101 give 3.
    QCOMPARE(page->Form()->labelPageNum->text(), QStringLiteral("1/%1").arg((hits.size() + 49) / 50));
    QCOMPARE(page->Form()->listWidget->count(), 50);
    page->Form()->btnList->click();
    TableWidget* table = page->Form()->listResult;
    QCOMPARE(table->rowCount(), 50);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(table->item(0, 1)->text(), m_nvr.name);
    // The record's channel index counts from 0, the table's text from 1.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("K0478_Channel%1").arg(hits[0]->Channel(2) + 1));
    QCOMPARE(table->item(0, 3)->text(), hits[0]->Time(2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The similarity column holds a dash, since a search by features compares with no sample.
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("-"));
}

// A search on a recorder that stopped answering: the connection is opened off the UI thread, the
// page stays busy meanwhile, and the hits come once the device answers; a search started again
// while the first still connects replaces it (only the second's hits come).
void TestFaceSearchPage::searchStartWaitsOffTheUiThread_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("one search") << false;
    QTest::newRow("started again while connecting") << true;
}

void TestFaceSearchPage::searchStartWaitsOffTheUiThread()
{
    QFETCH(bool, restart);
    const QByteArray path("/cgi-bin/session");
    // A test that fails while the device holds its requests must still let them go, or later tests
    // on the same NVR would wait in vain. On the normal way the guard is dismissed and the release
    // is done and checked by hand.
    auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
    VMSFaceSearch search;
    // Each start asks for a different number of hits, so the size of the result tells which search
    // delivered it: 4 for the single search, 7 for the replaced one, 3 for the one that replaces
    // it.
    auto fill = [&](int max) {
        FaceSearchQuery& q = search.GetQuery();
        q.Reset();
        q.mode = 2;
        q.attr.start = FaceTimeFromDateTime(Yesterday(8));
        q.attr.end = FaceTimeFromDateTime(Yesterday(10));
        q.attr.maxResults[0] = q.attr.maxResults[1] = q.attr.maxResults[2] = max;
        q.channels[1].append({m_nvrId, 1});
    };
    QueuedSpy end(search.Relay(), &SignalObj::SearchEnd);
    QueuedSpy failed(search.Relay(), &SignalObj::SearchFailed);
    // The hold is set before the search starts, otherwise the connection could be through before
    // the device begins to hold.
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
    UiLatencyProbe probe;
    probe.Start();
    fill(restart ? 7 : 4);
    QCOMPARE(search.StartSearch(), 1);
    // The latency probe runs until the device really holds the request. Stopped earlier, it would
    // not cover the time in which a blocking connect would freeze the UI thread.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
    if (restart) {
        fill(3);
        QCOMPARE(search.StartSearch(), 1);
        // A second held request shows that the new start opened its own connection while the first
        // one still hangs.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 1, 30000);
    }
    const qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QVERIFY(search.IsConnecting());
    // While the connection is being opened neither an end nor a failure may have come.
    QVERIFY(end.isEmpty() && failed.isEmpty());
    QVERIFY(search.GetResults().isEmpty());
    release.dismiss();
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
    QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty(), 30000);
    QVERIFY(!search.IsConnecting());
    QCOMPARE(search.GetResults().size(), restart ? 3 : 4);
    // Only the last start's search ran: no second end follows once every exchange is over.
    QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 30000);
    QCoreApplication::processEvents();
    // Counted only after all work has ended and the queued signals were delivered. The replaced
    // search had its chance to report by then, so one end means that it kept silent.
    QCOMPARE(end.size(), 1);
    QVERIFY(failed.isEmpty());
}

// A sample file of the operator's own is read when the search starts, off the UI thread: with
// the file a pipe nobody writes yet (a disk that does not give the bytes) the UI thread goes on
// and the search waits; once the bytes come the search runs.
void TestFaceSearchPage::localSampleWaitsOffTheUiThread()
{
    const QString pipe = m_dir.filePath(QStringLiteral("sample-pipe.jpg"));
    QFile::remove(pipe);
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 3));
    LatePipe late(pipe, jpeg);
    QVERIFY(late.Made());
    VMSFaceSearch search;
    FaceSearchQuery& q = search.GetQuery();
    q.Reset();
    q.mode = 1;
    q.sample.start = FaceTimeFromDateTime(Yesterday(8));
    q.sample.end = FaceTimeFromDateTime(Yesterday(10));
    q.sample.maxResults[0] = q.sample.maxResults[1] = 5;
    q.sample.sampleFlag = 1;
    q.sample.similarity = 80;
    q.sample.source = 2;
    // The sample goes into the query as a path and not as bytes; StartSearch has it read by a
    // worker.
    q.sampleFiles = QStringList{pipe};
    q.channels[1].append({m_nvrId, 1});
    QueuedSpy ended(search.Relay(), &SignalObj::SearchEnd);
    QueuedSpy failed(search.Relay(), &SignalObj::SearchFailed);
    UiLatencyProbe probe;
    probe.Start();
    QCOMPARE(search.StartSearch(), 1);
    // The second condition ends the wait early if the search has already given up or gone through;
    // the check of IsConnecting() below then reports it.
    QTRY_VERIFY_WITH_TIMEOUT(FaceWork::Running() > 0 || !search.IsConnecting(), 20000);
    const qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QVERIFY(search.IsConnecting());
    QVERIFY(ended.isEmpty() && failed.isEmpty());
    late.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() || !failed.isEmpty(), 30000);
    QVERIFY(failed.isEmpty());
    // The paths are used up by the start, as q refers to the search's own query. A later search
    // with the same query would not read the file again.
    QVERIFY(q.sampleFiles.isEmpty());
}

// The thumbnail of a chosen sample file is read on a worker: with the file a pipe nobody writes
// yet the UI thread goes on and the slot shows the sample without its picture; once the bytes
// come the thumbnail shows.
void TestFaceSearchPage::sampleThumbnailWaitsOffTheUiThread()
{
    const QString pipe = m_dir.filePath(QStringLiteral("thumb-pipe.jpg"));
    QFile::remove(pipe);
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 5));
    LatePipe late(pipe, jpeg);
    QVERIFY(late.Made());
    auto page = MakePage();
    SetMode(*page, 1);
    page->Form()->comboBoxSrc->setCurrentIndex(page->Form()->comboBoxSrc->findData(2));
    UiLatencyProbe probe;
    probe.Start();
    // Must return at once even though the file cannot be read yet. The sample is listed right away
    // and its thumbnail is filled in later.
    page->SetLocalSamples({pipe});
    QTRY_VERIFY_WITH_TIMEOUT(FaceWork::Running() > 0 || !page->ThumbnailsPending(), 20000);
    const qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QVERIFY(page->ThumbnailsPending());
    QCOMPARE(page->Samples().size(), 1);
    QVERIFY(page->Samples().at(0)->thumbnail.isNull());
    late.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!page->ThumbnailsPending(), 20000);
    QVERIFY(!page->Samples().at(0)->thumbnail.isNull());
}

void TestFaceSearchPage::oneOfThreeChannelsRefused()
{
    auto page = MakePage();
    SetMode(*page, 2);
    AolMap rights;
    // Grants one right for channels 1 and 3 of the NVR and leaves out channel 2.
    // clipNeedsDownloadRight uses the same key as the right to play back.
    rights.insert(2, {__AolAct{1, m_nvrItems[0], IVMSDataGRP::DefaultGroupId, 0},
                      __AolAct{1, m_nvrItems[2], IVMSDataGRP::DefaultGroupId, 0}});
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 0);
    Tick(*page, m_nvrItems);
    Search(*page);
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // The channel without the right is dropped and the search runs on the other two: bits 0 and 2,
    // 0x5. The notice checked below tells the operator that one was left out.
    QCOMPARE(page->Search()->GetSearchedMask(), quint64(0x5));
    bool toast = false;
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2356_Fail"));
    toast = INFRA::NotifierManager::instance()->LastNotice().text == QStringLiteral("K0215_TheresChannelNoAuth");
    QVERIFY(toast);
}

void TestFaceSearchPage::sampleSizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("searched");
    // The limit is 128 KB, 128 * 1024 = 131072 bytes, and a picture of exactly that size still
    // goes. One byte more is refused.
    QTest::newRow("131072 bytes") << 131072 << true;
    QTest::newRow("131073 bytes") << 131073 << false;
}

void TestFaceSearchPage::sampleSizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, searched);
    const QString path = m_dir.filePath(QStringLiteral("sample%1.jpg").arg(size));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The content is filler and no picture. The size decides here, and the search runs to its end
    // with such a sample too.
    f.write(QByteArray(size, 'j'));
    f.close();
    auto page = MakePage();
    SetMode(*page, 1);
    page->Form()->comboBoxSrc->setCurrentIndex(page->Form()->comboBoxSrc->findData(2));
    page->SetLocalSamples({path});
    Tick(*page, {m_nvrItems[0]});
    QueuedSpy end(page->Search()->Relay(), &SignalObj::SearchEnd);
    QueuedSpy failed(page->Search()->Relay(), &SignalObj::SearchFailed);
    page->Form()->btnSearch->click();
    // The sample file is read when the search starts: the search ends, or stops at the sample.
    QTRY_VERIFY_WITH_TIMEOUT(!end.isEmpty() || !failed.isEmpty(), 30000);
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    if (searched) {
        QVERIFY(failed.isEmpty());
        QVERIFY(notice.text != QStringLiteral("K8327_PictureNoMoreThan128KB"));
    } else {
        QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
        QCOMPARE(notice.text, QStringLiteral("K8327_PictureNoMoreThan128KB"));
        QCOMPARE(notice.kind, 1);
        // No connection was opened for the refused start, so no end can follow.
        QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 30000);
        QCoreApplication::processEvents();
        QVERIFY(end.isEmpty());
    }
}

// Seven pictures: five samples; without sample 1 the pictures of 0, 2, 3 and 4 go, in order.
void TestFaceSearchPage::sevenLocalFilesOneDeleted()
{
    QStringList files;
    for (int i = 0; i < 7; ++i) {
        files << m_dir.filePath(QStringLiteral("local%1.jpg").arg(i));
        QFile f(files.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A different letter and length for each file, so that no two samples are alike.
        f.write(QByteArray(1000 + i, char('a' + i)));
    }
    auto page = MakePage();
    SetMode(*page, 1);
    page->Form()->comboBoxSrc->setCurrentIndex(page->Form()->comboBoxSrc->findData(2));
    page->SetLocalSamples(files);
    // Five is the most samples a search takes; of seven files the first five stay, in the order
    // given.
    QCOMPARE(page->Samples().size(), 5);
    QCOMPARE(page->LocalSamplePaths(), files.mid(0, 5));
    // The samples behind the deleted one move up, so the query gets four files without a gap.
    page->DeletePic(1);
    QCOMPARE(page->LocalSamplePaths(), (QStringList{files[0], files[2], files[3], files[4]}));
    // No channel ticked: the search stops after the samples went into the query (their files,
    // in slot order, to be read when the search starts).
    page->Form()->btnSearch->click();
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0649_PleaseSelectChannels"));
    const FaceSampleQuery& q = page->Search()->GetQuery().sample;
    QCOMPARE(page->Search()->GetQuery().sampleFiles, (QStringList{files[0], files[2], files[3], files[4]}));
    for (const FaceSampleSlot& slot : q.samples)
        QCOMPARE(slot.picture, uint64_t(0));
    QCOMPARE(q.sampleFlag, 1);
    QCOMPARE(q.source, 2);
}

void TestFaceSearchPage::databaseSampleFindsThePerson()
{
    auto page = MakePage();
    SetMode(*page, 1);
    Tick(*page, {m_nvrItems[0], m_nvrItems[1], m_nvrItems[2]});
    // The person of the first snapshot in the span, ticked in the picker.
    KelWorldDevice world = m_nvr;
    DevSimWorld::FillDefaults(world, QDateTime::currentSecsSinceEpoch());
    int person = 0;
    for (const auto& s : DevSimFaces::Snapshots(world, 0x7, Yesterday(8).toSecsSinceEpoch(), Yesterday(10).toSecsSinceEpoch(),
                                                QDateTime::currentSecsSinceEpoch()))
        if (s.person <= 45) {
            person = s.person;
            break;
        }
    QVERIFY(person > 0);
    const QString name = DevSimFaces::PersonOf(world, person).name;
    unsigned pictureId = 0;
    // Picker tiles are known by the picture id the device gave, not by the person number, so the
    // id is looked up by the person's name.
    for (const auto& p : DatabasePictures(3))
        if (p.second == name)
            pictureId = p.first;
    QVERIFY(pictureId);
    // OnAddSample opens the picker as a modal dialog and returns only when it closes. The timer is
    // queued first and fires inside the dialog's own event loop, where it acts as the operator.
    QTimer::singleShot(0, [pictureId] {
        auto* dlg = qobject_cast<FaceSampleSelectDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        QTRY_VERIFY(!dlg->Busy());
        dlg->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QTRY_VERIFY(!dlg->Busy());
        auto* list = dlg->findChild<QListWidget*>(QStringLiteral("listWidget"));
        QCOMPARE(list->count(), 10);
        QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("labelPageNum"))->text(), QStringLiteral("1/5"));
        // Page on to the person's tile and tick it.
        for (int page = 0; page < 5; ++page) {
            for (int i = 0; i < list->count(); ++i) {
                auto* tile = qobject_cast<pictureWidget*>(list->itemWidget(list->item(i)));
                if (tile && tile->picId() == int(pictureId)) {
                    tile->setCheckState(true);
                    dlg->OnConfirm();
                    return;
                }
            }
            dlg->findChild<QPushButton*>(QStringLiteral("btnNext"))->click();
            QTRY_VERIFY(!dlg->Busy());
        }
        // Reached when no page held the tile. The dialog has to be closed all the same, otherwise
        // OnAddSample would not return and the test would hang instead of failing.
        dlg->OnCancel();
    });
    page->OnAddSample();
    QCOMPARE(page->Samples().size(), 1);
    QCOMPARE(page->Samples().at(0)->index, pictureId);
    Search(*page);
    QVERIFY(!page->Hits().isEmpty());
    for (const FaceHitRef& hit : page->Hits()) {
        // MarkOf reads the person out of the picture itself, so this compares what the hit shows
        // and not just what its record says.
        QCOMPARE(DevSimFaces::MarkOf(hit->picture), person);
        // Similarity is kept in hundredths of a percent: 8000 is 80 %. The texts cut the rest off,
        // so 8523 would read 85%.
        QVERIFY(hit->record.sample.similarity >= 8000);
        QCOMPARE(int(hit->record.sample.sampleIndex), 0);
    }
    // A click shows the comparison.
    page->Form()->btnList->click();
    TableWidget* table = page->Form()->listResult;
    page->on_clickedTableListItem(table->item(0, 2));
    QCOMPARE(page->Form()->similarValue->text(), QStringLiteral("%1%").arg(page->Hits()[0]->record.sample.similarity / 100));
    QVERIFY(!page->Form()->widgetSimilarSample->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("%1%").arg(page->Hits()[0]->record.sample.similarity / 100));
}

void TestFaceSearchPage::exportedPictureAsLocalSample()
{
    auto page = MakePage();
    SetMode(*page, 0);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    QVERIFY(!page->Hits().isEmpty());
    // The hit is shared and stays valid after the second search below has replaced the page's
    // list.
    const FaceHitRef first = page->Hits().first();
    const QString folder = m_dir.filePath(QStringLiteral("export-sample"));
    QDir().mkpath(folder);
    const_cast<QCheckBox*>(page->Form()->checkBox_Pic)->setChecked(true);
    // StartExportTo stays in the progress dialog until that closes. This timer runs in the
    // dialog's loop, waits for the export's end and closes it.
    QTimer::singleShot(0, [&page] {
        QTRY_VERIFY(page->ExportProgressDialog() && page->ExportProgressDialog()->isEnded());
        page->ExportProgressDialog()->reject();
    });
    QVERIFY(page->StartExportTo({first}, folder));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);

    SetMode(*page, 1);
    page->Form()->comboBoxSrc->setCurrentIndex(page->Form()->comboBoxSrc->findData(2));
    page->SetLocalSamples({QDir(folder).filePath(files[0])});
    Search(*page);
    QVERIFY(!page->Hits().isEmpty());
    // The circle is closed here: a picture from a hit, written to disk and read back as a sample,
    // must find the same person again.
    const int person = DevSimFaces::MarkOf(first->picture);
    for (const FaceHitRef& hit : page->Hits())
        QCOMPARE(DevSimFaces::MarkOf(hit->picture), person);
}

void TestFaceSearchPage::pagesOfHits()
{
    auto page = MakePage();
    const QByteArray picture = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 3));
    // 120 hits as the library would deliver them, then the end.
    page->Search()->ClearResults();
    for (int i = 0; i < 120; ++i) {
        const FaceSearchHit hit = MakeHit(false, 0, Yesterday(8, 0, i), picture, 8523);
        // The library's callback is called directly with the search object as its context. The
        // fourth argument is 0 for a hit and 2 for the end, which is used once below.
        VMSFaceSearch::OnFaceSearchCallback(page->Search(), 0, 0, 0, &hit);
    }
    const FaceSearchHit ignored = MakeHit(false, 0, Yesterday(9), picture);
    VMSFaceSearch::OnFaceSearchCallback(page->Search(), 0, 0, 2, &ignored);
    // The record that comes with the end is not a hit: 120 calls with hits, 120 results.
    QCOMPARE(page->Search()->GetResults().size(), 120);
    // The page's handler is called by hand to build the pages: 120 hits at 50 a page are 50, 50
    // and 20.
    page->OnSearchEnd();
    QCOMPARE(page->PageCount(), 3);
    QCOMPARE(page->Form()->labelPageNum->text(), QStringLiteral("1/3"));
    QVERIFY(!page->Form()->btnFirstPage->isEnabled());
    QVERIFY(!page->Form()->btnPrePage->isEnabled());
    QVERIFY(page->Form()->btnNextPage->isEnabled());
    QCOMPARE(page->Form()->listWidget->count(), 50);
    page->Form()->btnNextPage->click();
    QCOMPARE(page->Form()->listWidget->count(), 50);
    page->Form()->btnLastPage->click();
    QCOMPARE(page->Form()->labelPageNum->text(), QStringLiteral("3/3"));
    QCOMPARE(page->Form()->listWidget->count(), 20);
    QVERIFY(!page->Form()->btnNextPage->isEnabled());
    QVERIFY(!page->Form()->btnLastPage->isEnabled());
    QVERIFY(page->Form()->btnPrePage->isEnabled());
}

void TestFaceSearchPage::hitDetails_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("band");
    // The rows sit at the edges of the age bands: 56 opens the band up to 65, 95 is the last year
    // of its band and 96 the first of the next. The snapshot details use other, coarser bands,
    // checked in detailsKinds.
    QTest::newRow("56") << 56 << QStringLiteral("K8313_MiddleAge(56-65)");
    QTest::newRow("96") << 96 << QStringLiteral("K8317_Longevity");
    QTest::newRow("6") << 6 << QStringLiteral("K8306_Baby");
    QTest::newRow("95") << 95 << QStringLiteral("K8316_DecliningYears");
}

void TestFaceSearchPage::hitDetails()
{
    QFETCH(int, age);
    QFETCH(QString, band);
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    QVERIFY(!page->Hits().isEmpty());
    // The shown hit's record, as the device might have sent it.
    page->Hits()[0]->record.feature.age = uint8_t(age);
    page->Hits()[0]->record.feature.gender = 2;
    page->on_clickedListWidgetItem(page->Form()->listWidget->item(0));
    QCOMPARE(page->Form()->label_AgeRange->text(), band);
    QCOMPARE(page->Form()->label_Gender->text(), QStringLiteral("K6834_Female"));
    // The age is still in the record, but without hasAttributes it does not count and the details
    // say unknown.
    page->Hits()[0]->record.feature.hasAttributes = 0;
    page->on_clickedListWidgetItem(page->Form()->listWidget->item(0));
    QCOMPARE(page->Form()->label_AgeRange->text(), QStringLiteral("K3564_Unknown"));
}

void TestFaceSearchPage::tickSurvivesViewSwitch()
{
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    auto* tile = qobject_cast<pictureWidget*>(page->Form()->listWidget->itemWidget(page->Form()->listWidget->item(2)));
    QVERIFY(tile);
    tile->setCheckState(true);
    QCOMPARE(page->Selection().size(), 1);
    page->Form()->btnList->click();
    QCOMPARE(page->Form()->listResult->item(2, 0)->checkState(), Qt::Checked);
    QCOMPARE(page->Form()->listResult->item(1, 0)->checkState(), Qt::Unchecked);
    page->Form()->btnThumbnail->click();
    // Looked up again and not taken from before, since the list may have made new tiles during the
    // two switches.
    tile = qobject_cast<pictureWidget*>(page->Form()->listWidget->itemWidget(page->Form()->listWidget->item(2)));
    QVERIFY(tile->isChecked());
    QCOMPARE(page->Selection().size(), 1);
}

// A refused search leaves the shown hits valid (they are shared) while the list goes empty.
void TestFaceSearchPage::failedValidationKeepsShownHits()
{
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    const int shown = page->Form()->listWidget->count();
    QVERIFY(shown > 0);
    // Begin and end alike make an empty span, which the page refuses with a message before it
    // looks at anything else of this otherwise valid choice.
    page->Form()->dateTimeEditEnd->setDateTime(page->Form()->dateTimeEditBegin->dateTime());
    page->Form()->btnSearch->click();
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4764_InvalidTimeInfo"));
    // The list of hits and the tiles part ways here: the page has given up its hits, but the tiles
    // hold references of their own and stay usable.
    QVERIFY(page->Hits().isEmpty());
    QCOMPARE(page->Form()->listWidget->count(), shown);
    // The shown tiles still hold their hits: details and paging work on them.
    page->on_clickedListWidgetItem(page->Form()->listWidget->item(0));
    // Export of everything works on the page's hits. There are none now, so no progress dialog may
    // open.
    page->Form()->btnExportAll->click();
    QVERIFY(!page->ExportProgressDialog());
}

void TestFaceSearchPage::playWindowOfHit()
{
    auto page = MakePage();
    SetMode(*page, 0);
    // The search is run for its side effect: PlayHit accepts hits only on the channels that were
    // searched, here channel 2 alone.
    Tick(*page, {m_nvrItems[1]});
    Search(*page);
    const QByteArray picture("x");
    const FaceSearchHit record = MakeHit(false, 1, QDateTime(QDate(2026, 3, 4), QTime(12, 0, 5)), picture);
    const FaceHitRef hit = CopyFaceHit(record);
    QVERIFY(page->PlayHit(hit));
    const IKelFSSearchParam& p = page->PlaySearchParam();
    // The window reaches 10 s to either side of the hit: 12:00:05 gives 11:59:55 to 12:00:15. The
    // minute and hour change on the way, which simple arithmetic on seconds would get wrong.
    QCOMPARE(p.GetTimeS().ToQDateTime(), QDateTime(QDate(2026, 3, 4), QTime(11, 59, 55)));
    QCOMPARE(p.GetTimeE().ToQDateTime(), QDateTime(QDate(2026, 3, 4), QTime(12, 0, 15)));
    QCOMPARE(p.GetChannelMask(0), quint64(1) << 1);
    QCOMPARE(p.GetRecordType(), 0xffff);
    // Not a searched channel, or no bit for it: not played.
    QVERIFY(!page->PlayHit(CopyFaceHit(MakeHit(false, 0, Yesterday(9), picture))));
    // The mask has 64 bits, 0 to 63; index 64 has none and must be refused before a shift by 64,
    // which C++ leaves undefined.
    QVERIFY(!page->PlayHit(CopyFaceHit(MakeHit(false, 64, Yesterday(9), picture))));
    QSignalSpy end(page.get(), &FaceSmartSearch::SigMediaSearchEnd);
    // PlayHit starts a media search that ends later. It is awaited here, before the query is given
    // to another device.
    QVERIFY(end.wait(20000));

    // Channel index 40 of a wide recorder: bit 40 of the mask.
    FaceSearchQuery& q = page->Search()->GetQuery();
    q.Reset();
    q.mode = 0;
    q.sample.start = FaceTimeFromDateTime(Yesterday(8));
    q.sample.end = FaceTimeFromDateTime(Yesterday(8, 5));
    q.sample.maxResults[0] = q.sample.maxResults[1] = 3;
    q.channels[1].append({m_wideId, 41});
    QueuedSpy searched(page->Search()->Relay(), &SignalObj::SearchEnd);
    QCOMPARE(page->Search()->StartSearch(), 1);
    // Channel 41 is index 40. The 1 is widened before the shift, as a shift of a 32-bit value by
    // 40 would be undefined.
    QCOMPARE(page->Search()->GetSearchedMask(), quint64(1) << 40);
    QTRY_VERIFY_WITH_TIMEOUT(!searched.isEmpty(), 30000);
    QVERIFY(page->PlayHit(CopyFaceHit(MakeHit(false, 40, Yesterday(8, 2), picture))));
    QCOMPARE(page->PlaySearchParam().GetChannelMask(0), quint64(1) << 40);
    end.clear();
    QVERIFY(end.wait(20000));
}

void TestFaceSearchPage::playPauseStopAndEnd()
{
    auto page = MakePage();
    SetMode(*page, 0);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    QVERIFY(!page->Hits().isEmpty());
    // A hit well inside the recorded span: a window of 20 s.
    FaceHitRef hit;
    // There is no break, so the last hit after 8:05 is taken. The time before it is recorded well
    // beyond the 10 s that playback goes back.
    for (const FaceHitRef& h : page->Hits())
        if (h->Time(0) > Yesterday(8, 5))
            hit = h;
    QVERIFY(hit);
    QSignalSpy end(page.get(), &FaceSmartSearch::SigMediaSearchEnd);
    QVERIFY(page->PlayHit(hit));
    // The player exists only after the search for recordings has ended, so it is not looked at
    // before this signal.
    QVERIFY(end.wait(20000));
    QVERIFY(page->Player());
    QVERIFY(page->Form()->btnPause->isVisible());
    // The slider counts in seconds since 1970, so its left end is the start of the window itself.
    QCOMPARE(page->Form()->sliderPlay->minimum(), int(hit->Time(0).addSecs(-10).toSecsSinceEpoch()));
    // The first pictures are of the hit's channel, from 10 s before the hit.
    FrameStamp::Stamp stamp;
    const auto stampOf = [&](FrameStamp::Stamp* st) {
        const QString file = m_dir.filePath(QStringLiteral("hit-stamp.bmp"));
        CKelString saved;
        // Fails as long as the player has shown no picture; QTRY_VERIFY calls it again until one
        // can be saved and decoded. The player reports the name it really wrote in saved, and that
        // file is removed before the next attempt.
        if (!page->Player() || KelPlayerSnapshot(page->Player(), 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return false;
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        // The simulator writes device port, channel and time into its pictures. With three bytes a
        // pixel, starting at byte 1 reads the green part.
        return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, st);
    };
    QTRY_VERIFY_WITH_TIMEOUT(stampOf(&stamp), 20000);
    QCOMPARE(stamp.devicePort, m_nvr.port);
    QCOMPARE(stamp.channel, 1);
    const qint64 from = hit->Time(0).addSecs(-10).toMSecsSinceEpoch();
    // Play has moved on by the time a snapshot succeeds, hence the 5 s after the start of the
    // window; 1 s before it is allowed as well.
    QVERIFY2(stamp.timeMs >= from - 1000 && stamp.timeMs < from + 5000,
             qPrintable(QStringLiteral("%1 from %2").arg(stamp.timeMs).arg(from)));
    // The cell shows the player's pictures, not its empty fill; stopped, it is empty again.
    auto* cell = page->Form()->widgetBigPic->findChild<INFRA::VideoGrid*>();
    QVERIFY(cell);
    QVERIFY(cell->GetPlayView()->HaveVideo());
    const QImage shown = cell->GetPlayView()->grab().toImage();
    // The middle of the cell is compared with its empty fill, the dark grey 0x1e1e1e. HaveVideo()
    // alone would not tell whether the picture can be seen.
    const QRgb middle = shown.pixel(shown.width() / 2, shown.height() / 2);
    QVERIFY2(middle != qRgb(0x1e, 0x1e, 0x1e), "the cell paints its empty fill over the picture");
    page->Form()->btnPause->click();
    QVERIFY(page->IsPaused());
    void* player = page->Player();
    page->Form()->btnPlay->click();
    QVERIFY(!page->IsPaused());
    // Play after pause goes on with the same player; a new one would start the window from its
    // beginning.
    QCOMPARE(page->Player(), player);
    page->Form()->btnStop->click();
    QVERIFY(!page->Player());
    QVERIFY(!cell->GetPlayView()->HaveVideo());
    // QSlider keeps its value inside its range, and the minimum was a time of day in seconds. A
    // value of 0 therefore also shows that the range was reset.
    QCOMPARE(page->Form()->sliderPlay->value(), 0);
    // Played to its end, the slider returns to 0 and play is enabled.
    end.clear();
    QVERIFY(page->PlayHit(hit));
    QVERIFY(end.wait(20000));
    QVERIFY(page->Player());
    // The window lasts 20 s, so the end is waited for up to 60 s. Nobody presses stop: the page
    // itself must drop the player.
    QTRY_VERIFY_WITH_TIMEOUT(!page->Player(), 60000);
    QCOMPARE(page->Form()->sliderPlay->value(), 0);
    QVERIFY(page->Form()->btnPlay->isEnabled());
}

// The operator's double click on a thumbnail (the tile covers its list item) plays that hit.
void TestFaceSearchPage::doubleClickOnTilePlays()
{
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    QListWidget* list = page->Form()->listWidget;
    auto* tile = qobject_cast<pictureWidget*>(list->itemWidget(list->item(3)));
    QVERIFY(tile);
    QSignalSpy end(page.get(), &FaceSmartSearch::SigMediaSearchEnd);
    const QPoint middle = tile->rect().center();
    // The tile lies over its list item and receives the mouse event, so the list can select the
    // row only if the tile passes the click on.
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, middle);
    QCOMPARE(list->currentRow(), 3);
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, middle);
    QVERIFY(end.wait(20000));
    const QDateTime at = page->Hits()[3]->Time(2);
    QCOMPARE(page->PlaySearchParam().GetTimeS().ToQDateTime(), at.addSecs(-10));
    page->StopPlayback();
    // A click on the tile's box ticks it.
    QTest::mouseClick(tile, Qt::LeftButton, Qt::NoModifier, tile->checkRect().center());
    QVERIFY(tile->isChecked());
    QCOMPARE(page->Selection().size(), 1);
    // On the first page the tile's position equals the hit's position in the list, and the
    // selection must hold that same shared hit.
    QCOMPARE(page->Selection().first(), page->Hits()[3]);
}

void TestFaceSearchPage::pictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A name is built as number, person, channel, date and time, joined by underscores. The
    // channel is the record's index plus 1, so index 2 gives 3.
    QTest::newRow("plain") << "x" << "C:/out/1_x_3_2024-05-01_093005.jpg";
    QTest::newRow("separators") << "a/b\\c" << "C:/out/1_a_b_c_3_2024-05-01_093005.jpg";
    // Both dots become underscores: "1_" + "__" + "_3" has four in a row. The file thus stays in
    // the chosen folder; a single leading dot is replaced too, so the name does not turn into a
    // hidden one.
    QTest::newRow("parent folder") << ".." << "C:/out/1____3_2024-05-01_093005.jpg";
    QTest::newRow("hidden") << ".x" << "C:/out/1__x_3_2024-05-01_093005.jpg";
    QTest::newRow("control") << "a\nb" << "C:/out/1_a_b_3_2024-05-01_093005.jpg";
}

void TestFaceSearchPage::pictureNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QByteArray picture("p");
    FaceSearchHit record = MakeHit(true, 2, QDateTime(QDate(2024, 5, 1), QTime(9, 30, 5)), picture);
    // MakeHit has put its own name there. The field is cleared first, so the bytes of the row's
    // name are followed by a zero.
    std::memset(record.feature.name, 0, sizeof record.feature.name);
    std::memcpy(record.feature.name, name.toUtf8().constData(), size_t(name.toUtf8().size()));
    const FaceHitRef hit = CopyFaceHit(record);
    QCOMPARE(exportThread::PictureName(QStringLiteral("C:/out"), 1, *hit, 2), expected);
    // Clips: the format text, and a folder the engine would cut fails.
    QVERIFY(exportThread::VideoTarget(QStringLiteral("/tmp/out"), 1).contains("format=dav&pathname=/tmp/out"));
    // One slash and 255 letters are 256 characters, too long a folder: the result is empty, not a
    // shortened path.
    QVERIFY(exportThread::VideoTarget(QStringLiteral("/") + QString(255, QLatin1Char('d')), 0).isEmpty());
}

void TestFaceSearchPage::exportPicturesAndClips()
{
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    FaceHitList hits;
    // The first three hits after 8:05, so that the recording covers the seconds around each for
    // its clip.
    for (const FaceHitRef& h : page->Hits())
        if (h->Time(2) > Yesterday(8, 5) && hits.size() < 3)
            hits << h;
    QCOMPARE(hits.size(), 3);
    const_cast<QCheckBox*>(page->Form()->checkBox_Pic)->setChecked(true);
    const_cast<QCheckBox*>(page->Form()->checkBox_Rec)->setChecked(true);
    const QString folder = m_dir.filePath(QStringLiteral("export"));
    QDir().mkpath(folder);
    int range = 0;
    QTimer::singleShot(0, [&page, &range] {
        range = page->ExportProgressDialog()->range();
        QTRY_VERIFY_WITH_TIMEOUT(page->ExportProgressDialog()->isEnded(), 120000);
        page->ExportProgressDialog()->reject();
    });
    QVERIFY(page->StartExportTo(hits, folder));
    // Progress counts files and not hits: three pictures and three clips are 6.
    QCOMPARE(range, 6);
    QCOMPARE(page->ExportProgressDialog()->value(), 6);
    QCOMPARE(page->ExportProgressDialog()->success(), 6);
    const QDir dir(folder);
    for (int i = 0; i < 3; ++i) {
        // The number in the name is the hit's place in the export, counted from 1, so the names
        // can be worked out here and compared with the files.
        const QString name = exportThread::PictureName(folder, i + 1, *hits[i], 2);
        QFile f(name);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        // The picture is written byte for byte as it was delivered, not encoded anew.
        QCOMPARE(f.readAll(), hits[i]->picture);
    }
    const QStringList clips = dir.entryList({QStringLiteral("*.mp4")}, QDir::Files);
    QCOMPARE(clips.size(), 3);
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"),
                                            QStringLiteral("csv=p=0"), dir.filePath(clips[0])});
    // The length is checked only where ffprobe can be run; without it the test is content with the
    // number of clips. A clip lasts about 10 s, while the window for playback is 20 s.
    if (probe.waitForFinished(20000) && probe.exitCode() == 0) {
        const double duration = probe.readAllStandardOutput().trimmed().toDouble();
        QVERIFY2(duration >= 9.0 && duration <= 11.0, qPrintable(QString::number(duration)));
    }
}

// A hit outside the searched channels, or at an index without a bit, fails both kinds; a clip
// without the download right fails.
void TestFaceSearchPage::exportRefusesForeignChannels()
{
    const QString folder = m_dir.filePath(QStringLiteral("refused"));
    QDir().mkpath(folder);
    const QByteArray picture("jpeg");
    exportThread t;
    QueuedSpy progress(&t, &exportThread::progress); // emitted on the export thread
    // The export is run without a page, so the masks can be set freely. The last two arguments
    // allow channel index 0 among the searched ones and no channel for download. The three hits
    // are at index 1, outside the mask, at 64, which has no bit, and at 0.
    t.StartExport({CopyFaceHit(MakeHit(true, 1, Yesterday(9), picture)), CopyFaceHit(MakeHit(true, 64, Yesterday(9), picture)),
                   CopyFaceHit(MakeHit(true, 0, Yesterday(9), picture))},
                  2, folder, CKelString("vesk://127.0.0.1:1/"), 3, 0, 0x1, 0x0);
    // The signal's arguments are whether the export is over, how many files were written and how
    // many failed. Three hits of two kinds make six: 1 written and 5 failed.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toBool(), 20000);
    // Hit 3's picture is written; its clip lacks the right; hits 1 and 2 fail both.
    QCOMPARE(progress.last().at(1).toInt(), 1);
    QCOMPARE(progress.last().at(2).toInt(), 5);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

// Playback right without the download right: the picture is written, the clip fails.
void TestFaceSearchPage::clipNeedsDownloadRight()
{
    auto page = MakePage();
    SetMode(*page, 2);
    AolMap rights;
    // Just the one right is granted on this channel; it lets the search find hits and leaves the
    // clip without the right it needs.
    rights.insert(2, {__AolAct{1, m_nvrItems[0], IVMSDataGRP::DefaultGroupId, 0}});
    INFRA::VMSPermWidget::ApplyUserAOL(rights, 0);
    Tick(*page, {m_nvrItems[0]});
    Search(*page);
    FaceHitRef hit;
    for (const FaceHitRef& h : page->Hits())
        if (!hit && h->Time(2) > Yesterday(8, 5))
            hit = h;
    QVERIFY(hit);
    const_cast<QCheckBox*>(page->Form()->checkBox_Pic)->setChecked(true);
    const_cast<QCheckBox*>(page->Form()->checkBox_Rec)->setChecked(true);
    const QString folder = m_dir.filePath(QStringLiteral("no-download-right"));
    QDir().mkpath(folder);
    QTimer::singleShot(0, [&page] {
        QTRY_VERIFY_WITH_TIMEOUT(page->ExportProgressDialog()->isEnded(), 60000);
        page->ExportProgressDialog()->reject();
    });
    QVERIFY(page->StartExportTo({hit}, folder));
    // Put back only after the export, which has to run under the limited rights.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    QCOMPARE(page->ExportProgressDialog()->success(), 1);
    QCOMPARE(page->ExportProgressDialog()->fail(), 1);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 1);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files).size(), 0);
}

void TestFaceSearchPage::pickerPagesAndTicks()
{
    QList<FaceSampleEntry*> picked;
    {
        FaceSampleSelectDlg dlg;
        dlg.SetDeviceUrl(CKelString(NvrUrl().constData()));
        // The dialog works on the caller's list directly: a tick adds an entry at once and an
        // untick takes it out, which the sizes below follow.
        dlg.SetResultList(&picked);
        dlg.LoadDatabases();
        QTRY_VERIFY(!dlg.Busy());
        auto* db = dlg.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
        QCOMPARE(db->count(), 2);
        QCOMPARE(db->itemData(1).toUInt(), 7u);
        db->setCurrentIndex(1); // Guests: 25 faces
        dlg.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QTRY_VERIFY(!dlg.Busy());
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("listWidget"));
        auto* next = dlg.findChild<QPushButton*>(QStringLiteral("btnNext"));
        auto* pre = dlg.findChild<QPushButton*>(QStringLiteral("btnPre"));
        auto* label = dlg.findChild<QLabel*>(QStringLiteral("labelPageNum"));
        QCOMPARE(label->text(), QStringLiteral("1/3"));
        auto tile = [list](int i) { return qobject_cast<pictureWidget*>(list->itemWidget(list->item(i))); };
        for (int i = 0; i < 5; ++i)
            tile(i)->setCheckState(true);
        QCOMPARE(picked.size(), 5);
        // The sixth tick is refused: a message comes, the list stays at five and the tile loses
        // its tick again. Taking one tick away makes room for it.
        tile(5)->setCheckState(true);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K8322_MaxFivePictures"));
        QCOMPARE(picked.size(), 5);
        QVERIFY(!tile(5)->isChecked());
        tile(0)->setCheckState(false);
        tile(5)->setCheckState(true);
        QCOMPARE(picked.size(), 5);
        // A tick takes the bytes its tile was made of: nothing more is fetched.
        const int fetches = dlg.FetchCount();
        // One fetch for each of the ten tiles of the first page. Ticking, unticking and ticking
        // again added none.
        QCOMPARE(fetches, 10);
        next->click();
        QTRY_VERIFY(!dlg.Busy());
        next->click();
        QTRY_VERIFY(!dlg.Busy());
        QCOMPARE(label->text(), QStringLiteral("3/3"));
        // 25 faces fill two pages of ten and leave five for the third.
        QCOMPARE(list->count(), 5);
        QVERIFY(!next->isEnabled());
        const int afterForward = dlg.FetchCount();
        QVERIFY(afterForward > fetches);
        pre->click();
        // No waiting here on purpose: pages seen before are shown from what the dialog kept, so it
        // is not busy right after the click and the number of fetches does not grow.
        QVERIFY(!dlg.Busy());
        pre->click();
        QVERIFY(!dlg.Busy());
        QCOMPARE(dlg.FetchCount(), afterForward);
        QVERIFY(!pre->isEnabled());
        // Ticks come back on the first page.
        QVERIFY(tile(1)->isChecked() && tile(5)->isChecked() && !tile(0)->isChecked());
        dlg.OnConfirm();
    }
    // The dialog is gone by now. After a confirm the entries and their bytes belong to the caller,
    // who deletes them.
    QCOMPARE(picked.size(), 5);
    QVERIFY(picked.last()->data && picked.last()->length > 0);
    qDeleteAll(picked);
    picked.clear();
    // Cancel leaves the caller's list empty.
    FaceSampleSelectDlg dlg;
    dlg.SetDeviceUrl(CKelString(NvrUrl().constData()));
    dlg.SetResultList(&picked);
    dlg.LoadDatabases();
    QTRY_VERIFY(!dlg.Busy());
    dlg.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    QTRY_VERIFY(!dlg.Busy());
    auto* list = dlg.findChild<QListWidget*>(QStringLiteral("listWidget"));
    qobject_cast<pictureWidget*>(list->itemWidget(list->item(0)))->setCheckState(true);
    QCOMPARE(picked.size(), 1);
    dlg.OnCancel();
    // Cancel empties the list itself, so there is nothing left for the caller to delete.
    QVERIFY(picked.isEmpty());
}

void TestFaceSearchPage::pickerWithoutDatabase()
{
    QList<FaceSampleEntry*> picked;
    FaceSampleSelectDlg dlg;
    const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(m_ipc.password).arg(m_ipc.httpPort).toUtf8();
    dlg.SetDeviceUrl(CKelString(url.constData()));
    dlg.SetResultList(&picked);
    dlg.LoadDatabases();
    QTRY_VERIFY(!dlg.Busy());
    // The IPC has no face database ability: its answer fails and the picker keeps nothing.
    QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"))->count(), 0);
}

// The picker on a recorder that stopped answering: the UI thread goes on while the device holds
// the request, the picture area is busy and asks nothing more, and the answer shows once it
// comes; a picker closed meanwhile goes at once.
void TestFaceSearchPage::pickerWaitsOffTheUiThread_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("close");
    QTest::newRow("databases") << "databases" << false;
    QTest::newRow("picture list") << "list" << false;
    QTest::newRow("page pictures") << "page" << false;
    QTest::newRow("closed while the list is awaited") << "list" << true;
}

void TestFaceSearchPage::pickerWaitsOffTheUiThread()
{
    QFETCH(QString, step);
    QFETCH(bool, close);
    // The held request decides what is waited for: the session when the dialog connects to load
    // the databases, the face database request for the list and the pictures of a page.
    const QByteArray path = step == "databases" ? "/cgi-bin/session" : "/cgi-bin/facedb";
    auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
    QList<FaceSampleEntry*> picked;
    // Declared before the dialog and so run after the dialog's end, on every way out; the entries
    // are not deleted while the dialog could still use them.
    auto freePicked = qScopeGuard([&] { qDeleteAll(picked); });
    auto dlg = std::make_unique<FaceSampleSelectDlg>();
    dlg->SetDeviceUrl(CKelString(NvrUrl().constData()));
    dlg->SetResultList(&picked);
    auto* db = dlg->findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
    auto* search = dlg->findChild<QPushButton*>(QStringLiteral("btnSearch"));
    auto* next = dlg->findChild<QPushButton*>(QStringLiteral("btnNext"));
    auto* list = dlg->findChild<QListWidget*>(QStringLiteral("listWidget"));
    auto* label = dlg->findChild<QLabel*>(QStringLiteral("labelPageNum"));
    // The steps before the one under test run while the device still answers; the hold is set
    // after them.
    if (step != "databases") {
        dlg->LoadDatabases();
        QTRY_VERIFY(!dlg->Busy());
        QCOMPARE(db->count(), 2);
    }
    if (step == "page") {
        search->click();
        QTRY_VERIFY(!dlg->Busy());
        QCOMPARE(label->text(), QStringLiteral("1/5"));
    }
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
    UiLatencyProbe probe;
    probe.Start();
    if (step == "databases")
        dlg->LoadDatabases();
    else if (step == "list")
        search->click();
    else
        next->click();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
    qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QVERIFY(dlg->Busy());
    // Both buttons are off while an answer is awaited, so a second request cannot be started on
    // top of the first.
    QVERIFY(!search->isEnabled() && !next->isEnabled());
    if (close) {
        probe.Start();
        dlg.reset();
        worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("closing held the UI thread %1 ms").arg(worst)));
        // The dialog is destroyed but its request still hangs in the device. The work must
        // therefore not depend on the dialog, and its late answer must not reach the caller's
        // list.
        QVERIFY(FaceWork::Running() > 0);
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
        QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 30000);
        QVERIFY(picked.isEmpty());
        return;
    }
    // Nothing of the answer shows before it comes.
    if (step == "databases")
        QCOMPARE(db->count(), 0);
    else if (step == "list")
        QCOMPARE(list->count(), 0);
    else
        QCOMPARE(label->text(), QStringLiteral("1/5"));
    release.dismiss();
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->Busy(), 30000);
    if (step == "databases") {
        QCOMPARE(db->count(), 2);
        QVERIFY(search->isEnabled());
    } else {
        QCOMPARE(list->count(), 10);
        // The label moves on with the answer and not with the click: it read 1/5 while the second
        // page was awaited and reads 2/5 now.
        QCOMPARE(label->text(), step == "list" ? QStringLiteral("1/5") : QStringLiteral("2/5"));
        QVERIFY(next->isEnabled());
    }
}

void TestFaceSearchPage::pickerFilterName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");
    QTest::newRow("short") << QStringLiteral("Anna") << 4;
    QTest::newRow("62 ASCII") << QString(62, QLatin1Char('a')) << 62;
    // 62 bytes is the most a filter name may have; the 63rd letter is cut off.
    QTest::newRow("63 ASCII") << QString(63, QLatin1Char('a')) << 62;
    // 31 two-byte letters are 62 bytes; 32 would cut the last one in half.
    QTest::newRow("two-byte letters") << QString(32, QChar(0xE9)) << 62;
    // 21 letters of three bytes are 63, one too many. The last letter goes as a whole, which
    // leaves 60 and not 62.
    QTest::newRow("three-byte letters") << QString(21, QChar(0x4E2D)) << 60;
}

void TestFaceSearchPage::pickerFilterName()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    const QByteArray cut = FaceSampleSelectDlg::FilterName(name);
    QCOMPARE(cut.size(), bytes);
    QVERIFY(name.startsWith(QString::fromUtf8(cut)));
    // A name cut inside a letter would decode to a replacement character and give other bytes on
    // the way back. The round trip shows that the cut lies between letters.
    QCOMPARE(QString::fromUtf8(cut).toUtf8(), cut);
}

void TestFaceSearchPage::detailsKinds_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<bool>("scene");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    // The kind follows from the two flags: 1, plus 1 with a scene picture, plus 2 with a face
    // database. The dialog has a fixed size for each.
    QTest::newRow("1") << false << false << 1 << QSize(670, 320);
    QTest::newRow("2") << false << true << 2 << QSize(670, 640);
    QTest::newRow("3") << true << false << 3 << QSize(670, 770);
    QTest::newRow("4") << true << true << 4 << QSize(1000, 660);
}

void TestFaceSearchPage::detailsKinds()
{
    QFETCH(bool, database);
    QFETCH(bool, scene);
    QFETCH(int, kind);
    QFETCH(QSize, size);
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 4));
    auto face = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    auto scenePacket = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    scenePacket->SetVideo(true, true, 1920, 1080);
    FaceSnapshotInfo info;
    info.face = face.Get();
    info.scene = scene ? scenePacket.Get() : nullptr;
    // Face rectangles are given in parts of 8192 of the scene's width and height, whatever its
    // size in pixels; 0 to 8192 both ways is the whole scene.
    info.faceRect = QRect(QPoint(0, 0), QPoint(8192, 8192));
    info.deviceId = database ? m_nvrId : m_ipcId;
    const QByteArray url = database ? NvrUrl() : QByteArray();
    std::strcpy(info.deviceAddress, url.constData());
    struct Age
    {
        int age;
        const char* key;
    };
    FacePictureDisplay dlg;
    // Pairs of ages on both sides of each border, such as 12 and 13 or 55 and 56. Age 0 means that
    // none is known.
    const Age ages[] = {{12, "K6836_Child"}, {13, "K6837_Juvenile"}, {18, "K6837_Juvenile"}, {19, "K6838_Youth"},
                        {40, "K6838_Youth"}, {41, "K6839_MiddleAge"}, {55, "K6839_MiddleAge"}, {56, "K6840_Elderly"},
                        {0, "K3564_Unknown"}};
    for (const Age& a : ages) {
        info.age = a.age;
        // The same dialog is shown nine faces in a row without waiting. The age must be there at
        // once, before the databases have been read.
        dlg.ShowFace(&info);
        QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("labelAgeData"))->text(), QString::fromLatin1(a.key));
    }
    QTRY_VERIFY(!dlg.Busy());
    QCOMPARE(dlg.DisplayKind(), kind);
    QCOMPARE(dlg.size(), size);
    if (scene) {
        // The whole rectangle frames the whole drawn scene.
        auto* label = dlg.findChild<QLabel*>(QStringLiteral("labelBigPicture"));
        // DrawnFaceRect is compared with a rectangle made from two corner points, as faceRect was;
        // QRect counts the second corner as part of the rectangle.
        QCOMPARE(dlg.DrawnFaceRect(), QRect(QPoint(0, 0), QPoint(label->width(), label->height())));
    }
    // Attributes only with the ability (the NVR has it).
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("labelSexData"))->isVisibleTo(&dlg), database);
    if (database) {
        // A second snapshot sets the address again instead of extending it.
        QCOMPARE(QByteArray(dlg.DeviceUrl().GetBuffer()), url);
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemData(0).toUInt(), 3u);
        QCOMPARE(combo->itemData(1).toUInt(), 7u);
    }
}

// The face goes to the database the operator chose, by its id (3 and 7 both work); a refused
// face ends the dialog with 0.
// In English, at 1280 x 720, in both modes: every caption of the criteria is 55 wide, beside its
// field, and tall enough for its whole text; the times show whole; the page needs no more height.
void TestFaceSearchPage::captionsBesideTheirFields_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("sample") << 1;
    QTest::newRow("feature") << 2;
}

// The button left of the view switch hides and shows the criteria column, with an arrow that
// says which it does (not a blank button).
void TestFaceSearchPage::columnToggleShowsItsArrow()
{
    // The program's pictures, as the program registers them at start.
    const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
    QVERIFY(QResource::registerResource(pictures));
    // Takes the pictures out again when the test ends. It is declared before the page, so the page
    // that uses them is destroyed first.
    struct Unregister { QString p; ~Unregister() { QResource::unregisterResource(p); } } unregister{pictures};
    auto page = MakePage();
    page->setStyleSheet(ShippedStyleSheet());
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCoreApplication::processEvents();
    QPushButton* toggle = page->Form()->btnShowOrHide;
    QVERIFY(toggle->isVisible());
    // The size the page gives it: the style sheet's minimum of text buttons does not widen it.
    QCOMPARE(toggle->size(), QSize(20, 32));
    // The icon is rendered anew at each call, so the pictures before and after a click can be
    // compared.
    const auto arrow = [toggle] { return toggle->icon().pixmap(toggle->iconSize()).toImage(); };
    const QImage retract = arrow();
    QVERIFY(!retract.isNull());
    // Not a fully transparent picture: the arrow's pixels are there.
    bool drawn = false;
    for (int y = 0; y < retract.height() && !drawn; ++y)
        for (int x = 0; x < retract.width() && !drawn; ++x)
            drawn = qAlpha(retract.pixel(x, y)) > 0;
    QVERIFY(drawn);
    toggle->click();
    QVERIFY(!page->Form()->wLeftCtrlBox->isVisible());
    const QImage expand = arrow();
    QVERIFY(!expand.isNull());
    QVERIFY(expand != retract);
    toggle->click();
    QVERIFY(page->Form()->wLeftCtrlBox->isVisible());
    // After two clicks the first arrow must be back, pixel for pixel; the picture follows the
    // column's state and not the number of clicks.
    QCOMPARE(arrow(), retract);
}

// Play, pause and stop show the program's pictures (the pause glyph of the font read as one bar).
void TestFaceSearchPage::playControlsShowTheirPictures()
{
    const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
    QVERIFY(QResource::registerResource(pictures));
    struct Unregister { QString p; ~Unregister() { QResource::unregisterResource(p); } } unregister{pictures};
    auto page = MakePage();
    QList<QImage> shown;
    for (QPushButton* b : {page->Form()->btnPlay, page->Form()->btnPause, page->Form()->btnStop}) {
        // The picture must not come from a character of the font, so the button has no text.
        QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        const QImage picture = b->icon().pixmap(b->iconSize()).toImage();
        QVERIFY2(!picture.isNull(), qPrintable(b->objectName()));
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x)
                drawn = qAlpha(picture.pixel(x, y)) > 0;
        QVERIFY2(drawn, qPrintable(b->objectName()));
        // Three controls, three different pictures.
        QVERIFY(!shown.contains(picture));
        shown << picture;
        // Disabled, it looks so: a fainter picture.
        const QImage disabled = b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage();
        int brightest = 0, brightestDisabled = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                brightest = qMax(brightest, qAlpha(picture.pixel(x, y)));
                brightestDisabled = qMax(brightestDisabled, qAlpha(disabled.pixel(x, y)));
            }
        // Compares the strongest alpha in both states. With an opaque picture, 255, the disabled
        // one must stay below 255 * 2 / 3 = 170.
        QVERIFY2(brightestDisabled < brightest * 2 / 3, qPrintable(b->objectName()));
    }
}

// The export's progress dialog counts in words, not in text keys.
void TestFaceSearchPage::exportProgressReadsInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations/sight_en.qm"))));
    QCoreApplication::installTranslator(&english);
    struct Remove { QTranslator* t; ~Remove() { QCoreApplication::removeTranslator(t); } } remove{&english};
    progressWidget progress;
    progress.setCounts(3, 1);
    auto* counts = progress.findChild<QLabel*>(QStringLiteral("labelCounts"));
    QVERIFY(counts);
    // Spacing between the two counts is up to the layout, so runs of white space are reduced to
    // one blank.
    QCOMPARE(counts->text().simplified(), QStringLiteral("Success: 3 Failed: 1"));
}

// A face of no known gender, certificate or age reads "Unknown" in the details, not an error.
void TestFaceSearchPage::detailsUnknownReadsInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations/sight_en.qm"))));
    QCoreApplication::installTranslator(&english);
    struct Remove { QTranslator* t; ~Remove() { QCoreApplication::removeTranslator(t); } } remove{&english};
    // Made after the translator was installed, since the entries of the boxes checked below are
    // there as soon as the dialog is built.
    FacePictureDisplay dlg;
    QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("comboBoxGender"))->itemText(0), QStringLiteral("Unknown"));
    QCOMPARE(dlg.findChild<QComboBox*>(QStringLiteral("comboBoxCertificateType"))->itemText(0), QStringLiteral("Unknown"));
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 4));
    auto face = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    FaceSnapshotInfo info;
    info.face = face.Get();
    info.deviceId = m_ipcId;
    info.age = 0;
    dlg.ShowFace(&info);
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("labelAgeData"))->text(), QStringLiteral("Unknown"));
}

void TestFaceSearchPage::captionsBesideTheirFields()
{
    QFETCH(int, mode);
    QTranslator english;
    QVERIFY(english.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations/sight_en.qm"))));
    QCoreApplication::installTranslator(&english);
    struct Remove { QTranslator* t; ~Remove() { QCoreApplication::removeTranslator(t); } } remove{&english};
    auto page = MakePage();
    SetMode(*page, mode);
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCoreApplication::processEvents();
    QVERIFY2(page->minimumSizeHint().height() <= 720, qPrintable(QString::number(page->minimumSizeHint().height())));

    // The criteria's form is found by a field it contains, the begin time, as the page may have
    // other form layouts.
    QFormLayout* form = nullptr;
    for (QFormLayout* f : page->findChildren<QFormLayout*>()) {
        if (f->indexOf(page->Form()->dateTimeEditBegin) >= 0)
            form = f;
    }
    QVERIFY(form);
    int shown = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        QWidget* caption = form->itemAt(row, QFormLayout::LabelRole) ? form->itemAt(row, QFormLayout::LabelRole)->widget() : nullptr;
        QWidget* field = form->itemAt(row, QFormLayout::FieldRole) ? form->itemAt(row, QFormLayout::FieldRole)->widget() : nullptr;
        QVERIFY(caption && field);
        // Rows that do not belong to the mode are hidden together with their captions and are left
        // out of the count.
        if (!caption->isVisibleTo(page.get()))
            continue;
        ++shown;
        const QString text = static_cast<QLabel*>(caption)->text();
        // An untranslated text would be a key such as K0649_PleaseSelectChannels, or a name with
        // dots; the three tests catch both.
        QVERIFY2(!text.startsWith(QLatin1Char('K')) && !text.contains(QLatin1Char('_')) && !text.contains(QLatin1Char('.')), qPrintable(text));
        const QRect c = caption->geometry(), f = field->geometry();
        QCOMPARE(c.width(), 55);
        // The caption ends left of the field, and the two overlap in height; together that is what
        // "beside" means here.
        QVERIFY2(c.right() < f.left() && c.top() < f.bottom() && f.top() < c.bottom(),
                 qPrintable(QStringLiteral("%1: caption %2,%3 %4x%5, field %6,%7 %8x%9").arg(text).arg(c.x()).arg(c.y()).arg(c.width())
                                .arg(c.height()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())));
        // The caption wraps at its width of 55, so the height it needs depends on the text. A
        // lower label would cut off the last line.
        QVERIFY2(c.height() >= caption->heightForWidth(55), qPrintable(text));
    }
    QCOMPARE(shown, mode == 1 ? 6 : 7); // similarity only with samples
    for (QDateTimeEdit* e : {page->Form()->dateTimeEditBegin, page->Form()->dateTimeEditEnd})
        QVERIFY2(e->width() >= e->sizeHint().width(), qPrintable(QStringLiteral("%1 < %2").arg(e->width()).arg(e->sizeHint().width())));
}

void TestFaceSearchPage::detailsAddsFace()
{
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 5));
    auto face = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    FaceSnapshotInfo info;
    info.face = face.Get();
    info.deviceId = m_nvrId;
    std::strcpy(info.deviceAddress, NvrUrl().constData());
    for (unsigned db : {3u, 7u}) {
        const int before = DatabasePictures(db).size();
        FacePictureDisplay dlg;
        dlg.ShowFace(&info);
        QTRY_VERIFY(!dlg.Busy());
        QVERIFY(dlg.IsConnected());
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
        // Chosen by the database's id and not by its place in the box, so the check below on the
        // same id tells where the face really went.
        combo->setCurrentIndex(combo->findData(db));
        dlg.findChild<LineEditByLimit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Added %1").arg(db));
        // exec() blocks until the dialog ends, so the click is queued beforehand and happens in
        // the dialog's loop.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
        QCOMPARE(dlg.exec(), 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6403_OperationSuccess"));
        const auto after = DatabasePictures(db);
        // The success message is the dialog's word; this asks the device itself and expects one
        // picture more, with the new name at the end of the list.
        QCOMPARE(after.size(), before + 1);
        QCOMPARE(after.last().second, QStringLiteral("Added %1").arg(db));
        QVERIFY(!dlg.IsConnected());
    }
    // The device refuses (no such database any more): the dialog ends with 0.
    FacePictureDisplay dlg;
    dlg.ShowFace(&info);
    QTRY_VERIFY(!dlg.Busy());
    auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
    // The box still shows a database, but its id is changed to one the NVR does not have. The
    // refusal thus comes from the device and not from a check in the dialog.
    combo->setItemData(combo->currentIndex(), 99);
    dlg.findChild<LineEditByLimit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Nobody"));
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    QCOMPARE(dlg.exec(), 0);
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6404_OperationFail"));
}

// The details on a recorder that stopped answering: the UI thread goes on while the device holds
// the database list or the store, the database part is off meanwhile, and the answer shows once
// it comes; details closed meanwhile go at once.
void TestFaceSearchPage::detailsWaitOffTheUiThread_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("close");
    QTest::newRow("databases") << "databases" << false;
    QTest::newRow("store") << "store" << false;
    QTest::newRow("closed while the store is awaited") << "store" << true;
}

void TestFaceSearchPage::detailsWaitOffTheUiThread()
{
    QFETCH(QString, step);
    QFETCH(bool, close);
    const QByteArray path = step == "databases" ? "/cgi-bin/session" : "/cgi-bin/facedb";
    auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 6));
    auto face = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    FaceSnapshotInfo info;
    info.face = face.Get();
    info.deviceId = m_nvrId;
    std::strcpy(info.deviceAddress, NvrUrl().constData());
    // Counted before the hold is set: DatabasePictures uses the same device and would itself wait
    // while its requests are held.
    const int before = DatabasePictures(3).size();
    auto dlg = std::make_unique<FacePictureDisplay>();
    auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("comboBoxFaceDatabase"));
    auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("btnOk"));
    QSignalSpy finished(dlg.get(), &QDialog::finished);
    // For the store the database list must be loaded and a name given first, while the device
    // still answers.
    if (step == "store") {
        dlg->ShowFace(&info);
        QTRY_VERIFY(!dlg->Busy());
        combo->setCurrentIndex(combo->findData(3));
        dlg->findChild<LineEditByLimit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Held"));
    }
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
    UiLatencyProbe probe;
    probe.Start();
    if (step == "databases")
        dlg->ShowFace(&info);
    else
        ok->click();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
    qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QVERIFY(dlg->Busy());
    // OK and the database box are off until the answer is there, so the same face cannot be sent
    // twice.
    QVERIFY(!ok->isEnabled() && !combo->isEnabled());
    QCOMPARE(finished.count(), 0);
    if (close) {
        probe.Start();
        dlg.reset();
        worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("closing held the UI thread %1 ms").arg(worst)));
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
        QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 30000);
        // The store the device got goes on; only its answer has no dialog left to show.
        QCOMPARE(DatabasePictures(3).size(), before + 1);
        return;
    }
    if (step == "databases")
        QCOMPARE(combo->count(), 0);
    release.dismiss();
    QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg->Busy(), 30000);
    if (step == "databases") {
        QCOMPARE(combo->count(), 2);
        QVERIFY(ok->isEnabled());
    } else {
        QCOMPARE(finished.count(), 1);
        // The dialog ends by itself when the device confirms, with 1 for success, the same value
        // exec() returns in detailsAddsFace.
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6403_OperationSuccess"));
        QCOMPARE(DatabasePictures(3).size(), before + 1);
        QVERIFY(!dlg->IsConnected());
    }
}

void TestFaceSearchPage::screenshots()
{
    // As an English-speaking user sees the page: the program's texts, font, style and pictures.
    ShippedLook look;
    QVERIFY(look.loaded);
    const QFont font = QApplication::font();
    QApplication::setFont(ShippedFont());
    // Font and translator belong to the application, so they are put back on every way out,
    // including the early returns below.
    auto restore = qScopeGuard([&] {
        QApplication::setFont(font);
        QCoreApplication::removeTranslator(&look.english.translator);
    });
    // Each view grabbed as shown, its texts whole; kept as a file in the run's screenshot folder.
    auto shoot = [](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        const QImage shot = w->grab().toImage();
        QCOMPARE(shot.size(), w->size());
        // Saved before the texts are checked, so the picture is there to look at when that check
        // fails.
        QVERIFY(shot.save(ShotPath(name)));
        VERIFY_TEXTS_WHOLE(w);
    };
    auto page = MakePage();
    SetMode(*page, 2);
    Tick(*page, {m_nvrItems[0], m_nvrItems[1]});
    Search(*page);
    page->Form()->m_DeviceTree->expandAll();
    page->on_clickedListWidgetItem(page->Form()->listWidget->item(0));
    QCOMPARE(page->size(), QSize(1280, 720));
    shoot(page.get(), QStringLiteral("facesearch-thumbnails.png"));
    // A failed check inside the lambda leaves only the lambda. Without this question the test
    // would go on to the next view after a failure.
    if (QTest::currentTestFailed())
        return;
    page->Form()->btnList->click();
    shoot(page.get(), QStringLiteral("facesearch-table.png"));
    if (QTest::currentTestFailed())
        return;
    // Sample mode with three local samples.
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << m_dir.filePath(QStringLiteral("shot-sample%1.jpg").arg(i));
        QFile f(files.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 10 + i)));
    }
    SetMode(*page, 1);
    page->Form()->comboBoxSrc->setCurrentIndex(page->Form()->comboBoxSrc->findData(2));
    page->SetLocalSamples(files);
    QTRY_VERIFY(!page->ThumbnailsPending());
    QVERIFY(!page->Samples().at(0)->thumbnail.isNull());
    shoot(page.get(), QStringLiteral("facesearch-samples.png"));
    if (QTest::currentTestFailed())
        return;

    QList<FaceSampleEntry*> picked;
    {
        FaceSampleSelectDlg dlg;
        dlg.SetDeviceUrl(CKelString(NvrUrl().constData()));
        dlg.SetResultList(&picked);
        dlg.LoadDatabases();
        dlg.show();
        QTRY_VERIFY(!dlg.Busy());
        dlg.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QTRY_VERIFY(!dlg.Busy());
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("listWidget"));
        QVERIFY(list->count() > 1);
        qobject_cast<pictureWidget*>(list->itemWidget(list->item(1)))->setCheckState(true);
        shoot(&dlg, QStringLiteral("facesearch-picker.png"));
    }
    qDeleteAll(picked);
    if (QTest::currentTestFailed())
        return;

    const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::PersonOf(m_nvr, 9));
    auto face = KelRefPtr<CPacket>::Adopt(new CPacket(jpeg.constData(), jpeg.size()));
    QImage sceneImage(1280, 720, QImage::Format_RGB32);
    sceneImage.fill(QColor(60, 70, 80));
    QPainter painter(&sceneImage);
    painter.drawImage(QRect(560, 200, 180, 220), QImage::fromData(jpeg));
    painter.end();
    QByteArray sceneJpeg;
    QBuffer buffer(&sceneJpeg);
    buffer.open(QIODevice::WriteOnly);
    sceneImage.save(&buffer, "JPG");
    auto scene = KelRefPtr<CPacket>::Adopt(new CPacket(sceneJpeg.constData(), sceneJpeg.size()));
    scene->SetVideo(true, true, 1280, 720);
    FaceSnapshotInfo info;
    info.face = face.Get();
    info.scene = scene.Get();
    // The place where the face was painted, converted from pixels to parts of 8192: x 560 of 1280
    // gives 3584 and y 200 of 720 gives 2275, up to 4736 and 4778. The frame drawn in the details
    // should lie around the painted face.
    info.faceRect = QRect(QPoint(560 * 8192 / 1280, 200 * 8192 / 720), QPoint(740 * 8192 / 1280, 420 * 8192 / 720));
    info.deviceId = m_nvrId;
    info.age = 34;
    info.gender = 1;
    info.glasses = 0;
    info.deviceNo = QStringLiteral("NVR-Faces");
    info.monitoring = QStringLiteral("NVR-Faces cam 1");
    info.captureTime = Yesterday(8, 30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    std::strcpy(info.deviceAddress, NvrUrl().constData());
    FacePictureDisplay dlg;
    dlg.ShowFace(&info);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_VERIFY(!dlg.Busy());
    shoot(&dlg, QStringLiteral("facesearch-details.png"));
}

void TestFaceSearchPage::hitTakesDeliveredPicture_data()
{
    QTest::addColumn<int>("offered"); // 0 the record's own buffer, 1 another buffer, 2 a shorter one, 3 none
    QTest::addColumn<bool>("shared");
    QTest::newRow("the delivering buffer") << 0 << true;
    QTest::newRow("another buffer") << 1 << false;
    QTest::newRow("a shorter length") << 2 << false;
    QTest::newRow("no buffer") << 3 << false;
}

// A hit takes the library's buffer of its picture without a copy when that buffer is the one the
// record points to; any other buffer leaves it with a copy of the record's bytes.
void TestFaceSearchPage::hitTakesDeliveredPicture()
{
    QFETCH(int, offered);
    QFETCH(bool, shared);
    const QByteArray bytes = QByteArray("\xFF\xD8") + QByteArray(4000, 'j') + QByteArray("\xFF\xD9");
    // Built from pointer and length, which makes a copy: the same bytes at another address. A
    // plain assignment would share the buffer and be no different from the first row.
    const QByteArray other = QByteArray(bytes.constData(), bytes.size());
    FaceSearchHit delivered{};
    delivered.picture = uint64_t(uintptr_t(bytes.constData()));
    delivered.length = uint32_t(bytes.size());
    delivered.sample.channel = 2;
    const QByteArray offer = offered == 0 ? bytes : offered == 1 ? other : offered == 2 ? bytes.left(10) : QByteArray();
    const FaceHitRef hit = CopyFaceHit(delivered, offer);
    QCOMPARE(hit->picture, bytes);
    // Equal addresses show that the buffer is shared and was not copied. The content is the same
    // in all four rows, so it cannot tell.
    QCOMPARE(hit->picture.constData() == bytes.constData(), shared);
    // The kept record points into the hit's own picture.
    QCOMPARE(hit->record.picture, uint64_t(uintptr_t(hit->picture.constData())));
    QCOMPARE(hit->record.length, uint32_t(bytes.size()));
    QCOMPARE(hit->Channel(0), 2);
}

int main(int argc, char** argv)
{
    // Set before the application object is made, since Qt chooses its platform then. Without a
    // choice from outside the tests run with no display; a platform given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application class in place of a plain QApplication, as initTestCase and
    // the page reach it through CVMSApplication::GetInstance().
    CVMSApplication application(argc, argv);
    TestFaceSearchPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facesearch_page.moc"
