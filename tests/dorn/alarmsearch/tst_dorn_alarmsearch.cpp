// The event search tab: conditions and their failures, the queries it sends, the result table
// and its filter, export to XML, handling of found events, and a screenshot of the results.

#include "support/ShotDir.h"
#include "../ShippedPictures.h"
#include "../TextsWhole.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "eventcenter/EventDetailLoad.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/PageEventSearch.h"
#include "eventcenter/PagePicView.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/EventHandleMsgWidget.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QBuffer>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTranslator>
#include <QtTest>

namespace {

CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// A network-alarm item of a device tree, as the toolkit makes them.
class NetAlarmItem : public IVMSDataGRPItem
{
public:
    // The type number 772 stands beside 770 for video items and 771 for alarm inputs, the two
    // kinds that Item() makes through CreateObject().
    NetAlarmItem() : IVMSDataGRPItem(772) {}

protected:
    // An empty item made from this one is a NetAlarmItem again and so keeps the type 772.
    IVMSData* CreateEmpty() const override { return new NetAlarmItem(); }
};

// Builds a tree item as the search takes it. The id is what channel rights are checked against,
// while dev and index decide which device is queried and for which source. Any type other than 770
// and 771 gives a network alarm.
KelRefPtr<IVMSData> Item(int type, unsigned id, unsigned group, unsigned dev, int index)
{
    KelRefPtr<IVMSDataGRPItem> item;
    if (type == 770)
        item = KelRefPtr<IVMSDataGRPItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
    else if (type == 771)
        item = KelRefPtr<IVMSDataGRPItem>::Adopt(IVMSDataGRPAlarmInItem::CreateObject());
    else
        item = KelRefPtr<IVMSDataGRPItem>::Adopt(new NetAlarmItem());
    item->SetID(id);
    item->SetGroupId(group);
    item->SetDevId(dev);
    item->SetChnIndex(index);
    return KelRefPtr<IVMSData>(std::move(item));
}

using TextsWhole::CutTexts;

// The text of the last notice since init() cleared it, so an empty string means that none was
// shown. Tests compare it with bare keys such as K4712_Success because no translation is installed
// while they run.
QString LastToastText()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

} // namespace

// All tests share one store and one event service, and the events they raise stay there. Checks on
// search results therefore look for given ids or for more than zero rows, and do not count on an
// exact total.
class TestAlarmSearch : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;
    DORN_EVT_HANDLE m_evt = nullptr;
    unsigned m_devA = 0; // guid-A, event server 1
    unsigned m_devB = 0; // guid-B, event server 2
    unsigned m_devNoGuid = 0;
    unsigned m_devNoGuid2 = 0; // no GUID either
    unsigned m_group = 0;
    // Yesterday at a whole second. Raise() places events at offsets from it, and the search ranges
    // are built around it, so the two always fit together.
    QDateTime m_base;

    // Stores a device with two channels and returns its id. The results of the store calls are not
    // looked at here; initTestCase() checks that the ids are not zero.
    unsigned AddDevice(const QString& name, const QString& addr, const QString& guid, unsigned eventServer)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(addr);
        dev->SetGUID(guid);
        dev->SetType(0);
        dev->SetChanNumber(2);
        dev->SetPortINumber(4);
        dev->SetEventSVR(eventServer);
        dev->SetEnabled(false);
        DornCreateData(m_store->h, VMSCategory::Device, dev.Get());
        for (int c = 1; c <= 2; ++c) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            // Uses the id that the store gave the device, so the device has to be created before
            // its channels.
            chn->SetDeviceId(dev->GetID());
            chn->SetChnIndex(c);
            chn->SetChnName(QStringLiteral("%1 cam %2").arg(name).arg(c));
            DornCreateData(m_store->h, VMSCategory::Channel, chn.Get());
        }
        return dev->GetID();
    }

    // Stores one event and returns its id, or 0 when the service refused it. Callers that depend
    // on the event check for 0.
    unsigned Raise(unsigned dev, unsigned code, int source, qint64 secondsAfterBase)
    {
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetDevID(dev);
        e->SetEvent(code);
        e->SetCode(1);
        e->SetSrcID(source);
        // A source below 512 is a channel number and is copied as one. A larger source, such as
        // 513 for an alarm input, leaves the channel at 0.
        e->SetChnID(source < 512 ? source : 0);
        e->SetTimeS(m_base.addSecs(secondsAfterBase).toMSecsSinceEpoch());
        if (DornERaiseEvent(m_evt, e.Get()) != 0)
            return 0;
        return e->GetID();
    }

    // A search from one hour before m_base to one hour after it, with all three priority bits set.
    // Codes and handled state keep their defaults unless the test changes them.
    EventSearchConditions Conditions(QList<KelRefPtr<IVMSData>> items) const
    {
        EventSearchConditions c;
        c.items = std::move(items);
        c.start = m_base.addSecs(-3600);
        c.end = m_base.addSecs(3600);
        c.priorityMask = 7;
        return c;
    }

    // Checks the group tree's rows of the given channels (all when empty) and searches.
    int SearchOnPage(PageEventSearch& page)
    {
        QStandardItemModel* model = page.GetGroupTree()->itemModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStandardItem* group = model->item(r);
            // Groups and their channels are ticked separately, and rows without a check box are
            // left alone.
            if (group->isCheckable())
                group->setCheckState(Qt::Checked);
            for (int c = 0; c < group->rowCount(); ++c) {
                if (group->child(c)->isCheckable())
                    group->child(c)->setCheckState(Qt::Checked);
            }
        }
        page.findChild<QDateTimeEdit*>(QStringLiteral("m_StartTime"))->setDateTime(m_base.addSecs(-3600));
        page.findChild<QDateTimeEdit*>(QStringLiteral("m_EndTime"))->setDateTime(m_base.addDays(2));
        // Connected before OnSearch(), because the search finishes through this signal and not
        // through a return value.
        QSignalSpy done(&page, &PageEventSearch::SearchFinished);
        page.OnSearch();
        // The value -100 stands for no answer within 20 seconds. It differs from 0 and from the
        // codes -1 to -6 that a search can report here, so a timeout cannot pass for a result.
        if (!done.wait(20000))
            return -100;
        return done.at(0).at(0).toInt();
    }

    // Plays the message that the data has been loaded, which makes the page fill its group tree.
    // It has to come before SearchOnPage(), which walks that tree.
    void Load(PageEventSearch& page)
    {
        VMSAppEvent ready(VMSAppEventType::CategoryReady);
        ready.SetIds({1, 3});
        page.OnDataInitEvent(&ready);
    }

    // An event of device A with a picture and one note of the given text, as the service
    // stored it; null when it could not be stored.
    KelRefPtr<IVMSEvent> RaiseWithNoteAndPicture(const QString& text, qint64 secondsAfterBase)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        // A plain picture is enough: the tests ask only whether one is shown. It is encoded in
        // memory and passed along with the event.
        image.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetDevID(m_devA);
        e->SetEvent(0x3010002);
        e->SetCode(1);
        e->SetSrcID(1);
        e->SetChnID(1);
        e->SetTimeS(m_base.addSecs(secondsAfterBase).toMSecsSinceEpoch());
        if (DornERaiseEvent(m_evt, e.Get(), jpeg) != 0)
            return {};
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetUser(QStringLiteral("adm"));
        note->SetNote(text);
        // Event id and event server are read from the event after it was raised, as the note must
        // name the stored event it belongs to.
        note->SetEVTDeviceID(e->GetEVTDeviceID());
        note->SetEventID(e->GetID());
        if (DornEAddNote(m_evt, e->GetEVTDeviceID(), note.Get(), 5000) != 0)
            return {};
        return e;
    }

    // The events as the page's result; the proxy index of each row's name, in their order.
    QList<QModelIndex> ShowResult(PageEventSearch& page, const QList<KelRefPtr<IVMSEvent>>& events)
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (const KelRefPtr<IVMSEvent>& e : events)
            list->Add(e.Get());
        // The events go straight into the model without a search, so a test knows exactly which
        // rows there are.
        page.GetEventModel()->SetupModelData(list.Get());
        QList<QModelIndex> rows;
        // The table shows the proxy, so the row found in the source model has to be mapped. An
        // event that the filter or the current page leaves out gives an invalid index, which is
        // why callers check isValid().
        for (const KelRefPtr<IVMSEvent>& e : events)
            rows << page.GetProxy()->mapFromSource(page.GetEventModel()->index(page.GetEventModel()->FindDataByID(e->GetID()), 1));
        return rows;
    }

    // Gives a text only when exactly one note is listed. No note and several notes both come back
    // empty, so a comparison with the expected text fails for either.
    QString ShownNote(PageEventSearch& page)
    {
        EventHandleModel* notes = page.GetNoteModel();
        return notes && notes->GetRowCount() == 1 ? static_cast<IVMSEventNote*>(notes->GetRowData(0))->GetNote()
                                                  : QString();
    }

