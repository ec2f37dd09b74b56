// The picture side of classic playback against the in-process simulator and store: the
// searcher's per-device channel masks and device rules, pictures found with their "idx=" part,
// the sub-device credentials of cloud picture addresses, the slide show's download thread, and
// the result view's rows, save names, folders and file downloads.

#include "PictureDownload.h"
#include "PicutreSearchResult.h"
#include "UxRecordSearch.h"
#include "ui_RecordSearch.h"
#include "VMSMediaSearch.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>

namespace {

// Protects the temporary store that initTestCase opens; nothing else in the test reads it.
const char* const StorePassword = "Picture-Search-Phrase1";
// Given both to the simulated cameras and, through AddStoreDevice, to the stored devices. The two
// sides must agree, or the logins initTestCase waits for would not succeed and there would be no
// access keys to compare.
const char* const CamPassword = "picture-cam-731";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

using Words = std::array<uint64_t, 4>;

// The searcher with the engine's answer watched: what each device's search was asked.
class WatchedSearch : public VMSMediaSearch
{
public:
    // One recorded request. The address, masks and key are copied out of the call's pointers,
    // because the test reads them after Search has returned, when the arguments may no longer
    // exist.
    struct Call
    {
        QString url;
        Words masks;
        QByteArray key;
    };
    // Kept in the order the base class asked its devices, so a test can check both the number of
    // requests and their order.
    QList<Call> calls;

protected:
    // Takes the place of the real picture request, so the mask and device tests need no answer
    // from a camera. It leaves the file list untouched and records only what Search prepared for
    // the device.
    int MediaSearch(const char* url, IKelFSSearchParam* p, CKelFileDescList*, const char* key) override
    {
        // The four mask words together cover channels 1 to 256, 64 bits each. A null key is
        // recorded as an empty array, since building a QByteArray comparison on a null pointer
        // would hide the difference between "no key" and a wrong one less clearly.
        calls << Call{QString::fromUtf8(url), Words{{p->GetChannelMask(0), p->GetChannelMask(1), p->GetChannelMask(2), p->GetChannelMask(3)}},
                      QByteArray(key ? key : "")};
        // A negative result makes the base class count the device as failed. Search still returns
        // the number of devices it asked, which is why devices() expects 2 from Search and 2 from
        // GetFailedCount for the same run.
        return -3;
    }
};

// The slide show's page as far as the thread sees it.
class PictureTarget : public QObject
{
    Q_OBJECT
signals:
    // threadDeliversPicture reads these by position: 0 for success, the cell the item was queued
    // with, the address as searched, and the packet. The packet travels as a plain pointer, so the
    // receiver casts it back and has to release it.
    void SigFileDl(int result, int cell, QString uri, void* packet);
};

} // namespace

// Needed so that addColumn and QFETCH can carry the mask words in a QVariant. The macro has to
// stand at global scope, outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(CPacket*)

class TestPictureSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Device A as the simulator knows it. Device B is made from a copy of it, so both have the
    // same four channels and recordings and differ in name and ports.
    KelWorldDevice m_cam;
    // Yesterday's local midnight in seconds since 1970. Recordings, searches and expected times
    // are all offsets from it, for example m_day + 9 * 3600 for 9:00, and yesterday is used so
    // that the whole day already lies in the past.
    qint64 m_day = 0;
    // Store ids, set once in initTestCase. 0 stands for a device that could not be created, which
    // the QVERIFY calls there rule out before a test uses one.
    unsigned m_devA = 0, m_devB = 0, m_devCloud = 0, m_devIot = 0, m_devGone = 0;
    unsigned m_group = 0, m_gateGroup = 0, m_devOff = 0, m_devDead = 0;
    // The access keys read back from the store after login. Tests compare them with the key passed
    // to a search and the key kept in each result row, to show that a row belongs to its own
    // device.
    QByteArray m_keyA, m_keyB;
    QList<unsigned> m_items;

    // Valid only between initTestCase and cleanupTestCase, since it reads through m_store without
    // a null check.
    DORN_HANDLE h() const { return m_store->h; }

    // Creates a device in the store with the shared login and returns its id, or 0 when the store
    // refuses it. The address is the local machine, so only the port tells one test device from
    // another.
    unsigned AddStoreDevice(const QString& name, int port, const std::function<void(IVMSDataDEV*)>& more = {})
    {
        // Adopt takes over the reference that CreateObject hands out, so the object is released
        // when the pointer leaves scope and no explicit Release is needed.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(CamPassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        dev->SetChanNumber(4);
        // Runs after the defaults, so a caller can override them; the cloud device turns off the
        // enabled flag set above this way.
        if (more)
            more(dev.Get());
        // DornCreateData leaves the new id in the object it was given, so GetID is meaningful only
        // after a result of 0. The groups in initTestCase get their ids the same way.
        return DornCreateData(h(), VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
    }

    // A search of the day's pictures (9:00 to 9:30 on the recorded channels) of the pairs.
    void FillRequest(VMSMediaSearch& s, const std::map<int, QList<QPair<int, int>>>& channels)
    {
        // Edits the searcher's own request in place. Clear comes before the setters so that
        // nothing from an earlier search stays in the parameters, and the channel map is replaced
        // as a whole. The map's key is a group id, its values are pairs of device id and channel
        // number counted from 1.
        MediaSearchRequest& r = s.GetRequest();
        r.channels = channels;
        r.param.Clear();
        CKelTime start, end;
        // SetTimeMS takes milliseconds while m_day counts seconds, hence the factor 1000 around
        // the whole sum. The end is 1800 seconds later, which at one picture every five minutes
        // gives six pictures per channel.
        start.SetTimeMS((m_day + 9 * 3600) * 1000);
        end.SetTimeMS((m_day + 9 * 3600 + 1800) * 1000);
        r.param.SetTimeS(start);
        r.param.SetTimeE(end);
        // Media type 2 asks for pictures; the search form sets the same value, as formKindAndTimes
        // checks.
        r.param.SetMediaType(2);
        r.param.SetRecordType(0xFFFF);
    }

    // The view filled from a real search of device A's channels 1 and 2 (and B's channel 1).
    std::unique_ptr<PicutreSearchResult> SearchedView(VMSMediaSearch& s, bool withB = false)
    {
        // The order of the pairs decides the order of the rows when the view lists everything: six
        // for A's channel 1, six for A's channel 2, then six for B's channel 1 if asked for.
        QList<QPair<int, int>> pairs{{int(m_devA), 1}, {int(m_devA), 2}};
        if (withB)
            pairs << QPair<int, int>{int(m_devB), 1};
        FillRequest(s, {{int(m_group), pairs}});
        const int searched = s.Search(2);
        // Search counts devices, not channels, so A's two channels give 1 and adding B gives 2. A
        // failed device returns null here, so the caller's QVERIFY stops the test instead of
        // letting it run on an incomplete view.
        if (searched != (withB ? 2 : 1) || s.GetFailedCount() != 0)
            return nullptr;
        auto view = std::make_unique<PicutreSearchResult>();
        view->resize(640, 480);
        view->SetSearchResult(s.GetRequest(), s.GetResults());
        return view;
    }

    // Replaces the selection with whole rows. The Rows flag widens each column 0 index to its full
    // row, and the earlier selection is cleared first because Select only adds to it.
    void SelectRows(PicutreSearchResult& v, const QList<int>& rows)
    {
        v.Table()->clearSelection();
        for (int r : rows)
            v.Table()->selectionModel()->select(v.Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void initTestCase()
    {
        // QVariant and queued signals look pointer types up by name at run time, so the name is
        // registered before any test runs.
        qRegisterMetaType<CPacket*>("CPacket*");
        // Message boxes close themselves after 50 ms, so a test that provokes one is not held up
        // waiting for a press.
        INFRA::MessageBox::SetAutoCloseMs(50);
        // The tests show what the two rights do: without 2 the form refuses a channel
        // (formRequest, "no right"), and without 13 the view refuses a download
        // (downloadNeedsRight). Tests that change the rights put this set back through a scope
        // guard.
        INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2);
        SightInfraTest::SetRecordPictureOpens(true);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DeviceWorldTest::Clear();
        m_day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_cam.name = QStringLiteral("Yard camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        // Each channel has motion recorded from 9:00 to 10:00, which covers the searched half
        // hour. Only channel 4 gets a second event, so smartEventKinds can tell plain motion from
        // a smart rule's motion on one channel.
        for (int c = 1; c <= 4; ++c) {
            KelWorldChannel ch(QStringLiteral("Yard %1").arg(c));
            ch.recordings = {KelWorldSpan{m_day + 9 * 3600, m_day + 10 * 3600, KelWorldRecordType::Motion}};
            if (c == 4) {
                // A smart rule's motion at 11:00 (subtype 33).
                KelWorldSpan smart{m_day + 11 * 3600, m_day + 11 * 3600 + 600, KelWorldRecordType::Motion};
                smart.eventKind = 33;
                ch.recordings << smart;
            }
            m_cam.channels << ch;
        }
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        // Copied with its channels and password, then given its own name and port. The other two
        // ports are set back to 0 so that B does not carry over whatever m_cam holds for them.
        KelWorldDevice b = m_cam;
        b.name = QStringLiteral("Dock camera");
        b.port = DeviceWorldTest::FreePort();
        b.httpPort = b.rtspPort = 0;
        QCOMPARE(DeviceWorldTest::AddDevice(b), 0);
        m_devA = AddStoreDevice(m_cam.name, m_cam.port);
        m_devB = AddStoreDevice(b.name, b.port);
        // Disabled as well as cloud, which is the combination devices() expects to be announced by
        // a message instead of searched.
        m_devCloud = AddStoreDevice(QStringLiteral("Cloud kiosk"), DeviceWorldTest::FreePort(), [](IVMSDataDEV* d) {
            d->SetCloud(7);
            d->SetCloudLoginType(1);
            d->SetEnabled(false);
        });
        m_devIot = AddStoreDevice(QStringLiteral("Door sensor"), DeviceWorldTest::FreePort(), [](IVMSDataDEV* d) { d->SetIOTDev(true); });
        // Created only to obtain an id the store really gave out; it is deleted further down, so
        // searches that name it meet a missing device.
        m_devGone = AddStoreDevice(QStringLiteral("Removed camera"), DeviceWorldTest::FreePort());
        QVERIFY(m_devA && m_devB && m_devCloud && m_devIot && m_devGone);
        // The access keys come with the devices' logins, which a loaded machine may not have
        // finished when the store took them.
        for (unsigned d : {m_devA, m_devB})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 30000));
        // Each pair ties a device id to the member that receives its key, so one loop fills both.
        // The device is read again from the store because the object used for creating it is gone
        // and predates the login.
        for (auto dk : {std::make_pair(m_devA, &m_keyA), std::make_pair(m_devB, &m_keyB)}) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            QCOMPARE(DornGetDev(h(), dk.first, dev.Get()), 0);
            *dk.second = dev->GetAccessKey().toUtf8();
            QVERIFY(!dk.second->isEmpty());
        }
        // For the deletion an object that carries nothing but the id is enough.
        auto gone = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        gone->SetID(m_devGone);
        QCOMPARE(DornDeleteData(h(), VMSCategory::Device, gone.Get()), 0);

        // One group: A's four channels, then B's first.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Yard"));
        // The order of this list becomes the order of the channel rows in the tree. "lane 1"
        // therefore occurs twice, first for A and last for B, and a lookup by that text finds A's.
        for (const auto& dc : QList<QPair<unsigned, int>>{{m_devA, 1}, {m_devA, 2}, {m_devA, 3}, {m_devA, 4}, {m_devB, 1}}) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            QCOMPARE(DornGetDev(h(), dc.first, dev.Get()), 0);
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(dc.first);
            chn->SetChnIndex(dc.second);
            chn->SetChnName(QStringLiteral("%1 lane %2").arg(dev->GetName()).arg(dc.second));
            // The channel is created in the store before it goes into the group, and the group
            // itself is created last, once it holds all five items.
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(group->InsertItem(dev.Get(), chn.Get()));
        }
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();

        // A second group: A's channel 3, two channels of a manually disconnected device and one
        // of a device that does not answer.
        m_devOff = AddStoreDevice(QStringLiteral("Shed camera"), DeviceWorldTest::FreePort(), [](IVMSDataDEV* d) { d->SetManualDisc(true); });
        // Enabled and not marked as disconnected, but no simulated camera is added for its port.
        // The form therefore accepts its channel and the failure shows only when the search runs.
        m_devDead = AddStoreDevice(QStringLiteral("Silent camera"), DeviceWorldTest::FreePort());
        QVERIFY(m_devOff && m_devDead);
        auto gate = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        gate->SetName(QStringLiteral("Gate"));
        for (const auto& dc : QList<QPair<unsigned, int>>{{m_devA, 3}, {m_devOff, 1}, {m_devOff, 2}, {m_devDead, 1}}) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            QCOMPARE(DornGetDev(h(), dc.first, dev.Get()), 0);
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(dc.first);
            chn->SetChnIndex(dc.second);
            chn->SetChnName(QStringLiteral("%1 gate %2").arg(dev->GetName()).arg(dc.second));
            QCOMPARE(DornCreateData(h(), VMSCategory::Channel, chn.Get()), 0);
            QVERIFY(gate->InsertItem(dev.Get(), chn.Get()));
        }
        QCOMPARE(DornCreateData(h(), VMSCategory::Group, gate.Get()), 0);
        m_gateGroup = gate->GetID();
        // Notices are shown for a short time only, to keep the run quick. The tests read
        // LastNotice after calling ResetLast, so they do not depend on a notice still being
        // visible.
        INFRA::NotifierManager::instance()->SetShowMs(200);
    }

    // The tree row of a group, and of its channel item whose text contains name.
    QStandardItem* GroupRow(UxRecordSearch& f, const QString& name)
    {
        // Compares the whole text, unlike ChannelRow. The model is checked in the loop condition,
        // so a missing model gives null like an unknown name.
        QStandardItemModel* m = f.Form()->treeViewGroup->itemModel();
        for (int r = 0; m && r < m->rowCount(); ++r)
            if (m->item(r)->text() == name)
                return m->item(r);
        return nullptr;
    }
    // Returns the first child whose text contains the name, so "lane 1" gives A's channel although
    // B has one too. A null group gives null, which lets callers chain it after GroupRow. QtTest
    // runs only slots without parameters, so these helpers are not taken for tests.
    QStandardItem* ChannelRow(QStandardItem* group, const QString& name)
    {
        for (int c = 0; group && c < group->rowCount(); ++c)
            if (group->child(c)->text().contains(name))
                return group->child(c);
        return nullptr;
    }
    // A form on yesterday with the tree loaded and the named channels of the group checked.
    std::unique_ptr<UxRecordSearch> Form(const QString& group, const QStringList& channels)
    {
        // The tree has to be loaded before GroupRow can find anything, and the date is moved to
        // m_day because the form is to search the day that has recordings.
        auto f = std::make_unique<UxRecordSearch>();
        f->LoadGroupTree();
        f->Form()->m_dateEdit->setDate(QDateTime::fromSecsSinceEpoch(m_day).date());
        QStandardItem* row = GroupRow(*f, group);
        if (!row)
            return nullptr;
        // The partly checked group adds no channels by itself: formRequest's "nothing checked" row
        // stops here and expects -1 with no pairs. Only the items checked below count.
        row->setCheckState(Qt::PartiallyChecked);
        for (const QString& c : channels) {
            QStandardItem* item = ChannelRow(row, c);
            if (!item)
                return nullptr;
            item->setCheckState(Qt::Checked);
        }
        return f;
    }

    void cleanupTestCase()
    {
        // Background work of the store gets up to five seconds to finish. The application's handle
        // is cleared before the store is destroyed, because it would otherwise point to a closed
        // store.
        DornTest::WaitIdle(h(), 5000);
        SightInfraTest::SetRecordPictureOpens(false);
        app()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // ---- the searcher ----

    void masks_data()
    {
        QTest::addColumn<QList<int>>("channels"); // of device A, in two groups when doubled
        QTest::addColumn<bool>("twoGroups");
        QTest::addColumn<Words>("words");
        // Channel n sets bit (n - 1) % 64 of word (n - 1) / 64. So 1 and 64 are the lowest and
        // highest bits of word 0, 65 is bit 0 of word 1, and 256 is bit 63 of word 3. These are
        // the edges where a wrong offset would show.
        QTest::newRow("1, 64, 65, 256") << QList<int>{1, 64, 65, 256} << false
                                        << Words{{1 | (uint64_t(1) << 63), 1, 0, uint64_t(1) << 63}};
        // 257 lies beyond the four words and must set no bit at all, neither wrapping round to
        // channel 1 nor writing past the mask. The device is still asked once.
        QTest::newRow("257 alone") << QList<int>{257} << false << Words{{0, 0, 0, 0}};
        // Channel 3 is bit 2, value 4. Both groups name it, and the device must still get one
        // request with the bit set once.
        QTest::newRow("same channel in two groups") << QList<int>{3} << true << Words{{4, 0, 0, 0}};
    }
    void masks()
    {
        QFETCH(QList<int>, channels);
        QFETCH(bool, twoGroups);
        QFETCH(Words, words);
        WatchedSearch s;
        QList<QPair<int, int>> pairs;
        for (int c : channels)
            pairs << QPair<int, int>{int(m_devA), c};
        // Groups 1 and 2 need not exist in the store, since the searcher works from the device ids
        // in the pairs.
        std::map<int, QList<QPair<int, int>>> groups{{1, pairs}};
        if (twoGroups)
            groups[2] = pairs;
        FillRequest(s, groups);
        QCOMPARE(s.Search(2), 1);
        QCOMPARE(s.calls.size(), 1);
        QVERIFY(s.calls[0].masks == words);
        QCOMPARE(s.calls[0].key, m_keyA);
        // The device has an entry in the results although the watched request failed, so a failed
        // search still leaves one for later readers.
        QCOMPARE(int(s.GetResults().count(m_devA)), 1);
    }

    // Two devices in ascending id, each with only its own bits; a disabled cloud device gives
    // its message and no results; IoT and missing devices are left out silently.
    void devices()
    {
        WatchedSearch s;
        QSignalSpy notes(&s, &VMSMediaSearch::SignalNotify);
        // The pairs are deliberately out of order, with B ahead of A, so that the order of the
        // calls can only come from the searcher's sorting by id.
        FillRequest(s, {{5, {{int(m_devB), 2}, {int(m_devCloud), 1}, {int(m_devIot), 1}, {int(m_devGone), 1}, {int(m_devA), 65}}}});
        QCOMPARE(s.Search(2), 2);
        QCOMPARE(s.GetFailedCount(), 2);
        QCOMPARE(s.calls.size(), 2);
        QVERIFY(s.calls[0].url.contains(QString::number(m_cam.port)));
        // A was asked for channel 65 only, which is bit 0 of word 1. B was asked for channel 2,
        // bit 1 of word 0, so a bit leaking from one device's mask into the next would be seen
        // here.
        QVERIFY(s.calls[0].masks == (Words{{0, 1, 0, 0}}));
        QVERIFY(s.calls[1].masks == (Words{{2, 0, 0, 0}}));
        QCOMPARE(s.calls[1].key, m_keyB);
        // Only the disabled cloud device is announced. It does not count as failed either: the two
        // failures come from A and B, whose requests return -3.
        QCOMPARE(notes.count(), 1);
        QCOMPARE(notes[0][0].toString(), QStringLiteral("K0112_CloudDeviceDisabled-[Cloud kiosk]"));
        QCOMPARE(int(s.GetResults().size()), 2);
        QVERIFY(!s.GetResults().count(m_devCloud));
    }

    // The simulator's pictures: one every fifth minute, named, with their number in "idx=".
    void picturesFound()
    {
        VMSMediaSearch s;
        FillRequest(s, {{int(m_group), {{int(m_devA), 2}}}});
        QCOMPARE(s.Search(2), 1);
        QCOMPARE(s.GetFailedCount(), 0);
        const CKelFileDescList& files = *s.GetResults().at(m_devA);
        // Pictures at 9:00, 9:05 and so on up to 9:25; the one at 9:30 falls on the end time and
        // is not included.
        QCOMPARE(files.GetCount(), 6);
        for (int i = 0; i < files.GetCount(); ++i) {
            const QString uri = files.GetAt(i)->GetUri().ToQString();
            // 9:00 is the day's 109th picture.
            QVERIFY2(uri.endsWith(QStringLiteral("&idx=%1").arg(109 + i)), qPrintable(uri));
            // The found file numbers its channel from 0, so the requested channel 2 comes back as
            // 1, while the file name keeps the number counted from 1.
            QCOMPARE(files.GetAt(i)->GetChannelNum(), 1);
            QVERIFY(files.GetAt(i)->GetFileName().ToQString().startsWith(QLatin1String("ch2_")));
        }
    }


    // Smart subtypes reach the device's event search: one type per search finds only its own
    // events; a motion search keeps finding plain motion only.
    void smartEventKinds_data()
    {
        QTest::addColumn<unsigned>("type");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<QList<int>>("kinds"); // of the events found, in time order
        // Columns are the wanted subtype, the event mask and the kinds expected back. Channel 4
        // has plain motion, reported as kind 2, at 9:00 and the subtype 33 event at 11:00, so with
        // neither filter set both come back in that order.
        QTest::newRow("subtype 33") << 33u << 0u << QList<int>{33};
        QTest::newRow("subtype 32") << 32u << 0u << QList<int>{};
        QTest::newRow("subtype 44") << 44u << 0u << QList<int>{};
        // The smart event is stored as motion too, yet a search by the motion mask must not return
        // it.
        QTest::newRow("motion") << 0u << uint(KelEventMask::Motion) << QList<int>{2};
        QTest::newRow("every kind") << 0u << 0u << QList<int>{2, 33};
    }
    void smartEventKinds()
    {
        QFETCH(unsigned, type);
        QFETCH(uint, mask);
        QFETCH(QList<int>, kinds);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(h(), m_devA, dev.Get()), 0);
        IFSSearchEvtParam p;
        CKelTime start, end;
        // From midnight to 23:59:59, so that both the 9:00 and the 11:00 event lie inside the
        // span.
        start.SetTimeMS(m_day * 1000);
        end.SetTimeMS((m_day + 86399) * 1000);
        p.SetTimeS(start);
        p.SetTimeE(end);
        p.SetEventMask(mask);
        p.SetEventType(type);
        // The source mask counts from bit 0, so channel 4 is bit 3, and the events found report
        // main channel 3 for the same reason.
        p.SetSourceMask(0, uint64_t(1) << 3); // channel 4
        IKelEventList out;
        const QByteArray url = dev->GetDeviceURL().toUtf8(), key = dev->GetAccessKey().toUtf8();
        const int rc = KelEventSearch(url.constData(), &p, &out, 0, key.constData(), key.constData());
        // The search returns 0 only when it found something; a subtype without events gives
        // another code and an empty list.
        QCOMPARE(rc == 0, !kinds.isEmpty());
        QList<int> found;
        for (int i = 0; i < out.GetCount(); ++i) {
            found << out.GetAt(i)->kind;
            QCOMPARE(int(out.GetAt(i)->mainChannel), 3);
        }
        QCOMPARE(found, kinds);
    }

    // ---- sub-device credentials ----

    void subDeviceAuth_data()
    {
        QTest::addColumn<QString>("subPasswords");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("expected");
        // The sub-device passwords are JSON text keyed by channel number. This password holds "&"
        // and "/", which separate user from password and one address part from the next, so they
        // must appear as %26 and %2F in the result.
        const QString pw = QStringLiteral("{\"3\":\"s&cret/3\"}");
        // With no credentials in the address, the "authen=" part goes directly in front of
        // "cloudid=". The next row already has such a part there, and it must be replaced, not
        // doubled.
        QTest::newRow("inserted") << pw << 3 << "rtsp://relay/x/cloudid=AB12/ch3" << "rtsp://relay/x/authen=admin&s%26cret%2F3/cloudid=AB12/ch3";
        QTest::newRow("replaced") << pw << 3 << "rtsp://relay/x/authen=old&pw/cloudid=AB12/ch3"
                                  << "rtsp://relay/x/authen=admin&s%26cret%2F3/cloudid=AB12/ch3";
        // The unchanged rows pin down when the address is left alone: credentials standing after
        // "cloudid=", no "cloudid=" part, a channel without an entry in the JSON, and a device
        // with no sub-device passwords.
        QTest::newRow("authen after cloudid") << pw << 3 << "rtsp://relay/cloudid=AB12/authen=a&b" << "rtsp://relay/cloudid=AB12/authen=a&b";
        QTest::newRow("no cloudid") << pw << 3 << "rtsp://127.0.0.1:554/ch3" << "rtsp://127.0.0.1:554/ch3";
        QTest::newRow("other channel") << pw << 2 << "rtsp://relay/cloudid=AB12/ch2" << "rtsp://relay/cloudid=AB12/ch2";
        QTest::newRow("no sub-device passwords") << QString() << 3 << "rtsp://relay/cloudid=AB12/ch3" << "rtsp://relay/cloudid=AB12/ch3";
    }
    void subDeviceAuth()
    {
        QFETCH(QString, subPasswords);
        QFETCH(int, channel);
        QFETCH(QString, uri);
        QFETCH(QString, expected);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // The user name in the rewritten address is the device's own; only the password comes from
        // the sub-device text.
        dev->SetUser(QStringLiteral("admin"));
        dev->SetSubDevPwdText(subPasswords);
        CKelFileDesc d;
        d.SetChannelNum(channel);
        d.SetUri(CKelString(uri));
        PicutreSearchResult::AddSubDeviceAuth(dev.Get(), &d);
        QCOMPARE(d.GetUri().ToQString(), expected);
    }

    // ---- the slide show's thread ----

    void threadStopsWhenIdle()
    {
        PictureTarget target;
        PicDownloadThread thread(&target);
        QVERIFY(thread.ThreadStart());
        // Gives the thread time to find its queue empty and go idle, which is the state the stop
        // is measured from.
        QTest::qWait(150);
        QElapsedTimer t;
        t.start();
        thread.ThreadStop();
        // About 100 ms (one idle sleep); a thread that does not react never gets here.
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!thread.IsRunning());
    }

    // A queued picture arrives as a JPEG packet with its cell and searched address; emptying the
    // queue meanwhile does not stop it.
    void threadDeliversPicture()
    {
        VMSMediaSearch s;
        FillRequest(s, {{int(m_group), {{int(m_devA), 1}}}});
        QCOMPARE(s.Search(2), 1);
        const CKelFileDescList& files = *s.GetResults().at(m_devA);
        QVERIFY(files.GetCount() >= 2);
        PictureTarget target;
        QSignalSpy got(&target, &PictureTarget::SigFileDl);
        PicDownloadThread thread(&target);
        // Both pictures are queued before the thread starts, so the count can be watched falling
        // from 2 to 1. The cells are 2 and 3, which makes it plain from the signal which of the
        // two arrived.
        for (int i = 0; i < 2; ++i) {
            PictureDownloadItem item;
            item.cell = 2 + i;
            // Only the base part of the description is copied from the search result. The device
            // id and the access key are not part of it and are filled in separately, and the key
            // is what the camera expects for the picture request.
            static_cast<CKelFileDesc&>(item.desc) = *files.GetAt(i);
            item.desc.devId = int(m_devA);
            item.desc.streamKey = CKelString(m_keyA);
            QCOMPARE(thread.PushPicture(item), 0);
        }
        QVERIFY(thread.ThreadStart());
        // A count of 1 means the thread has taken the first picture and the second still waits.
        // Clearing at that moment drops the second one only, so exactly one signal must follow.
        QTRY_COMPARE(thread.QueuedCount(), 1);
        thread.ClearPictures();
        QTRY_COMPARE_WITH_TIMEOUT(got.count(), 1, 15000);
        // The thread is stopped before the recorded signal is read, so no further delivery can be
        // added while the test looks at it.
        thread.ThreadStop();
        QCOMPARE(got[0][0].toInt(), 0);
        QCOMPARE(got[0][1].toInt(), 2);
        QCOMPARE(got[0][2].toString(), files.GetAt(0)->GetUri().ToQString());
        auto* p = static_cast<CPacket*>(got[0][3].value<void*>());
        QVERIFY(p);
        QImage img;
        QVERIFY(img.loadFromData(p->FrameGetData(), p->FrameGetLength(), "JPG"));
        QVERIFY(img.width() > 0);
        // The packet's reference belongs to whoever receives the signal, so it is given back once
        // the image has been decoded from its data.
        p->Release();
        QCOMPARE(got.count(), 1);
    }


    // ---- the search form ----

    // Kind 2 hides the record-only controls; equal times are refused before anything runs.
    void formKindAndTimes()
    {
        auto f = Form(QStringLiteral("Yard"), {QStringLiteral("lane 1")});
        QVERIFY(f);
        f->show();
        QCOMPARE(f->GetSearchKind(), 2);
        for (QWidget* w : std::initializer_list<QWidget*>{f->Form()->m_chkSubStream, f->Form()->cbSearch, f->Form()->m_ComboxPlayStyle,
                                                          f->Form()->m_ComboxPlayEvent, f->Form()->stackedWidgetOption, f->Form()->m_chkSubStreamFirst})
            QVERIFY(!w->isVisible());
        // The box is checked although it is hidden, to prove that a picture search ignores it: the
        // stream type in the request stays 0.
        f->Form()->m_chkSubStream->setChecked(true);
        QCOMPARE(f->BuildRequest(), 0);
        QCOMPARE(f->Searcher()->GetRequest().param.GetStreamType(), 0);
        QCOMPARE(f->Searcher()->GetRequest().param.GetMediaType(), 2);
        f->Form()->m_timeCtrleTime->setTime(QTime(0, 0, 0));
        // The old results are cleared even though the search is refused, so the page does not go
        // on showing pictures of an earlier search beside the message.
        QSignalSpy cleared(f.get(), &UxRecordSearch::SigClearResult);
        INFRA::NotifierManager::instance()->ResetLast();
        f->OnSearch();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4754_ErrMsgAboutTime"));
        QVERIFY(!f->IsSearching());
    }

    // Only fully checked channel items enter the request; disconnected devices are named once
    // and left out; channels without the playback right are refused.
    void formRequest_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<int>("rc");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("notice");
        // The columns after the channels are the rights in force, the result of BuildRequest, the
        // number of pairs in the request and the notice expected. A disconnected device alone
        // gives -1, but next to a usable channel it gives 0 with the notice still shown.
        QTest::newRow("two of four") << "Yard" << QStringList{"lane 2", "lane 4"} << QList<int>{2, 13} << 0 << 2 << QString();
        QTest::newRow("nothing checked") << "Yard" << QStringList{} << QList<int>{2, 13} << -1 << 0 << "K0649_PleaseSelectChannels";
        QTest::newRow("disconnected device named once") << "Gate" << QStringList{"gate 3", "Shed camera gate 1", "Shed camera gate 2"} << QList<int>{2, 13}
                                                        << 0 << 1 << "K9835_Disconnect-[Shed camera]";
        QTest::newRow("only disconnected") << "Gate" << QStringList{"Shed camera gate 1", "Shed camera gate 2"} << QList<int>{2, 13} << -1 << 0
                                           << "K9835_Disconnect-[Shed camera]";
        QTest::newRow("no right") << "Yard" << QStringList{"lane 1"} << QList<int>{13} << -1 << 0 << "K4755_ErrNoPri";
    }
    void formRequest()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, channels);
        QFETCH(QList<int>, rights);
        QFETCH(int, rc);
        QFETCH(int, pairs);
        QFETCH(QString, notice);
        INFRA::VMSPermWidget::SetCurrentRights(rights, 3);
        // QFETCH rows change the rights for the whole process, and QCOMPARE leaves the function at
        // once on failure. The guard restores them on every way out, so one failing row does not
        // spoil the next tests.
        auto restore = qScopeGuard([] { INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2); });
        auto f = Form(group, channels);
        QVERIFY(f);
        INFRA::NotifierManager::instance()->ResetLast();
        QCOMPARE(f->BuildRequest(), rc);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, notice);
        const auto& request = f->Searcher()->GetRequest().channels;
        int n = 0;
        for (const auto& g : request)
            n += g.second.size();
        QCOMPARE(n, pairs);
        // Only the first row yields two pairs. They must be channels 2 and 4 of A in tree order,
        // with numbers counted from 1 as in the store.
        if (pairs == 2) {
            const auto& list = request.at(int(m_group));
            QCOMPARE(list[0], (QPair<int, int>{int(m_devA), 2}));
            QCOMPARE(list[1], (QPair<int, int>{int(m_devA), 4}));
        }
    }

    // The filter matches channel items case-sensitively; a group whose own name matches stays.
    void formFilter()
    {
        auto f = Form(QStringLiteral("Yard"), {});
        QVERIFY(f);
        GroupTreeView* tree = f->Form()->treeViewGroup;
        QStandardItem* yard = GroupRow(*f, QStringLiteral("Yard"));
        QStandardItem* gate = GroupRow(*f, QStringLiteral("Gate"));
        // The blanks around the word are not part of the match. The Yard group stays only because
        // its Dock channel matches, while its other channels and the Gate group are hidden.
        f->OnGroupTreeFiltering(QStringLiteral(" Dock "));
        QVERIFY(!tree->isRowHidden(yard->row(), QModelIndex()));
        QVERIFY(tree->isRowHidden(gate->row(), QModelIndex()));
        QVERIFY(!tree->isRowHidden(ChannelRow(yard, QStringLiteral("Dock"))->row(), yard->index()));
        QVERIFY(tree->isRowHidden(ChannelRow(yard, QStringLiteral("lane 2"))->row(), yard->index()));
        // The same word in lower case matches nothing in Yard, so the group disappears along with
        // its channels.
        f->OnGroupTreeFiltering(QStringLiteral("dock"));
        QVERIFY(tree->isRowHidden(yard->row(), QModelIndex()));
        f->OnGroupTreeFiltering(QStringLiteral("Gate"));
        QVERIFY(!tree->isRowHidden(gate->row(), QModelIndex()));
        // The group stays for its own name, with none of its channels ("gate" is not "Gate").
        QVERIFY(tree->isRowHidden(ChannelRow(gate, QStringLiteral("Shed camera gate 1"))->row(), gate->index()));
        // Clearing the filter must bring back both groups and channels, including those the
        // earlier filters had hidden one by one.
        f->OnGroupTreeFiltering(QString());
        QVERIFY(!tree->isRowHidden(gate->row(), QModelIndex()));
        QVERIFY(!tree->isRowHidden(ChannelRow(yard, QStringLiteral("lane 2"))->row(), yard->index()));
    }

    // With the Jalaali calendar the day list is the current Jalaali month's, and the span is
    // the converted Gregorian day.
    void formJalaali()
    {
        auto f = Form(QStringLiteral("Yard"), {});
        QVERIFY(f);
        f->Form()->CheckPersian->setChecked(true);
        f->OnPersianCanlendar();
        const JalaaliDate today = JalaaliCalendar::FromGregorian(QDate::currentDate());
        QCOMPARE(f->Form()->m_nYear->value(), today.year);
        QCOMPARE(f->Form()->m_nDay->count(), JalaaliCalendar::JalaaliMonthDays(today.year, today.month));
        // Days are listed with two digits, for example "05", and the list has as many entries as
        // the month has days.
        QCOMPARE(f->Form()->m_nDay->currentText(), QStringLiteral("%1").arg(today.day, 2, 10, QLatin1Char('0')));
        f->Form()->m_nYear->setValue(1403);
        f->Form()->m_nMonth->setCurrentIndex(0);
        // Index 0 is the first entry in both boxes, so this picks the first day of the first month
        // of 1403, which is 20 March 2024. The span runs to 23:59:59 of that same day.
        f->Form()->m_nDay->setCurrentIndex(0);
        CKelTime s, e;
        QVERIFY(f->GetTimeSpan(&s, &e));
        QCOMPARE(s.ToQDateTime(), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
        QCOMPARE(e.ToQDateTime(), QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59)));
    }

    // A search reaches the page with the searcher's pictures; one where every device failed
    // also tells the operator.
    void formSearch_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("notice");
        // Two channels with six pictures each make 12. The second row uses the device nobody
        // answers for, which gives no pictures and a notice that ends in an error code, so only
        // its beginning is compared.
        QTest::newRow("found") << "Yard" << QStringList{"lane 1", "lane 2"} << 12 << QString();
        QTest::newRow("every device failed") << "Gate" << QStringList{"Silent camera gate 1"} << 0 << "K3568_FailedToSearch K0074_ErrorCode=";
    }
    void formSearch()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, channels);
        QFETCH(int, files);
        QFETCH(QString, notice);
        auto f = Form(group, channels);
        QVERIFY(f);
        f->Form()->m_timeCtrlbTime->setTime(QTime(9, 0));
        f->Form()->m_timeCtrleTime->setTime(QTime(9, 30));
        f->resize(230, 600);
        f->show();
        // The spy is connected before OnSearch, because the search runs on after that call returns
        // and its end is known only from this signal.
        QSignalSpy done(f.get(), &UxRecordSearch::SigSearchFinished);
        INFRA::NotifierManager::instance()->ResetLast();
        f->OnSearch();
        QVERIFY(f->IsSearching());
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 30000);
        // The signal carries the form's own searcher, not a copy, so the page reads results that
        // live as long as the form keeps them.
        QCOMPARE(done[0][0].value<void*>(), static_cast<void*>(f->Searcher()));
        int found = 0;
        for (const auto& r : f->Searcher()->GetResults())
            found += r.second->GetCount();
        QCOMPARE(found, files);
        QVERIFY2(INFRA::NotifierManager::instance()->LastNotice().text.startsWith(notice), qPrintable(INFRA::NotifierManager::instance()->LastNotice().text));
        // Every text starts with an empty prefix, so the check above proves nothing for the
        // "found" row. This one makes sure that a successful search shows no notice.
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text.isEmpty(), notice.isEmpty());
    }

    // ---- the result view ----

    void saveFileName_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("name");
        CKelTime end;
        // The expected names contain this time as ISO 8601 text, so it has to be built exactly as
        // in saveFileName.
        end.SetTimeMS(m_day * 1000 + 9 * 3600 * 1000);
        CKelString iso;
        end.BuildISO8601(iso);
        QTest::newRow("idx") << "rtsp://h/ch3/playback?start=1&end=2&idx=7" << QStringLiteral("c3_t%1_i7.jpg").arg(iso.ToQString());
        QTest::newRow("no idx") << "rtsp://h/ch3/playback?start=1&end=2" << QString();
        // In "../../x" the leading dots and each slash become underscores while the later dots
        // stay, giving "___.._x". The name can then no longer lead out of the download folder.
        QTest::newRow("idx climbing out") << "rtsp://h/ch3/playback?start=1&idx=../../x" << QStringLiteral("c3_t%1_i___.._x.jpg").arg(iso.ToQString());
    }
    void saveFileName()
    {
        QFETCH(QString, uri);
        QFETCH(QString, name);
        CKelTime end;
        end.SetTimeMS(m_day * 1000 + 9 * 3600 * 1000);
        QCOMPARE(PicutreSearchResult::SaveFileName(uri, 3, end), name);
        QVERIFY(!name.contains(QLatin1Char('/')));
    }

    void folders_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("tail"); // empty: refused
        QTest::newRow("address") << "127.0.0.1" << "" << "/Download/127.0.0.1";
        // The slash in the channel name becomes an underscore, so "Gate/2" makes one folder and
        // not two nested ones.
        QTest::newRow("address and channel") << "10.0.0.9" << "Gate/2" << "/Download/10.0.0.9/Gate_2";
        QTest::newRow("dot dot") << ".." << "" << "";
        QTest::newRow("dot channel") << "127.0.0.1" << "." << "";
        // 255 bytes is the usual limit for one file name, and a longer one is refused rather than
        // cut short.
        QTest::newRow("over 255 bytes") << QString(300, QLatin1Char('a')) << "" << "";
    }
    void folders()
    {
        QFETCH(QString, address);
        QFETCH(QString, channel);
        QFETCH(QString, tail);
        QTemporaryDir dir;
        // A reference to the live configuration, so the assignment below takes effect for the code
        // under test. The guard writes the saved copy back, and it does so before the temporary
        // folder is removed because it was declared later.
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        auto restore = qScopeGuard([&] { files = saved; });
        files.savePath = dir.path();
        const QString folder = PicutreSearchResult::PictureFolder(address, channel);
        if (tail.isEmpty()) {
            QVERIFY2(folder.isEmpty(), qPrintable(folder));
            return;
        }
        QCOMPARE(folder, dir.path() + tail);
    }

    // The chosen group and channel list that channel's pictures with their data.
    void rows()
    {
        VMSMediaSearch s;
        auto v = SearchedView(s);
        QVERIFY(v);
        QCOMPARE(v->GroupBox()->count(), 1);
        QCOMPARE(v->GroupBox()->itemText(0), QStringLiteral("Yard"));
        QCOMPARE(v->ChannelBox()->count(), 2);
        QCOMPARE(v->ChannelBox()->itemText(1), QStringLiteral("2 (Yard camera)"));
        // Each channel entry carries its device, channel and key as JSON text, which is what the
        // view uses to pick the matching pictures when the entry is chosen.
        const QJsonObject entry = QJsonDocument::fromJson(v->ChannelBox()->itemData(1).toString().toUtf8()).object();
        QCOMPARE(entry.value(QLatin1String("chan")).toInt(), 2);
        QCOMPARE(unsigned(entry.value(QLatin1String("dev")).toInt()), m_devA);
        QCOMPARE(entry.value(QLatin1String("key")).toString().toUtf8(), m_keyA);
        QSignalSpy changed(v.get(), &PicutreSearchResult::SigChnChanged);
        v->ChannelBox()->setCurrentIndex(1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(v->Model()->rowCount(), 6);
        const QStandardItem* first = v->Model()->item(0, 0);
        QCOMPARE(first->data(PicutreSearchResult::DeviceRole).toUInt(), m_devA);
        QCOMPARE(first->data(PicutreSearchResult::ChannelRole).toInt(), 2);
        QCOMPARE(first->data(PicutreSearchResult::AddressRole).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(first->data(PicutreSearchResult::KeyRole).toString().toUtf8(), m_keyA);
        QVERIFY(first->data(PicutreSearchResult::SaveNameRole).toString().startsWith(QLatin1String("c2_t")));
        // The number comes from the address of the 9:00 picture, as in picturesFound, and the name
        // begins with the channel counted from 1.
        QVERIFY(first->data(PicutreSearchResult::SaveNameRole).toString().endsWith(QLatin1String("_i109.jpg")));
        // Column 1 numbers the rows from 1, so the sixth row, index 5, shows 6.
        QCOMPARE(v->Model()->item(5, 1)->text(), QStringLiteral("6"));
        const QDateTime at = QDateTime::fromSecsSinceEpoch(m_day + 9 * 3600);
        QCOMPARE(v->Model()->item(0, 2)->text(), at.toString(QStringLiteral("yyyyMMdd hh:mm:ss")));
        QVERIFY(v->Model()->item(0, 3)->text().startsWith(QLatin1String("ch2_")));

        // The play mark moves; a row beyond the table only takes the old mark away.
        v->MarkCurrentRow(1);
        QCOMPARE(v->Model()->item(1, 1)->data(PicutreSearchResult::MarkRole).toInt(), 1);
        v->MarkCurrentRow(3);
        QCOMPARE(v->Model()->item(1, 1)->data(PicutreSearchResult::MarkRole).toInt(), 0);
        v->MarkCurrentRow(40);
        QCOMPARE(v->Model()->item(3, 1)->data(PicutreSearchResult::MarkRole).toInt(), 0);

        // An empty channel entry lists every pair's pictures.
        v->ChannelBox()->setItemData(0, QString());
        v->ChannelBox()->setCurrentIndex(0);
        v->OnChanSelChanged(0);
        // Both channels' pictures, six each. Without a channel in the entry nothing narrows the
        // list down.
        QCOMPARE(v->Model()->rowCount(), 12);
        v->ClearResult();
        QCOMPARE(v->Model()->rowCount(), 0);
        QCOMPARE(v->GroupBox()->count(), 0);
    }

    // A search whose groups cannot be loaded leaves the view empty.
    void unknownGroup()
    {
        VMSMediaSearch s;
        FillRequest(s, {{987654, {{int(m_devA), 1}}}});
        // The searcher does not look the group up, so the search itself succeeds. Only the view
        // needs the group, for its name and channels, and must stay empty instead of listing rows
        // without one.
        QCOMPARE(s.Search(2), 1);
        PicutreSearchResult v;
        v.SetSearchResult(s.GetRequest(), s.GetResults());
        QCOMPARE(v.GroupBox()->count(), 0);
        QCOMPARE(v.ChannelBox()->count(), 0);
        QCOMPARE(v.Model()->rowCount(), 0);
    }

    // One picture opens the file, several the folder, pictures of two devices each go to their
    // device's folder; a second press while one runs waits.
    void download_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("twoDevices");
        QTest::newRow("one picture") << QList<int>{1} << false;
        QTest::newRow("three pictures") << QList<int>{0, 2, 4} << false;
        QTest::newRow("two devices") << QList<int>{0, 6} << true;
    }
    void download()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, twoDevices);
        QTemporaryDir dir;
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        auto restore = qScopeGuard([&] { files = saved; });
        files.savePath = dir.path();
        VMSMediaSearch s;
        auto v = SearchedView(s, twoDevices);
        QVERIFY(v);
        if (twoDevices) {
            // Every pair's pictures: A's channel 1, then B's channel 1 from row 6 on.
            v->ChannelBox()->setItemData(0, QString());
            v->OnChanSelChanged(0);
            QCOMPARE(v->Model()->rowCount(), 18);
            // 18 rows are three pairs with six pictures each, so row 12 is the first of B's. These
            // rows take the place of the ones from the data table.
            rows = {0, 12};
            // Each row carries its own device's key.
            QCOMPARE(v->Model()->item(0, 0)->data(PicutreSearchResult::KeyRole).toString().toUtf8(), m_keyA);
            QCOMPARE(v->Model()->item(12, 0)->data(PicutreSearchResult::KeyRole).toString().toUtf8(), m_keyB);
        }
        SelectRows(*v, rows);
        std::vector<PictureFileDesc> chosen;
        // Read before the download starts. The descriptions already hold the local paths, which
        // are compared with the files on disk once the download has ended.
        v->GetSelectedPictures(chosen);
        QCOMPARE(int(chosen.size()), rows.size());
        SightInfraTest::SetRecordPictureOpens(false);
        SightInfraTest::SetRecordPictureOpens(true);
        const int shown = INFRA::MessageBox::ShownCount();
        v->OnDownloadPicture();
        QVERIFY2(v->IsDownloading(), qPrintable(INFRA::MessageBox::LastText()));
        QCOMPARE(v->DownloadButton()->text(), QStringLiteral("K0498_UpgDownloding"));
        // The second press must show the waiting message and leave the running download and its
        // button text as they are.
        v->OnDownloadPicture();
        QTRY_COMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3519_DownloadWaiting"));
        QCOMPARE(v->DownloadButton()->text(), QStringLiteral("K0498_UpgDownloding"));
        QTRY_VERIFY_WITH_TIMEOUT(!v->IsDownloading(), 30000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6013_Downloaded"));
        QCOMPARE(v->DownloadButton()->text(), QStringLiteral("K0069_strDownLoad"));
        const QStringList opened = SightInfraTest::OpenedPictures();
        QCOMPARE(opened.size(), 1);
        for (const PictureFileDesc& p : chosen) {
            QVERIFY2(QFileInfo(p.localPath).isFile(), qPrintable(p.localPath));
            QVERIFY(p.localPath.startsWith(dir.path() + QStringLiteral("/Download/127.0.0.1/")));
        }
        // What is opened depends on the selection: the file itself for one picture, its folder for
        // several of one device, and the common Download folder when two devices are involved.
        if (rows.size() == 1)
            QCOMPARE(opened[0], chosen[0].localPath);
        else if (!twoDevices)
            QCOMPARE(opened[0], QFileInfo(chosen[0].localPath).path());
        else
            QCOMPARE(opened[0], dir.path() + QStringLiteral("/Download"));
    }

    // Without the download right for the picture's channel nothing is downloaded.
    void downloadNeedsRight()
    {
        VMSMediaSearch s;
        auto v = SearchedView(s);
        QVERIFY(v);
        INFRA::VMSPermWidget::SetCurrentRights({2}, 3);
        auto rights = qScopeGuard([] { INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2); });
        SelectRows(*v, {0});
        v->OnDownloadPicture();
        QTRY_COMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4755_ErrNoPri"));
        QVERIFY(!v->IsDownloading());
        // The right is still missing here, so the different message shows that the view looks for
        // a selection before it checks rights.
        v->Table()->clearSelection();
        v->OnDownloadPicture();
        QTRY_COMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3521_SelectDownloadFile"));
    }

    // A download that makes no progress ends after the stall time with the error, and a view
    // closed during a download ends it and reports nothing.
    void stalledDownload_data()
    {
        QTest::addColumn<bool>("closeView");
        QTest::newRow("stall time-out") << false;
        QTest::newRow("view closed") << true;
    }
    void stalledDownload()
    {
        QFETCH(bool, closeView);
        QTemporaryDir dir;
        Dorn::FileSaveOption& files = DornConfiguration::GetDornConfig()->GetFileOption();
        const Dorn::FileSaveOption saved = files;
        auto restore = qScopeGuard([&] { files = saved; });
        files.savePath = dir.path();
        // A listener that takes the connection and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        VMSMediaSearch s;
        auto v = SearchedView(s);
        QVERIFY(v);
        QStandardItem* item = v->Model()->item(0, 0);
        QString uri = item->data(PicutreSearchResult::UriRole).toString();
        // Only the port in the stored address is exchanged for the listener's. Writing it back to
        // the row makes the selected picture point there, while its device and key stay as they
        // were.
        uri.replace(QRegularExpression(QStringLiteral(":\\d+/")), QStringLiteral(":%1/").arg(silent.serverPort()));
        item->setData(uri, PicutreSearchResult::UriRole);
        // One second instead of the usual time. It is also longer than the 200 ms waited in the
        // closing case, so the download is still running when the view goes away.
        v->SetStallMs(1000);
        SelectRows(*v, {0});
        v->OnDownloadPicture();
        QVERIFY(v->IsDownloading());
        if (closeView) {
            QTRY_VERIFY(silent.hasPendingConnections() || silent.isListening());
            QTest::qWait(200);
            QElapsedTimer t;
            t.start();
            const int shown = INFRA::MessageBox::ShownCount();
            // Destroying the view has to end the download and come back in reasonable time. The
            // short wait afterwards lets late events arrive, so a message box reported for the
            // dead view would still be counted.
            v.reset();
            QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
            QTest::qWait(100);
            QCOMPARE(INFRA::MessageBox::ShownCount(), shown);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!v->IsDownloading(), 20000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3522_MsgDownloadFileErr"));
        QCOMPARE(v->DownloadButton()->text(), QStringLiteral("K0069_strDownLoad"));
    }
};

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is being built, so it is set first. The
    // offscreen platform lets the widgets run on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the test object and destroyed after it, since widgets need an application and
    // app() looks up this very instance.
    CVMSApplication application(argc, argv);
    TestPictureSearch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picturesearch.moc"
