// The device tree (nodes, model, view, node creators, drag message) and the device and channel
// picker, against an embedded store in a temporary folder.

#include "core/DornDispatcher.h"
#include "core/VMSAppEvent.h"
#include "devices/DevNodeCreator.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"
#include "devices/FaceSmartDevCreator.h"
#include "devices/FaceSmartV2DevCreator.h"
#include "devices/IVMSDataDevNode.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/LineEditIgnoreDrop.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <test/DornTestStore.h>
#include <QTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// CreateObject returns a raw pointer that already counts one reference. Adopt takes that reference
// over without adding another, so an object made here starts with a count of 1 and goes when its
// last holder lets go. Retain, used further down for borrowed pointers, adds a reference instead.
template <class T>
KelRefPtr<T> make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// A logged-in embedded store holding a small device world:
//   Cam-A (online)  channels cam1 (1, online), door (2, offline); alarm input in1; audio talk1
//   Gate (offline)  channels gate cam (1, online), x (2, online)
//   Recorder        a recording server with one channel
//   Face (online)   face ability 25; channel face.(1) (1, online); alarm input fin
struct Store : DornTestStore
{
    Store()
        : DornTestStore("tree-test-only", "store.db")
    {
    }
    // Base classes are constructed before members, so h is already set when it is copied here.
    DORN_HANDLE handle = h;
    // Entries stay after a case deletes its device from the store, and adding a name again
    // overwrites the id. Device("Server") therefore finds the newest "Server", even though that
    // name is added once for each data row.
    QMap<QString, unsigned> ids; // device name -> id
    // Kept apart from the stored object because Device() has to put the wanted state back on each
    // copy it hands out.
    QMap<unsigned, int> onlineOf; // device id -> online state the cases want

    bool Open() { return ok(); }

    // Returns the new id, or 0 when the store refuses the device, in which case neither map gets
    // an entry. The chans argument only sets the count recorded on the device: the channels
    // themselves come from AddChannel, and the caller keeps the two in step.
    unsigned AddDevice(const QString& name, int online, int type = IVMSDataDEV::IPC, quint64 abilities = 0, int chans = 0)
    {
        KelRefPtr<IVMSDataDEV> dev = make<IVMSDataDEV>();
        dev->SetName(name);
        dev->SetOnline(online);
        dev->SetType(type);
        dev->SetAblity(abilities);
        dev->SetChanNumber(chans);
        if (DornCreateData(handle, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        // The id is read only after the create call, which fills it in on the object passed to it.
        ids[name] = dev->GetID();
        onlineOf[dev->GetID()] = online;
        return dev->GetID();
    }
    // The index is the channel number within its device and starts at 1 in this fixture. The
    // status scale differs from the device flag in AddDevice: for a channel 2 is online and 1 is
    // offline, while a device uses 1 and 0.
    unsigned AddChannel(unsigned dev, int index, const QString& name, int status)
    {
        KelRefPtr<IVMSDataCHN> chn = make<IVMSDataCHN>();
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        chn->SetChnStatus(status);
        DornCreateData(handle, VMSCategory::Channel, chn.Get());
        return chn->GetID();
    }
    // Alarm inputs are stored under the Channel category too. The object's class sets them apart,
    // and DornGetAlarmInList returns them separately from the video channels.
    void AddAlarmIn(unsigned dev, int index, const QString& name)
    {
        KelRefPtr<IVMSDataPORT> port = make<IVMSDataPORT>();
        port->SetDeviceId(dev);
        port->SetPortIndex(index);
        port->SetPortName(name);
        DornCreateData(handle, VMSCategory::Channel, port.Get());
    }
    // An audio channel has its own numbering: talk1 has index 1 on the same device where cam1 and
    // in1 also have index 1. Code that looks up a row by index alone would mix the three up.
    void AddIps(unsigned dev, int index, const QString& name, int status)
    {
        KelRefPtr<IVMSDataIPS> ips = make<IVMSDataIPS>();
        ips->SetDeviceId(dev);
        ips->SetChnIndex(index);
        ips->SetChnName(name);
        ips->SetChnStatus(status);
        DornCreateData(handle, VMSCategory::Channel, ips.Get());
    }
    // The order of creation is the order in which a picker lists the devices after dataReady, and
    // the expected rows of the picker cases rely on it. The channel counts given to AddDevice
    // cover video channels only, so Cam-A says 2 although it also has an alarm input and an audio
    // channel.
    void Fill()
    {
        const unsigned cam = AddDevice("Cam-A", 1, IVMSDataDEV::IPC, 0, 2);
        AddChannel(cam, 1, "cam1", 2);
        AddChannel(cam, 2, "door", 1);
        AddAlarmIn(cam, 1, "in1");
        AddIps(cam, 1, "talk1", 2);
        const unsigned gate = AddDevice("Gate", 0, IVMSDataDEV::NVR, 0, 2);
        AddChannel(gate, 1, "gate cam", 2);
        AddChannel(gate, 2, "x", 2);
        const unsigned rec = AddDevice("Recorder", 1, IVMSDataDEV::RecordServer, 0, 1);
        AddChannel(rec, 1, "rec1", 2);
        const unsigned face = AddDevice("Face", 1, IVMSDataDEV::IPC, quint64(1) << 25, 1);
        // The dot and the parenthesis are there for the filter cases, which check that the typed
        // text is matched literally and not as a pattern.
        AddChannel(face, 1, "face.(1)", 2);
        AddAlarmIn(face, 1, "fin");
    }

    // The online state is the device link's to find out (these devices are in no device
    // world), so the copies handed to the trees get the state the fixture asked for.
    KelRefPtr<IVMSDataDEV> Device(const QString& name) const
    {
        // Each call gives a new object with the same id, which the cases use to show that the tree
        // goes by id and not by address. The result is null when the store returns nothing for the
        // name.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(
            static_cast<IVMSDataDEV*>(DornGetVMSObject(handle, VMSType::Device, ids.value(name))));
        if (dev) {
            // The copy is made before SetOnline so that the object obtained from the store is not
            // written to.
            dev = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Duplicate()));
            dev->SetOnline(onlineOf.value(dev->GetID()));
        }
        return dev;
    }
    // Every device but the servers, in store order.
    KelRefPtr<IVMSList> Cameras() const
    {
        KelRefPtr<IVMSList> list = make<IVMSList>();
        // The order of the names is the order of the rows in the tests that pass this list to
        // AddDevices. The pointer from Device() is released at the end of the statement, so the
        // list has to keep each device alive by itself.
        for (const char* name : {"Cam-A", "Gate", "Face"})
            list->Add(Device(name).Get());
        return list;
    }
};

// "Device:child,child" for each device row that is not hidden, children not hidden only (the
// children of a collapsed device as they will show when it is expanded).
QStringList visibleRows(DornDeviceTreeView& view)
{
    // A device that passes the filter with no passing child gives its name and a bare colon, such
    // as "Gate:". A device that is filtered out gives no entry, so the two cases can be told
    // apart.
    QStringList rows;
    QAbstractItemModel* model = view.model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex device = model->index(r, 0);
        if (view.isRowHidden(r, QModelIndex()))
            continue;
        QStringList children;
        for (int c = 0; c < model->rowCount(device); ++c) {
            const QModelIndex child = model->index(c, 0, device);
            // The view learns the hidden state of a closed device's children only when the device
            // is opened, so isRowHidden may still hold an earlier filter's answer. For a closed
            // device the filter's own verdict is asked for instead.
            if (!(view.isExpanded(device) ? view.isRowHidden(c, device) : view.IsFilteredOut(child)))
                children << child.data().toString();
        }
        rows << device.data().toString() + ":" + children.join(",");
    }
    return rows;
}

// Every row with its children, hidden or not.
QStringList allRows(QAbstractItemModel* model)
{
    // Reads the model alone, so neither the filter nor the expansion has an influence. A case that
    // compares visibleRows with this result checks that nothing is hidden. Two levels are enough,
    // since devices are the top rows and channels or ports their children.
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex device = model->index(r, 0);
        QStringList children;
        for (int c = 0; c < model->rowCount(device); ++c)
            children << model->index(c, 0, device).data().toString();
        rows << device.data().toString() + ":" + children.join(",");
    }
    return rows;
}

