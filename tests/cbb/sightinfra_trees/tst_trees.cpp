// Toolkit trees: the generic object tree model, the draggable tree view with its drag message,
// and the line edit that refuses drops.

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/DragableTreeView.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/VMSTreeModel.h>
#include <SightInfra/VMSTreeView.h>
#include <SightInfra/Applicatioin.h>
#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

KelRefPtr<IVMSDataDEV> device(unsigned id, const QString& name)
{
    KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetID(id);
    dev->SetName(name);
    return dev;
}

KelRefPtr<IVMSDataCHN> channel(unsigned id, const QString& name)
{
    KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetID(id);
    chn->SetChnName(name);
    return chn;
}

// Rows as "text(child,child)" at every level.
QString dump(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex i = model.index(r, 0, parent);
        const QString below = dump(model, i);
        rows << i.data().toString() + (below.isEmpty() ? QString() : "(" + below + ")");
    }
    return rows.join(",");
}

// A view that drags the rows whose text starts with "d".
class NamedDragView : public INFRA::DragableTreeView
{
public:
    DornDragDropMessage* GenerateDragMessage(const QModelIndex& index) override
    {
        const QString text = index.data().toString();
        if (!text.startsWith('d'))
            return nullptr;
        auto* message = new DevTreeDragMsg(unsigned(index.row() + 1), 0);
        message->SetChnName(text.toStdString());
        return message;
    }
};

} // namespace

// A logged-in embedded store with two devices: Cam (channels c1, c2 and audio channel t1) and
// Link, added by the rtsp protocol (channel l1).
struct Store
{
    QTemporaryDir dir;
    DORN_HANDLE handle = nullptr;
    KelRefPtr<IVMSList> devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());

    bool Open()
    {
        const QByteArray path = dir.filePath("store.db").toUtf8();
        if (DornCreateServer(path.constData(), &handle) != 0 || DornCreateFirstAdmin(handle, "trees-test-only") != 0
            || DornUserLogin(handle, "admin", "trees-test-only", nullptr) != 0)
            return false;
        const unsigned cam = AddDevice("Cam", "vesk");
        AddChannel(cam, 1, "c1");
        AddChannel(cam, 2, "c2");
        KelRefPtr<IVMSDataIPS> ips = KelRefPtr<IVMSDataIPS>::Adopt(IVMSDataIPS::CreateObject());
        ips->SetDeviceId(cam);
        ips->SetChnName("t1");
        DornCreateData(handle, VMSCategory::Channel, ips.Get());
        AddChannel(AddDevice("Link", "rtsp"), 1, "l1");
        return DornBatchGetDev(handle, devices.Get()) == 2;
    }
    ~Store()
    {
        if (handle)
            DornDeleteServer(handle);
    }
    unsigned AddDevice(const QString& name, const QString& protocol)
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetProtocal(protocol);
        DornCreateData(handle, VMSCategory::Device, dev.Get());
        return dev->GetID();
    }
    void AddChannel(unsigned dev, int index, const QString& name)
    {
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        DornCreateData(handle, VMSCategory::Channel, chn.Get());
    }
};

QStringList checkedNames(const VMSTreeView& view, bool devices)
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    view.getCheckedItems(list.Get(), devices);
    QStringList names;
    for (IVMSData* o : list->GetTable())
        names << o->ToJson().value("name").toString();
    return names;
}

class TestTrees : public QObject
{
    Q_OBJECT

