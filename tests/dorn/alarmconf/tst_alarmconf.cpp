// Event configuration: whole-device configuration objects, the entry table, the linkage
// editor and the configuration page's save.

#include "../../cbb/dornclient/NoticeRecorder.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/EventConfigDelegate.h"
#include "eventcenter/EventConfigModel.h"
#include "eventcenter/EventManager.h"
#include "eventcenter/PageEventLinkage.h"
#include "eventcenter/AlarmPopup.h"
#include "settings/AlarmConfig.h"
#include <SightInfra/FrameLessTitleBar.h>
#include "PopupConfig.h"
#include "../ShippedPictures.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <DeviceSimulator.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>
#include "dorn/TextsWhole.h"

namespace {

// The downcast of qApp holds because main constructs a CVMSApplication before the test object
// runs. Before that, qApp is null and there is nothing to cast.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Asks the service for one device's event configuration and wraps the raw pointer with Adopt, so
// the returned reference is released with the KelRefPtr. The static_cast relies on the type id
// passed in the same call. A device id without a configuration gives a null pointer, so a caller
// that is unsure has to test the result before using it.
KelRefPtr<IVMSEventDEV> Fetch(DORN_HANDLE h, unsigned devId)
{
    return KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(DornGetVMSObject(h, IVMSEventDEV::TypeId, devId)));
}

// Builds a loose entry that belongs to no device until it is put into a list or configuration. The
// defaults give an enabled entry of priority 2 with no action linked. Tests also use it just to
// compute a key: Entry(kMotion, 2)->GetKey() is the key of motion on channel 2.
KelRefPtr<IVMSEventCFG> Entry(unsigned code, int chan, int priority = 2, quint8 sound = 0, quint8 email = 0,
                              quint8 emap = 0)
{
    auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
    entry->SetEvent(code);
    entry->SetChanID(chan);
    entry->SetPriority(priority);
    entry->Enable(true);
    // GetEventACT hands out a reference into the entry, so the three assignments below change the
    // entry itself and no setter call has to follow.
    tag_EVTACT& act = entry->GetEventACT();
    act.sound = sound;
    act.email = email;
    act.emap = emap;
    return entry;
}

// Entries of this code carry the plain channel number. Those of the alarm input code below carry
// 512 plus the input number, so 513 is input 1 and 515 is input 3.
constexpr unsigned kMotion = 0x3010002;
constexpr unsigned kAlarmIn = 0x2000001;

} // namespace

// QtTest runs initTestCase first, then the test slots in the order they are declared, with init
// before each data row, and cleanupTestCase last. The slots work on one shared store, so whatever
// one of them saves or adds is still there for the next. Moving a slot can therefore change what
// another one finds, for instance the number of recorders in the device tree.
class TestAlarmConf : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    // Derived from the store's handle in initTestCase. AddDevice and AddSimulated use it to create
    // event entries, so it has to be set before either is called.
    DORN_EVT_HANDLE m_evt = nullptr;
    unsigned m_nvr = 0;  // recorder, 4 channels, 2 alarm inputs
    unsigned m_nvr2 = 0; // a second recorder
    unsigned m_ipc = 0;  // a camera: not in the device tree
    unsigned m_ipc14 = 0; // a camera whose events all come on its first channel
    unsigned m_group = 0;

    // Reads through m_store, so it works only between the creation of the store in initTestCase
    // and its deletion in cleanupTestCase.
    DORN_HANDLE h() const { return m_store->h; }
    // The simulated devices that were started. The length numbers the next password, and
    // cleanupTestCase walks the list to stop each device.
    QList<KelWorldDevice> m_simulated;

    // A device of the simulated world: what it can do (its abilities) and its channels come
    // from its login, as for a device the operator adds. Disabled, it is not reached until it
    // is enabled; its event entries are made now.
    unsigned AddSimulated(const QString& name, int type, int channels, const QList<int>& abilities, int alarmIns,
                          bool enabled = true, bool makeEntries = true)
    {
        // The device is set up twice with matching data: first as a simulated peer that answers on
        // the network, then as a record in the store pointing at it. Port, password, type and
        // counts must agree on both sides, or the login would not give what the test waits for. A
        // return of 0 means that a step failed.
        KelWorldDevice sim;
        sim.name = name;
        sim.type = type;
        sim.port = DeviceWorldTest::FreePort();
        sim.httpPort = DeviceWorldTest::FreePort();
        sim.rtspPort = DeviceWorldTest::FreePort();
        // The size is read before the device is appended, so the first device gets alarm-conf-1,
        // the second alarm-conf-2, and so on.
        sim.password = QStringLiteral("alarm-conf-%1").arg(m_simulated.size() + 1);
        for (int i = 1; i <= channels; ++i)
            sim.channels << KelWorldChannel(QStringLiteral("%1 %2").arg(name).arg(i));
        for (int i = 1; i <= alarmIns; ++i)
            sim.alarmInputs << QStringLiteral("%1 in %2").arg(name).arg(i);
        sim.abilities = abilities;
        if (DeviceWorldTest::AddDevice(sim) != 0)
            return 0;
        // Remembered before the record is stored, so that a failure in one of the later steps
        // still leaves the running device in the list that cleanupTestCase removes.
        m_simulated << sim;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(sim.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(sim.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(enabled);
        dev->SetType(type);
        dev->SetChanNumber(channels);
        dev->SetPortINumber(alarmIns);
        // Storing the record gives it its id, which is why GetID is read only after this call.
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        const unsigned id = dev->GetID();
        // A disabled device is not contacted, so waiting for its login would just run into the
        // timeout.
        if (enabled && !WaitLoggedIn(id, channels))
            return 0;
        // Comes after the login, since the entries are made from the device as it is known at that
        // moment. A caller that passes false wants to see what the configuration holds without
        // this call.
        if (makeEntries)
            DornECreateDeviceEntries(m_evt, id);
        return id;
    }

    // Logged in, with the channels the device told.
    bool WaitLoggedIn(unsigned id, int channels)
    {
        // Being logged in is not enough for the callers, but without it no channels will come, so
        // this wait goes first and ends the whole check when it fails.
        if (!DornTest::WaitDeviceState(h(), id, 28, 0, 60000))
            return false;
        // One list serves all polls. Emptying it before each query makes the count that of the
        // current answer alone.
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        return QTest::qWaitFor([&] {
            list->Clear();
            DornGetVideoChnList(h(), id, list.Get());
            // The match is exact: a device that reports more channels than expected also runs out
            // the 30 seconds and fails.
            return list->GetCount() == channels;
        }, 30000);
    }

    // Reads the device record anew. An object fetched before a login does not learn the abilities
    // told by it, so a test that waits for a login has to call this again afterwards.
    KelRefPtr<IVMSDataDEV> Device(unsigned id)
    {
        return KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(DornGetVMSObject(h(), VMSType::Device, id)));
    }

    // Adds a recorder or camera that exists only as records, with nothing listening behind it. It
    // stays disabled, and since no login will ever report its channels, they are created here one
    // by one. Tests that need abilities use AddSimulated instead.
    unsigned AddDevice(const QString& name, int type, int channels, int alarmIns)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        // Static, so that devices sharing the loopback address get different ports: 40001 for the
        // first, 40002 for the second.
        static int port = 40000;
        dev->SetIPPort(++port);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(false);
        dev->SetType(type);
        dev->SetChanNumber(channels);
        dev->SetPortINumber(alarmIns);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        for (int i = 1; i <= channels; ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            // Needs the id that DornCreateData gave the device above, so the device has to be
            // stored before its channels.
            chn->SetDeviceId(dev->GetID());
            // Channel numbers start at 1, and the tests look up entries and tree items by these
            // numbers.
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("%1 %2").arg(name).arg(i));
            DornCreateData(h(), VMSCategory::Channel, chn.Get());
        }
        // Comes last because the entries are made from the channels and alarm inputs known at this
        // point. Called before the loop, it would find a device without channel records.
        DornECreateDeviceEntries(m_evt, dev->GetID());
        return dev->GetID();
    }