// Searches devices and children from the first row on and stops at the first exact, case-sensitive
// hit, so names in the fixture have to be distinct to be found reliably. Without a hit, or on an
// empty model, value(0) gives an invalid index.
QModelIndex findRow(QAbstractItemModel* model, const QString& name)
{
    const QModelIndexList hits =
        model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.value(0);
}

// Sends one event and returns after the receivers have handled it, so the cases check the tree on
// the next line without an event loop. For DataChanged the code is 0 for added, 1 for removed and
// 2 for changed. With code 2, object is the new state and second the old one.
void dispatch(int type, int category, int code = 0, IVMSData* object = nullptr, IKelRef* second = nullptr)
{
    VMSAppEvent event(type);
    event.SetIds({category});
    event.SetCode(code);
    event.SetData(object, second);
    DornDispatcher::Dispatch(&event);
}

// Both categories go out in one event, after which a waiting picker fills its tree from the store.
// The picker must exist before this call, and its creator and flags must be set by then, because
// the rows are built while the event is handled.
void dataReady()
{
    VMSAppEvent event(VMSAppEventType::CategoryReady);
    event.SetIds({VMSCategory::Device, VMSCategory::Channel});
    DornDispatcher::Dispatch(&event);
}

// Admits a video channel only while it is online.
class OnlineChannelCreator : public DevNodeCreator
{
public:
    bool AcceptVideoChannel(IVMSDataDEV*, IVMSData* channel) override
    {
        auto* chn = VMSDataCast<IVMSDataCHN>(channel);
        // The null test comes first because the cast yields no channel for an object of another
        // class, and such an object is then refused.
        return chn && chn->GetChnStatus() == 2;
    }
};

// Builds a node for a channel that is not in the store, for direct insertion into a model. The
// local chn reference ends with the function, so the node must hold the channel itself. The names
// "ch1", "ch2" and so on contain "ch", which no device or video channel name of the fixture does,
// so a filter on "ch" picks out just the inserted rows.
KelRefPtr<IVMSDataDevNode> channelNode(unsigned dev, int index)
{
    KelRefPtr<IVMSDataCHN> chn = make<IVMSDataCHN>();
    chn->SetDeviceId(dev);
    chn->SetChnIndex(index);
    chn->SetChnName(QString("ch%1").arg(index));
    return KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject(chn.Get()));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without it. All cases share one store, so a case
// that adds a device deletes it again before it ends. The trees are not given a handle:
// initTestCase puts the store's handle on the application object for them.
class TestDeviceTree : public QObject
{
    Q_OBJECT

    Store store;

    INFRA::Applicatioin* app() const { return INFRA::Applicatioin::GetApp(); }

private slots:
    // A failed check here makes Qt Test skip the other cases. The count of 4 shows that every
    // device was created, because AddDevice leaves the map untouched on failure. The handle is set
    // last, when the store is filled.
    void initTestCase()
    {
        DornInitialize();
        QVERIFY(store.Open());
        store.Fill();
        QCOMPARE(store.ids.size(), 4);
        app()->SetServerHandle(store.handle);
    }
    // The application object in main outlives this test object and its store, so the handle is
    // taken back before the store goes.
    void cleanupTestCase() { app()->SetServerHandle(nullptr); }

    // --- client library lists ---
    void deviceLists()
    {
        // The list calls return the number of entries or a DornResult code. The 4 devices include
        // the recording server, since leaving servers out is the picker's work and not the
        // library's. Cam-A has 2 video channels here: its audio channel and alarm input are
        // counted elsewhere.
        KelRefPtr<IVMSList> devices = make<IVMSList>();
        QCOMPARE(DornBatchGetDev(store.handle, devices.Get()), 4);
        const unsigned cam = store.ids["Cam-A"];
        KelRefPtr<IVMSList> list = make<IVMSList>();
        QCOMPARE(DornGetVideoChnList(store.handle, cam, list.Get()), 2);
        // A fresh list for each query, so that entry 0 below is the alarm input and not a video
        // channel from the call before.
        list = make<IVMSList>();
        QCOMPARE(DornGetAlarmInList(store.handle, cam, list.Get()), 1);
        QCOMPARE(list->GetDataByIndex(0)->GetObjectID(), int(VMSType::AlarmIn));
        list = make<IVMSList>();
        // Having no audio channels is a normal answer of 0 and not an error, while a null handle
        // on the next line gives the NoHandle code.
        QCOMPARE(DornGetIpsChnList(store.handle, store.ids["Gate"], list.Get()), 0);
        QCOMPARE(DornGetVideoChnList(nullptr, cam, list.Get()), int(DornResult::NoHandle));
    }