    Store store;

private slots:
    void initTestCase()
    {
        DornInitialize();
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
    }
    void cleanupTestCase() { INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr); }

    void treeViewShape_data()
    {
        QTest::addColumn<int>("kinds");
        QTest::addColumn<bool>("hideRtsp");
        QTest::addColumn<QString>("rows");
        QTest::newRow("video") << 0x04 << false << "Cam(c1,c2),Link(l1)";
        QTest::newRow("video and audio") << 0x14 << false << "Cam(c1,c2,t1),Link(l1)";
        QTest::newRow("audio") << 0x10 << false << "Cam(t1),Link";
        QTest::newRow("rtsp hidden") << 0x04 << true << "Cam(c1,c2)";
    }
    void treeViewShape()
    {
        QFETCH(int, kinds);
        QFETCH(bool, hideRtsp);
        QFETCH(QString, rows);
        VMSTreeView view;
        view.setItemType(kinds);
        view.hideRtsp(hideRtsp);
        view.create(store.devices.Get());
        QCOMPARE(dump(*view.itemModel()), rows);
        view.clearModel();
        QCOMPARE(view.itemModel()->rowCount(), 0);
    }

    void treeViewChecksAndFinds()
    {
        VMSTreeView view;
        view.setCheckable(true);
        view.create(store.devices.Get());
        QStandardItem* cam = view.itemModel()->item(0);
        QSignalSpy checked(&view, &VMSTreeView::itemChecked);
        cam->setCheckState(Qt::Checked);
        QCOMPARE(checkedNames(view, true), (QStringList{"Cam", "c1", "c2"}));
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.first().at(1).toUInt(), view.getItemData(cam)->GetID());
        QCOMPARE(checked.first().at(2).toUInt(), 0u);

        // One child unchecked: the device shows the mixed state.
        cam->child(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(cam->checkState(), Qt::PartiallyChecked);
        QCOMPARE(checkedNames(view, true), QStringList{"c1"});
        QCOMPARE(checked.last().at(2).toUInt(), view.getItemData(cam->child(1))->GetID());

        // Beyond the limit the check is undone.
        view.setMaxChecked(1);
        QSignalSpy refused(&view, &VMSTreeView::sigMaxChecked);
        view.itemModel()->item(1)->child(0)->setCheckState(Qt::Checked);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(checkedNames(view, false), QStringList{"c1"});

        view.SetAllItemCheckState(Qt::Unchecked);
        QVERIFY(checkedNames(view, true).isEmpty());

        IVMSData* c2 = view.getItemData(cam->child(1));
        KelRefPtr<IVMSData> copy = KelRefPtr<IVMSData>::Adopt(c2->Duplicate());
        QCOMPARE(view.getItem(copy.Get()), cam->child(1));
        QCOMPARE(view.getItemText(cam->child(1)), QString("c2"));
        view.setCurrentIndex(cam->child(1)->index());
        QCOMPARE(view.getCurrentItemData(), c2);

        // An excluded object stays out of the next build.
        view.setExcludeItem(copy.Get());
        view.create(store.devices.Get());
        QCOMPARE(dump(*view.itemModel()), QString("Cam(c1),Link(l1)"));
    }

    void treeViewFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("device name") << "CAM" << QStringList{"Cam", "c1", "c2"};
        QTest::newRow("channel") << "l1" << QStringList{"Link", "l1"};
        QTest::newRow("none") << "zz" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{"Cam", "c1", "c2", "Link", "l1"};
    }
    void treeViewFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        VMSTreeView view;
        view.create(store.devices.Get());
        view.filterItem(text);
        QStringList shown;
        QStandardItemModel* model = view.itemModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view.isRowHidden(r, QModelIndex()))
                continue;
            shown << model->item(r)->text();
            for (int c = 0; c < model->item(r)->rowCount(); ++c)
                if (!view.isRowHidden(c, model->index(r, 0)))
                    shown << model->item(r)->child(c)->text();
        }
        QCOMPARE(shown, visible);
    }

    void treeModelBuildsAndFinds()
    {
        VMSTreeModel model;
        KelRefPtr<IVMSDataDEV> root = device(0, "root");
        model.SetRoot(root.Get(), false);
        QCOMPARE(root->GetRef(), 2);
        IVMSData* held = model.GetRoot(true);
        QCOMPARE(held, root.Get());
        QCOMPARE(root->GetRef(), 3);
        held->Release();

        KelRefPtr<IVMSDataDEV> a = device(1, "A");
        KelRefPtr<IVMSDataDEV> b = device(2, "B");
        const QModelIndex ia = model.AppendNode(a.Get());
        model.AppendNode(b.Get());
        model.AppendNode(channel(10, "a1").Get(), ia);
        model.AppendNode(channel(11, "a2").Get(), ia);
        QCOMPARE(dump(model), QString("A(a1,a2),B"));
        QCOMPARE(a->GetRef(), 2);

        // A copy of a stored object finds the row of the original, at any depth.
        const QModelIndex found = model.IndexOf(channel(11, "other").Get());
        QCOMPARE(found.data().toString(), QString("a2"));
        QCOMPARE(model.parent(found), ia);
        QCOMPARE(model.NodeByIndex(ia), a.Get());
        QCOMPARE(model.Child(a.Get(), 1)->GetID(), 11u);
        QCOMPARE(model.Child(nullptr, 1), static_cast<IVMSData*>(b.Get()));
        QVERIFY(!model.Child(a.Get(), 2));
        QVERIFY(!model.IndexOf(device(11, "a2").Get()).isValid()); // another type
        QCOMPARE(reinterpret_cast<IVMSData*>(quintptr(ia.data(Qt::UserRole).toLongLong())), a.Get());
    }

    void treeModelReplaceRemoveClear()
    {
        VMSTreeModel model;
        KelRefPtr<IVMSDataDEV> a = device(1, "A");
        const QModelIndex ia = model.AppendNode(a.Get());
        model.AppendNode(channel(10, "a1").Get(), ia);
        model.AppendNode(device(2, "B").Get());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        KelRefPtr<IVMSDataDEV> renamed = device(1, "A2");
        QVERIFY(model.ReplaceNode(a.Get(), renamed.Get(), QModelIndex()));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(a->GetRef(), 1);
        QCOMPARE(dump(model), QString("A2(a1),B"));
        QVERIFY(!model.ReplaceNode(device(9, "x").Get(), renamed.Get()));

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QVERIFY(model.RemoveNode(channel(10, "").Get()));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(dump(model), QString("A2,B"));
        QVERIFY(!model.RemoveNode(channel(10, "").Get()));
        QVERIFY(!model.RemoveNode(nullptr));

        model.Clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(renamed->GetRef(), 1);
    }

    void dragCarriesMessageJson_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("drags");
        QTest::newRow("message") << "door" << true;
        QTest::newRow("no message") << "gate" << false;
    }
    void dragCarriesMessageJson()
    {
        QFETCH(QString, row);
        QFETCH(bool, drags);
        QStandardItemModel items;
        items.appendRow(new QStandardItem("gate"));
        items.appendRow(new QStandardItem("door"));
        NamedDragView view;
        view.setModel(&items);
        QVERIFY(view.dragEnabled());
        const QModelIndex index = items.findItems(row).first()->index();
        std::unique_ptr<QMimeData> mime(view.CreateDragMimeData(index));
        QCOMPARE(bool(mime), drags);
        if (!drags)
            return;
        KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg);
        QCOMPARE(message->LoadJsonString(mime->data(INFRA::DragMessageMimeType()).toStdString()), 0);
        QCOMPARE(message->GetDevId(), 2u);
        QCOMPARE(message->GetChnName(), std::string("door"));
        QCOMPARE(mime->text().toUtf8(), mime->data(INFRA::DragMessageMimeType()));
    }

    void baseViewNeverDrags()
    {
        QStandardItemModel items;
        items.appendRow(new QStandardItem("door"));
        INFRA::DragableTreeView view;
        view.setModel(&items);
        QVERIFY(!view.CreateDragMimeData(items.index(0, 0)));
        view.setUserRole(300);
        QCOMPARE(view.userRole(), 300);
    }

    void dragMessageValidity_data()
    {
        QTest::addColumn<unsigned>("devId");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("valid");
        QTest::newRow("device") << 1u << 0 << true;
        QTest::newRow("channel") << 1u << 1 << true;
        QTest::newRow("audio") << 1u << 2 << true;
        QTest::newRow("no device") << 0u << 1 << false;
        QTest::newRow("unknown source") << 1u << 3 << false;
    }
    void dragMessageValidity()
    {
        QFETCH(unsigned, devId);
        QFETCH(int, source);
        QFETCH(bool, valid);
        KelRefPtr<DevTreeDragMsg> message = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg(devId, 1));
        message->SetSourceType(source);
        QCOMPARE(message->IsValid(), valid);
    }

    void lineEditRefusesDrops()
    {
        INFRA::LineEditIgnoreDrop edit;
        QVERIFY(!edit.acceptDrops());
        QMimeData mime;
        mime.setText("dropped");
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &drop);
        QVERIFY(edit.text().isEmpty());
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    INFRA::Applicatioin app(argc, argv);
    TestTrees test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_trees.moc"