private slots:
    // Sets up what all tests use: store, user, event service, four devices on two event servers,
    // and one group holding the channels of the first two. The devices come before the group,
    // since its entries refer to them.
    void initTestCase()
    {
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // Message boxes close by themselves after 50 ms, so one that pops up cannot block a run
        // that nobody is watching.
        INFRA::MessageBox::SetAutoCloseMs(50);
        m_evt = DornEVTGetHandle(m_store->h);
        m_base = QDateTime::currentDateTime().addDays(-1);
        // Drops the milliseconds, so that times compare equal after passing through fields that
        // hold whole seconds.
        m_base.setTime(QTime(m_base.time().hour(), m_base.time().minute(), m_base.time().second()));
        m_devA = AddDevice(QStringLiteral("gate"), QStringLiteral("127.0.0.1"), QStringLiteral("guid-A"), 1);
        m_devB = AddDevice(QStringLiteral("yard"), QStringLiteral("10.1.1.2"), QStringLiteral("guid-B"), 2);
        m_devNoGuid = AddDevice(QStringLiteral("old"), QStringLiteral("10.1.1.3"), QString(), 1);
        m_devNoGuid2 = AddDevice(QStringLiteral("older"), QStringLiteral("10.1.1.4"), QString(), 1);
        QVERIFY(m_devA && m_devB && m_devNoGuid && m_devNoGuid2);
        // One group with both channels of the two devices.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Site"));
        for (unsigned dev : {m_devA, m_devB}) {
            auto device = KelRefPtr<IVMSDataDEV>::Adopt(
                static_cast<IVMSDataDEV*>(DornGetVMSObject(m_store->h, VMSType::Device, dev)));
            auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornQueryDataByObj(m_store->h, VMSType::Channel, channels.Get(), VMSType::Device, dev, false);
            // InsertList() returns how many channels it took, 2 for each device; less would leave
            // the searches on the page without some of their sources.
            QCOMPARE(group->InsertList(device.Get(), channels.Get()), 2);
        }
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Group, group.Get()), 0);
        m_group = group->GetID();
    }

    // Notice, rights and the two dialog hooks are static or process-wide and outlive the page of a
    // test. The hooks often capture locals by reference, so they are emptied before the next test
    // can call them.
    void init()
    {
        INFRA::NotifierManager::instance()->ResetLast();
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        PageEventSearch::SetDialogRunner({});
        PageEventSearch::SetSaveFileAsker({});
    }

    // --- conditions ---
    void searchFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing checked") << "none" << -1 << "K4765_ErrMsgSelectChn";
        QTest::newRow("unknown device") << "unknown" << -3 << "K0649_PleaseSelectChannels";
        QTest::newRow("start one second after end") << "late" << -4 << "K4754_ErrMsgAboutTime";
        QTest::newRow("start equal to end searches") << "equal" << 0 << "";
        // The code -5 has two causes: no item left after the check of rights, and no item of a
        // kind that can be searched. Both show the same text.
        QTest::newRow("every item refused") << "refused" << -5 << "K4755_ErrNoPri";
        QTest::newRow("only other item kinds") << "others" << -5 << "K4755_ErrNoPri";
        QTest::newRow("one of two refused") << "partly" << -6 << "K0215_TheresChannelNoAuth";
        QTest::newRow("service failure") << "service" << 77 << "PageEventSearch,error code = 77";
    }
    // Starts from one valid item and bends the conditions as the row says. The search is called
    // without a page first, and its code is then given to a page to see which notice it makes of
    // it.
    void searchFailures()
    {
        QFETCH(QString, setup);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Raised at m_base itself, the single instant that the row with equal start and end
        // searches.
        Raise(m_devA, 0x3010002, 1, 0);
        QList<KelRefPtr<IVMSData>> items{Item(770, 11, m_group, m_devA, 1)};
        if (setup == QLatin1String("none"))
            items.clear();
        else if (setup == QLatin1String("unknown"))
            items = {Item(770, 41, m_group, 999999, 1)};
        else if (setup == QLatin1String("others"))
            items = {Item(770, 11, m_group, m_devA, 1)}, items[0] = KelRefPtr<IVMSData>::Adopt(IVMSDataGRP::CreateObject());
        else if (setup == QLatin1String("partly"))
            items << Item(770, 12, m_group, m_devA, 2);
        EventSearchConditions c = Conditions(items);
        if (setup == QLatin1String("late"))
            c.start = c.end.addSecs(1);
        if (setup == QLatin1String("equal"))
            c.start = c.end = m_base;
        if (setup == QLatin1String("refused") || setup == QLatin1String("partly")) {
            // Right 4 on channel item 11 only.
            INFRA::VMSPermWidget::ApplyUserAOL({{4, {__AolAct{1, 11, m_group, 0}}}}, 3);
            // Item 11 has the right and item 12 has not. Swapping the only item for 12 refuses
            // everything and gives -5, while the partly row holds both 11 and 12 and gives -6.
            if (setup == QLatin1String("refused"))
                items[0] = Item(770, 12, m_group, m_devA, 2), c.items = items;
        }
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        int rc = PageEventSearch::SearchEvents(c, list.Get());
        if (setup == QLatin1String("service")) {
            // Any other code is the service's own, shown as it came.
            QCOMPARE(rc, 0);
            rc = 77;
        } else if (rc != 0) {
            // A failed search leaves the list empty, even with -6, where one of the items would
            // have been allowed: nothing is searched by halves.
            QCOMPARE(list->GetCount(), 0);
        }
        QCOMPARE(rc, code);
        PageEventSearch page;
        if (rc != 0) {
            page.ShowSearchError(rc);
            QCOMPARE(LastToastText(), text);
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K4505_Fail"));
        }
    }

    // The priority check comes before the search begins: the notice is there when OnSearch()
    // returns, nothing is left running, and the earlier rows stay. This differs from a search that
    // fails on its way, which empties the table.
    void noPriorityLeavesTheTable()
    {
        PageEventSearch page;
        Load(page);
        QCOMPARE(SearchOnPage(page), 0);
        const int rows = page.GetEventModel()->GetRowCount();
        QVERIFY(rows > 0);
        for (const char* name : {"m_ChkUrgent", "m_ChkImportant", "m_ChkNormal"})
            page.findChild<QCheckBox*>(QLatin1String(name))->setChecked(false);
        page.OnSearch();
        QCOMPARE(LastToastText(), QStringLiteral("K5029_ErrSelectPriority"));
        QVERIFY(!page.GetBusy() || !page.GetBusy()->IsRunning());
        QCOMPARE(page.GetEventModel()->GetRowCount(), rows);
    }

    // Five items on two devices become two queries, one for each device, with the items turned
    // into source numbers. Codes, handled state and priority mask pass into the queries as they
    // were set.
    void oneQueryPerDevice()
    {
        EventSearchConditions c = Conditions({Item(770, 11, m_group, m_devA, 1), Item(770, 12, m_group, m_devA, 2),
                                              Item(771, 13, m_group, m_devA, 3), Item(772, 14, 0, m_devB, 1),
                                              Item(770, 21, m_group, m_devB, 1)});
        c.codes = {0x3010002, 0x2000001};
        c.handled = 0;
        c.priorityMask = 5;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The optional third argument collects the queries that were sent, so they can be looked
        // at apart from what they found.
        auto sent = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        QCOMPARE(PageEventSearch::SearchEvents(c, list.Get(), sent.Get()), 0);
        QCOMPARE(sent->GetCount(), 2);
        auto* a = static_cast<IVMSEventQuery*>(sent->Get(0));
        auto* b = static_cast<IVMSEventQuery*>(sent->Get(1));
        QCOMPARE(a->GetTableDevId(), (std::set<unsigned>{m_devA}));
        // Channels 1 and 2 stay as they are, and alarm input 3 becomes 512 + 3 = 515.
        QCOMPARE(a->GetEventSRC(), (std::set<unsigned>{1, 2, 515}));
        QCOMPARE(b->GetTableDevId(), (std::set<unsigned>{m_devB}));
        // The network alarm with index 1 becomes 2000 + 1 = 2001 and sits beside channel 1 of the
        // same device.
        QCOMPARE(b->GetEventSRC(), (std::set<unsigned>{1, 2001}));
        QCOMPARE(a->GetEventName(), (std::set<unsigned>{0x2000001, 0x3010002}));
        QCOMPARE(a->GetHandleStatus(), 0);
        QCOMPARE(a->GetPriorityMask(), 5u);
        QCOMPARE(a->GetTimeS().GetYear(), c.start.date().year());
        QCOMPARE(a->GetTimeE().GetSecond(), c.end.time().second());
    }

    // Devices without a GUID are searched by their store id, each on its own.
    void devicesWithoutGuidAreFound()
    {
        // Both events have the same code and channel and lie one second apart within the range, so
        // nothing but the device id can keep the second one out.
        const unsigned own = Raise(m_devNoGuid, 0x3010002, 1, 30);
        const unsigned other = Raise(m_devNoGuid2, 0x3010002, 1, 31);
        QVERIFY(own && other);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto sent = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        QCOMPARE(PageEventSearch::SearchEvents(Conditions({Item(770, 31, m_group, m_devNoGuid, 1)}), list.Get(),
                                               sent.Get()),
                 0);
        QCOMPARE(static_cast<IVMSEventQuery*>(sent->Get(0))->GetTableDevId(), (std::set<unsigned>{m_devNoGuid}));
        QSet<unsigned> ids;
        for (IVMSData* d : list->GetTable())
            ids << static_cast<IVMSEvent*>(d)->GetID();
        QVERIFY(ids.contains(own));
        QVERIFY(!ids.contains(other));
    }

    // The page counter follows the table: a failed search empties both.
    void counterFollowsAFailedSearch()
    {
        // Makes sure that there is at least one row, otherwise a counter that never moved would
        // pass as well.
        QVERIFY(Raise(m_devA, 0x3010002, 1, 40));
        PageEventSearch page;
        Load(page);
        QCOMPARE(SearchOnPage(page), 0);
        auto* navigator = page.findChild<INFRA::PageNavigator*>(QStringLiteral("pageNavigatorEvtSearch"));
        QVERIFY(navigator);
        QCOMPARE(navigator->TotalItems(), page.GetEventModel()->GetRowCount());
        QVERIFY(navigator->TotalItems() > 0);
        QStandardItemModel* model = page.GetGroupTree()->itemModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            // Group and channels are cleared one by one, which leaves nothing ticked and makes the
            // next search end with -1.
            model->item(r)->setCheckState(Qt::Unchecked);
            for (int c = 0; c < model->item(r)->rowCount(); ++c)
                model->item(r)->child(c)->setCheckState(Qt::Unchecked);
        }
        QSignalSpy done(&page, &PageEventSearch::SearchFinished);
        page.OnSearch();
        // This failure comes through SearchFinished like any result, so it is waited for before
        // table and counter are read.
        QVERIFY(done.wait(20000));
        QCOMPARE(done.at(0).at(0).toInt(), -1);
        QCOMPARE(page.GetEventModel()->GetRowCount(), 0);
        QCOMPARE(navigator->TotalItems(), 0);
    }

    // The names sit in a QMap, so the codes come out in ascending order, and 0x3010002 follows
    // directly on 0x3010001. The page has to offer the same list in its conditions.
    void eventKindsInCodeOrder()
    {
        const QMap<unsigned, QString> names = PageEventSearch::SearchableEventNames();
        const QList<unsigned> codes = names.keys();
        QCOMPARE(codes.first(), 0x1000003u);
        QCOMPARE(names.value(0x3010002), QStringLiteral("K6062_MotionDetection"));
        QCOMPARE(codes.indexOf(0x3010002), codes.indexOf(0x3010001) + 1);
        QVERIFY(!names.contains(0x303001B) && !names.contains(0x3030022) && !names.contains(0x303002C));
        // Plate kinds only with the plate customisation; plate detection always.
        QCOMPARE(names.contains(0x3030036), INFRA::Customization().GetShowPlate() == 1);
        QVERIFY(names.contains(0x3030039));
        PageEventSearch page;
        auto* box = page.findChild<QComboBox*>(QStringLiteral("lineEditMultiCb_AlarmName"));
        QVERIFY(box);
        // On an untouched page the conditions mean no restriction: all the codes, all three
        // priorities as 7, and -1 for handled or not.
        EventSearchConditions c = page.TakeConditions();
        QCOMPARE(c.codes, codes);
        QCOMPARE(c.priorityMask, 7u);
        QCOMPARE(c.handled, -1);
        // The network-alarm type hides the kinds but still searches with them.
        page.findChild<QComboBox*>(QStringLiteral("comboBox_type"))->setCurrentIndex(1);
        QVERIFY(box->isHidden());
        QCOMPARE(page.TakeConditions().codes, codes);
    }

    // --- results ---
    void searchFillsPagesAndDetail()
    {
        // The two events belong to devices on different event servers, yet have to end up in one
        // table, sorted by time across both.
        const unsigned motion = Raise(m_devA, 0x3010002, 2, 60);
        const unsigned other = Raise(m_devB, 0x3010001, 1, 61);
        QVERIFY(motion && other);
        PageEventSearch page;
        Load(page);
        QCOMPARE(SearchOnPage(page), 0);
        EventModel* model = page.GetEventModel();
        // Looks for the two ids instead of counting rows, because events raised by earlier tests
        // fall into the same range.
        QVERIFY(model->FindDataByID(motion) >= 0);
        QVERIFY(model->FindDataByID(other) >= 0);
        // Time order.
        for (int r = 1; r < model->GetRowCount(); ++r) {
            QVERIFY(static_cast<IVMSEvent*>(model->GetRowData(r - 1))->GetTimeS()
                    <= static_cast<IVMSEvent*>(model->GetRowData(r))->GetTimeS());
        }
        // A device at 127.0.0.1 is named by its name; another by its address.
        const QModelIndex a = page.GetProxy()->mapFromSource(model->index(model->FindDataByID(motion), 1));
        // The row handler is called with a proxy index, as the table would do; the labels are then
        // filled within the call.
        page.OnEventRowClicked(a);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("m_LblDevice"))->text(), QStringLiteral("   :   gate"));
        const QModelIndex b = page.GetProxy()->mapFromSource(model->index(model->FindDataByID(other), 1));
        page.OnEventRowClicked(b);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("m_LblDevice"))->text(), QStringLiteral("   :   10.1.1.2"));
    }

    // Blanks separate words, and each word becomes .*word.* with a bar between them, so one match
    // is enough. Two words give .*gate.*|.*door.*, which also finds "(gate". Case counts, so
    // "Gate" finds nothing, and ya+rd works as an expression and finds "yaaard".
    void filterWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("two words") << "gate door" << ".*gate.*|.*door.*" << QStringList{"gate", "door", "(gate"};
        QTest::newRow("case counts") << "Gate" << ".*Gate.*" << QStringList{};
        QTest::newRow("expression") << "ya+rd" << ".*ya+rd.*" << QStringList{"yaaard"};
        // The open bracket makes the pattern invalid as an expression. The pattern text is still
        // built in the usual way; it is the filter that then takes the typed text literally.
        QTest::newRow("invalid expression is literal") << "(gate" << ".*(gate.*" << QStringList{"(gate"};
        // Blanks alone hold no word, so the pattern is empty and all rows are shown.
        QTest::newRow("empty") << "  " << "" << QStringList{"gate", "door", "yaaard", "(gate"};
    }
    void filterWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QStringList, shown);
        QCOMPARE(PageEventSearch::BuildFilterPattern(text), pattern);
        PageEventSearch page;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        unsigned id = 1;
        for (const char* name : {"gate", "door", "yaaard", "(gate"}) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(id++);
            e->SetDeviceName(QString::fromLatin1(name));
            e->SetEvent(0x3010002);
            list->Add(e.Get());
        }
        page.GetEventModel()->SetupModelData(list.Get());
        page.OnEventFiltering(text);
        QStringList names;
        // Four rows fit on one page, so the proxy's rows are the whole result of the filter and
        // can be compared in order.
        for (int r = 0; r < page.GetProxy()->rowCount(); ++r)
            names << page.GetProxy()->index(r, EventModel::ColDevice).data().toString();
        QCOMPARE(names, shown);
    }

    // --- export ---
    void xmlNames_data()
    {
        // A character that a name may not contain becomes one underscore each, so / & < > in
        // "Name/Kind&<x>" give "Name_Kind__x_". A character that is allowed but may not come
        // first, such as a digit or a dash, is kept behind an added underscore.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("blank") << "Start Time" << "Start_Time";
        QTest::newRow("leading digit") << "1st" << "_1st";
        QTest::newRow("forbidden characters") << "Name/Kind&<x>" << "Name_Kind__x_";
        QTest::newRow("letters of any script") << QString::fromUtf8("开始时间") << QString::fromUtf8("开始时间");
        QTest::newRow("leading dash") << "-a" << "_-a";
        QTest::newRow("empty") << "" << "_";
    }
    void xmlNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(PageEventSearch::XmlName(text), name);
    }

    // Exports 45 rows while the filter shows fewer than one page, then reads the file back. The
    // first three rows are made different to check handled state, trimming, escaping and the
    // detail text.
    void exportHoldsEveryRowWhateverPageAndFilter()
    {
        QTemporaryDir dir;
        PageEventSearch page;
        int asked = 0;
        PageEventSearch::SetSaveFileAsker([&](QWidget*, const QString& caption, const QString& filter) {
            ++asked;
            // QCOMPARE leaves the function with a plain return when it fails, which does not
            // compile in a lambda that returns a path. The inner lambda returns nothing and so
            // gives it a place to stand.
            [&] { QCOMPARE(caption, QStringLiteral("K2056_SelectFilePath")); QCOMPARE(filter, QStringLiteral("xml Files (*.xml)")); }();
            return dir.filePath(QStringLiteral("events.xml"));
        });
        page.OnEventBackup();
        QCOMPARE(asked, 0); // no rows, no dialog
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // With 20 rows to a page, 45 make three pages, so an export of the visible page alone
        // would fall short.
        for (unsigned id = 1; id <= 45; ++id) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(id);
            e->SetEvent(0x3010002);
            e->SetTimeS(m_base.addSecs(id).toMSecsSinceEpoch());
            e->SetDeviceName(id == 2 ? QStringLiteral("  Gate & Co  ") : QStringLiteral("dev%1").arg(id));
            e->SetChannelName(QStringLiteral(" cam "));
            e->SetSrcID(id == 3 ? 515 : 1);
            e->SetNoteNum(id == 1 ? 0 : 1);
            list->Add(e.Get());
        }
        page.GetEventModel()->SetupModelData(list.Get());
        // The word dev4 matches dev4 and dev40 to dev45, 7 rows in all; the export must still
        // write 45.
        page.OnEventFiltering(QStringLiteral("dev4"));
        QVERIFY(page.GetProxy()->rowCount() < 20);
        page.OnEventBackup();
        QCOMPARE(asked, 1);
        QFile file(dir.filePath(QStringLiteral("events.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QVERIFY(doc.setContent(&file));
        const QDomNodeList events = doc.documentElement().elementsByTagName(QStringLiteral("Event"));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("Events"));
        QCOMPARE(events.count(), 45);
        // The number counts on through the whole file from 1 to 45 and does not start again with a
        // page.
        for (int i = 0; i < 45; ++i)
            QCOMPARE(events.at(i).firstChildElement(QStringLiteral("NO")).text(), QString::number(i + 1));
        const QDomElement first = events.at(0).toElement();
        QStringList tags;
        for (QDomElement c = first.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            tags << c.tagName();
        // The order of the fields is part of the format. The tags are the column titles made into
        // names, and they appear as bare keys here because no translation is installed.
        QCOMPARE(tags, (QStringList{"NO", "K5018_EventName", "K3703_StartTime", "K3704_EndTime",
                                    "K5005_EventUrgentType", "K0402_DeviceType", "K0400_DeviceName",
                                    "K3725_ChnName", "K3904_Detailinfo", "K5017_HandleStatus"}));
        // Row 1 has no notes and is exported as unhandled; row 2 has one and counts as handled.
        QCOMPARE(first.firstChildElement(QStringLiteral("K5017_HandleStatus")).text(), QStringLiteral("K5025_UnHandled"));
        QCOMPARE(first.firstChildElement(QStringLiteral("K3704_EndTime")).text(), QString());
        const QDomElement second = events.at(1).toElement();
        // The blanks around the name are trimmed and the ampersand survives, so it was escaped on
        // writing and read back by the parser.
        QCOMPARE(second.firstChildElement(QStringLiteral("K0400_DeviceName")).text(), QStringLiteral("Gate & Co"));
        QCOMPARE(second.firstChildElement(QStringLiteral("K3725_ChnName")).text(), QStringLiteral("cam"));
        QCOMPARE(second.firstChildElement(QStringLiteral("K5017_HandleStatus")).text(), QStringLiteral("K5025_Handled"));
        QCOMPARE(events.at(2).firstChildElement(QStringLiteral("K3904_Detailinfo")).text(), QStringLiteral("515"));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
        // The outside check is optional: where xmllint cannot be started, the parsing above has to
        // do. Where it runs, its exit code 0 means that the file is well formed.
        if (lint.waitForStarted(5000)) {
            QVERIFY(lint.waitForFinished(20000));
            QCOMPARE(lint.exitCode(), 0);
        }
        // A file that cannot be written says so.
        PageEventSearch::SetSaveFileAsker([&](QWidget*, const QString&, const QString&) {
            return dir.filePath(QStringLiteral("missing/folder/events.xml"));
        });
        page.OnEventBackup();
        QCOMPARE(LastToastText(), QStringLiteral("K6948_EventBackUpFail"));
    }

    // A name from a device may hold characters XML 1.0 cannot: they become U+FFFD and every
    // other row and field is exported as before.
    void exportReplacesCharactersXmlCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("exported");
        const QChar bad(QChar::ReplacementCharacter);
        auto text = [](QChar c) { return QStringLiteral("a") + c + QStringLiteral("b"); };
        QTest::newRow("U+0001") << text(QChar(0x0001)) << text(bad);
        QTest::newRow("U+000B") << text(QChar(0x000B)) << text(bad);
        QTest::newRow("lone high surrogate") << text(QChar(0xD800)) << text(bad);
        // The stray half is the last character, so there is no next one to look at when deciding
        // whether it belongs to a pair.
        QTest::newRow("lone low surrogate at the end") << (QStringLiteral("ab") + QChar(0xDC00))
                                                       << (QStringLiteral("ab") + bad);
        QTest::newRow("U+FFFE") << text(QChar(0xFFFE)) << text(bad);
        // The four UTF-8 bytes become two QChars, a high and a low surrogate. Together they are
        // one valid character, so a check that took each QChar alone would wrongly replace both.
        QTest::newRow("surrogate pair is kept") << QString::fromUtf8("cam \xF0\x9F\x93\xB7")
                                                << QString::fromUtf8("cam \xF0\x9F\x93\xB7");
        QTest::newRow("tab is kept") << text(QLatin1Char('\t')) << text(QLatin1Char('\t'));
    }
    // The odd name sits in row 2 between two plain rows, as both device and channel name. Row 3
    // then shows whether the rest of the file was still written.
    void exportReplacesCharactersXmlCannotHold()
    {
        QFETCH(QString, name);
        QFETCH(QString, exported);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("events.xml"));
        PageEventSearch page;
        PageEventSearch::SetSaveFileAsker([&](QWidget*, const QString&, const QString&) { return path; });
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (unsigned id = 1; id <= 3; ++id) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(id);
            e->SetEvent(0x3010002);
            e->SetTimeS(m_base.addSecs(id).toMSecsSinceEpoch());
            e->SetDeviceName(id == 2 ? name : QStringLiteral("dev%1").arg(id));
            e->SetChannelName(id == 2 ? name : QStringLiteral("cam"));
            e->SetSrcID(1);
            list->Add(e.Get());
        }
        page.GetEventModel()->SetupModelData(list.Get());
        page.OnEventBackup();
        // No notice at all, since init() cleared the last one; an export that failed would have
        // left its message here.
        QCOMPARE(LastToastText(), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        QString error;
        QVERIFY2(doc.setContent(&file, &error), qPrintable(error));
        const QDomNodeList events = doc.documentElement().elementsByTagName(QStringLiteral("Event"));
        QCOMPARE(events.count(), 3);
        const QDomElement row = events.at(1).toElement();
        QCOMPARE(row.firstChildElement(QStringLiteral("NO")).text(), QStringLiteral("2"));
        QCOMPARE(row.firstChildElement(QStringLiteral("K0400_DeviceName")).text(), exported);
        QCOMPARE(row.firstChildElement(QStringLiteral("K3725_ChnName")).text(), exported);
        QCOMPARE(events.at(2).firstChildElement(QStringLiteral("K0400_DeviceName")).text(), QStringLiteral("dev3"));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        if (lint.waitForStarted(5000)) {
            QVERIFY(lint.waitForFinished(20000));
            QCOMPARE(lint.exitCode(), 0);
        }
    }

    // --- handling ---
    // A chosen event's notes and picture are asked of its server on a worker: a server that
    // holds either answer does not hold the UI thread, and both fill in once it answers.
    void detailWaitsForItsServerOffTheUiThread_data()
    {
        // Names the service call that is held back, so that each of the two questions is once the
        // slow one.
        QTest::addColumn<QByteArray>("held");
        QTest::newRow("notes") << QByteArray("DornEQueryNotes");
        QTest::newRow("picture") << QByteArray("DornELoadPicture");
    }

    void detailWaitsForItsServerOffTheUiThread()
    {
        QFETCH(QByteArray, held);
        const KelRefPtr<IVMSEvent> event = RaiseWithNoteAndPicture(QStringLiteral("checked"), 400);
        QVERIFY(event);
        PageEventSearch page;
        const QModelIndex row = ShowResult(page, {event}).value(0);
        QVERIFY(row.isValid());
        auto* picture = page.findChild<PagePicView*>(QStringLiteral("m_PicView"));
        // The hold is set before the click, so it catches the call the click leads to. It is set
        // for 5000 ms, far above the 100 ms allowed for the click, so waiting on the UI thread
        // could not go unnoticed.
        DornTest::HoldNext(held.constData(), 5000);
        QElapsedTimer click;
        click.start();
        page.OnEventRowClicked(row);
        const qint64 clickMs = click.elapsed();
        QVERIFY2(clickMs < 100, qPrintable(QStringLiteral("the click held the UI thread %1 ms").arg(clickMs)));
        // The page shows what it knows at once and waits for the rest.
        QVERIFY(!page.findChild<QLabel*>(QStringLiteral("m_LblEvtName"))->text().isEmpty());
        // Waits until the worker has really reached the held call. Without this, the empty note
        // list and picture below might only show that the work had not begun.
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 20000);
        QVERIFY(page.DetailPending());
        // Neither notes nor picture are shown, although only one of them is held: the page takes
        // both together once the worker has finished.
        QCOMPARE(page.GetNoteModel()->GetRowCount(), 0);
        QVERIFY(!picture->HasPicture());
        DornTest::ReleaseHolds();
        QTRY_VERIFY_WITH_TIMEOUT(!page.DetailPending(), 20000);
        QCOMPARE(ShownNote(page), QStringLiteral("checked"));
        QVERIFY(picture->HasPicture());
    }

    // Only the latest pick is shown: the answer of an earlier event that its server held comes
    // after the later one's and is dropped.
    void heldDetailOfAnEarlierPickIsDropped()
    {
        const KelRefPtr<IVMSEvent> first = RaiseWithNoteAndPicture(QStringLiteral("first"), 410);
        const KelRefPtr<IVMSEvent> second = RaiseWithNoteAndPicture(QStringLiteral("second"), 411);
        QVERIFY(first && second);
        PageEventSearch page;
        const QList<QModelIndex> rows = ShowResult(page, {first, second});
        QVERIFY(rows.value(0).isValid() && rows.value(1).isValid());
        DornTest::HoldNext("DornEQueryNotes", 20000);
        page.OnEventRowClicked(rows[0]);
        // HoldNext() catches one call. Waiting here makes sure that it is the first event's, so
        // the second pick gets through to the service unhindered.
        QTRY_COMPARE_WITH_TIMEOUT(DornTest::HeldCalls(), 1, 20000);
        page.OnEventRowClicked(rows[1]);
        // The first load is still held at this point, so the pending state speaks for the latest
        // pick alone.
        QTRY_VERIFY_WITH_TIMEOUT(!page.DetailPending(), 20000);
        QCOMPARE(ShownNote(page), QStringLiteral("second"));
        DornTest::ReleaseHolds();
        // The first load has to end and its queued answer has to be delivered before the note is
        // read again; otherwise the check could pass simply because the old answer was not there
        // yet.
        QTRY_COMPARE_WITH_TIMEOUT(EventDetailLoad::Running(), 0, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(ShownNote(page), QStringLiteral("second"));
    }

    // The shown number of notes rises from 0 to 1 but stops at 20, though the note itself is sent
    // and stored in both rows.
    void singleNoteQuotesAndCap_data()
    {
        QTest::addColumn<int>("notesBefore");
        QTest::addColumn<int>("shownAfter");
        QTest::newRow("first note") << 0 << 1;
        QTest::newRow("twenty stays twenty") << 20 << 20;
    }
    void singleNoteQuotesAndCap()
    {
        QFETCH(int, notesBefore);
        QFETCH(int, shownAfter);
        const unsigned id = Raise(m_devA, 0x3010002, 1, 120);
        PageEventSearch page;
        // The model gets an event of its own with the id of the stored one. Its note count can
        // thus be set to 20 while the service holds no note yet.
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetID(id);
        e->SetEvent(0x3010002);
        e->SetEVTDeviceID(1);
        e->SetNoteNum(notesBefore);
        list->Add(e.Get());
        page.GetEventModel()->SetupModelData(list.Get());
        // Handling acts on the current row when a single event is meant, so the row has to be
        // chosen before OnEventHandle().
        page.GetEventTable()->setCurrentIndex(page.GetProxy()->index(0, 1));
        // A cancelled dialog sends nothing.
        PageEventSearch::SetDialogRunner([](EventHandleMsgWidget*, int) { return 0; });
        page.OnEventHandle();
        auto notes = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // DornEQueryNotes() returns the number of notes, so 0 here means that the cancelled dialog
        // stored nothing.
        QCOMPARE(DornEQueryNotes(m_evt, 1, id, notes.Get()), 0);
        // Takes the place of the operator: types the note and returns 1 to confirm. The apostrophe
        // in the text has to reach the store and come back unchanged.
        PageEventSearch::SetDialogRunner([](EventHandleMsgWidget* dialog, int) {
            dialog->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("it's done"));
            return 1;
        });
        page.OnEventHandle();
        // The note is sent in the background, so service, note list and count are read only when
        // nothing is pending any more.
        QTRY_VERIFY_WITH_TIMEOUT(!page.NotePending(), 20000);
        QCOMPARE(DornEQueryNotes(m_evt, 1, id, notes.Get()), 1);
        QCOMPARE(static_cast<IVMSEventNote*>(notes->GetDataByIndex(0))->GetNote(), QStringLiteral("it's done"));
        QCOMPARE(page.GetNoteModel()->GetRowCount(), 1);
        QCOMPARE(static_cast<IVMSEventNote*>(page.GetNoteModel()->GetRowData(0))->GetNote(), QStringLiteral("it's done"));
        QCOMPARE(static_cast<IVMSEvent*>(page.GetEventModel()->GetRowData(0))->GetNoteNum(), shownAfter);
    }

    void batchPerEventServer_data()
    {
        QTest::addColumn<QList<int>>("noteCounts"); // per checked event; servers alternate 1, 2
        QTest::addColumn<QList<double>>("progress");
        QTest::addColumn<QString>("toast");
        // Events 1 and 3 go to server 1 and event 2 to server 2, so two servers share the progress
        // and it moves by 50 each time.
        QTest::newRow("two servers") << QList<int>{0, 0, 3} << QList<double>{50, 100} << "K4712_Success";
        // An event with more than 20 notes is skipped. Nothing is left to send here, so there is
        // no progress and the batch reports failure.
        QTest::newRow("only event has 21 notes") << QList<int>{21} << QList<double>{} << "K4711_Fail";
        QTest::newRow("twenty is still sent") << QList<int>{20} << QList<double>{100} << "K4712_Success";
    }
    void batchPerEventServer()
    {
        QFETCH(QList<int>, noteCounts);
        QFETCH(QList<double>, progress);
        QFETCH(QString, toast);
        PageEventSearch page;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QList<unsigned> ids;
        for (int i = 0; i < noteCounts.size(); ++i) {
            // Even positions belong to the first device and server 1, odd ones to the second
            // device and server 2; the model's copy below has to name the same server.
            const unsigned id = Raise(i % 2 == 0 ? m_devA : m_devB, 0x3010002, 1, 200 + i);
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(id);
            e->SetEvent(0x3010002);
            e->SetEVTDeviceID(i % 2 == 0 ? 1 : 2);
            e->SetNoteNum(noteCounts[i]);
            list->Add(e.Get());
            ids << id;
        }
        page.GetEventModel()->SetupModelData(list.Get());
        page.GetEventModel()->SetAllItemCheckState(true);
        page.GetBatchDialog()->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("batch"));
        QSignalSpy percent(&page, &PageEventSearch::SignalProcessPercent);
        page.OnEventBatchHandleConfirmed();
        // The notice ends the batch, so the progress values collected by then are complete.
        QTRY_VERIFY_WITH_TIMEOUT(LastToastText() == toast, 20000);
        QList<double> seen;
        for (const QList<QVariant>& args : percent)
            seen << args.at(0).toDouble();
        QCOMPARE(seen, progress);
        for (int i = 0; i < ids.size(); ++i) {
            auto notes = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            const int stored = DornEQueryNotes(m_evt, 0, ids[i], notes.Get());
            // A skipped event has 0 notes in the service and is missing from the handled ids; one
            // that was sent has exactly 1 there, whatever count the model showed before.
            QCOMPARE(stored, noteCounts[i] > 20 ? 0 : 1);
            QCOMPARE(page.GetHandledIds().count(ids[i]) == 1, noteCounts[i] <= 20);
            const int shown = static_cast<IVMSEvent*>(page.GetEventModel()->GetRowData(i))->GetNoteNum();
            // The counts 0, 0 and 3 become 1, 1 and 4, and 20 becomes 21. The single note stops at
            // 20, so the two ways of handling differ here.
            QCOMPARE(shown, noteCounts[i] + (noteCounts[i] > 20 ? 0 : 1));
        }
    }

    // With nothing chosen, the failure is told within the call, before any mail is tried.
    void emailWithoutSelectionFails()
    {
        PageEventSearch page;
        page.OnSendEmail();
        QCOMPARE(LastToastText(), QStringLiteral("K5039_SendEmailFail"));
    }

    void checkStateDrivesButtons()
    {
        PageEventSearch page;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (unsigned id = 1; id <= 3; ++id) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(id);
            list->Add(e.Get());
        }
        page.GetEventModel()->SetupModelData(list.Get());
        auto* handle = page.findChild<QPushButton*>(QStringLiteral("m_BtnHandle"));
        auto* mail = page.findChild<QPushButton*>(QStringLiteral("btnemail"));
        auto* batch = page.findChild<QPushButton*>(QStringLiteral("m_BtnBatchHandle"));
        page.OnHeaderCheckStateChange(true);
        QVERIFY(handle->isEnabled() && mail->isEnabled() && batch->isEnabled());
        // Two of the three rows stay ticked, which is still enough for the handle and batch
        // buttons.
        page.GetEventModel()->SetRowChecked(1, false);
        // The index passed is invalid, so the buttons cannot go by the row that changed and have
        // to follow what is ticked in the model.
        page.OnTableItemCheckStateChange(page.GetEventTable(), QModelIndex());
        QVERIFY(handle->isEnabled() && batch->isEnabled());
        page.OnHeaderCheckStateChange(false);
        QVERIFY(!handle->isEnabled() && !mail->isEnabled() && !batch->isEnabled());
    }

    void screenshotOfResults()
    {
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        ShippedPictures pictures;
        QVERIFY(pictures.loaded);
        // Adds 25 events, more than the 20 rows of a page, spread over both devices. Each third
        // one, starting with the first, is of another kind and comes from source 513; the rest
        // come from channels 1 and 2.
        for (int i = 0; i < 25; ++i)
            Raise(i % 2 ? m_devA : m_devB, i % 3 ? 0x3010002 : 0x2000001, i % 3 ? 1 + i % 2 : 513, 300 + i);
        {
            // The page lives in a scope of its own, so it is gone before the translation is
            // removed and the pictures are released.
            PageEventSearch page;
            Load(page);
            page.resize(1280, 720);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QCOMPARE(SearchOnPage(page), 0);
            QVERIFY(page.GetEventModel()->GetRowCount() > 20);
            // The model holds all the rows found, while the proxy offers the table one page of 20.
            QCOMPARE(page.GetProxy()->rowCount(), 20);
            page.OnEventRowClicked(page.GetProxy()->index(0, 1));
            // Notes and picture of the chosen event arrive later, so the picture is taken only
            // when they have filled in.
            QTRY_VERIFY_WITH_TIMEOUT(!page.DetailPending(), 20000);
            QCoreApplication::processEvents();
            const QImage shot = page.grab().toImage();
            QCOMPARE(shot.size(), QSize(1280, 720));
            QVERIFY(shot.save(ShotPath(QStringLiteral("tst_dorn_alarmsearch.png"))));
            // CutTexts() lists the texts that do not fit their widgets; joined, they name the
            // offenders when the comparison with the empty string fails.
            QCOMPARE(CutTexts(&page).join(QLatin1Char('|')), QString());
        }
        // The translator is a member of a local object and has to be taken out of the application
        // before that object ends.
        qApp->removeTranslator(&shipped.translator);
    }

    // The application drops the server handle and the user first, as both come from the store that
    // is deleted after them.
    void cleanupTestCase()
    {
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
        delete m_store;
    }
};

int main(int argc, char** argv)
{
    // Has to stand before the application object, which picks its platform while it is being
    // built; offscreen lets pages be shown and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    TestAlarmSearch test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dorn_alarmsearch.moc"