    // --- tree shape ---
    void treeShape_data()
    {
        // The flags are bits that choose the kinds of children: 0x04 for video channels, 0x08 for
        // alarm inputs and 0x10 for audio channels. So 0x14 is video plus audio and 0x1C is all
        // three. With several kinds the children come in the order video, alarm input, audio, as
        // in "cam1,door,in1,talk1".
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no children") << 0 << QStringList{"Cam-A:", "Gate:", "Face:"};
        QTest::newRow("video") << 0x04 << QStringList{"Cam-A:cam1,door", "Gate:gate cam,x", "Face:face.(1)"};
        QTest::newRow("video and audio") << 0x14 << QStringList{"Cam-A:cam1,door,talk1", "Gate:gate cam,x", "Face:face.(1)"};
        QTest::newRow("all kinds") << 0x1C
                                   << QStringList{"Cam-A:cam1,door,in1,talk1", "Gate:gate cam,x", "Face:face.(1),fin"};
        QTest::newRow("alarm inputs") << 0x08 << QStringList{"Cam-A:in1", "Gate:", "Face:fin"};
    }
    void treeShape()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, rows);
        DornDeviceTreeView view;
        // The flags come before the devices because the children are built while a device is being
        // added.
        view.SetNodeFlags(flags);
        view.AddDevices(store.Cameras().Get());
        QCOMPARE(allRows(view.model()), rows);
        QCOMPARE(view.model()->columnCount(), 1);
        // Every row points at its node, and each child's parent is its device row.
        const QModelIndex cam = view.model()->index(0, 0);
        for (int c = 0; c < view.model()->rowCount(cam); ++c) {
            const QModelIndex child = view.model()->index(c, 0, cam);
            // QModelIndex equality covers row, column, internal pointer and model, so this also
            // checks that the model reports the right row number for the parent.
            QCOMPARE(view.model()->parent(child), cam);
            QVERIFY(view.model()->flags(child) & Qt::ItemIsDragEnabled);
        }
        // The device rows are children of a root node that has no index of its own, so their
        // parent is the invalid index.
        QVERIFY(!view.model()->parent(cam).isValid());
    }

    void modelRolesAndQueries()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x1C);
        view.AddDevices(store.Cameras().Get());
        DeviceTreeModel* model = view.GetModel();
        const QModelIndex cam = model->IndexOfDevice(int(store.ids["Cam-A"]));
        QCOMPARE(cam.data().toString(), QString("Cam-A"));
        // UserRole carries the address of the wrapped data object as an integer, not that of the
        // node. The pointer is borrowed and holds good only while the row wraps that object.
        auto* wrapped = reinterpret_cast<IVMSData*>(quintptr(cam.data(Qt::UserRole).toLongLong()));
        QCOMPARE(wrapped, model->NodeFromIndex(cam)->GetData());
        QCOMPARE(model->NodeFromIndex(cam)->GetDeviceId(), store.ids["Cam-A"]);
        QVERIFY(!model->IndexOfDevice(99999).isValid());
        // The invalid index stands for the root and must offer nothing to the view, not even being
        // enabled.
        QVERIFY(model->flags(QModelIndex()) == Qt::NoItemFlags);
        QVERIFY(!(model->flags(cam) & Qt::ItemIsUserCheckable));
        // With no check state the view draws no check box. An unchecked state would still be a
        // valid value and would draw one.
        QVERIFY(!cam.data(Qt::CheckStateRole).isValid());

        // A channel is found under its device by type and id, whatever object wraps it.
        IVMSDataDevNode* door = model->NodeFromIndex(findRow(model, "door"));
        QVERIFY(door);
        // The duplicate has the same type and id at another address, so a search that compared
        // pointers would not find the row.
        KelRefPtr<IVMSData> copy = KelRefPtr<IVMSData>::Adopt(door->GetData()->Duplicate());
        const QModelIndex found = model->IndexOfData(copy.Get(), QModelIndex());
        QCOMPARE(model->NodeFromIndex(found), door);
        // The row counts from 0 among the siblings and the channel index from 1 on the device,
        // which is why door is row 1 and channel 2.
        QCOMPARE(found.row(), 1);
        QCOMPARE(door->GetChannelIndex(), 2);
        QCOMPARE(door->GetStatus(), 1);
        // A node reports devices on the channel scale: the device flag 0 becomes 1 (offline) and 1
        // becomes 2 (online). An alarm input has no online state and reports 0.
        QCOMPARE(model->NodeFromIndex(findRow(model, "Gate"))->GetStatus(), 1);
        QCOMPARE(model->NodeFromIndex(findRow(model, "Face"))->GetStatus(), 2);
        QCOMPARE(model->NodeFromIndex(findRow(model, "in1"))->GetStatus(), 0);
    }

    // The view answers 0 for done and -1 for refused. Adding refuses null and an id that is
    // already listed; updating refuses null and an old device that has no row.
    void addRemoveAndUpdateDevices()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        KelRefPtr<IVMSDataDEV> cam = store.Device("Cam-A");
        QCOMPARE(view.AddDevice(cam.Get()), 0);
        QCOMPARE(view.AddDevice(cam.Get()), -1);
        QCOMPARE(view.AddDevice(store.Device("Cam-A").Get()), -1); // same id, another object
        QCOMPARE(view.AddDevice(nullptr), -1);
        QCOMPARE(view.model()->rowCount(), 1);
        QVERIFY(view.ContainsDevice(cam.Get()));

        // AddDevices does not look for duplicates.
        KelRefPtr<IVMSList> twice = make<IVMSList>();
        KelRefPtr<IVMSDataDEV> gate = store.Device("Gate");
        twice->Add(gate.Get());
        twice->Add(gate.Get());
        view.AddDevices(twice.Get());
        QCOMPARE(allRows(view.model()), (QStringList{"Cam-A:cam1,door", "Gate:gate cam,x", "Gate:gate cam,x"}));

        // The renamed device keeps its row and its children.
        KelRefPtr<IVMSDataDEV> renamed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cam->Duplicate()));
        renamed->SetName("Cam-B");
        // The new object comes first and the old one second. The row is found through the old
        // device, so a caller that swaps them would put the former name back.
        QCOMPARE(view.UpdateDevice(renamed.Get(), cam.Get()), 0);
        QCOMPARE(view.UpdateDevice(nullptr, cam.Get()), -1);
        KelRefPtr<IVMSDataDEV> stranger = make<IVMSDataDEV>();
        stranger->SetID(77777);
        QCOMPARE(view.UpdateDevice(renamed.Get(), stranger.Get()), -1);
        QCOMPARE(allRows(view.model()).first(), QString("Cam-B:cam1,door"));

        // Gate was listed twice, and one call takes away one row: the three rows become two.
        // Removing a device that has no row also answers 0, and only null gives -1.
        QCOMPARE(view.RemoveDevice(gate.Get()), 0);
        QCOMPARE(view.RemoveDevice(stranger.Get()), 0);
        QCOMPARE(view.RemoveDevice(nullptr), -1);
        QCOMPARE(view.model()->rowCount(), 2);
        QVERIFY(view.Clear());
        QCOMPARE(view.model()->rowCount(), 0);
        // The invalid index means the root, which cannot be removed this way.
        QVERIFY(!view.GetModel()->RemoveNode(QModelIndex()));
    }

    // Face has ability 25 but not 26, which this creator asks for. A refusal by the creator
    // reaches the caller as -1, the same answer as for a duplicate, and leaves no empty row
    // behind.
    void refusedDeviceStaysOut()
    {
        DornDeviceTreeView view;
        view.SetNodeCreator(new FaceSmartV2DevCreator);
        QCOMPARE(view.AddDevice(store.Device("Face").Get()), -1);
        QCOMPARE(view.model()->rowCount(), 0);
    }

    // Counts the references on one device: 1 for the test's own pointer, 2 while the tree lists
    // it, 1 again after removal. The second part leaves the device in the tree when the view is
    // destroyed, so the inner scope checks that destruction gives the reference back as well.
    void treeHoldsItsObjects()
    {
        KelRefPtr<IVMSDataDEV> cam = store.Device("Cam-A");
        {
            DornDeviceTreeView view;
            QCOMPARE(view.AddDevice(cam.Get()), 0);
            QCOMPARE(cam->GetRef(), 2);
            QVERIFY(view.RemoveDevice(cam.Get()) == 0);
            QCOMPARE(cam->GetRef(), 1);
            QCOMPARE(view.AddDevice(cam.Get()), 0);
        }
        QCOMPARE(cam->GetRef(), 1);
    }

    // --- sorted insert ---
    void insertSorted_data()
    {
        // The siblings have the channel indexes 1, 2 and 5. Index 3 goes behind 1 and 2, to row 2;
        // 9 goes to the end, row 3; 0 goes to row 0. An equal index goes after the one already
        // there: a second 2 lands at row 2, behind the first at row 1.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        QTest::newRow("between") << 3 << 2;
        QTest::newRow("after all") << 9 << 3;
        QTest::newRow("before all") << 0 << 0;
        QTest::newRow("equal") << 2 << 2;
    }
    void insertSorted()
    {
        QFETCH(int, index);
        QFETCH(int, row);
        DeviceTreeModel model;
        KelRefPtr<IVMSDataDevNode> root = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject());
        // The model needs its root before anything can be appended. SetRootNode gives back an
        // invalid index because the root is not a row, and AppendNode with an invalid parent then
        // adds below that root.
        QVERIFY(!model.SetRootNode(root.Get()).isValid());
        KelRefPtr<IVMSDataDEV> dev = make<IVMSDataDEV>();
        dev->SetID(5);
        KelRefPtr<IVMSDataDevNode> device = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject(dev.Get()));
        const QModelIndex parent = model.AppendNode(QModelIndex(), device.Get());
        for (int k : {1, 2, 5})
            model.AppendNode(parent, channelNode(5, k).Get());

        // The spy starts after the three appends, so it counts the sorted insert alone.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        KelRefPtr<IVMSDataDevNode> node = channelNode(5, index);
        const QModelIndex at = model.InsertNodeSorted(parent, node.Get());
        QCOMPARE(at.row(), row);
        QCOMPARE(model.NodeFromIndex(at), node.Get());
        QCOMPARE(inserted.count(), 1);
        // The arguments of rowsInserted are the parent, the first row and the last row. A view
        // moves its own records by these numbers, so they must agree with the returned index.
        QCOMPARE(inserted.first().at(1).toInt(), row);
        QCOMPARE(model.rowCount(parent), 4);
        QCOMPARE(node->GetParent(), device.Get());
        QCOMPARE(model.parent(at), parent);
        QCOMPARE(root->GetRef(), 2); // the test's and the model's
    }

    // --- filter ---
    void filter_data()
    {
        // A device name matches whatever the case, a child name only in the same case. "CAM"
        // therefore shows Cam-A for its own name but not cam1. A device stays when its name or at
        // least one child matches, and a matching device name does not bring in its other
        // children: "gate" shows Gate with "gate cam" but without "x". Spaces around the text are
        // dropped.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("cam") << "cam" << QStringList{"Cam-A:cam1", "Gate:gate cam"};
        QTest::newRow("CAM") << "CAM" << QStringList{"Cam-A:"};
        QTest::newRow("trimmed") << "  cam " << QStringList{"Cam-A:cam1", "Gate:gate cam"};
        QTest::newRow("GATE") << "GATE" << QStringList{"Gate:"};
        QTest::newRow("gate") << "gate" << QStringList{"Gate:gate cam"};
        // Read as a regular expression, a dot would match every name, and the open parenthesis in
        // the next row would make the pattern invalid. Both must find only the name that contains
        // them.
        QTest::newRow("dot") << "." << QStringList{"Face:face.(1)"};
        QTest::newRow("parenthesis") << "e.(" << QStringList{"Face:face.(1)"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{"Cam-A:cam1,door", "Gate:gate cam,x", "Face:face.(1)"};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevices(store.Cameras().Get());
        view.Filter(text);
        QCOMPARE(visibleRows(view), rows);
        // Clearing the text shows everything again.
        view.Filter(QString());
        QCOMPARE(visibleRows(view), allRows(view.model()));
    }

    // Typing on and deleting, with rows added and renamed between keystrokes: each keystroke
    // shows the rows that the same text gives a tree filtered once.
    void keystrokesMatchOneFilter()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevice(store.Device("Cam-A").Get());
        // Gives the expected rows: a new tree brought to the same state and filtered a single
        // time, so nothing can be left over from earlier keystrokes. renamed needs withGate as
        // well, because UpdateDevice looks for the Gate row.
        auto once = [this](const QString& text, bool withGate, bool renamed) {
            DornDeviceTreeView fresh;
            fresh.SetNodeFlags(0x04);
            fresh.AddDevice(store.Device("Cam-A").Get());
            if (withGate)
                fresh.AddDevice(store.Device("Gate").Get());
            if (renamed) {
                KelRefPtr<IVMSDataDEV> gate = store.Device("Gate");
                KelRefPtr<IVMSDataDEV> door = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(gate->Duplicate()));
                door->SetName(QStringLiteral("Door"));
                fresh.UpdateDevice(door.Get(), gate.Get());
            }
            fresh.Filter(text);
            return visibleRows(fresh);
        };
        bool withGate = false, renamed = false;
        // The steps lengthen the text, shorten it, empty it and swap it for an unrelated one, so
        // results must both shrink and grow. "do" to "D" keeps the device Door but drops the
        // channel door, since child names match by case. Entries with a plus sign are not typed:
        // they change the tree between two keystrokes.
        const QStringList texts = {"c", "ca", "cam", "cam1", "cam", "+gate", "ca", "c", "", "g",
                                   "ga", "+door", "g", "", "d", "do", "D", "", "x"};
        for (const QString& step : texts) {
            if (step == "+gate") {
                view.AddDevice(store.Device("Gate").Get());
                withGate = true;
                // No comparison here, since a row added after a filter is shown until the next
                // keystroke. The changed tree is compared at the following text.
                continue;
            }
            if (step == "+door") {
                KelRefPtr<IVMSDataDEV> gate = store.Device("Gate");
                KelRefPtr<IVMSDataDEV> door = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(gate->Duplicate()));
                door->SetName(QStringLiteral("Door"));
                QCOMPARE(view.UpdateDevice(door.Get(), gate.Get()), 0);
                renamed = true;
                continue;
            }
            view.Filter(step);
            QCOMPARE(visibleRows(view), once(step, withGate, renamed));
        }
    }

    // A collapsed or hidden device's children are told their filter state when it is expanded
    // and shown, by a click, by expanding everything or by a later keystroke.
    void collapsedChildrenFollowOnExpand()
    {
        // The reference for this case opens every device before the only filter, so each child row
        // is told its state directly and nothing has to be caught up later.
        auto expandedAndFiltered = [this](const QString& text) {
            DornDeviceTreeView fresh;
            fresh.SetNodeFlags(0x04);
            fresh.AddDevice(store.Device("Gate").Get());
            fresh.AddDevice(store.Device("Cam-A").Get());
            fresh.expandAll();
            fresh.Filter(text);
            return visibleRows(fresh);
        };
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevice(store.Device("Gate").Get());
        view.AddDevice(store.Device("Cam-A").Get());
        const QModelIndex gate = view.model()->index(0, 0);
        view.expand(gate);
        view.Filter("x");
        // At this point Gate is closed with "gate cam" hidden and "x" shown. After the three texts
        // below, the last being "cam", opening Gate must turn that round: a state left from "x"
        // would show the wrong channel.
        view.collapse(gate);
        for (const char* text : {"gate", "", "cam"})
            view.Filter(text);
        view.expand(gate);
        view.expand(view.model()->index(1, 0));
        QCOMPARE(visibleRows(view), expandedAndFiltered("cam"));
        // The rows are also written out, so that an error shared by both trees would not pass
        // unnoticed.
        QCOMPARE(visibleRows(view), (QStringList{"Gate:gate cam", "Cam-A:cam1"}));
        view.collapseAll();
        view.Filter("x");
        view.expandAll();
        QCOMPARE(visibleRows(view), expandedAndFiltered("x"));
        // Expanded but hidden, then shown again.
        view.Filter("zzz");
        // "zzz" hides the device while it stays expanded. Its children then have to be brought up
        // to date when it is shown again, without any expand call to trigger it.
        view.Filter("gate");
        view.Filter("cam");
        QCOMPARE(visibleRows(view), expandedAndFiltered("cam"));
    }

    // The filter judges the rows present when it is applied. Gate comes in afterwards with all its
    // channels although nothing in it contains "zzz", and it stays so until the next Filter call.
    void rowsAddedAfterFilterShow()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevice(store.Device("Cam-A").Get());
        view.Filter("zzz");
        QCOMPARE(visibleRows(view), QStringList{});
        view.AddDevice(store.Device("Gate").Get());
        QCOMPARE(visibleRows(view), QStringList{"Gate:gate cam,x"});
    }

    // Rows removed, renamed and inserted while the tree is filtered: every row keeps the state
    // the filter gave it (rows after a removed or inserted one move), and the filter applied
    // again answers from the tree as it is now.
    void filterFollowsTreeChanges()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevices(store.Cameras().Get());
        auto* model = static_cast<DeviceTreeModel*>(view.model());
        view.Filter("cam");
        QCOMPARE(visibleRows(view), (QStringList{"Cam-A:cam1", "Gate:gate cam"}));

        KelRefPtr<IVMSDataDEV> camA = store.Device("Cam-A");
        view.RemoveDevice(camA.Get());
        QCOMPARE(visibleRows(view), QStringList{"Gate:gate cam"});
        // The rows below moved up: their numbers in the model follow.
        const QModelIndex gate = model->index(0, 0);
        QCOMPARE(model->parent(model->index(1, 0, gate)), gate);
        // Removing row 0 moves Gate to row 0 and Face to row 1. A row number remembered from
        // before the removal would make the parent of Face's channel point at row 2, which no
        // longer exists.
        QCOMPARE(model->parent(model->index(0, 0, model->index(1, 0))).row(), 1);

        KelRefPtr<IVMSDataDEV> gateDev = store.Device("Gate");
        KelRefPtr<IVMSDataDEV> renamed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(gateDev->Duplicate()));
        renamed->SetName(QStringLiteral("Door"));
        QCOMPARE(view.UpdateDevice(renamed.Get(), gateDev.Get()), 0);
        // The text is the same as before the rename. The filter must not take an unchanged text as
        // a reason to keep its former result.
        view.Filter("cam");
        QCOMPARE(visibleRows(view), QStringList{"Door:gate cam"});
        view.Filter("DOOR");
        QCOMPARE(visibleRows(view), QStringList{"Door:"});
        // The device is called Door by now, and its channel "gate cam" does not match capitals, so
        // nothing is left.
        view.Filter("GATE");
        QCOMPARE(visibleRows(view), QStringList{});

        // A channel inserted before a hidden one is shown; the hidden one stays hidden.
        view.Filter("gate");
        QCOMPARE(visibleRows(view), QStringList{"Door:gate cam"});
        // Index 1 equals that of "gate cam", so the new node goes right behind it, to row 1, and
        // the hidden "x" moves from row 1 to row 2. Hidden states kept by row number have to move
        // along, or ch1 would be hidden and "x" shown.
        model->InsertNodeSorted(model->index(0, 0), channelNode(gateDev->GetID(), 1).Get());
        QCOMPARE(visibleRows(view), QStringList{"Door:gate cam,ch1"});
        QCOMPARE(model->parent(model->index(2, 0, model->index(0, 0))).row(), 0);
        view.Filter("x");
        QCOMPARE(visibleRows(view), QStringList{"Door:x"});

        // The device added back comes in shown, and the filter then treats it as any other.
        view.AddDevice(camA.Get());
        QCOMPARE(visibleRows(view), (QStringList{"Door:x", "Cam-A:cam1,door"}));
        // Door is shown for its own name, regardless of case, with no matching child. Cam-A is
        // shown because of its channel door.
        view.Filter("door");
        QCOMPARE(visibleRows(view), (QStringList{"Door:", "Cam-A:door"}));
        view.Filter(QString());
        QCOMPARE(visibleRows(view), allRows(model));
    }

    // The same with every device expanded, where each keystroke tells the view the state of
    // every child row it changes: rows inserted, removed and cleared between keystrokes keep
    // what the view shows in line with the filter.
    void expandedFilterFollowsTreeChanges()
    {
        // Expanding before the first filter matters: for open devices the view holds a hidden
        // state for each child, and those states are what the steps below put to the test.
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevices(store.Cameras().Get());
        view.expandAll();
        DeviceTreeModel* model = view.GetModel();
        view.Filter("x");
        QCOMPARE(visibleRows(view), QStringList{"Gate:x"});
        view.Filter("cam");
        QCOMPARE(visibleRows(view), (QStringList{"Cam-A:cam1", "Gate:gate cam"}));

        // An inserted channel is shown; the rows after it keep their states.
        const QModelIndex gate = model->IndexOfDevice(int(store.ids["Gate"]));
        model->InsertNodeSorted(gate, channelNode(store.ids["Gate"], 1).Get());
        QCOMPARE(visibleRows(view), (QStringList{"Cam-A:cam1", "Gate:gate cam,ch1"}));
        view.Filter("ch");
        QCOMPARE(visibleRows(view), QStringList{"Gate:ch1"});

        KelRefPtr<IVMSDataDEV> camA = store.Device("Cam-A");
        // camA is a new copy and not the object in the tree, so the row is found by the device's
        // id.
        QCOMPARE(view.RemoveDevice(camA.Get()), 0);
        QCOMPARE(visibleRows(view), QStringList{"Gate:ch1"});
        view.Filter("a");
        QCOMPARE(visibleRows(view), (QStringList{"Gate:gate cam", "Face:face.(1)"}));
        view.Filter(QString());
        QCOMPARE(visibleRows(view), allRows(model));

        // Cleared and filled again: the new rows start shown and follow the next keystroke.
        view.Filter("door");
        QVERIFY(view.Clear());
        view.AddDevices(store.Cameras().Get());
        view.expandAll();
        QCOMPARE(visibleRows(view), allRows(model));
        view.Filter("doo");
        QCOMPARE(visibleRows(view), QStringList{"Cam-A:door"});
        view.Filter("gate");
        QCOMPARE(visibleRows(view), QStringList{"Gate:gate cam"});
    }

    // An open device whose children all fail the filter, shown for its own name, shows no
    // children; once the filter lets them through it is open again, unless it was closed
    // meanwhile. A closed device stays closed.
    void expansionKeptAcrossKeystrokes_data()
    {
        // gateOpen and camOpen are the states expected after the filter is cleared. Left, minus
        // and collapseAll close Gate even though no child is in sight; right and plus leave it
        // open. Cam-A stays closed even after expandAll, because "GATE" hides it at that moment.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("gateOpen");
        QTest::addColumn<bool>("camOpen");
        QTest::newRow("nothing") << "" << true << false;
        QTest::newRow("left") << "left" << false << false;
        QTest::newRow("minus") << "minus" << false << false;
        QTest::newRow("right") << "right" << true << false;
        QTest::newRow("plus") << "plus" << true << false;
        QTest::newRow("collapse all") << "collapseAll" << false << false;
        QTest::newRow("expand all") << "expandAll" << true << false;
    }
    void expansionKeptAcrossKeystrokes()
    {
        QFETCH(QString, action);
        QFETCH(bool, gateOpen);
        QFETCH(bool, camOpen);
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevice(store.Device("Gate").Get());
        view.AddDevice(store.Device("Cam-A").Get());
        view.resize(275, 300);
        view.show();
        // The window must be on screen before keys are sent and row rectangles are read, since
        // both depend on the view's layout.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QAbstractItemModel* model = view.model();
        const QModelIndex gate = model->index(0, 0);
        const QModelIndex cam = model->index(1, 0);
        view.expand(gate);
        // The keys act on the current row, so Gate has to be current.
        view.setCurrentIndex(gate);

        view.Filter("GATE");
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        // With its children hidden Gate is the last row in sight, so nothing may lie below it and
        // its child has no rectangle. isExpanded is not checked here; what counts is the state
        // after the filter is cleared.
        QVERIFY(!view.indexBelow(gate).isValid());
        QVERIFY(!view.visualRect(model->index(0, 0, gate)).isValid());
        if (action == "left")
            QTest::keyClick(&view, Qt::Key_Left);
        else if (action == "minus")
            QTest::keyClick(&view, Qt::Key_Minus);
        else if (action == "right")
            QTest::keyClick(&view, Qt::Key_Right);
        else if (action == "plus")
            QTest::keyClick(&view, Qt::Key_Plus);
        else if (action == "collapseAll")
            view.collapseAll();
        else if (action == "expandAll")
            view.expandAll();
        // The left key on a row without open children can move the current row in a tree view. It
        // must stay on Gate.
        QCOMPARE(view.currentIndex(), gate);
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        QVERIFY(!view.indexBelow(gate).isValid());

        view.Filter(QString());
        QCOMPARE(view.isExpanded(gate), gateOpen);
        QCOMPARE(view.isExpanded(cam), camOpen);
        // A child has a rectangle only while its device is open, so this checks the layout as well
        // as the flag.
        QCOMPARE(view.visualRect(model->index(1, 0, gate)).isValid(), gateOpen);
        QCOMPARE(visibleRows(view), allRows(model));
    }

    // The same open device under later keystrokes and rows added meanwhile: it opens as soon
    // as it has a child to show.
    void emptiedDeviceOpensForItsChildren()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevices(store.Cameras().Get());
        view.expandAll();
        DeviceTreeModel* model = view.GetModel();
        const QModelIndex gate = model->IndexOfDevice(int(store.ids["Gate"]));
        view.Filter("GATE");
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        // Gate is first emptied of children and then hidden altogether. The memory that it was
        // open must survive both steps for "x" to open it again.
        view.Filter("zzz");
        QCOMPARE(visibleRows(view), QStringList{});
        view.Filter("x");
        QVERIFY(view.isExpanded(gate));
        QCOMPARE(visibleRows(view), QStringList{"Gate:x"});

        view.Filter("GATE");
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        // The inserted channel is shown at once although "GATE" does not match it, and that alone
        // must open the device, without another Filter call.
        model->InsertNodeSorted(gate, channelNode(store.ids["Gate"], 1).Get());
        QVERIFY(view.isExpanded(gate));
        QCOMPARE(visibleRows(view), QStringList{"Gate:ch1"});
        // "GAT" matches the device name but neither "ch1" nor the other channels, so the device is
        // emptied a second time.
        view.Filter("GAT");
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        view.Filter(QString());
        QVERIFY(view.isExpanded(gate));
        QCOMPARE(visibleRows(view), allRows(model));
    }

    // A shown device has a branch to open exactly when one of its children passes the filter,
    // whether it was open or closed while the filter emptied it.
    void branchShowsWhetherChildrenPass_data()
    {
        // In the second row the device is opened, emptied by the filter and closed with the left
        // key. After the filter is cleared it must need a click to open, just like a device that
        // was never open.
        QTest::addColumn<bool>("openFirst");
        QTest::newRow("closed") << false;
        QTest::newRow("open, then closed") << true;
    }
    void branchShowsWhetherChildrenPass()
    {
        QFETCH(bool, openFirst);
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        view.AddDevice(store.Device("Gate").Get());
        view.resize(275, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex gate = view.model()->index(0, 0);
        // The branch mark lies in the indentation to the left of the row's own rectangle, so the
        // click goes half an indentation left of its edge, at the height of the row's middle. The
        // rectangle is read at each click, after the latest layout.
        auto clickBranch = [&] {
            const QRect rect = view.visualRect(gate);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                              QPoint(rect.left() - view.indentation() / 2, rect.center().y()));
        };
        view.setCurrentIndex(gate);
        if (openFirst)
            view.expand(gate);
        view.Filter("GATE");
        if (openFirst)
            QTest::keyClick(&view, Qt::Key_Left);
        QCOMPARE(visibleRows(view), QStringList{"Gate:"});
        // Nothing to open.
        clickBranch();
        // "GATE" leaves no child to show, so the click on the branch area must not open the
        // device. An expansion here would also undo the next click, which would close it.
        QVERIFY(!view.isExpanded(gate));
        QVERIFY(!view.indexBelow(gate).isValid());

        view.Filter(QString());
        clickBranch();
        QVERIFY(view.isExpanded(gate));
        QCOMPARE(view.indexBelow(gate), view.model()->index(0, 0, gate));
        QCOMPARE(visibleRows(view), QStringList{"Gate:gate cam,x"});
    }

    // --- drag message ---
    void dragMessage_data()
    {
        // The source type is 0 for a device, 1 for a video channel and 2 for an audio channel. A
        // row drags only when it is online itself; the state of its device does not count, so
        // "gate cam" drags although Gate is offline. An alarm input never drags. Where drags is
        // false the last three columns are not read.
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("drags");
        QTest::addColumn<int>("sourceType");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("channelIndex");
        QTest::newRow("online device") << "Cam-A" << true << 0 << "Cam-A" << 0;
        QTest::newRow("online channel") << "cam1" << true << 1 << "Cam-A" << 1;
        QTest::newRow("online audio channel") << "talk1" << true << 2 << "Cam-A" << 1;
        QTest::newRow("offline channel") << "door" << false << 0 << "" << 0;
        QTest::newRow("alarm input") << "in1" << false << 0 << "" << 0;
        QTest::newRow("offline device") << "Gate" << false << 0 << "" << 0;
        QTest::newRow("channel of an offline device") << "gate cam" << true << 1 << "Gate" << 1;
    }
    void dragMessage()
    {
        QFETCH(QString, row);
        QFETCH(bool, drags);
        QFETCH(int, sourceType);
        QFETCH(QString, device);
        QFETCH(int, channelIndex);

        DeviceChanWidget picker;
        picker.SetNodeFlags(0x1C);
        picker.GetTreeView()->AddDevices(store.Cameras().Get());
        DornDeviceTreeView* tree = picker.GetTreeView();
        const QModelIndex index = findRow(tree->model(), row);
        QVERIFY(index.isValid());

        // No QDrag takes this object over, so the test owns it. A null result is the sign that the
        // row cannot be dragged.
        std::unique_ptr<QMimeData> mime(tree->CreateDragMimeData(index));
        QSignalSpy added(&picker, &DeviceChanWidget::OnAddChannel);
        QSignalSpy clicked(&picker, &DeviceChanWidget::sigDoubleClicked);
        // sigDoubleClicked goes out for any row in the table, while OnAddChannel follows only for
        // rows that can be dragged. A listener that wants to add a channel must use the second
        // one.
        picker.treeViewDoubleClicked(index);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().at(0).value<QModelIndex>(), index);
        if (!drags) {
            QVERIFY(!mime);
            QCOMPARE(added.count(), 0);
            return;
        }
        QVERIFY(mime);
        const QByteArray json = mime->data(INFRA::DragMessageMimeType());
        QCOMPARE(mime->text(), QString::fromUtf8(json));
        // The double click hands on the same text that the drag carries.
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().at(0).toString(), QString::fromUtf8(json));

        KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
        QCOMPARE(message->LoadJsonString(json.toStdString()), 0);
        QVERIFY(message->IsValid());
        QCOMPARE(message->GetSoruceType(), sourceType);
        QCOMPARE(message->GetDevId(), store.ids[device]);
        QCOMPARE(int(message->GetChnIndex()), channelIndex);
        // For a device row the channel name field carries the device's name, and its channel index
        // is 0.
        QCOMPARE(QString::fromStdString(message->GetChnName()), row);
        QCOMPARE(message->IsIpsChan(), sourceType == 2);
    }

    void dragMessageJson()
    {
        // The id is above 2147483647, the largest signed 32-bit value, so a detour through int
        // would spoil it. The name holds quotes, which JSON must escape, and letters outside
        // ASCII, which must survive the trip through a byte string.
        KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg(4000000000u, 7));
        message->SetSourceType(2);
        message->SetChnName("Tür \"Süd\"");
        KelRefPtr<DevTreeDragMsg> copy = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
        QCOMPARE(copy->LoadJsonString(message->ToJsonString()), 0);
        QCOMPARE(copy->GetDevId(), 4000000000u);
        QCOMPARE(copy->GetChnIndex(), 7u);
        QCOMPARE(copy->GetChnName(), message->GetChnName());
        QVERIFY(copy->IsIpsChan());
        // Text that is not JSON and valid JSON without the message's fields are refused alike with
        // -1. In both cases the values read before remain.
        QCOMPARE(copy->LoadJsonString("not json"), -1);
        QCOMPARE(copy->LoadJsonString("{\"other\":1}"), -1);
        QCOMPARE(copy->GetDevId(), 4000000000u); // a failed read keeps the message
    }

    void realDoubleClickEmitsText()
    {
        DeviceChanWidget picker;
        picker.GetTreeView()->AddDevices(store.Cameras().Get());
        picker.resize(275, 400);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        DornDeviceTreeView* tree = picker.GetTreeView();
        // A child of a closed device has no rectangle to click on, so the tree is opened first.
        tree->expandAll();
        const QModelIndex cam1 = findRow(tree->model(), "cam1");
        const QRect rect = tree->visualRect(cam1);
        QVERIFY(rect.isValid());
        QSignalSpy added(&picker, &DeviceChanWidget::OnAddChannel);
        // A double click is the second press of a click pair.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        // The whole gesture, with its extra first click, must add the channel once and not twice.
        QTRY_COMPARE(added.count(), 1);
        KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
        QCOMPARE(message->LoadJsonString(added.first().at(0).toString().toStdString()), 0);
        QCOMPARE(message->GetSoruceType(), 1);
        QCOMPARE(message->GetChnName(), std::string("cam1"));
    }

    // --- picker ---
    void pickerLayout()
    {
        // Checks what a new picker offers before any setting: video channels only (0x04) and no
        // drops on the filter field, so that a dragged device does not leave its JSON there as
        // filter text. With no edit triggers a double click cannot open an editor on the row.
        DeviceChanWidget picker;
        QCOMPARE(picker.maximumWidth(), 275);
        LineEditIgnoreDrop* edit = picker.GetFilterEdit();
        QCOMPARE(edit->maxLength(), 64);
        QCOMPARE(edit->maximumHeight(), 32);
        QCOMPARE(edit->placeholderText(), QString("K0624_Filter"));
        QVERIFY(!edit->acceptDrops());
        QCOMPARE(picker.GetTreeView()->GetNodeCreator()->GetFlags(), 0x04);
        QVERIFY(picker.GetTreeView()->isHeaderHidden());
        QCOMPARE(picker.GetTreeView()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(picker.GetTreeView()->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // Follows the picker through its states. It starts pending and empty, the ready event fills
    // it, and a reset of either category it depends on empties it and sets it back to
    // uninitialised, so that the next ready event fills it again.
    void pickerDispatcherLifecycle()
    {
        DeviceChanWidget picker;
        QCOMPARE(picker.GetDispatcherName(), QString("DeviceChanWidget"));
        QCOMPARE(picker.GetDependencies(), (QSet<int>{1, 5}));
        QVERIFY(picker.IsLate());
        QVERIFY(picker.IsDataPending());

        // A reset before the first initialisation changes nothing.
        dispatch(VMSAppEventType::CategoryReset, VMSCategory::Device);
        QVERIFY(picker.IsDataPending());
        QCOMPARE(picker.GetTreeView()->model()->rowCount(), 0);

        dataReady();
        QVERIFY(picker.IsInitialised());
        QVERIFY(!picker.IsDataPending());
        // The recording server never shows.
        QCOMPARE(allRows(picker.GetTreeView()->model()),
                 (QStringList{"Cam-A:cam1,door", "Gate:gate cam,x", "Face:face.(1)"}));

        // The reset names only the Channel category, yet the device rows go too, since their
        // children came from the channels.
        dispatch(VMSAppEventType::CategoryReset, VMSCategory::Channel);
        QCOMPARE(picker.GetTreeView()->model()->rowCount(), 0);
        QVERIFY(!picker.IsInitialised());
        dataReady();
        QCOMPARE(picker.GetTreeView()->model()->rowCount(), 3);
    }

    void pickerFollowsDeviceChanges()
    {
        DeviceChanWidget picker;
        dataReady();
        QVERIFY(picker.IsInitialised());
        QAbstractItemModel* model = picker.GetTreeView()->model();

        // Added: a new row; added again: still one.
        const unsigned id = store.AddDevice("Lobby", 1, IVMSDataDEV::IPC, 0, 1);
        store.AddChannel(id, 1, "lobby1", 2);
        KelRefPtr<IVMSDataDEV> lobby = store.Device("Lobby");
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 0, lobby.Get());
        // The second notice carries an id that is already listed, so it must leave a single row.
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 0, lobby.Get());
        QCOMPARE(allRows(model).last(), QString("Lobby:lobby1"));
        QCOMPARE(model->rowCount(), 4);

        // Changed with the same channel count: the row wraps the new object, children stay.
        KelRefPtr<IVMSDataDEV> renamed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(lobby->Duplicate()));
        renamed->SetName("Hall");
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 2, renamed.Get(), lobby.Get());
        QCOMPARE(allRows(model).last(), QString("Hall:lobby1"));
        const QModelIndex hall = model->index(3, 0);
        // The row holds the very object sent with the event, not a copy, so later changes to that
        // object would reach the tree without a notice.
        QCOMPARE(static_cast<DeviceTreeModel*>(model)->NodeFromIndex(hall)->GetData(), renamed.Get());

        // Another channel count: the row is rebuilt with the store's channels.
        store.AddChannel(id, 2, "lobby2", 2);
        KelRefPtr<IVMSDataDEV> grown = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(renamed->Duplicate()));
        grown->SetChanNumber(2);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 2, grown.Get(), renamed.Get());
        QCOMPARE(allRows(model).last(), QString("Hall:lobby1,lobby2"));
        QCOMPARE(model->rowCount(), 4);

        // Removed: the row goes and the id is announced.
        QSignalSpy deleted(&picker, &DeviceChanWidget::sigDeviceDelete);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 1, grown.Get());
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.first().at(0).toUInt(), id);
        // The event only told the picker. The device is still in the store and is deleted here, or
        // later cases would list a fifth device.
        KelRefPtr<IVMSDataDEV> gone = store.Device("Lobby");
        DornDeleteData(store.handle, VMSCategory::Device, gone.Get());
    }

    // A server added while the picker runs stays out too, also when a change rebuilds its row.
    void pickerNeverListsServersAddedLater_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("recording server") << int(IVMSDataDEV::RecordServer);
        QTest::newRow("event server") << int(IVMSDataDEV::EventServer);
    }
    // The change event raises the channel count from 1 to 2, so it asks for a rebuild of a row
    // that was refused in the first place. Handling that as a plain remove and add would let the
    // server in, so the rule has to hold there too.
    void pickerNeverListsServersAddedLater()
    {
        QFETCH(int, type);
        DeviceChanWidget picker;
        dataReady();
        QAbstractItemModel* model = picker.GetTreeView()->model();
        const QStringList before = allRows(model);

        const unsigned id = store.AddDevice("Server", 1, type, 0, 1);
        KelRefPtr<IVMSDataDEV> server = store.Device("Server");
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 0, server.Get());
        QCOMPARE(allRows(model), before);

        KelRefPtr<IVMSDataDEV> grown = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(server->Duplicate()));
        grown->SetChanNumber(2);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Device, 2, grown.Get(), server.Get());
        QCOMPARE(allRows(model), before);

        KelRefPtr<IVMSDataDEV> gone = store.Device("Server");
        QCOMPARE(gone->GetID(), id);
        DornDeleteData(store.handle, VMSCategory::Device, gone.Get());
    }

    void pickerFollowsChannelChanges()
    {
        DeviceChanWidget picker;
        picker.SetNodeCreator(new OnlineChannelCreator);
        // The flags are kept by the creator, as GetNodeCreator()->GetFlags() shows, so they are
        // set after the creator has been replaced.
        picker.SetNodeFlags(0x04);
        dataReady();
        QAbstractItemModel* model = picker.GetTreeView()->model();
        QCOMPARE(allRows(model).first(), QString("Cam-A:cam1"));

        const QModelIndex camIndex = findRow(model, "cam1");
        // The pointer in the node is borrowed, and the rename below puts another object in its
        // place. Retain keeps the old one alive, as it has to be passed as the former state.
        KelRefPtr<IVMSDataCHN> cam1 = KelRefPtr<IVMSDataCHN>::Retain(
            static_cast<IVMSDataCHN*>(static_cast<DeviceTreeModel*>(model)->NodeFromIndex(camIndex)->GetData()));

        // door comes online: inserted in channel order.
        KelRefPtr<IVMSDataCHN> door;
        {
            KelRefPtr<IVMSList> list = make<IVMSList>();
            DornGetVideoChnList(store.handle, store.ids["Cam-A"], list.Get());
            for (IVMSData* c : list->GetTable())
                if (static_cast<IVMSDataCHN*>(c)->GetChnName() == "door")
                    door = KelRefPtr<IVMSDataCHN>::Retain(static_cast<IVMSDataCHN*>(c));
        }
        QVERIFY(door);
        KelRefPtr<IVMSDataCHN> doorOnline = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(door->Duplicate()));
        doorOnline->SetChnStatus(2);
        // The creator is asked about both states. Refused before and accepted now inserts the row,
        // accepted twice updates it, and accepted before but refused now removes it. The insert is
        // sorted, so channel 2 lands behind channel 1.
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, doorOnline.Get(), door.Get());
        QCOMPARE(allRows(model).first(), QString("Cam-A:cam1,door"));

        // Accepted before and after: the row shows the new object.
        KelRefPtr<IVMSDataCHN> renamed = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(cam1->Duplicate()));
        renamed->SetChnName("front");
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, renamed.Get(), cam1.Get());
        // One notice for the row means it was updated in place. Removing and inserting it would
        // give the same text but lose its selection.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(allRows(model).first(), QString("Cam-A:front,door"));

        // front goes offline: removed.
        KelRefPtr<IVMSDataCHN> offline = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(renamed->Duplicate()));
        offline->SetChnStatus(1);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, offline.Get(), renamed.Get());
        QCOMPARE(allRows(model).first(), QString("Cam-A:door"));

        // Added and removed channels change nothing; neither do channels of unknown devices.
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 0, renamed.Get());
        QCOMPARE(allRows(model).first(), QString("Cam-A:door"));
        KelRefPtr<IVMSDataCHN> stray = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(renamed->Duplicate()));
        // The pair goes from offline to online, which would insert a row if the device were found.
        // Only the unknown device id stops it.
        stray->SetDeviceId(88888);
        picker.GetTreeView()->OnChannelChanged(stray.Get(), offline.Get());
        QCOMPARE(allRows(model).first(), QString("Cam-A:door"));
    }

    // The changed channel names a device that exists in the store but has no row. The change must
    // not bring the device in, and the lookup must cope with a tree that has no rows.
    void channelChangeInEmptyTreeAddsNothing()
    {
        DornDeviceTreeView view;
        view.SetNodeFlags(0x04);
        KelRefPtr<IVMSDataCHN> a = make<IVMSDataCHN>();
        a->SetDeviceId(store.ids["Cam-A"]);
        KelRefPtr<IVMSDataCHN> b = make<IVMSDataCHN>();
        view.OnChannelChanged(a.Get(), b.Get());
        QCOMPARE(view.model()->rowCount(), 0);
        QVERIFY(!view.GetModel()->IndexOfDevice(int(store.ids["Cam-A"])).isValid());
    }

    // Face has ability 25 only, so the first creator lists it alone and the second lists no device
    // at all. Cam-A and Gate have no abilities and drop out in both cases.
    void faceCreators_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("ability 25") << 1 << QStringList{"Face:face.(1)"};
        QTest::newRow("ability 26") << 2 << QStringList{};
    }
    void faceCreators()
    {
        QFETCH(int, version);
        QFETCH(QStringList, rows);
        DeviceChanWidget picker;
        if (version == 1)
            picker.SetNodeCreator(new FaceSmartDevCreator);
        else
            picker.SetNodeCreator(new FaceSmartV2DevCreator);
        // The face creators ignore the flags: no alarm inputs, no audio channels.
        picker.SetNodeFlags(0x1C);
        dataReady();
        QCOMPARE(allRows(picker.GetTreeView()->model()), rows);
    }

    // A face picker's channel rows take the store's change notices like any other picker's,
    // whatever flags its page gave it (the face task page gives none): a channel going offline
    // and coming back shows so in the tree.
    void faceCreatorsFollowChannelChanges_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("flags");
        QTest::newRow("ability 25, no flags") << 1 << 0;
        QTest::newRow("ability 26, no flags") << 2 << 0;
        QTest::newRow("ability 26, every flag") << 2 << 0x1C;
        QTest::newRow("ability 26, alarm inputs") << 2 << 0x08;
    }
    void faceCreatorsFollowChannelChanges()
    {
        QFETCH(int, version);
        QFETCH(int, flags);
        DeviceChanWidget picker;
        if (version == 1)
            picker.SetNodeCreator(new FaceSmartDevCreator);
        else
            picker.SetNodeCreator(new FaceSmartV2DevCreator);
        // Zero means that SetNodeFlags is not called, so the creator keeps the flags it was made
        // with.
        if (flags)
            picker.SetNodeFlags(flags);
        dataReady();
        // The stored face device with both face abilities, so either creator lists it.
        KelRefPtr<IVMSDataDEV> face = store.Device("Face");
        // SetAblity replaces the whole mask, so both bits are given. With the first creator the
        // ready event has already listed Face, and the add is refused as a duplicate; with the
        // second the tree is empty and this call puts the row in. Either way there is one Face row
        // afterwards.
        face->SetAblity((quint64(1) << 25) | (quint64(1) << 26));
        picker.GetTreeView()->AddDevice(face.Get());
        DeviceTreeModel* model = picker.GetTreeView()->GetModel();
        QCOMPARE(allRows(model), QStringList{"Face:face.(1)"});
        // Looks the row up anew at each call, since a change may replace the node or its object.
        // It gives -1 when the row is gone, which differs from the real states 1 and 2.
        const auto shown = [model] {
            IVMSDataDevNode* node = model->NodeFromIndex(findRow(model, "face.(1)"));
            return node ? IVMSDataDevNode::GetVMSDataStatus(node->GetData()) : -1;
        };
        QCOMPARE(shown(), 2);

        KelRefPtr<IVMSData> online = KelRefPtr<IVMSData>::Retain(model->NodeFromIndex(findRow(model, "face.(1)"))->GetData());
        KelRefPtr<IVMSDataCHN> offline = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(online->Duplicate()));
        offline->SetChnStatus(1);
        // Going offline must change the state of the row and not remove it: these creators accept
        // offline channels too, unlike OnlineChannelCreator.
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, offline.Get(), online.Get());
        QCOMPARE(shown(), 1);
        KelRefPtr<IVMSDataCHN> back = KelRefPtr<IVMSDataCHN>::Adopt(static_cast<IVMSDataCHN*>(offline->Duplicate()));
        back->SetChnStatus(2);
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, back.Get(), offline.Get());
        QCOMPARE(shown(), 2);
        QCOMPARE(allRows(model), QStringList{"Face:face.(1)"});
        // An alarm input of the device is no row of a face picker, changed or not.
        KelRefPtr<IVMSDataPORT> input = make<IVMSDataPORT>();
        input->SetDeviceId(face->GetID());
        input->SetPortIndex(2);
        input->SetPortName("fin2");
        KelRefPtr<IVMSDataPORT> renamed = KelRefPtr<IVMSDataPORT>::Adopt(static_cast<IVMSDataPORT*>(input->Duplicate()));
        renamed->SetPortName("fin3");
        // The rows with the flags 0x1C and 0x08 ask for alarm inputs, so they show that the face
        // creators also ignore the flags when a change arrives and not only when the tree is
        // filled.
        dispatch(VMSAppEventType::DataChanged, VMSCategory::Channel, 2, renamed.Get(), input.Get());
        QCOMPARE(allRows(model), QStringList{"Face:face.(1)"});
    }

    void selectedIndexesSkipFilteredRows()
    {
        DeviceChanWidget picker;
        dataReady();
        DornDeviceTreeView* tree = picker.GetTreeView();
        const QModelIndex door = findRow(tree->model(), "door");
        tree->selectionModel()->select(door, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without touching the selection made in the line before.
        tree->selectionModel()->setCurrentIndex(door, QItemSelectionModel::NoUpdate);
        QCOMPARE(picker.SelectedIndexes(), QList<QModelIndex>{door});
        QCOMPARE(picker.CurrentIndex(), door);
        picker.GetFilterEdit()->setText("cam");
        QCOMPARE(visibleRows(*tree), (QStringList{"Cam-A:cam1", "Gate:gate cam"}));
        // The selection model still holds the hidden row, and the picker leaves it out of its
        // answer. That is why door is back as soon as the filter is cleared, without being
        // selected again.
        QCOMPARE(tree->selectionModel()->selectedIndexes().size(), 1);
        QVERIFY(picker.SelectedIndexes().isEmpty());
        picker.GetFilterEdit()->clear();
        QCOMPARE(picker.SelectedIndexes(), QList<QModelIndex>{door});
    }

    void screenshot()
    {
        DeviceChanWidget picker;
        picker.SetNodeFlags(0x1C);
        dataReady();
        picker.resize(275, 360);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.GetTreeView()->expandAll();
        picker.GetFilterEdit()->setText("a");
        // Gives the event loop a moment to lay out and paint the filtered tree before it is
        // captured.
        QTest::qWait(20);
        const QImage image = picker.grab().toImage();
        QVERIFY(!image.isNull());
        // The image goes into the store's own folder, beside the database file, and not into the
        // source tree.
        const QString path = QDir(store.dir.path()).filePath("devicetree.png");
        QVERIFY(image.save(path));
        VERIFY_TEXTS_WHOLE(&picker);
        QVERIFY(QFileInfo(path).size() > 0);
        // Not blank: the text of the rows gives more than one colour.
        QSet<QRgb> colours;
        // Every second pixel in both directions is enough for counting colours and reads a quarter
        // of the image.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));
    }
};

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so the variable
    // must be set before that. With "offscreen" the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    INFRA::Applicatioin app(argc, argv);
    // Declared after app, so it is destroyed first, and its store is gone before the application
    // object is.
    TestDeviceTree test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devicetree.moc"