private slots:
    void initTestCase()
    {
        // Everything below needs the store's handle, so the store comes first and a failed start
        // ends the run here.
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        // The pages under test are constructed without a handle or a user. The application object
        // carries both for them, so they are set before any page exists.
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        // The rights most tests run with. saveWorkerRightsAndFailures replaces them for its own
        // rows and sets this same list again at its end.
        INFRA::VMSPermWidget::SetCurrentRights({1, 4, 11}, 1);
        // As in the program, the alarm type names are first asked for with the language loaded.
        {
            // Lives only in this block. The tests that follow mostly compare untranslated keys
            // such as K6062_MotionDetection, so the language must not stay loaded for them.
            ShippedEnglish english;
            QVERIFY(english.loaded);
            QCOMPARE(AlarmConfig::TranslateAlarmType(QStringLiteral("K2223_AIAlarm")), QStringLiteral("Smart Alarm"));
        }
        // Taken before the first device is added, because adding one creates its event entries
        // through this handle.
        m_evt = DornEVTGetHandle(h());
        // The counts return in the checks below: 4 channels and 2 alarm inputs make channel 9 a
        // missing one and give exactly two alarm input entries.
        m_nvr = AddDevice(QStringLiteral("hall"), 1, 4, 2);
        m_nvr2 = AddDevice(QStringLiteral("yard"), 1, 2, 2);
        m_ipc = AddDevice(QStringLiteral("gate"), 0, 1, 0);
        // The door camera tells at login that its events all come on its first channel (14).
        DornTest::SetDeviceRecheckInterval(200);
        // Type 0 with two channels and ability 14. It needs a real login, as the ability comes
        // from the device and cannot be written into the record here.
        m_ipc14 = AddSimulated(QStringLiteral("door"), 0, 2, {14}, 0);
        QVERIFY(m_nvr && m_nvr2 && m_ipc && m_ipc14);
        // Proves that the login brought the ability. Without it the channel tests further down
        // would fail for a reason that is hard to see.
        QVERIFY(Device(m_ipc14)->IsSupport(14));
        // One group: the hall recorder's channels 1 and 2, then the door camera's 2 channels.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Lobby"));
        // The order of this list fixes the order of the group's children: 0 and 1 are hall
        // channels 1 and 2, then 2 and 3 are door channels 1 and 2. Later tests address them by
        // these positions.
        for (unsigned dev : {m_nvr, m_ipc14}) {
            KelRefPtr<IVMSData> device = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, dev));
            auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVideoChnList(h(), dev, channels.Get());
            // The hall recorder has four channels but gives just two to the group, so the group
            // has 4 items in all.
            for (int i = 0; i < qMin(2, channels->GetCount()); ++i)
                group->InsertItem(VMSDataCast<IVMSDataDEV>(device.Get()), channels->GetDataByIndex(i));
        }
        QCOMPARE(DornAddGroup(h(), group.Get()), 0);
        // The group has its id only after DornAddGroup has stored it.
        m_group = group->GetID();
    }

    // Takes things down in dependency order. The notice holder is detached while h() still works,
    // the application forgets the handle before the store behind it is deleted, and the simulated
    // devices go last, when the store no longer talks to them.
    void cleanupTestCase()
    {
        DornAttachServer(h(), nullptr);
        app()->SetServerHandle(nullptr);
        delete m_store;
        for (const KelWorldDevice& sim : qAsConst(m_simulated))
            DeviceWorldTest::RemoveDevice(sim.address, sim.port);
    }

    // Runs before each data row as well as before each plain test. Injected failures and the last
    // notice are global state, so without this a toast or an unused failure from one row could
    // decide the outcome of the next.
    void init()
    {
        DornTest::ClearFailures();
        INFRA::NotifierManager::instance()->ResetLast();
    }

    // --- configuration objects ---
    void configObjectHoldsEntriesInKeyOrder()
    {
        KelRefPtr<IVMSEventDEV> config = Fetch(h(), m_nvr);
        QVERIFY(config);
        // The configuration has no id of its own: it carries that of its device.
        QCOMPARE(config->GetID(), m_nvr);
        QCOMPARE(config->GetObjectID(), 2817);
        // Starting at 0 with a strict comparison also rules out a zero key and two entries with
        // the same key.
        quint64 last = 0;
        // Indexed by the family number itself, so slots 1 to 3 are the ones checked below and slot
        // 0 just keeps the index direct.
        int families[4] = {0, 0, 0, 0};
        for (const auto& entry : config->GetTable()) {
            QVERIFY(entry.first > last);
            last = entry.first;
            // The key in the table and the key the entry computes for itself must agree, as
            // lookups go by the first and saving code uses the second.
            QCOMPARE(entry.first, entry.second->GetKey());
            ++families[IVMSEventDEV::Family(entry.first)];
        }
        // One entry for each of the hall recorder's two alarm inputs.
        QCOMPARE(families[2], 2);
        QVERIFY(families[1] > 0 && families[3] > 0);
        // The event id joins code and channel. Channel 3 exists on the hall recorder, whereas
        // channel 9 lies beyond its four and must give null.
        QVERIFY(config->GetConfig(IVMSEvent::GetEventID(kMotion, 3)));
        QVERIFY(!config->GetConfig(IVMSEvent::GetEventID(kMotion, 9)));
        // No device, no configuration.
        QVERIFY(!Fetch(h(), 987654));
    }

    void cloneAndEqualityCoverTheWholeRecord()
    {
        KelRefPtr<IVMSEventDEV> config = Fetch(h(), m_nvr);
        auto clone = KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(config->Clone()));
        // Checked before the edit, so that the difference found further down can come only from
        // the two added bytes.
        QVERIFY(clone->Equals(config.Get()));
        // A byte past the four known fields makes them differ, and travels with a copy.
        IVMSEventCFG* entry = clone->GetConfig(IVMSEvent::GetEventID(kMotion, 1));
        // This is a copy of the record's bytes. Appending to it leaves the entry unchanged until
        // SetEventACT puts it back.
        QByteArray record = entry->GetEventACTData();
        record.append("\x07\x09", 2);
        entry->SetEventACT(record);
        QVERIFY(!clone->Equals(config.Get()));
        // A second clone, taken from the edited one, shows that cloning carries the longer record
        // and not just the fields with names.
        auto again = KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(clone->Clone()));
        QCOMPARE(again->GetConfig(IVMSEvent::GetEventID(kMotion, 1))->GetEventACTData(), record);
        // Copying the record from one entry to another takes every byte.
        IVMSEventCFG* other = again->GetConfig(IVMSEvent::GetEventID(kMotion, 2));
        // Copies the raw bytes and not the named fields, since a copy field by field would lose
        // the two bytes at the end.
        other->SetEventACT(entry->GetEventACTData());
        QCOMPARE(other->GetEventACTData(), record);
    }

    void updateStoresAndAnnouncesOnce()
    {
        // Declared before the scope guard, so it is destroyed after it: a failing check that
        // leaves the function early detaches the recorder from the service while the recorder
        // still exists.
        NoticeRecorder notices;
        QCOMPARE(DornAttachServer(h(), &notices.holder), 0);
        auto detach = qScopeGuard([this] { DornAttachServer(h(), nullptr); });
        // The event configuration's notices; a device's own (its state on a loaded machine)
        // may come in between.
        auto configNotices = [&notices] {
            // Collects afresh on each call, so the waiting macros below see notices that arrive
            // between two polls.
            QVector<NoticeRecorder::Entry> kept;
            for (const NoticeRecorder::Entry& e : notices.Entries())
                if (VMSNotice::CategoryOf(e.code) == 11)
                    kept.append(e);
            return kept;
        };
        KelRefPtr<IVMSEventDEV> before = Fetch(h(), m_nvr);
        // The edits go to a clone, and the fetched original stays as it was to give the expected
        // number of entries at the end.
        auto config = KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(before->Clone()));
        IVMSEventCFG* entry = config->GetConfig(IVMSEvent::GetEventID(kMotion, 2));
        QByteArray record = entry->GetEventACTData();
        // Writes the raw byte at offset 4. The stored entry later returns 3 from GetACTSound,
        // which ties this offset to the sound field.
        record[4] = 3; // sound index
        // A byte behind the known fields, to show that the service stores the record at its full
        // length.
        record.append("\x55", 1);
        entry->SetEventACT(record);
        entry->SetAlarmPreview("1_1,1_2");
        // An entry the service does not keep is not created.
        config->SetConfig(Entry(kMotion, 40).Get());
        // Succeeds although the object holds an entry for channel 40, which the hall recorder does
        // not have. Such an entry is left out and is no error.
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, config.Get()), 0);
        // The notice arrives on its own time after the call returns, hence the wait of up to 10
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(configNotices().size(), 1, 10000);
        QCOMPARE(configNotices().at(0).code, VMSNotice::Code(11, VMSNotice::Changed));
        // The same number that the configuration object gives as its object id.
        QCOMPARE(configNotices().at(0).type, 2817);
        QVERIFY(!configNotices().at(0).secondJson.isEmpty());

        KelRefPtr<IVMSEventDEV> stored = Fetch(h(), m_nvr);
        QCOMPARE(stored->GetConfig(IVMSEvent::GetEventID(kMotion, 2))->GetEventACTData(), record);
        QCOMPARE(stored->GetConfig(IVMSEvent::GetEventID(kMotion, 2))->GetACTSound(), quint8(3));
        QVERIFY(!stored->GetConfig(IVMSEvent::GetEventID(kMotion, 40)));
        // The equal size shows that the entry for channel 40 was neither added nor took the place
        // of another.
        QCOMPARE(stored->GetTable().size(), before->GetTable().size());

        // The same object again changes nothing and announces nothing: the next notice is
        // that of a real change.
        notices.Clear();
        // Nothing can be waited for when no notice is expected. So the unchanged object is stored
        // first and a changed one right after it: if both were announced, two notices would be
        // counted below instead of one.
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, stored.Get()), 0);
        stored->GetConfig(IVMSEvent::GetEventID(kMotion, 2))->SetPriority(0);
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, stored.Get()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(configNotices().size() >= 1, 10000);
        // Gives a surplus notice that is already queued the chance to be delivered before the
        // exact count.
        QCoreApplication::processEvents();
        QCOMPARE(configNotices().size(), 1);
        // Detaching now happens by hand on the next line, so the guard is told not to do it a
        // second time.
        detach.dismiss();
        DornAttachServer(h(), nullptr);

        // A device without entries cannot be stored.
        auto stray = KelRefPtr<IVMSEventDEV>::Adopt(IVMSEventDEV::CreateObject());
        // An id without a device behind it, so the service has no entries that this object could
        // update.
        stray->SetID(987654);
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, stray.Get()), -1);
    }

    void storedEntryAppliesToTheNextEvent_data()
    {
        // All rows write to the same entry, channel 3 of the hall recorder. Each one sets every
        // field that is checked, so no row depends on what the previous one left.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("sound");
        QTest::addColumn<QString>("preview");
        QTest::newRow("disabled drops") << false << 0 << 0 << QString();
        QTest::newRow("urgent with sound and preview") << true << 0 << 2 << QStringLiteral("1_1,1_3");
        QTest::newRow("important, nothing linked") << true << 1 << 0 << QString();
    }
    void storedEntryAppliesToTheNextEvent()
    {
        QFETCH(bool, enabled);
        QFETCH(int, priority);
        QFETCH(int, sound);
        QFETCH(QString, preview);
        // The fetched object can be edited directly, since the service sees the changes only with
        // DornUpdateData.
        KelRefPtr<IVMSEventDEV> config = Fetch(h(), m_nvr);
        IVMSEventCFG* entry = config->GetConfig(IVMSEvent::GetEventID(kMotion, 3));
        entry->Enable(enabled);
        entry->SetPriority(priority);
        entry->GetEventACT().sound = quint8(sound);
        entry->GetEventACT().email = 1;
        entry->SetAlarmPreview(preview.toUtf8().constData());
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, config.Get()), 0);

        // The event is given only its origin and code. Priority and actions are not set here, so
        // what is read from it after raising comes from the stored entry.
        auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        event->SetDevID(m_nvr);
        event->SetEvent(kMotion);
        event->SetCode(1);
        // Source and channel are both 3, so the event meets the entry that was just stored for
        // motion on channel 3.
        event->SetSrcID(3);
        event->SetChnID(3);
        // Returns 0 for an event that was taken and 1 for one dropped because its entry is
        // disabled. The event object is filled in by this same call.
        const int rc = DornERaiseEvent(m_evt, event.Get());
        if (!enabled) {
            QCOMPARE(rc, 1);
            return;
        }
        QCOMPARE(rc, 0);
        QCOMPARE(event->GetPriority(), priority);
        QCOMPARE(int(event->GetACTSound()), sound);
        QVERIFY(event->IsACTEmail());
        // The caller provides the object that DornEGetConfig fills. The preview is read this way
        // because the event itself is checked only for priority, sound and e-mail.
        auto read = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        QCOMPARE(DornEGetConfig(m_evt, m_nvr, IVMSEvent::GetEventID(kMotion, 3), read.Get()), 0);
        QCOMPARE(QString::fromUtf8(read->GetAlarmPreview()), preview);
    }

    // --- entry table ---
    void configRows_data()
    {
        // The columns first list what goes into the entry, then the three texts expected in the
        // table.
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<int>("chan");
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("email");
        QTest::addColumn<int>("emap");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("urgency");
        QTest::addColumn<QString>("action");
        // An alarm input's number is the channel id less 512: 515 gives 3, hence the ending of
        // K0050_AlarmIn3. With no action linked, the action text is N/A.
        QTest::newRow("alarm input 515") << 0x2000001u << 515 << 0 << 0 << 0 << 0 << "K0050_AlarmIn3" << "K5006_Urgent" << "N/A";
        // Network alarms count from 2000, so 2001 becomes number 1.
        QTest::newRow("network alarm 2001") << 0x2010001u << 2001 << 1 << 0 << 1 << 0 << "K6065_NetAlarm1" << "K5007_Important" << "K5013_SendEMail";
        QTest::newRow("sound and e-map") << kMotion << 1 << 2 << 3 << 0 << 1 << "K6062_MotionDetection" << "K5008_Normal" << "K2200_AlarmSound/K0030_EMap";
        // The actions are joined with a slash in a fixed order: sound, e-mail, e-map.
        QTest::newRow("all three") << kMotion << 1 << 2 << 1 << 1 << 1 << "K6062_MotionDetection" << "K5008_Normal" << "K2200_AlarmSound/K5013_SendEMail/K0030_EMap";
        // A priority outside 0 to 2 leaves the urgency text empty and does not fall back to one of
        // the three names.
        QTest::newRow("priority 7") << kMotion << 1 << 7 << 0 << 0 << 0 << "K6062_MotionDetection" << "" << "N/A";
        // A code that the name table does not know still gets a row, with two dashes for its name.
        QTest::newRow("unknown code") << 0x3099999u << 1 << 2 << 0 << 0 << 0 << "--" << "K5008_Normal" << "N/A";
        QTest::newRow("people level alarm") << 0x3030023u << 1 << 2 << 0 << 0 << 0 << "--" << "K5008_Normal" << "N/A";
        QTest::newRow("crowd level alarm") << 0x303002Du << 1 << 2 << 0 << 0 << 0 << "--" << "K5008_Normal" << "N/A";
        // The name stands for this group code alone. The two level alarms above show dashes,
        // although their codes lie close by.
        QTest::newRow("people group") << 0x3030022u << 1 << 2 << 0 << 0 << 0 << "K8622_PeopleFlowCounting" << "K5008_Normal" << "N/A";
        QTest::newRow("disk full") << 0x1000004u << 0 << 2 << 0 << 0 << 0 << "K3783_DiskFull" << "K5008_Normal" << "N/A";
        QTest::newRow("online") << 0x1000001u << 0 << 2 << 0 << 0 << 0 << "DEV_Online" << "K5008_Normal" << "N/A";
    }
    void configRows()
    {
        QFETCH(unsigned, code);
        QFETCH(int, chan);
        QFETCH(int, priority);
        QFETCH(int, sound);
        QFETCH(int, email);
        QFETCH(int, emap);
        QFETCH(QString, name);
        QFETCH(QString, urgency);
        QFETCH(QString, action);
        KelRefPtr<IVMSEventCFG> entry = Entry(code, chan, priority, quint8(sound), quint8(email), quint8(emap));
        entry->GetEventACT().task = 77; // never shown
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(entry.Get());
        // The model takes its rows from the list, so the entry at row 0 is the one built above.
        EventConfigModel model(list.Get());
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.index(0, 1).data().toString(), name);
        QCOMPARE(model.index(0, 2).data().toString(), urgency);
        QCOMPARE(model.index(0, 3).data().toString(), action);
        // The last column offers its state under a role of its own, which the switch drawing and
        // the tests read instead of a text.
        QCOMPARE(model.index(0, 4).data(EventConfigModel::EnableRole).toBool(), true);
    }

    void configNameTableHas61Rows()
    {
        // Pins the size of the code table. Whoever adds or removes a name has to change this
        // number too.
        QCOMPARE(EventConfigCodeRowCount(), 61);
    }

    void enableSwitchTogglesOnlyOnLeftRelease_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("toggled");
        // The only row that switches. The other three each change one condition: the kind of mouse
        // event, the button or the position.
        QTest::newRow("left release inside") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << true << true;
        QTest::newRow("press only") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true << false;
        QTest::newRow("right release") << int(QEvent::MouseButtonRelease) << int(Qt::RightButton) << true << false;
        QTest::newRow("release outside") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << false << false;
    }
    void enableSwitchTogglesOnlyOnLeftRelease()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(bool, inside);
        QFETCH(bool, toggled);
        KelRefPtr<IVMSEventCFG> entry = Entry(kMotion, 1);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(entry.Get());
        EventConfigModel model(list.Get());
        QTableView view;
        view.setModel(&model);
        EventConfigDelegate delegate(&view, nullptr);
        QSignalSpy changed(&delegate, &VMSDelegate::SignalItemCheckStateChange);
        QStyleOptionViewItem option;
        // 100 pixels wide, so the press point at x 10 lies inside the cell and the one at x 150
        // outside.
        option.rect = QRect(0, 0, 100, 34);
        const QModelIndex cell = model.index(0, EventConfigModel::ColEnable);
        QMouseEvent event(QEvent::Type(type), inside ? QPointF(10, 10) : QPointF(150, 10), Qt::MouseButton(button),
                          Qt::MouseButton(button), Qt::NoModifier);
        // The result is false in all rows, even where the entry was switched. The effect is
        // therefore read from the entry and the signal, not from the return value.
        QCOMPARE(delegate.editorEvent(&event, &model, option, cell), false);
        auto* row = VMSDataCast<IVMSEventCFG>(model.GetRowData(0));
        // Entry creates enabled entries, so one toggle means disabled.
        QCOMPARE(row->IsEnabled(), !toggled);
        QCOMPARE(changed.count(), toggled ? 1 : 0);
        // The switch measures 42 by 22 at the cell's left edge and is centred in height: (34 - 22)
        // / 2 is 6, and 10 + 6 gives the top at 16.
        QCOMPARE(EventConfigDelegate::SwitchRect(QRect(5, 10, 100, 34)), QRect(5, 16, 42, 22));
    }

    // --- linkage editor ---
    void previewChannelsAtMostFour_data()
    {
        QTest::addColumn<int>("checked");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << true << QString();
        // %1 stands for the hall recorder's id, which is not known until the test runs. Each part
        // reads device id, underscore, channel number.
        QTest::newRow("four") << 4 << true << QStringLiteral("%1_1,%1_2,%1_3,%1_4");
        QTest::newRow("five") << 5 << false << QString();
    }
    void previewChannelsAtMostFour()
    {
        QFETCH(int, checked);
        QFETCH(bool, applied);
        QFETCH(QString, text);
        PageEventLinkage editor;
        KelRefPtr<IVMSEventCFG> entry = Entry(kMotion, 1);
        QCOMPARE(editor.LoadConfig(entry.Get(), false), 0);
        int done = 0;
        // Checks channels until the wanted number is reached. The hall recorder gives four, so the
        // fifth is channel 1 of the yard recorder, and the limit is seen to count across devices.
        for (unsigned dev : {m_nvr, m_nvr2}) {
            for (int c = 1; c <= 4 && done < checked; ++c) {
                // The lookup gives null for a channel the device does not have, such as channel 3
                // of the yard recorder.
                if (QStandardItem* item = editor.PreviewTree()->getItemByChn(dev, c)) {
                    item->setCheckState(Qt::Checked);
                    ++done;
                }
            }
        }
        QCOMPARE(done, checked);
        QSignalSpy accepted(&editor, &PageEventLinkage::OnSigEventActConfigChanged);
        // Saving in the editor checks the choice and emits the signal. It is ApplyTo that writes
        // the values into an entry.
        editor.OnSave();
        QCOMPARE(accepted.count(), applied ? 1 : 0);
        if (!applied) {
            // A refused save shows itself in two ways: no signal and this notice.
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8543_AlarmMaxChannels"));
            return;
        }
        QCOMPARE(editor.ApplyTo(entry.Get()), 0);
        // arg replaces all places of %1 at once, so with a device id of 7 the text becomes
        // 7_1,7_2,7_3,7_4.
        QCOMPARE(QString::fromUtf8(entry->GetAlarmPreview()), text.arg(m_nvr));
    }

    void editorShowsAndWritesTheRecord_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<int>("sound");
        QTest::addColumn<bool>("soundBox");
        QTest::addColumn<int>("storedPriority");
        QTest::addColumn<int>("storedSound");
        // A priority of 9 has no item in the box, so nothing is selected, and writing back an
        // empty selection stores 0.
        QTest::newRow("priority out of range stores 0") << 9 << 2 << true << 0 << 2;
        QTest::newRow("sound box off stores 0") << 1 << 0 << false << 1 << 0;
        QTest::newRow("urgent with sound 5") << 0 << 5 << true << 0 << 5;
    }
    void editorShowsAndWritesTheRecord()
    {
        QFETCH(int, priority);
        QFETCH(int, sound);
        QFETCH(bool, soundBox);
        QFETCH(int, storedPriority);
        QFETCH(int, storedSound);
        PageEventLinkage editor;
        KelRefPtr<IVMSEventCFG> entry = Entry(kMotion, 1, priority, quint8(sound), 1, 0);
        // E-mail is on and the e-map off in all rows, so the box for all actions must show the
        // partly checked state whatever the sound is.
        entry->GetEventACT().task = 4242; // no such cruise task
        // Loading nothing is refused with -1, and the same editor can still load a real entry
        // right after.
        QCOMPARE(editor.LoadConfig(nullptr, false), -1);
        QCOMPARE(editor.LoadConfig(entry.Get(), false), 0);
        auto* box = editor.findChild<QCheckBox*>(QStringLiteral("m_Sound"));
        auto* pri = editor.findChild<QComboBox*>(QStringLiteral("m_CombPri"));
        auto* sounds = editor.findChild<QComboBox*>(QStringLiteral("cbxsound"));
        QCOMPARE(box->isChecked(), soundBox);
        QCOMPARE(sounds->isEnabled(), soundBox);
        QCOMPARE(pri->currentIndex(), priority <= 2 ? priority : -1);
        // The sound box is compared with what the alarm options make of the stored index, since
        // the list offers the sounds of the current configuration.
        const int evaluated = DornConfiguration::GetDornConfig()->GetAlarmOption().EvaluateSound(sound, kMotion);
        QCOMPARE(sounds->currentData().toInt(), evaluated);
        QCOMPARE(editor.findChild<QCheckBox*>(QStringLiteral("m_ActAll"))->checkState(), Qt::PartiallyChecked);
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("lblevent"))->text(), QStringLiteral("K6062_MotionDetection"));

        // ApplyTo writes into a copy, so the loaded entry keeps its original values.
        auto target = KelRefPtr<IVMSEventCFG>::Adopt(static_cast<IVMSEventCFG*>(entry->Clone()));
        QCOMPARE(editor.ApplyTo(target.Get()), 0);
        QCOMPARE(target->GetPriority(), storedPriority);
        QCOMPARE(int(target->GetACTSound()), storedSound);
        QCOMPARE(target->GetEventACT().email, quint8(1));
        QCOMPARE(target->GetEventACT().emap, quint8(0));
        // The vanished cruise task falls back to none.
        QCOMPARE(target->GetACTTask(), 0u);
    }

    void actionBoxClicksMoveAllThree()
    {
        PageEventLinkage editor;
        KelRefPtr<IVMSEventCFG> entry = Entry(kMotion, 1, 2, 0, 1, 0);
        // The second argument tells the editor that it stands for several rows, so the label shows
        // the text for multiple events instead of the entry's own name.
        editor.LoadConfig(entry.Get(), true);
        QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("lblevent"))->text(), QStringLiteral("K5037_MultiEvent"));
        auto* all = editor.findChild<QCheckBox*>(QStringLiteral("m_ActAll"));
        // Writes the three boxes as digits in the order sound, e-mail, e-map. The entry has only
        // e-mail set and so starts as 010.
        auto states = [&] {
            QString s;
            for (const char* name : {"m_Sound", "m_Email", "m_Emap"})
                s += editor.findChild<QCheckBox*>(QLatin1String(name))->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        QCOMPARE(states(), QStringLiteral("010"));
        all->click(); // partly -> all
        QCOMPARE(states(), QStringLiteral("111"));
        QCOMPARE(all->checkState(), Qt::Checked);
        all->click(); // all -> none
        QCOMPARE(states(), QStringLiteral("000"));
        QCOMPARE(all->checkState(), Qt::Unchecked);
    }

    void soundNoticeRebuildsTheList()
    {
        PageEventLinkage editor;
        auto* sounds = editor.findChild<QComboBox*>(QStringLiteral("cbxsound"));
        const int before = sounds->count();
        // Selects the last item, so that the return to index 0 after the rebuild can be noticed.
        sounds->setCurrentIndex(before - 1);
        Dorn::AlarmOption& option = DornConfiguration::GetDornConfig()->GetAlarmOption();
        option.SetAlarmSound(20, QStringLiteral("/tmp/doorbell.wav"));
        // The configuration sends notices of several kinds. Kind 1 must leave the list alone even
        // though a new sound is already set. Only kind 2 rebuilds it.
        DornConfiguration::GetDornConfig()->Notify(1);
        QCOMPARE(sounds->count(), before);
        DornConfiguration::GetDornConfig()->Notify(2);
        QCOMPARE(sounds->count(), before + 1);
        QCOMPARE(sounds->currentIndex(), 0);
        // The new sound comes at the end, named by its file without folder and extension.
        QCOMPARE(sounds->itemText(before), QStringLiteral("doorbell"));
        // The options are shared by the whole process, so the added sound is taken out again for
        // the tests that follow.
        option.SetAlarmSound(20, QString());
    }

    // --- the configuration page ---
    void configPageShowsTheChosenObjectsEntries()
    {
        EventManager page;
        // Fills the trees from the store. Without this call the group tree would have no item to
        // select.
        page.OnDataInitEvent(nullptr);
        auto* groups = page.findChild<INFRA::GroupTreeView*>(QStringLiteral("m_GroupTreeView"));
        auto* devices = page.findChild<INFRA::DeviceTreeView*>(QStringLiteral("m_DevTreeView"));
        QStandardItemModel* groupModel = groups->itemModel();
        QCOMPARE(groupModel->rowCount(), 1);
        QStandardItem* lobby = groupModel->item(0);
        QCOMPARE(lobby->rowCount(), 4);
        // A group picks its first channel item: channel 1 of the hall recorder.
        page.OnGroupTreeSelected(lobby->index());
        // Kept as the measure for the door camera below, whose first channel must list just as
        // many entries.
        const int channelRows = page.Model()->GetRowCount();
        QVERIFY(channelRows > 10);
        for (int r = 0; r < channelRows; ++r)
            QCOMPARE(VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(r))->GetChanID(), 1);
        // The door camera reports all its events on channel 1: its channel 2 has none.
        page.OnGroupTreeSelected(lobby->child(3)->index());
        QCOMPARE(page.Model()->GetRowCount(), 0);
        page.OnGroupTreeSelected(lobby->child(2)->index());
        QCOMPARE(page.Model()->GetRowCount(), channelRows);

        // Alarm inputs of a recorder in the device tree; cameras are not listed there.
        auto* kind = page.findChild<QComboBox*>(QStringLiteral("m_ComboxEventType"));
        // Changing the kind empties the table and swaps the trees, so a device has to be chosen
        // again before there are rows.
        kind->setCurrentIndex(EventManager::KindAlarm);
        QCOMPARE(page.Model()->GetRowCount(), 0);
        // Uses isHidden because this page is never shown. isVisible would be false for both trees
        // and could not tell them apart.
        QVERIFY(groups->isHidden() && !devices->isHidden());
        // The hall and yard recorders. Tests that add further recorders are declared after this
        // one, and this count depends on that.
        QCOMPARE(devices->itemModel()->rowCount(), 2);
        page.OnDeviceTreeSelected(devices->itemModel()->item(0)->index());
        QCOMPARE(page.Model()->GetRowCount(), 2);
        QCOMPARE(page.Model()->index(0, 1).data().toString(), QStringLiteral("K0050_AlarmIn1"));
        kind->setCurrentIndex(EventManager::KindDevice);
        // Selected once more, since the change of kind dropped the rows of the earlier selection.
        page.OnDeviceTreeSelected(devices->itemModel()->item(0)->index());
        QVERIFY(page.Model()->GetRowCount() > 0);
        for (int r = 0; r < page.Model()->GetRowCount(); ++r)
            QCOMPARE(IVMSEventDEV::Family(VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(r))->GetKey()), 1);

        // Enable all / disable all switch every row, in the table only.
        page.OnDisableAll();
        for (int r = 0; r < page.Model()->GetRowCount(); ++r)
            QVERIFY(!page.Model()->index(r, 4).data(EventConfigModel::EnableRole).toBool());
        // Reads the same entry from the service, where it must still be enabled: the rows are the
        // page's own copies until the page is saved.
        QVERIFY(Fetch(h(), m_nvr)->GetConfig(VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(0))->GetKey())->IsEnabled());
    }

    void treeFilterIsCaseSensitive_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("groupShown");
        QTest::addColumn<int>("channelsShown");
        QTest::newRow("empty") << "" << true << 4;
        // Each row is matched by its own text. The group matches but its channels do not, so it
        // stands alone.
        QTest::newRow("group name only") << "Lobby" << true << 0;
        QTest::newRow("lower case misses") << "lobby" << false << 0;
        // A group stays visible when one of its channels matches, even if its own name does not.
        // The two hits are the door camera's channels.
        QTest::newRow("channel text") << "door" << true << 2;
    }
    void treeFilterIsCaseSensitive()
    {
        QFETCH(QString, filter);
        QFETCH(bool, groupShown);
        QFETCH(int, channelsShown);
        EventManager page;
        page.OnDataInitEvent(nullptr);
        auto* groups = page.findChild<INFRA::GroupTreeView*>(QStringLiteral("m_GroupTreeView"));
        page.findChild<QLineEdit*>(QStringLiteral("m_GroupFilter"))->setText(filter);
        QStandardItem* lobby = groups->itemModel()->item(0);
        // The group is a top-level row, so its parent is the invalid index. The channels below are
        // asked for with the group's index as parent.
        QCOMPARE(!groups->isRowHidden(0, QModelIndex()), groupShown);
        int shown = 0;
        for (int c = 0; c < lobby->rowCount(); ++c)
            shown += groups->isRowHidden(c, lobby->index()) ? 0 : 1;
        QCOMPARE(shown, channelsShown);
    }

    void editorOpensForCheckedRowsAndSaveStoresThem()
    {
        // Button and label widths mean something only with the real texts, so this test runs in
        // English where most others compare keys. If a check leaves the function early, the
        // translator's destructor removes it from the application.
        QTranslator shipped;
        QVERIFY(shipped.load(QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("res/translations/sight_en.qm")));
        qApp->installTranslator(&shipped);
        ShippedPictures pictures;
        {
            // The page lives in an inner block, so it is gone before the translator is removed at
            // the end.
            EventManager page;
            page.resize(1280, 720);
            page.OnDataInitEvent(nullptr);
            page.show();
            // The size and visibility checks below need a window that has been shown and laid out.
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            auto* groups = page.findChild<INFRA::GroupTreeView*>(QStringLiteral("m_GroupTreeView"));
            QStandardItem* lobby = groups->itemModel()->item(0);
            groups->expandAll();
            // Sets the tree's current item as a click would, and the next line calls the page's
            // handler directly.
            groups->setCurrentIndex(lobby->child(1)->index()); // hall channel 2
            page.OnGroupTreeSelected(lobby->child(1)->index());
            QVERIFY(page.Model()->GetRowCount() > 2);
            // Two checked rows make the editor open for multiple events, which the label check
            // confirms.
            page.Model()->SetRowChecked(0, true);
            page.Model()->SetRowChecked(1, true);
            page.OnConfigLinkage();
            QVERIFY(page.EditorContainer() && page.EditorContainer()->isVisible());
            QCOMPARE(page.Editor()->findChild<QLabel*>(QStringLiteral("lblevent"))->text(),
                     QCoreApplication::translate("PageEventLinkage", "K5037_MultiEvent"));
            // Sound, e-mail and two preview channels for both rows.
            page.Editor()->findChild<QCheckBox*>(QStringLiteral("m_Sound"))->setChecked(true);
            page.Editor()->findChild<QCheckBox*>(QStringLiteral("m_Email"))->setChecked(true);
            // setChecked does not emit clicked, so the handler for the sound box is called by
            // hand.
            page.Editor()->OnSoundChecked();
            page.Editor()->PreviewTree()->getItemByChn(m_nvr, 1)->setCheckState(Qt::Checked);
            page.Editor()->PreviewTree()->getItemByChn(m_nvr, 2)->setCheckState(Qt::Checked);
            // Lets pending layout and paint events run, so that the picture and the widths show
            // the final state.
            QCoreApplication::processEvents();
            const QImage shot = page.grab().toImage();
            QCOMPARE(shot.size(), QSize(1280, 720));
            for (QAbstractButton* b : page.findChildren<QAbstractButton*>()) {
                if (b->isVisible() && !b->text().isEmpty())
                    QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->text()));
            }
            // The editor's panel lies within the page, its labels and boxes show their texts whole.
            QVERIFY(page.rect().contains(page.EditorContainer()->geometry()));
            for (QLabel* label : page.EditorContainer()->findChildren<QLabel*>()) {
                // Labels with word wrap are left out, since their text may be longer than one line
                // by design.
                if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap())
                    QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                             qPrintable(label->text()));
            }
            for (QComboBox* box : page.findChildren<QComboBox*>()) {
                if (!box->isVisible() || box->currentText().isEmpty())
                    continue;
                QStyleOptionComboBox option;
                option.initFrom(box);
                // The style tells how much of the box is left for the text once frame and arrow
                // are taken off. Measuring the whole box would miss a text cut short by the arrow.
                const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
                QVERIFY2(field.width() >= box->fontMetrics().horizontalAdvance(box->currentText()), qPrintable(box->currentText()));
            }
            const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
            QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/eventconfig.png")));
            VERIFY_TEXTS_WHOLE(&page);

            // The editor's save closes the panel and puts the values into the checked rows. The
            // service does not have them yet.
            page.Editor()->OnSave();
            QVERIFY(!page.EditorContainer()->isVisible());
            QCOMPARE(QString::fromUtf8(VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(0))->GetAlarmPreview()),
                     QStringLiteral("%1_1,%1_2").arg(m_nvr));
            const QString summary = page.Model()->index(0, 3).data().toString();
            // A slash appears only between two linked actions, so it shows that sound and e-mail
            // both arrived without depending on their translated names.
            QVERIFY2(summary.contains(QLatin1Char('/')), qPrintable(summary));
            // Created before OnSave, so the signal cannot be missed. The save finishes later,
            // which is why the next check waits.
            QSignalSpy saved(&page, &EventManager::SignalSaved);
            page.OnSave();
            QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
            QCOMPARE(saved.at(0).at(0).toInt(), 0);
            // The key of the first table row leads to the same entry in the freshly fetched
            // configuration.
            const quint64 key = VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(0))->GetKey();
            KelRefPtr<IVMSEventDEV> config = Fetch(h(), m_nvr);
            IVMSEventCFG* stored = config->GetConfig(key);
            QCOMPARE(stored->GetChanID(), 2);
            // Only checked for not being 0, because the sound stored is whichever one the editor's
            // list had selected.
            QVERIFY(stored->GetACTSound() != 0);
            QVERIFY(stored->IsACTEmail());
            QCOMPARE(QString::fromUtf8(stored->GetAlarmPreview()), QStringLiteral("%1_1,%1_2").arg(m_nvr));
        }
        qApp->removeTranslator(&shipped);
    }

    // The editor's panel: on the page's right edge over a shade, following the page; each way
    // of leaving it only hides it, and the next edit shows the same panel again.
    void editorSitsInItsContainer_data()
    {
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<bool>("stays");
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("close button") << "close" << false;
        QTest::newRow("press on the shade") << "shade" << false;
        QTest::newRow("apply") << "apply" << false;
        QTest::newRow("apply with five preview channels") << "apply five" << true;
    }
    void editorSitsInItsContainer()
    {
        QFETCH(QString, dismiss);
        QFETCH(bool, stays);
        EventManager page;
        page.resize(1280, 720);
        page.OnDataInitEvent(nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The panel is created with the first edit, so a fresh page has none.
        QVERIFY(!page.EditorContainer());
        auto* groups = page.findChild<INFRA::GroupTreeView*>(QStringLiteral("m_GroupTreeView"));
        QStandardItem* lobby = groups->itemModel()->item(0);
        groups->setCurrentIndex(lobby->child(0)->index());
        page.OnGroupTreeSelected(lobby->child(0)->index());
        QVERIFY(page.Model()->GetRowCount() > 1);
        page.Model()->SetRowChecked(0, true);
        // A patch of the tree, not one pixel: a pixel may fall on a black glyph of the tree's
        // text, which no shade darkens.
        const QRect inTree(80, page.height() - 80, 40, 40);
        // Takes a new picture on each call and averages the patch, so the waiting check below can
        // repeat it while the shade appears. The result lies between 0 for black and 1 for white.
        const auto lightness = [&page, inTree] {
            const QImage shot = page.grab().toImage();
            double sum = 0;
            for (int y = inTree.top(); y <= inTree.bottom(); ++y)
                for (int x = inTree.left(); x <= inTree.right(); ++x)
                    sum += shot.pixelColor(x, y).lightnessF();
            return sum / (inTree.width() * inTree.height());
        };
        const double before = lightness();
        // A patch that is nearly black could not become darker by the 0.02 asked for below.
        QVERIFY2(before > 0.05, qPrintable(QString::number(before)));
        page.OnConfigLinkage();
        // The shade darkens the rest of the page (once it has come in: a loaded machine may be
        // a few frames late).
        QCOMPARE(page.grab().toImage().size(), page.size());
        QTRY_VERIFY2_WITH_TIMEOUT(lightness() < before - 0.02, qPrintable(QString::number(before)), 10000);

        // A QPointer turns null when its object is deleted, which the check near the end uses to
        // show that closing did not destroy the panel.
        QPointer<INFRA::HelperContainer> container = page.EditorContainer();
        QVERIFY(container && container->isVisible());
        QCOMPARE(container->parentWidget(), static_cast<QWidget*>(&page));
        QCOMPARE(container->GetClient(), static_cast<QWidget*>(page.Editor()));
        QCOMPARE(page.Editor()->width(), 420);
        // QRect::right is left plus width minus 1, so a panel flush with the edge of a page 1280
        // wide ends at 1279.
        QCOMPARE(container->geometry().right(), page.width() - 1);
        QCOMPARE(container->geometry().top(), 0);
        // Leaves the container at most 20 pixels more than the 420 of the editor inside it.
        QVERIFY(container->geometry().left() >= page.width() - 440);
        QVERIFY(container->geometry().bottom() < page.height());
        QWidget* shade = container->GetMaskWidget();
        QVERIFY(shade && shade->isVisible());
        QCOMPARE(shade->geometry(), page.rect());
        // Over the page's own controls.
        auto* save = page.findChild<QPushButton*>(QStringLiteral("m_BtnSave"));
        // Asks which widget lies on top at the middle of the page's save button. Any answer but
        // the button shows that the page's controls are covered.
        QVERIFY(page.childAt(save->mapTo(&page, save->rect().center())) != save);
        // It keeps to the right edge when the page grows.
        page.resize(1400, 720);
        // Waits, as the panel may follow the new page size a moment later. The edge then moves
        // from 1279 to 1399.
        QTRY_COMPARE(container->geometry().right(), page.width() - 1);
        QCOMPARE(shade->geometry(), page.rect());

        QSignalSpy applied(page.Editor(), &PageEventLinkage::OnSigEventActConfigChanged);
        if (dismiss == QLatin1String("cancel")) {
            page.Editor()->findChild<QPushButton*>(QStringLiteral("m_BtnCancel"))->click();
        } else if (dismiss == QLatin1String("close")) {
            auto* close = container->findChild<QToolButton*>(QStringLiteral("FrameLessClose"));
            QVERIFY(close && close->isVisible());
            close->click();
        } else if (dismiss == QLatin1String("shade")) {
            // A point near the shade's top left corner, far from the panel on the right.
            QTest::mouseClick(shade, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        } else {
            page.Editor()->findChild<QCheckBox*>(QStringLiteral("m_Email"))->setChecked(true);
            if (stays) {
                // Four hall channels and one of the yard recorder make five, one more than the
                // editor accepts.
                for (int chn = 1; chn <= 4; ++chn)
                    page.Editor()->PreviewTree()->getItemByChn(m_nvr, chn)->setCheckState(Qt::Checked);
                page.Editor()->PreviewTree()->getItemByChn(m_nvr2, 1)->setCheckState(Qt::Checked);
            }
            page.Editor()->findChild<QPushButton*>(QStringLiteral("m_BtnSave"))->click();
        }
        if (stays) {
            // A refused apply leaves the editor open with what was typed.
            QVERIFY(container->isVisible() && shade->isVisible());
            QCOMPARE(applied.count(), 0);
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8543_AlarmMaxChannels"));
            // The refused values did not reach the table row, although the e-mail box is checked
            // in the editor.
            QVERIFY(!VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(0))->IsACTEmail());
            return;
        }
        QVERIFY(!container->isVisible());
        QVERIFY(!shade->isVisible());
        QCOMPARE(applied.count(), dismiss == QLatin1String("apply") ? 1 : 0);
        // Only applying changes the row. The page itself is never saved here, so the next data row
        // again starts from an entry without e-mail.
        QCOMPARE(VMSDataCast<IVMSEventCFG>(page.Model()->GetRowData(0))->IsACTEmail(), dismiss == QLatin1String("apply"));
        QCoreApplication::processEvents();
        // processEvents alone may leave deferred deletions waiting, so they are delivered
        // explicitly. A panel scheduled for deletion would be gone after this line and the pointer
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(container);
        QCOMPARE(container->GetClient(), static_cast<QWidget*>(page.Editor()));

        page.OnConfigLinkage();
        QCOMPARE(page.EditorContainer(), container.data());
        QVERIFY(container->isVisible() && shade->isVisible());
        // Opening the editor a second time must not leave another container behind the first.
        QCOMPARE(page.findChildren<INFRA::HelperContainer*>().size(), 1);
    }

    // --- the popup's settings panel ---
    void popupPanelLoadsAndStores()
    {
        // This is the configuration's own object, not a copy, so the values must be set before the
        // panel is built and reads them.
        Dorn::PopupOption& option = DornConfiguration::GetDornConfig()->GetPopupOption();
        option.enabled = true;
        option.closeSeconds = 45; // not in the list: shows one minute
        option.stream = 2;
        // Hall channel 2 is the group's second child, so child 1 starts checked and the group
        // itself partly checked.
        option.channels = {qMakePair(m_nvr, 2)};
        PopupConfig panel;
        panel.OnDataInitEvent(nullptr);
        QVERIFY(panel.findChild<QCheckBox*>(QStringLiteral("checkBox"))->isChecked());
        QCOMPARE(panel.findChild<QComboBox*>(QStringLiteral("cbclosetime"))->currentIndex(), 2);
        QCOMPARE(panel.findChild<QComboBox*>(QStringLiteral("cbstreamtype"))->currentData().toInt(), 2);
        const auto found = panel.Tree()->itemModel()->findItems(QStringLiteral("Lobby"));
        QCOMPARE(found.size(), 1);
        QStandardItem* lobby = found.first();
        QCOMPARE(lobby->rowCount(), 4);
        QCOMPARE(lobby->child(1)->checkState(), Qt::Checked);
        QCOMPARE(lobby->checkState(), Qt::PartiallyChecked);

        QSignalSpy streams(&panel, &PopupConfig::SigStreamSwitch);
        panel.findChild<QComboBox*>(QStringLiteral("cbstreamtype"))->setCurrentIndex(1);
        // The third child is channel 1 of the door camera.
        lobby->child(2)->setCheckState(Qt::Checked);
        panel.OnSave();
        QCOMPARE(streams.count(), 1);
        QCOMPARE(streams.at(0).at(0).toInt(), 1);
        Dorn::PopupOption copy;
        panel.GetPopupOption(copy);
        QCOMPARE(copy.stream, 1);
        QCOMPARE(copy.closeSeconds, 60);
        // The channels come in tree order, with the hall channel that was loaded first and the
        // newly checked door channel after it. The closing time is now 60, as saving stores the
        // minute shown and not the 45 that was loaded.
        QCOMPARE(copy.channels, (QList<QPair<unsigned, int>>{qMakePair(m_nvr, 2), qMakePair(m_ipc14, 1)}));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8656_OperateSucceed"));

        QSignalSpy display(&panel, &PopupConfig::SigUpdateDisplay);
        // Emits the panel's own signal as the popup's layout would, to see that the panel stores
        // the lock and asks for a new display once.
        emit panel.SigLayoutChanged(true, 9);
        panel.GetPopupOption(copy);
        QVERIFY(copy.locked);
        QCOMPARE(copy.lockedCount, 9);
        QCOMPARE(display.count(), 1);
        // Unlocking stores a count of 0, even though the signal still carries 9.
        emit panel.SigLayoutChanged(false, 9);
        panel.GetPopupOption(copy);
        QCOMPARE(copy.lockedCount, 0);
    }

    void popupPanelTellsOfDeviceChanges_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("type"); // -1: nothing
        // A removal is told as type 1, a change that matters as type 0. Renaming or adding a
        // device is not told at all.
        QTest::newRow("removed") << 1 << "" << 1;
        QTest::newRow("password") << 2 << "pwd" << 0;
        QTest::newRow("came online") << 2 << "online" << 0;
        QTest::newRow("name only") << 2 << "name" << -1;
        QTest::newRow("added") << 0 << "" << -1;
    }
    void popupPanelTellsOfDeviceChanges()
    {
        QFETCH(int, kind);
        QFETCH(QString, what);
        QFETCH(int, type);
        PopupConfig panel;
        auto before = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        before->SetID(m_nvr);
        before->SetPwd(QStringLiteral("a"));
        // Both objects start equal, so the one value altered below is the whole difference the
        // panel can find.
        auto now = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(before->Clone()));
        if (what == "pwd")
            now->SetPwd(QStringLiteral("b"));
        else if (what == "online")
            now->SetOnline(1);
        else if (what == "name")
            now->SetName(QStringLiteral("renamed"));
        VMSAppEvent event(VMSAppEventType::DataChanged);
        event.SetId(VMSCategory::Device);
        event.SetCode(kind);
        // Only a change has an earlier state to compare with. The other kinds pass null for it.
        event.SetData(now.Get(), kind == 2 ? before.Get() : nullptr);
        QSignalSpy changed(&panel, &PopupConfig::SigDeviceChanged);
        // Returns 0 also when nothing is announced. The signal count is what tells the rows apart.
        QCOMPARE(panel.OnDataChangeEvent(&event), 0);
        QCOMPARE(changed.count(), type < 0 ? 0 : 1);
        if (type >= 0) {
            QCOMPARE(changed.at(0).at(0).toInt(), type);
            QCOMPARE(changed.at(0).at(1).toUInt(), m_nvr);
        }
        QCOMPARE(panel.OnDataChangeEvent(nullptr), -1);
    }

    void popupSlidesThePanelInAndResizeHidesIt()
    {
        AlarmPopup::CreateInstance(nullptr);
        // The popup is a single instance shared by the process, which is why each popup test
        // creates it at the start and destroys it at the end.
        auto* popup = static_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        auto* panel = popup->GetConfigPanel();
        QVERIFY(panel->isHidden());
        // The same button opens and closes the panel. The third click opens it once more, so the
        // resize has something to hide.
        popup->findChild<QToolButton*>(QStringLiteral("btnset"))->click();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->width(), 280);
        popup->findChild<QToolButton*>(QStringLiteral("btnset"))->click();
        QVERIFY(panel->isHidden());
        popup->findChild<QToolButton*>(QStringLiteral("btnset"))->click();
        popup->resize(popup->width() + 10, popup->height());
        // Hiding depends on the resize event, which may come later than the call.
        QTRY_VERIFY(panel->isHidden());
        // The lock box reports through the panel into the option.
        popup->findChild<QCheckBox*>(QStringLiteral("locklayout"))->setChecked(true);
        Dorn::PopupOption copy;
        panel->GetPopupOption(copy);
        QVERIFY(copy.locked);
        // The lock went into the shared popup option, so it is taken back before the popup is
        // destroyed.
        popup->findChild<QCheckBox*>(QStringLiteral("locklayout"))->setChecked(false);
        AlarmPopup::DestroyInstance();
    }

    // The frameless window names itself and closes from its own title bar, not only by Escape.
    void popupTitleBarClosesIt()
    {
        AlarmPopup::CreateInstance(nullptr);
        auto* popup = static_cast<AlarmPopup*>(AlarmPopup::GetInstance());
        popup->resize(1280, 720);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        auto* bar = popup->findChild<INFRA::FrameLessTitleBar*>(QStringLiteral("titleBar"));
        QVERIFY(bar && bar->isVisible());
        // The key itself is the title here, as no translator is installed.
        QCOMPARE(bar->GetTitle(), QStringLiteral("K9361_Popup_Popup"));
        QVERIFY(bar->GetCloseButton()->isVisible());
        // The popup is a top-level window, so its geometry is in screen coordinates and the
        // button's point has to be mapped to them before the two are compared.
        QVERIFY(popup->geometry().contains(bar->GetCloseButton()->mapToGlobal(QPoint(1, 1))));
        QTest::mouseClick(bar->GetCloseButton(), Qt::LeftButton);
        QTRY_VERIFY(popup->isHidden());
        AlarmPopup::DestroyInstance();
    }

    void networkAlarmsOfDevicesWithAbility11()
    {
        // A recorder not reached yet: its entries are made without network alarms.
        const unsigned dev = AddSimulated(QStringLiteral("net"), 1, 3, {11}, 1, false);
        QVERIFY(dev);
        KelRefPtr<IVMSDataDEV> device = Device(dev);
        // The ability is reported at login, and this device has not been contacted yet.
        QVERIFY(!device->IsSupport(11));
        device->SetEnabled(true);
        // Storing the enabled record is what makes the service connect. Changing the fetched
        // object alone would do nothing.
        QCOMPARE(DornUpdateData(h(), VMSCategory::Device, device.Get()), 0);
        QVERIFY(WaitLoggedIn(dev, 3));
        // The object fetched earlier does not change with the login, so the device is read again.
        device = Device(dev);
        QVERIFY(device->IsSupport(11));
        // Entries are made once, for the device as it is at its first event or creation call.
        KelRefPtr<IVMSEventDEV> before = Fetch(h(), dev);
        // Shows that a login after the entries were made does not add to them, even though the
        // device now supports network alarms.
        QVERIFY(!before->GetConfig(IVMSEvent::GetEventID(0x2010001, 2001)));
        // A recorder that told its network alarms before its entries were made has one per channel.
        const unsigned net3 = AddSimulated(QStringLiteral("net3"), 1, 3, {11}, 0);
        QVERIFY(net3);
        KelRefPtr<IVMSDataDEV> withAbility = Device(net3);
        QVERIFY(withAbility->IsSupport(11));
        KelRefPtr<IVMSEventDEV> config = Fetch(h(), withAbility->GetID());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(config->GetConfig(IVMSEvent::GetEventID(0x2010001, 2000 + i)));
        // Three channels give the numbers 2001 to 2003, so 2004 must be missing.
        QVERIFY(!config->GetConfig(IVMSEvent::GetEventID(0x2010001, 2004)));

        // The device tree lists them as type-772 rows.
        INFRA::DeviceTreeView tree;
        tree.setCheckable(true);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The order of insertion decides the tree's rows: net3 becomes item 0 and net item 1.
        list->Add(withAbility.Get());
        list->Add(device.Get());
        tree.create(list.Get());
        QCOMPARE(tree.createNetAlarmItem(tree.itemModel()->item(0)), 3);
        // Also three for the device whose configuration has no network alarm entries, so the tree
        // builds these rows from the device and not from its configuration.
        QCOMPARE(tree.createNetAlarmItem(tree.itemModel()->item(1)), 3);
        // After the device's own channel rows, if the tree lists them.
        QStandardItem* net3Item = tree.itemModel()->item(0);
        // The rows are appended, so the last child is the third network alarm.
        QStandardItem* row = net3Item->child(net3Item->rowCount() - 1);
        auto* alarm = VMSDataCast<IVMSDataGRPNetAlarmItem>(tree.getItemData(row));
        QVERIFY(alarm);
        QCOMPARE(alarm->GetObjectID(), 772);
        QCOMPARE(alarm->GetDevId(), withAbility->GetID());
        QCOMPARE(alarm->GetChnIndex(), 3);
        QCOMPARE(row->checkState(), Qt::Unchecked);
        // And the configuration table names them with their number.
        auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        rows->Add(config->GetConfig(IVMSEvent::GetEventID(0x2010001, 2002)));
        EventConfigModel model(rows.Get());
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("K6065_NetAlarm2"));
    }

    // --- saving ---
    void saveFamilyCopiesByCodeAndInput()
    {
        // Rows of the shown device: input 1 of the first recorder.
        QVector<KelRefPtr<IVMSEventCFG>> rows;
        // Stands for the row edited on the page. It belongs to no device and is matched by event
        // code and channel, here input 1.
        rows << Entry(kAlarmIn, 513, 0, 4, 1, 0);
        // Takes the values of the first recorder's row to the second recorder, whose own entry for
        // input 1 is updated.
        QCOMPARE(EventManager::SaveFamily(2, m_nvr2, 0, rows), 0);
        KelRefPtr<IVMSEventDEV> stored = Fetch(h(), m_nvr2);
        IVMSEventCFG* first = stored->GetConfig(IVMSEvent::GetEventID(kAlarmIn, 513));
        IVMSEventCFG* second = stored->GetConfig(IVMSEvent::GetEventID(kAlarmIn, 514));
        QCOMPARE(first->GetPriority(), 0);
        QCOMPARE(first->GetACTSound(), quint8(4));
        // Input 2 has no row of its number: it keeps its values.
        QCOMPARE(second->GetPriority(), 2);
        QCOMPARE(second->GetACTSound(), quint8(0));

        // Unchanged: nothing is sent, so an injected store failure is never met.
        DornTest::FailNext("DornUpdateData", -1);
        QCOMPARE(EventManager::SaveFamily(2, m_nvr2, 0, rows), 0);
        // The failure was never used up and would otherwise hit the next real store.
        DornTest::ClearFailures();
        // No configuration at all.
        QCOMPARE(EventManager::SaveFamily(2, 987654, 0, rows), -1);
    }

    void saveWorkerRightsAndFailures_data()
    {
        QTest::addColumn<int>("rights"); // 0 every right, 1 none, 2 the shown device only
        QTest::addColumn<bool>("currentChecked");
        QTest::addColumn<bool>("failFirst");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("currentStored");
        QTest::newRow("all allowed") << 0 << true << false << 0 << true;
        QTest::newRow("no right on the shown device") << 1 << true << false << -5 << false;
        // The shown device is stored in this row and the next. The result differs by whether it
        // was among the checked ones: -6 if it was, so that only part was refused, and -5 if just
        // refused devices were checked.
        QTest::newRow("others denied, shown one checked") << 2 << true << false << -6 << true;
        QTest::newRow("others denied, shown one not checked") << 2 << false << false << -5 << true;
        QTest::newRow("failed store stays a failure") << 0 << true << true << -1 << false;
    }
    void saveWorkerRightsAndFailures()
    {
        QFETCH(int, rights);
        QFETCH(bool, currentChecked);
        QFETCH(bool, failFirst);
        QFETCH(int, result);
        QFETCH(bool, currentStored);
        if (rights == 0)
            INFRA::VMSPermWidget::SetCurrentRights({1, 11}, 2);
        else if (rights == 1)
            INFRA::VMSPermWidget::SetCurrentRights({11}, 2);
        else
            INFRA::VMSPermWidget::ApplyUserAOL({{1, {__AolAct{1, m_nvr, 0, 0}}}}, 2);
        EventManager page;
        auto* job = new EventManager::SaveJob;
        // object is the device shown on the page, and checked holds the devices the settings are
        // to be copied to. The shown one may appear in both, as a separate object with the same
        // id.
        job->object = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_nvr));
        job->kind = EventManager::KindAlarm;
        if (currentChecked)
            job->checked << KelRefPtr<IVMSData>::Adopt(job->object->Clone());
        job->checked << KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_nvr2));
        // A new priority, so that both devices have something to store.
        static int round = 0;
        // The counter is static and so runs on over the data rows, giving priorities 1, 2, 0, 1,
        // 2. The second row is not stored, so the service still holds 1 while the row carries 2,
        // and the comparison below can tell the two cases apart.
        job->rows << Entry(kAlarmIn, 513, (++round) % 3, 1, 0, 0);
        const int priority = job->rows.first()->GetPriority();
        if (failFirst)
            DornTest::FailNext("DornUpdateData", -1);
        QCOMPARE(page.SaveWorker(job), result);
        // Read from the service and not from the job, because the job holds the new value whether
        // or not it was stored.
        const int stored = Fetch(h(), m_nvr)->GetConfig(IVMSEvent::GetEventID(kAlarmIn, 513))->GetPriority();
        QCOMPARE(stored == priority, currentStored);
        // Back to the rights set in initTestCase, which the tests declared after this one run
        // with.
        INFRA::VMSPermWidget::SetCurrentRights({1, 4, 11}, 1);
    }

    void saveResultToasts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // The last column is 0 for success and 1 for a failure. Each of the three failures has a
        // text of its own, so the user can tell missing rights from a store that failed.
        QTest::newRow("0") << 0 << "K4503_Success" << "K0646_SaveSuccess" << 0;
        QTest::newRow("-5") << -5 << "K2356_Fail" << "K4755_ErrNoPri" << 1;
        QTest::newRow("-6") << -6 << "K2356_Fail" << "K0215_TheresChannelNoAuth" << 1;
        QTest::newRow("-1") << -1 << "K4505_Fail" << "K0645_SaveFailed" << 1;
    }
    void saveResultToasts()
    {
        QFETCH(int, result);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, kind);
        EventManager page;
        // Called directly with the result code, so no save and no device is needed to see each
        // message.
        page.ShowSaveResult(result);
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, title);
        QCOMPARE(notice.text, text);
        QCOMPARE(notice.kind, kind);
    }

    // A recorder added as the device manager adds it, online, that has raised no event yet:
    // its configuration already holds the entries of its channels and alarm inputs, and the
    // page lists them.
    void newDeviceHasEntriesBeforeItsFirstEvent()
    {
        // The last argument keeps AddSimulated from creating the entries, so those found below did
        // not come from a call by the test.
        const unsigned porch = AddSimulated(QStringLiteral("porch"), 1, 2, {}, 1, true, false);
        QVERIFY(porch);
        KelRefPtr<IVMSEventDEV> config = Fetch(h(), porch);
        QVERIFY(config);
        for (int chan : {1, 2})
            QVERIFY(config->GetConfig(Entry(kMotion, chan)->GetKey()));
        // The recorder has one alarm input, and input 1 has the channel number 513.
        QVERIFY(config->GetConfig(Entry(kAlarmIn, 513)->GetKey()));

        EventManager page;
        page.OnDataInitEvent(nullptr);
        auto* devices = page.findChild<INFRA::DeviceTreeView*>(QStringLiteral("m_DevTreeView"));
        auto* kind = page.findChild<QComboBox*>(QStringLiteral("m_ComboxEventType"));
        kind->setCurrentIndex(EventManager::KindAlarm);
        QStandardItem* item = nullptr;
        // Found by name, because earlier tests have added recorders and the position in the tree
        // is not fixed.
        for (int r = 0; r < devices->itemModel()->rowCount(); ++r) {
            if (devices->itemModel()->item(r)->text() == QStringLiteral("porch"))
                item = devices->itemModel()->item(r);
        }
        QVERIFY(item);
        page.OnDeviceTreeSelected(item->index());
        QCOMPARE(page.Model()->GetRowCount(), 1);
        // Stored once: the next read finds the same entries, a changed one keeps its change.
        config->GetConfig(Entry(kMotion, 2)->GetKey())->SetPriority(3);
        // If the entries were made anew on each read, the priority of 3 would be lost in the fetch
        // that follows.
        QCOMPARE(DornUpdateData(h(), VMSCategory::EventConfig, config.Get()), 0);
        QCOMPARE(Fetch(h(), porch)->GetConfig(Entry(kMotion, 2)->GetKey())->GetPriority(), 3);
    }
};

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is constructed, so it has to be set
    // before that. The tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterEventCenterModule();
    CVMSApplication app(argc, argv);
    // Created after the application, whose object the test reaches through app(), and destroyed
    // before it.
    TestAlarmConf test;
    // qExec returns a value other than 0 when a test fails, which makes it usable as the exit
    // code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmconf.moc"
