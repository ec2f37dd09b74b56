// The group manager page and its dialogs over a temporary store, with notices delivered through
// the application's dispatcher as in the running program.
#include "support/KeyTranslator.h"
#include "support/UiLatency.h"
#include "core/CVMSApplication.h"
#include "core/ModuleRegistry.h"
#include "core/VMSAppEvent.h"
#include "AllModules.h"
#include "dorn/ShippedPictures.h"
#include "groups/AlarmInItemEdit.h"
#include "groups/CreateGroupByDeviceDlg.h"
#include "groups/DevDlgDataModel.h"
#include "groups/GroupChanWidget.h"
#include "groups/DornGroupTreeView.h"
#include "groups/DornGroupTreeViewEmap.h"
#include "groups/GroupCopyTo.h"
#include "groups/GroupDataModel.h"
#include "groups/GroupFilterPattern.h"
#include "groups/PageGroupManager.h"
#include "cells/VideoPanelEngine.h"
#include "groups/VideoItemEdit.h"
#include "groups/VideoItemPanelPreview.h"
#include "groups/VideoItemPreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataHIR.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSTreeModel.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

const char* const Password = "Group-Page-Phrase1";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

struct Store : DornTestStore
{
    Store() : DornTestStore(Password)
    {
        app()->SetServerHandle(h);
        if (user)
            app()->SetCurrentUser(user.Get());
    }
    ~Store()
    {
        if (h) {
            DornTest::WaitIdle(h, 5000);
            DornAttachServer(h, nullptr);
        }
        QTest::qWait(20);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
    }
};

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Answers the next message box with button.
void answerNextBox(QMessageBox::StandardButton button)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QAbstractButton* b = box->button(button))
                b->click();
            poll->deleteLater();
        }
    });
    poll->start(5);
}

INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

__AolAct itemAct(unsigned item, unsigned group, unsigned kind)
{
    __AolAct a;
    a.kind = 1;
    a.a = item;
    a.b = group;
    a.c = kind;
    return a;
}

// Records what the editor's preview is asked to do; plays nothing.
class RecordingPreview : public IVideoItemPreview
{
public:
    explicit RecordingPreview(QWidget* parent) : m_widget(new QWidget(parent)) {}
    QWidget* Widget() override { return m_widget; }
    int Play(const VideoItemPreviewRequest& r) override
    {
        played.append(r.streamUrl);
        playing = true;
        return 0;
    }
    void Stop() override
    {
        ++stops;
        playing = false;
    }
    static inline QStringList played;
    static inline int stops = 0;
    static inline bool playing = false;

private:
    QWidget* m_widget;
};

} // namespace

class TestGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    std::unique_ptr<PageGroupManager> m_page;
    unsigned m_dev1 = 0, m_dev2 = 0;
    QVector<unsigned> m_chn1, m_chn2; // channels of the two devices
    unsigned m_alarm1 = 0;

    PageGroupManager& page() { return *m_page; }
    template <typename T>
    T* child(const char* name) { return page().findChild<T*>(QString::fromLatin1(name)); }
    GroupTreeView* tree() { return child<GroupTreeView>("treeViewGroup"); }
    DORN_HANDLE h() { return m_store->h; }

    unsigned addDevice(const QString& name, int port, int type = 1)
    {
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("dev-secret"));
        dev->SetType(type);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetManualDisc(true);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        return dev->GetID();
    }
    unsigned addChannel(unsigned dev, int index, const QString& name)
    {
        auto chn = Make<IVMSDataCHN>();
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:1/ch%1/main").arg(index),
                            QStringLiteral("rtsp://127.0.0.1:1/ch%1/sub").arg(index)});
        DornCreateData(h(), VMSCategory::Channel, chn.Get());
        return chn->GetID();
    }
    unsigned addAlarmIn(unsigned dev, int index, const QString& name)
    {
        auto port = Make<IVMSDataPORT>();
        port->SetDeviceId(dev);
        port->SetPortIndex(index);
        port->SetPortName(name);
        DornCreateData(h(), VMSCategory::Channel, port.Get());
        return port->GetID();
    }
    // A stored group of the given channels and alarm inputs.
    unsigned addGroup(const QString& name, const QVector<unsigned>& channels, const QVector<unsigned>& inputs = {})
    {
        auto g = Make<IVMSDataGRP>();
        g->SetName(name);
        for (unsigned id : channels) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, chn->GetRelateDataID(257)));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
        }
        for (unsigned id : inputs) {
            auto port = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::AlarmIn, id));
            auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, port->GetRelateDataID(257)));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), port.Get());
        }
        DornAddGroup(h(), g.Get());
        return g->GetID();
    }
    KelRefPtr<IVMSDataGRP> stored(unsigned id)
    {
        auto g = Make<IVMSDataGRP>();
        return DornGetGroup(h(), id, g.Get()) == 0 ? g : KelRefPtr<IVMSDataGRP>();
    }
    QStringList groupNamesInTree()
    {
        QStringList names;
        for (int r = 0; r < tree()->model()->rowCount(); ++r)
            names << tree()->model()->index(r, 0).data().toString();
        return names;
    }
    QModelIndex groupIndex(const QString& name)
    {
        for (int r = 0; r < tree()->model()->rowCount(); ++r)
            if (tree()->model()->index(r, 0).data().toString() == name)
                return tree()->model()->index(r, 0);
        return {};
    }
    void press(const QModelIndex& index)
    {
        tree()->setCurrentIndex(index);
        page().on_treeViewGroup_pressed(index);
    }
    void settle()
    {
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }
    void loadPage()
    {
        QCOMPARE(app()->LoadMeta(), 0);
        QTRY_VERIFY(page().IsInitialised());
        settle();
    }
    // Rights of an operator: right 15 only on the listed acts, right 9 and 12 unlimited.
    void operatorRights(const QList<__AolAct>& manageable)
    {
        AolMap rights;
        rights.insert(UA_MainView, {});
        rights.insert(UA_RemoteConfig, {});
        rights.insert(UA_GroupManager, manageable.isEmpty() ? QList<__AolAct>{itemAct(0, 0, 9)} : manageable);
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
    }
    void checkRows(const QVector<int>& rows)
    {
        for (int r : rows)
            page().ItemModel()->SetRowChecked(r, true);
        page().OnsigItemCheckStateChange(child<QTableView>("tableWidgetGroupItem"), QModelIndex());
    }

private slots:
    void initTestCase()
    {
        static KeyTranslator translator{{"K8688_NameLength", 1}, {"K0446_TotalSelection", 2}};
        qApp->installTranslator(&translator);
        INFRA::MessageBox::SetAutoCloseMs(3000);
    }

    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        notices()->ResetLast();
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_dev1 = addDevice(QStringLiteral("NVR-1"), 39001);
        m_dev2 = addDevice(QStringLiteral("IPC-2"), 39002, 0);
        m_chn1 = {addChannel(m_dev1, 1, QStringLiteral("Gate")), addChannel(m_dev1, 2, QStringLiteral("Yard")),
                  addChannel(m_dev1, 3, QStringLiteral("Dock"))};
        m_chn2 = {addChannel(m_dev2, 1, QStringLiteral("Back"))};
        m_alarm1 = addAlarmIn(m_dev1, 1, QStringLiteral("Door"));
        m_page.reset(new PageGroupManager);
        page().resize(1280, 720);
    }

    void cleanup()
    {
        m_page.reset();
        m_store.reset();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        SetVideoItemPreviewFactory(nullptr);
    }

    void defaultGroupText()
    {
        loadPage();
        QCOMPARE(groupNamesInTree(), QStringList{"K6927_DefaultGroup"});
        // A changed notice for it keeps the text, whatever name the store sends.
        KelRefPtr<IVMSDataGRP> def = stored(IVMSDataGRP::DefaultGroupId);
        def->InsertItem(nullptr, KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), 1281, m_chn1[0])).Get());
        def->AddChangeItems(1, IVMSDataGRP::ChangeItem(770, m_chn1[0]));
        QCOMPARE(DornModifyGroup(h(), def.Get()), 0);
        settle();
        QCOMPARE(groupNamesInTree(), QStringList{"K6927_DefaultGroup"});
        // An added notice of it (a reload) too.
        VMSAppEvent added(VMSAppEventType::DataChanged);
        added.SetId(VMSCategory::Group);
        added.SetCode(0);
        KelRefPtr<IVMSDataGRP> again = stored(IVMSDataGRP::DefaultGroupId);
        tree()->deleteItem(again.Get());
        added.SetData(again.Get());
        page().OnDataChangeEvent(&added);
        QCOMPARE(groupNamesInTree(), QStringList{"K6927_DefaultGroup"});
    }

    void defaultGroupRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("rename") << "rename";
        QTest::newRow("delete") << "delete";
        QTest::newRow("open import") << "openImport";
        QTest::newRow("import") << "import";
    }
    void defaultGroupRefused()
    {
        QFETCH(QString, operation);
        loadPage();
        press(groupIndex("K6927_DefaultGroup"));
        notices()->ResetLast();
        if (operation == "rename")
            page().StartRename(tree()->currentIndex());
        else if (operation == "delete")
            page().on_btnDeleteGroup_clicked();
        else if (operation == "openImport")
            page().on_btnImportGroup_clicked();
        else
            page().on_btnImportSelect_clicked();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K6928_DefaultGroupNotSupport"));
        QCOMPARE(notices()->LastNotice().kind, 1);
        QCOMPARE(child<QStackedWidget>("stackedWidgetGroup")->currentIndex(), 0);
        QVERIFY(page().PendingRename().isEmpty());
        QVERIFY(stored(IVMSDataGRP::DefaultGroupId));
    }

    void newGroupNames_data()
    {
        QTest::addColumn<QVector<int>>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVector<int>{} << "K0627_NewGroup 1";
        QTest::newRow("1 and 2") << QVector<int>{1, 2} << "K0627_NewGroup 3";
        QTest::newRow("gap") << QVector<int>{1, 3} << "K0627_NewGroup 2";
    }
    void newGroupNames()
    {
        QFETCH(QVector<int>, existing);
        QFETCH(QString, expected);
        for (int n : existing)
            addGroup(QStringLiteral("K0627_NewGroup %1").arg(n), {});
        loadPage();
        page().show();
        page().on_btnAddGroup_clicked();
        QTRY_VERIFY(groupIndex(expected).isValid());
        // The operator's new empty group goes straight into renaming.
        QCOMPARE(page().PendingRename(), expected);
        QCOMPARE(tree()->currentIndex(), groupIndex(expected));
        QVERIFY(tree()->IsEditing());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("notice");
        const QString name32(32, QLatin1Char('n'));
        QTest::newRow("32 characters") << name32 << name32 << "K0634_ModifyGroupSuccess";
        QTest::newRow("33 characters") << QString(33, QLatin1Char('n')) << "Lobby" << "K8688_NameLength[32]";
        QTest::newRow("blanks only") << "   " << "Lobby" << "";
        QTest::newRow("same after trimming") << " Lobby " << "Lobby" << "";
        QTest::newRow("name of another group") << "Yard" << "Lobby"
                                               << "Yard K0635_ModifyGroupFailed K0613_GroupNameExist K0074_ErrorCode=1";
        QTest::newRow("differs in case only") << "yard" << "yard" << "K0634_ModifyGroupSuccess";
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, storedName);
        QFETCH(QString, notice);
        const unsigned id = addGroup(QStringLiteral("Lobby"), {m_chn1[0]});
        addGroup(QStringLiteral("Yard"), {});
        loadPage();
        press(groupIndex("Lobby"));
        page().StartRename(tree()->currentIndex());
        QCOMPARE(page().PendingRename(), QStringLiteral("Lobby"));
        tree()->itemModel()->itemFromIndex(tree()->currentIndex())->setText(typed);
        notices()->ResetLast();
        page().CommitRename();
        settle();
        QVERIFY(page().PendingRename().isEmpty());
        QCOMPARE(stored(id)->GetName(), storedName);
        QCOMPARE(notices()->LastNotice().text, notice);
        QTRY_VERIFY(groupIndex(storedName).isValid());
    }

    void renameRights_data()
    {
        QTest::addColumn<int>("allowed"); // how many of the two video items pass right 15
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("storedName");
        QTest::newRow("all refused") << 0 << false << "K4755_ErrNoPri" << "Lobby";
        QTest::newRow("some refused") << 1 << false << "K0215_TheresChannelNoAuth" << "Lobby";
        QTest::newRow("all allowed") << 2 << false << "K0634_ModifyGroupSuccess" << "Hall";
        QTest::newRow("no video items, no right") << 0 << true << "K0634_ModifyGroupSuccess" << "Hall";
    }
    void renameRights()
    {
        QFETCH(int, allowed);
        QFETCH(bool, empty);
        QFETCH(QString, notice);
        QFETCH(QString, storedName);
        const unsigned id = empty ? addGroup(QStringLiteral("Lobby"), {}, {m_alarm1})
                                  : addGroup(QStringLiteral("Lobby"), {m_chn1[0], m_chn1[1]});
        QList<__AolAct> acts;
        for (int i = 0; i < allowed; ++i)
            acts << itemAct(m_chn1[i], id, 0);
        operatorRights(acts);
        loadPage();
        press(groupIndex("Lobby"));
        notices()->ResetLast();
        page().RenameGroup(QStringLiteral("Hall"));
        settle();
        QCOMPARE(notices()->LastNotice().text, notice);
        QCOMPARE(stored(id)->GetName(), storedName);
    }

    void deleteItemsRights_data()
    {
        QTest::addColumn<QVector<int>>("checked");
        QTest::addColumn<QVector<int>>("allowed");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("itemsLeft");
        QTest::newRow("all three refused") << QVector<int>{0, 1, 2} << QVector<int>{} << "K4755_ErrNoPri" << 3;
        QTest::newRow("two checked, both refused") << QVector<int>{0, 1} << QVector<int>{2}
                                                   << "K0215_TheresChannelNoAuth" << 3;
        QTest::newRow("two checked, one refused") << QVector<int>{0, 1} << QVector<int>{1}
                                                  << "K0215_TheresChannelNoAuth" << 2;
        QTest::newRow("all allowed") << QVector<int>{0, 2} << QVector<int>{0, 1, 2} << "" << 1;
    }
    void deleteItemsRights()
    {
        QFETCH(QVector<int>, checked);
        QFETCH(QVector<int>, allowed);
        QFETCH(QString, notice);
        QFETCH(int, itemsLeft);
        const unsigned id = addGroup(QStringLiteral("Lobby"), m_chn1);
        QList<__AolAct> acts;
        for (int i : allowed)
            acts << itemAct(m_chn1[i], id, 0);
        operatorRights(acts);
        loadPage();
        press(groupIndex("Lobby"));
        QCOMPARE(page().ItemModel()->GetRowCount(), 3);
        checkRows(checked);
        notices()->ResetLast();
        answerNextBox(QMessageBox::Yes);
        page().on_btnDeleteItem_clicked();
        settle();
        QCOMPARE(notices()->LastNotice().text, notice);
        QCOMPARE(stored(id)->GetVideoItemCount(), itemsLeft);
        QTRY_COMPARE(page().ItemModel()->GetRowCount(), itemsLeft);
    }

    void deleteAllSkipsRefusedGroups()
    {
        const unsigned a = addGroup(QStringLiteral("A"), {m_chn1[0]});
        const unsigned b = addGroup(QStringLiteral("B"), {m_chn1[1]});
        const unsigned empty = addGroup(QStringLiteral("Empty"), {});
        operatorRights({itemAct(m_chn1[0], a, 0)});
        loadPage();
        notices()->ResetLast();
        answerNextBox(QMessageBox::Yes);
        page().DeleteAllGroups();
        settle();
        QCOMPARE(notices()->NoticeCount(), 1);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0216_TheresGroupNoAuth"));
        QVERIFY(!stored(a));
        QVERIFY(!stored(empty));
        QVERIFY(stored(b));
        QVERIFY(stored(IVMSDataGRP::DefaultGroupId));
        QTRY_COMPARE(groupNamesInTree(), (QStringList{"K6927_DefaultGroup", "B"}));
    }

    void itemsListVideoFirstAndImport()
    {
        const unsigned id = addGroup(QStringLiteral("Lobby"), {});
        loadPage();
        press(groupIndex("Lobby"));
        // An empty group shows the import entry instead of the table.
        QVERIFY(child<QWidget>("widgetImport")->isVisibleTo(&page()));
        QVERIFY(!child<QTableView>("tableWidgetGroupItem")->isVisibleTo(&page()));

        // Import the alarm input, then two checked channels of NVR-1 (the third stays out).
        for (int row : {1, 0}) {
            press(tree()->model()->index(row, 0, groupIndex("Lobby")));
            page().on_btnImportGroup_clicked();
            QCOMPARE(child<QStackedWidget>("stackedWidgetGroup")->currentIndex(), 1);
            auto* available = child<DeviceTreeView>("treeViewAvailable");
            QStandardItem* nvr = available->getItem(KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), 257, m_dev1)).Get());
            QVERIFY(nvr);
            if (row == 0) {
                QCOMPARE(nvr->rowCount(), 3);
                nvr->child(0)->setCheckState(Qt::Checked);
                nvr->child(2)->setCheckState(Qt::Checked);
            } else {
                QCOMPARE(nvr->rowCount(), 1);
                nvr->child(0)->setCheckState(Qt::Checked);
            }
            notices()->ResetLast();
            page().on_btnImportSelect_clicked();
            settle();
            QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0634_ModifyGroupSuccess"));
            page().on_btnCloseImport_clicked();
        }
        KelRefPtr<IVMSDataGRP> g = stored(id);
        QCOMPARE(g->GetVideoItemCount(), 2);
        QVERIFY(g->GetVideoItem(m_chn1[0]) && g->GetVideoItem(m_chn1[2]));
        QVERIFY(g->GetAlarmInItem(m_alarm1));

        press(groupIndex("Lobby"));
        GroupDataModel* m = page().ItemModel();
        QCOMPARE(m->GetRowCount(), 3);
        QCOMPARE(m->GetRowData(0)->GetObjectID(), 770);
        QCOMPARE(m->GetRowData(1)->GetObjectID(), 770);
        QCOMPARE(m->GetRowData(2)->GetObjectID(), 771);
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(child<QLabel>("labelTotal")->text(), QStringLiteral("K0446_TotalSelection[3][3]"));

        // Importing what the group holds adds nothing.
        press(tree()->model()->index(0, 0, groupIndex("Lobby")));
        page().on_btnImportGroup_clicked();
        auto* available = child<DeviceTreeView>("treeViewAvailable");
        available->SetAllItemCheckState(Qt::Checked);
        page().on_btnImportSelect_clicked();
        settle();
        QCOMPARE(stored(id)->GetVideoItemCount(), 4); // the two missing ones: Yard and Back
    }

    void importNeedsTheRightOnTheGroup()
    {
        const unsigned id = addGroup(QStringLiteral("Lobby"), {m_chn1[0]});
        operatorRights({itemAct(4242, id, 0)});
        loadPage();
        press(tree()->model()->index(0, 0, groupIndex("Lobby")));
        page().on_btnImportGroup_clicked();
        child<DeviceTreeView>("treeViewAvailable")->SetAllItemCheckState(Qt::Checked);
        notices()->ResetLast();
        page().on_btnImportSelect_clicked();
        settle();
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(stored(id)->GetVideoItemCount(), 1);
    }

    void itemFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shown");
        QTest::newRow("either word") << "Gate Dock" << 2;
        QTest::newRow("case-sensitive") << "gate" << 0;
        QTest::newRow("bracket is literal") << "(" << 1;
        QTest::newRow("dot is literal") << "a.e" << 0;
        QTest::newRow("cleared") << "" << 3;
    }
    void itemFilter()
    {
        QFETCH(QString, text);
        QFETCH(int, shown);
        addGroup(QStringLiteral("Lobby"), m_chn1);
        loadPage();
        // One item name with a bracket.
        KelRefPtr<IVMSDataGRP> g = stored(tree()->GetItemBindingData(groupIndex("Lobby"))->GetID());
        g->GetVideoItemByIndex(1)->SetName(QStringLiteral("Yard (east)"));
        QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
        settle();
        press(groupIndex("Lobby"));
        child<QLineEdit>("lineEditFilterChn")->setText(text);
        QCOMPARE(page().FilterModel()->rowCount(), shown);
        QCOMPARE(child<QLabel>("labelTotal")->text(), QStringLiteral("K0446_TotalSelection[%1][3]").arg(shown));
    }

    void filterPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("two words") << "cam door" << ".*cam.*|.*door.*";
        QTest::newRow("brackets") << "[a (b" << ".*\\[a.*|.*\\(b.*";
        QTest::newRow("blank") << "  \t " << "";
    }
    void filterPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(BuildGroupFilterPattern(text), pattern);
    }

    void groupTreeFilter()
    {
        addGroup(QStringLiteral("Lobby"), {});
        addGroup(QStringLiteral("Yard"), {});
        loadPage();
        page().OnFilterWidget(QStringLiteral("Yard"));
        QVERIFY(tree()->isRowHidden(groupIndex("Lobby").row(), QModelIndex()));
        QVERIFY(!tree()->isRowHidden(groupIndex("Yard").row(), QModelIndex()));
        page().OnFilterWidget(QStringLiteral("yard"));
        QVERIFY(tree()->isRowHidden(groupIndex("Yard").row(), QModelIndex()));
        // A child node's text keeps its group shown.
        page().OnFilterWidget(QStringLiteral("K0050_AlarmIn"));
        QVERIFY(!tree()->isRowHidden(groupIndex("Lobby").row(), QModelIndex()));
        page().OnFilterWidget(QString());
        QVERIFY(!tree()->isRowHidden(groupIndex("Lobby").row(), QModelIndex()));
    }

    void createGroupsByDevice()
    {
        // A group named like NVR-1 with one of its channels already.
        const unsigned existing = addGroup(QStringLiteral("NVR-1"), {m_chn1[0]});
        addDevice(QStringLiteral("Recorder"), 39003, 50);
        addDevice(QStringLiteral("Events"), 39004, 51);
        loadPage();
        QTimer::singleShot(0, [this] {
            auto* dlg = qobject_cast<CreateGroupByDeviceDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            DevDlgDataModel* m = dlg->Model();
            QCOMPARE(m->GetRowCount(), 2); // the servers are not offered
            for (int r = 0; r < m->GetRowCount(); ++r) {
                const int type = VMSDataCast<IVMSDataDEV>(m->GetRowData(r))->GetType();
                QVERIFY(type != 50 && type != 51);
            }
            dlg->DevDlgHeaderCheckChange(true);
            dlg->on_btnConfirm_clicked();
        });
        notices()->ResetLast();
        page().on_btnCreateGroupByDev_clicked();
        settle();
        QCOMPARE(notices()->LastNotice().title, QStringLiteral("K2354_Success"));
        KelRefPtr<IVMSDataGRP> nvr = stored(existing);
        QCOMPARE(nvr->GetVideoItemCount(), 3);
        QVERIFY(nvr->GetAlarmInItem(m_alarm1));
        QTRY_VERIFY(groupIndex("IPC-2").isValid());
        auto* ipc = VMSDataCast<IVMSDataGRP>(tree()->GetItemBindingData(groupIndex("IPC-2")));
        QCOMPARE(stored(ipc->GetID())->GetVideoItemCount(), 1);
    }

    void models()
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto zero = Make<IVMSDataGRPVideoItem>();
        zero->SetName(QStringLiteral("zero channel"));
        zero->SetChnIndex(0);
        auto other = Make<IVMSDataGRPVideoItem>();
        other->SetName(QStringLiteral("Zero Channel"));
        other->SetChnIndex(0);
        list->Add(zero.Get());
        list->Add(other.Get());
        GroupDataModel items(list.Get());
        QCOMPARE(items.columnCount(), 4);
        QCOMPARE(items.data(items.index(0, 1)).toString(), QStringLiteral("K6060_ChannelZero"));
        QCOMPARE(items.data(items.index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("K6060_ChannelZero"));
        QCOMPARE(items.data(items.index(1, 1)).toString(), QStringLiteral("Zero Channel"));
        QCOMPARE(zero->GetName(), QStringLiteral("zero channel"));
        QVERIFY(!items.data(items.index(0, 3)).isValid());
        QCOMPARE(items.headerData(2, Qt::Horizontal).toString(), QStringLiteral("K0403_IPAddress/K0442_CloudIDAdd"));

        const std::pair<int, const char*> types[] = {{0, "K0503_DevTypeIPC"}, {1, "K0504_DevTypeNVR"},
            {2, "K0505_DevTypeUVR"}, {3, "K8741_DeviceTypeIOT"}, {4, "K0508_DevTypeUNK"}, {5, "K0508_DevTypeUNK"},
            {50, "K0506_DevTypeOrvo"}, {51, "K0506_DevTypeBrisk"}};
        auto devs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (const auto& t : types) {
            auto d = Make<IVMSDataDEV>();
            d->SetType(t.first);
            devs->Add(d.Get());
        }
        DevDlgDataModel dm(devs.Get());
        QCOMPARE(dm.columnCount(), 3);
        for (int r = 0; r < dm.rowCount(); ++r)
            QCOMPARE(dm.data(dm.index(r, 2)).toString(), QString::fromLatin1(types[r].second));
    }

    void alarmInEditor()
    {
        AlarmInItemEdit edit;
        auto item = Make<IVMSDataGRPAlarmInItem>();
        item->SetName(QStringLiteral("Door"));
        item->SetDevIP(QStringLiteral("127.0.0.1"));
        item->SetDevGuid(QStringLiteral("GUID-1"));
        edit.SetItem(item.Get());
        auto* name = edit.findChild<QLineEdit*>("lineEditName");
        QCOMPARE(name->text(), QStringLiteral("Door"));
        QCOMPARE(edit.findChild<QLabel*>("labelGUIDValue")->text(), QStringLiteral("GUID-1"));
        QTimer::singleShot(0, [&] {
            name->clear();
            INFRA::ToastLabel::ResetLast();
            edit.GetDefaultButton(0)->click();
            QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K0648_NameCanNotBeEmpty"));
            QVERIFY(edit.isVisible());
            name->setText(QStringLiteral(" "));
            edit.GetDefaultButton(0)->click();
        });
        QCOMPARE(edit.exec(INFRA::ShowWaitClose), 1);
        QCOMPARE(edit.GetName(), QStringLiteral(" "));
    }

    void copyToFilterAndExclusion()
    {
        const unsigned a = addGroup(QStringLiteral("Lobby"), {m_chn1[0], m_chn1[1]}, {m_alarm1});
        addGroup(QStringLiteral("Yard"), {m_chn2[0]});
        KelRefPtr<IVMSDataGRP> lobby = stored(a);
        GroupCopyTo dlg;
        QCOMPARE(dlg.GetCheckedGroups(nullptr), -1);
        dlg.Init(lobby->GetVideoItem(m_chn1[0]));
        GroupTreeView* t = dlg.Tree();
        QStandardItemModel* m = t->itemModel();
        QCOMPARE(m->rowCount(), 3); // default group, Lobby, Yard
        QStandardItem* lobbyRow = m->item(1);
        QCOMPARE(lobbyRow->rowCount(), 1); // the source item is left out, no alarm input
        QCOMPARE(lobbyRow->child(0)->text(), QStringLiteral("Yard"));

        dlg.OnFilter(QStringLiteral("Back"));
        QVERIFY(t->isRowHidden(1, QModelIndex()));
        QVERIFY(!t->isRowHidden(2, QModelIndex()));
        dlg.OnFilter(QStringLiteral("Lobby"));
        QVERIFY(!t->isRowHidden(1, QModelIndex()));
        QVERIFY(t->isRowHidden(0, lobbyRow->index()));
        dlg.OnFilter(QStringLiteral("lobby"));
        QVERIFY(t->isRowHidden(1, QModelIndex()));

        lobbyRow->child(0)->setCheckState(Qt::Checked);
        m->item(2)->child(0)->setCheckState(Qt::Checked);
        auto out = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(dlg.GetCheckedGroups(out.Get()), 0);
        QCOMPARE(out->GetCount(), 2);
        QCOMPARE(out->GetDataByIndex(0)->GetID(), m_chn1[1]);
        QCOMPARE(out->GetDataByIndex(1)->GetID(), m_chn2[0]);
    }

    void videoItemEditorStreamsByProtocol()
    {
        const unsigned a = addGroup(QStringLiteral("Lobby"), {m_chn1[0], m_chn1[1]});
        KelRefPtr<IVMSDataGRP> g = stored(a);
        g->GetVideoItemByIndex(0)->SetProtocol(QStringLiteral("onvif"));
        g->GetVideoItemByIndex(1)->SetProtocol(QStringLiteral("vesk"));
        g->GetVideoItemByIndex(1)->SetStreamType(3);
        VideoItemEdit edit;
        auto* streams = edit.findChild<QComboBox*>("comboBoxStreamType");
        edit.SetItem(g.Get(), g->GetVideoItemByIndex(0));
        QCOMPARE(streams->count(), 2);
        QCOMPARE(streams->currentData().toInt(), 1);
        edit.SetItem(g.Get(), g->GetVideoItemByIndex(1));
        QCOMPARE(streams->count(), 3);
        // The third stream entry comes back with the protocol, after the stream was chosen.
        QCOMPARE(streams->currentData().toInt(), 1);
        QVERIFY(!edit.findChild<QComboBox*>("comboBoxProtocol")->isEnabled());
    }

    // The editor's preview plays the item's channel from the simulated device through the media
    // engine, as the program sets it up.
    void videoItemEditorPlaysTheChannel()
    {
        MediaHelper::InstallVideoPanelEngine();
        VideoItemPanelPreview::Install();
        DeviceWorldTest::Clear();
        KelWorldDevice cam;
        cam.name = QStringLiteral("Porch camera");
        cam.port = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("porch-secret-1");
        cam.mainWidth = 480;
        cam.mainHeight = 270;
        cam.subWidth = 320;
        cam.subHeight = 180;
        cam.fps = 10;
        cam.channels = {KelWorldChannel{QStringLiteral("Porch"), {}, true}};
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("Porch"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), dev->GetID(), channels.Get()) > 0, 10000);
        const unsigned group = addGroup(QStringLiteral("Porch group"), {channels->GetDataByIndex(0)->GetID()});
        KelRefPtr<IVMSDataGRP> g = stored(group);
        QVERIFY(g && g->GetVideoItemCount() == 1);

        VideoItemEdit edit;
        edit.resize(900, 640);
        edit.show();
        QVERIFY(edit.HasPreviewPanel());
        edit.SetItem(g.Get(), g->GetVideoItemByIndex(0));
        auto* cell = edit.findChild<INFRA::VideoGrid*>();
        QVERIFY(cell);
        QTRY_VERIFY_WITH_TIMEOUT(cell->IsPlaying(), 20000);
        // A moving picture: the simulated view has a sky above the ground, and its clock moves.
        auto* panel = edit.findChild<INFRA::VideoDisplayPanel*>();
        QVERIFY(panel);
        const auto look = [panel] { return panel->grab().toImage(); };
        const auto showsPicture = [](const QImage& img) {
            return img.width() > 20 && img.height() > 20 &&
                   img.pixelColor(img.width() / 2, img.height() / 4) != img.pixelColor(img.width() / 2, img.height() * 3 / 4);
        };
        QImage first;
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(first = look()), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(look() != first, 20000);
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(edit.grab().save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/videoitemedit.png")));
        edit.reject();
        DeviceWorldTest::Clear();
    }

    void videoItemEditorSaves_data()
    {
        QTest::addColumn<bool>("changeStream");
        QTest::addColumn<bool>("storeFails");
        QTest::addColumn<QString>("notice");
        QTest::newRow("name only") << false << false << "K0646_SaveSuccess";
        QTest::newRow("stream too") << true << false << "K0646_SaveSuccessK0647_EffectiveAfterReopenStream";
        QTest::newRow("store fails") << false << true << "K0645_SaveFailed";
    }
    void videoItemEditorSaves()
    {
        QFETCH(bool, changeStream);
        QFETCH(bool, storeFails);
        QFETCH(QString, notice);
        SetVideoItemPreviewFactory([](QWidget* p) { return std::make_unique<RecordingPreview>(p); });
        RecordingPreview::played.clear();
        RecordingPreview::stops = 0;
        const unsigned a = addGroup(QStringLiteral("Lobby"), {m_chn1[0]});
        KelRefPtr<IVMSDataGRP> g = stored(a);
        IVMSDataGRPVideoItem* item = g->GetVideoItemByIndex(0);
        item->SetStreamType(0);
        VideoItemEdit edit;
        QVERIFY(edit.HasPreviewPanel());
        edit.SetItem(g.Get(), item);
        // Stream 0 previews the main stream with the device's account.
        QCOMPARE(RecordingPreview::played, QStringList{"rtsp://admin:dev-secret@127.0.0.1:1/ch1/main"});
        QVERIFY(RecordingPreview::playing);
        QTimer::singleShot(0, [&] {
            edit.findChild<QLineEdit*>("lineEditName")->setText(QStringLiteral("Front gate"));
            if (changeStream)
                edit.findChild<QComboBox*>("comboBoxStreamType")->setCurrentIndex(1);
            if (storeFails)
                DornTest::FailNext("DornModifyGroup", DornResult::StoreError);
            notices()->ResetLast();
            edit.findChild<QPushButton*>("btnOk")->click();
            QCOMPARE(notices()->LastNotice().text, notice);
            if (storeFails) {
                // Nothing typed is lost: the dialog stays with the text.
                QVERIFY(edit.isVisible());
                QCOMPARE(edit.findChild<QLineEdit*>("lineEditName")->text(), QStringLiteral("Front gate"));
                edit.findChild<QPushButton*>("btnCancel")->click();
            }
        });
        const int result = edit.exec(INFRA::ShowWaitClose);
        QCOMPARE(result, storeFails ? 0 : 1);
        QVERIFY(!RecordingPreview::playing); // closing stops the preview
        KelRefPtr<IVMSDataGRP> after = stored(a);
        QCOMPARE(after->GetVideoItemByIndex(0)->GetName(), storeFails ? QStringLiteral("Gate") : QStringLiteral("Front gate"));
        QCOMPARE(after->GetVideoItemByIndex(0)->GetStreamType(), storeFails ? 0 : changeStream ? 2 : 1);
    }


    void groupTreeOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("ascending") << 1 << QStringList{"C", "a", "b"};
        QTest::newRow("descending") << 2 << QStringList{"b", "a", "C"};
        QTest::newRow("as given") << 0 << QStringList{"b", "a", "C"};
    }
    void groupTreeOrder()
    {
        QFETCH(int, order);
        QFETCH(QStringList, shown);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        unsigned id = 1;
        for (const char* n : {"b", "a", "C"}) {
            auto g = Make<IVMSDataGRP>();
            g->SetID(id++);
            g->SetName(QString::fromLatin1(n));
            list->Add(g.Get());
        }
        DornGroupTreeView view;
        view.SetOrder(order);
        view.InitData(list.Get());
        QStringList names;
        for (int r = 0; r < view.model()->rowCount(view.RootIndex()); ++r)
            names << view.model()->index(r, 0, view.RootIndex()).data().toString();
        QCOMPARE(names, shown);
        // The root node follows the rows.
        QCOMPARE(view.TreeModel()->HierarchyNode(view.model()->index(0, 0))->GetSafeData()->GetID(),
                 order == 1 ? 3u : 1u);
        QCOMPARE(view.TreeModel()->HierarchyNode(view.model()->index(0, 0))->Parent()->GetChildrenCount(), 3);
        // A group shown already is not added twice.
        QCOMPARE(view.AddGroup(list->GetDataByIndex(0)), -1);
        QCOMPARE(view.model()->rowCount(), 3);
    }

    void groupTreeItemsAndDefaultName()
    {
        auto g = Make<IVMSDataGRP>();
        g->SetID(IVMSDataGRP::DefaultGroupId);
        g->SetName(QStringLiteral("stored name"));
        auto dev = Make<IVMSDataDEV>();
        for (unsigned i : {1u, 2u}) {
            auto chn = Make<IVMSDataCHN>();
            chn->SetID(i);
            chn->SetChnIndex(int(i));
            g->InsertItem(dev.Get(), chn.Get());
        }
        auto port = Make<IVMSDataPORT>();
        port->SetID(7);
        g->InsertItem(dev.Get(), port.Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(g.Get());

        DornGroupTreeView view;
        view.SetOrder(0);
        view.InitData(list.Get());
        const QModelIndex top = view.model()->index(0, 0);
        QCOMPARE(top.data().toString(), QStringLiteral("stored name")); // InitData renames nothing
        QCOMPARE(view.model()->rowCount(top), 3);
        QCOMPARE(view.GetItemObjectType(view.model()->index(2, 0, top)), 771);
        QVERIFY(view.ContainsGroup(g.Get()));
        QCOMPARE(view.RemoveGroup(g.Get()), 0);
        QVERIFY(!view.ContainsGroup(g.Get()));

        view.SetItemTypes(DornGroupTreeView::VideoItems);
        QCOMPARE(view.AddGroup(g.Get()), 0);
        const QModelIndex added = view.model()->index(0, 0);
        QCOMPARE(added.data().toString(), QStringLiteral("K6927_DefaultGroup"));
        QCOMPARE(view.model()->rowCount(added), 2);
    }

    void dragMessages_data()
    {
        QTest::addColumn<bool>("emap");
        QTest::addColumn<int>("row");     // -1: the group row, else the child row
        QTest::addColumn<int>("source");  // -1: an empty message
        QTest::addColumn<unsigned>("groupId");
        QTest::addColumn<unsigned>("id");
        QTest::newRow("group") << false << -1 << 0 << 5u << 5u;
        QTest::newRow("video item") << false << 0 << 1 << 5u << 11u;
        QTest::newRow("alarm input") << false << 1 << -1 << 0u << 0u;
        QTest::newRow("e-map group") << true << -1 << -1 << 0u << 0u;
        QTest::newRow("e-map binder") << true << 0 << 3 << 5u << 0u;
        QTest::newRow("e-map video item") << true << 1 << 1 << 5u << 11u;
        QTest::newRow("e-map alarm input") << true << 2 << 2 << 5u << 7u;
    }
    void dragMessages()
    {
        QFETCH(bool, emap);
        QFETCH(int, row);
        QFETCH(int, source);
        QFETCH(unsigned, groupId);
        QFETCH(unsigned, id);
        auto binder = Make<IVMSDataEMAPBinder>();
        binder->SetGroupId(5);
        QCOMPARE(DornCreateData(h(), VMSCategory::Map, binder.Get()), 0);
        auto g = Make<IVMSDataGRP>();
        g->SetID(5);
        g->SetEMapBinderID(binder->GetID());
        auto chn = Make<IVMSDataCHN>();
        chn->SetID(11);
        chn->SetChnIndex(1);
        g->InsertItem(nullptr, chn.Get());
        auto port = Make<IVMSDataPORT>();
        port->SetID(7);
        g->InsertItem(nullptr, port.Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(g.Get());
        std::unique_ptr<DornGroupTreeView> view(emap ? new DornGroupTreeViewEmap : new DornGroupTreeView);
        view->InitData(list.Get());
        const QModelIndex top = view->model()->index(0, 0);
        const QModelIndex at = row < 0 ? top : view->model()->index(row, 0, top);
        QVERIFY(at.isValid());
        auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(view->GenerateDragMessage(at));
        QVERIFY(msg);
        QCOMPARE(msg->GetSoruceType(), source);
        QCOMPARE(msg->IsValid(), source >= 0);
        if (source >= 0) {
            QCOMPARE(msg->GetGroupId(), groupId);
            QCOMPARE(msg->GetIDs(), QList<unsigned>{id ? id : binder->GetID()});
            // The JSON form carries the same.
            auto back = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
            QCOMPARE(back->LoadJsonString(msg->ToJsonString()), 0);
            QCOMPARE(back->GetGroupId(), groupId);
        }
        QVERIFY(!view->GenerateDragMessage(QModelIndex()));
    }


    // --- The group and channel picker ------------------------------------------------------

    // Devices with abilities: NVR-1 (17 and 20), IPC-2 (none), a decoder, a counter (21).
    unsigned pickerGroup()
    {
        auto setAbility = [this](unsigned id, quint64 bits) {
            auto dev = Make<IVMSDataDEV>();
            DornGetDev(h(), id, dev.Get());
            dev->SetAblity(bits);
            DornUpdateDev(h(), dev.Get());
        };
        setAbility(m_dev1, (1ull << 17) | (1ull << 20));
        const unsigned decoder = addDevice(QStringLiteral("Decoder"), 39010, IVMSDataDEV::Decoder);
        const unsigned counter = addDevice(QStringLiteral("Counter"), 39011, 0);
        setAbility(counter, 1ull << 21);
        const unsigned d1 = addChannel(decoder, 1, QStringLiteral("Wall 1"));
        const unsigned d2 = addChannel(decoder, 2, QStringLiteral("Wall 2"));
        const unsigned c1 = addChannel(counter, 1, QStringLiteral("Entrance"));
        return addGroup(QStringLiteral("Mixed"), {m_chn1[0], m_chn2[0], d1, d2, c1});
    }
    QStringList pickerChildren(GroupChanWidget& w, int row)
    {
        QAbstractItemModel* m = w.Tree()->model();
        const QModelIndex g = m->index(row, 0);
        QStringList out;
        for (int c = 0; c < m->rowCount(g); ++c)
            out << m->index(c, 0, g).data().toString();
        return out;
    }

    void pickerFeatureTypes_data()
    {
        QTest::addColumn<int>("feature");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("0: all but the decoder") << 0 << QStringList{"Gate", "Back", "Entrance"};
        QTest::newRow("1: ability 20") << 1 << QStringList{"Gate"};
        QTest::newRow("19: ability 17") << 19 << QStringList{"Gate"};
        QTest::newRow("33: ability 21") << 33 << QStringList{"Entrance"};
    }
    void pickerFeatureTypes()
    {
        QFETCH(int, feature);
        QFETCH(QStringList, shown);
        const unsigned mixed = pickerGroup();
        const unsigned wall = addGroup(QStringLiteral("Wall"), {m_chn1[0]});
        Q_UNUSED(wall);
        GroupChanWidget w(nullptr, nullptr);
        w.SetFeatureType(feature);
        QCOMPARE(w.ReloadGroups(), 0);
        QVERIFY(w.IsLoaded());
        QCOMPARE(w.Tree()->model()->index(0, 0).data().toString(), QStringLiteral("K6927_DefaultGroup"));
        QCOMPARE(pickerChildren(w, 1), shown);
        // The store keeps the group whole.
        QCOMPARE(stored(mixed)->GetVideoItemCount(), 5);
    }

    // Logged in as an operator with the live right on two channels of a group: the panel offers
    // just those two; the group itself stays whole in the store.
    void pickerOffersOnlyViewableChannels()
    {
        const unsigned site = addGroup(QStringLiteral("Site"), {m_chn1[0], m_chn1[1], m_chn1[2], m_chn2[0]});
        const unsigned other = addGroup(QStringLiteral("Other"), {m_chn2[0]});
        AolMap rights;
        rights.insert(UA_MainView, {itemAct(m_chn1[0], site, 0), itemAct(m_chn1[2], site, 0)});
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        GroupChanWidget w(nullptr, nullptr);
        QCOMPARE(w.ReloadGroups(), 0);
        QCOMPARE(pickerChildren(w, 1), (QStringList{"Gate", "Dock"}));
        QCOMPARE(pickerChildren(w, 2), QStringList{});
        QCOMPARE(stored(site)->GetVideoItemCount(), 4);
        QCOMPARE(stored(other)->GetVideoItemCount(), 1);

        // The right without resource limits offers every channel, as the super account has.
        rights.insert(UA_MainView, {});
        INFRA::VMSPermWidget::ApplyUserAOL(rights, IVMSDataUSR::Operator);
        GroupChanWidget all(nullptr, nullptr);
        QCOMPARE(all.ReloadGroups(), 0);
        QCOMPARE(pickerChildren(all, 1), (QStringList{"Gate", "Yard", "Dock", "Back"}));
    }

    void pickerRegistered()
    {
        INFRA::PageBase page(1);
        auto* w = ModuleRegistry::CreateAs<GroupChanWidget>(ModuleId::GroupChanWidget, 0, &page);
        QVERIFY(w);
        QCOMPARE(w->parent(), &page);
        QCOMPARE(w->GroupMenu()->actions().at(0)->text(), QStringLiteral("K0856_SingleWindowCruise"));
        std::unique_ptr<QObject> groups(ModuleRegistry::Create(ModuleId::PageGroupManager));
        QVERIFY(qobject_cast<PageGroupManager*>(groups.get()));
    }

    void pickerDecoderGroupOpensNothing()
    {
        const unsigned decoder = addDevice(QStringLiteral("Decoder"), 39010, IVMSDataDEV::Decoder);
        addGroup(QStringLiteral("Walls"), {addChannel(decoder, 1, QStringLiteral("W1")), addChannel(decoder, 2, QStringLiteral("W2"))});
        GroupChanWidget w(nullptr, nullptr);
        w.SetGroupActivatable(true);
        w.ReloadGroups();
        QCOMPARE(pickerChildren(w, 1), QStringList{});
        QSignalSpy added(&w, &GroupChanWidget::OnAddChannel);
        w.OpenNode(w.Tree()->model()->index(1, 0));
        QCOMPARE(added.count(), 0);
    }

    void pickerFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lobbyShown");
        QTest::addColumn<QStringList>("lobbyItems");
        QTest::newRow("group name ignoring case") << "LOBBY" << true << QStringList{};
        QTest::newRow("channel with case") << "Yard" << true << QStringList{"Yard"};
        QTest::newRow("channel in other case") << "yard" << false << QStringList{};
        QTest::newRow("bracket is literal") << "(" << true << QStringList{"Dock (2)"};
        QTest::newRow("cleared") << "" << true << QStringList{"Gate", "Yard", "Dock (2)"};
    }
    void pickerFilter()
    {
        QFETCH(QString, text);
        QFETCH(bool, lobbyShown);
        QFETCH(QStringList, lobbyItems);
        const unsigned id = addGroup(QStringLiteral("Lobby"), m_chn1);
        KelRefPtr<IVMSDataGRP> g = stored(id);
        g->GetVideoItemByIndex(2)->SetName(QStringLiteral("Dock (2)"));
        QCOMPARE(DornModifyGroup(h(), g.Get()), 0);
        GroupChanWidget w(nullptr, nullptr);
        w.ReloadGroups();
        w.findChild<QLineEdit*>("edtSearch")->setText(QStringLiteral("zz"));
        w.findChild<QLineEdit*>("edtSearch")->setText(text);
        QAbstractItemModel* m = w.Tree()->model();
        const QModelIndex lobby = m->index(1, 0);
        QCOMPARE(!w.Tree()->isRowHidden(1, QModelIndex()), lobbyShown);
        QStringList visible;
        for (int c = 0; c < m->rowCount(lobby); ++c)
            if (!w.Tree()->isRowHidden(c, lobby))
                visible << m->index(c, 0, lobby).data().toString();
        QCOMPARE(visible, lobbyItems);
    }

    void pickerOnlineFilterStopsAtAnUnreadableChannel()
    {
        auto setStatus = [this](unsigned id, int status) {
            auto chn = Make<IVMSDataCHN>();
            DornGetChn(h(), id, chn.Get());
            chn->SetChnStatus(status);
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            list->Add(chn.Get());
            DornBatchUpdateChn(h(), list.Get());
        };
        setStatus(m_chn1[0], 1);
        setStatus(m_chn1[2], 1);
        addGroup(QStringLiteral("Lobby"), m_chn1);
        GroupChanWidget w(nullptr, nullptr);
        w.ReloadGroups();
        QAction* online = w.findChild<QMenu*>()->actions().value(0);
        QCOMPARE(online->text(), QStringLiteral("K9386_FR_ShowOnline"));
        // The second channel goes from the store: the pass ends there.
        QCOMPARE(DornDeleteChn(h(), m_chn1[1]), 1);
        w.OnShowOnlineActionTriger();
        const QModelIndex lobby = w.Tree()->model()->index(1, 0);
        QVERIFY(w.IsOnlineOnly());
        QVERIFY(w.Tree()->isRowHidden(0, lobby));
        QVERIFY(!w.Tree()->isRowHidden(2, lobby)); // after the unreadable one: untouched
        QCOMPARE(online->text(), QStringLiteral("K9386_FR_ShowOnline"));
    }

    void pickerDoubleClickOrder()
    {
        addGroup(QStringLiteral("Lobby"), {m_chn1[0]});
        GroupChanWidget w(nullptr, nullptr);
        w.ReloadGroups();
        QStringList order;
        connect(&w, QOverload<IVMSData*>::of(&GroupChanWidget::on_treeViewGroup_doubleClicked), this,
                [&](IVMSData*) { order << "doubleClicked"; });
        connect(&w, &GroupChanWidget::SigDevChnSelected, this, [&](int, int, int) { order << "selected"; });
        QString info;
        connect(&w, &GroupChanWidget::OnAddChannel, this, [&](const QString& text) { order << "add"; info = text; });
        const QModelIndex lobby = w.Tree()->model()->index(1, 0);
        w.on_treeViewGroup_doubleClicked(w.Tree()->model()->index(0, 0, lobby));
        QCOMPARE(order, (QStringList{"doubleClicked", "selected", "add"}));
        auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
        QCOMPARE(msg->LoadJsonString(info.toStdString()), 0);
        QCOMPARE(msg->GetSoruceType(), 1);
        QCOMPARE(msg->GetIDs(), QList<unsigned>{m_chn1[0]});
        // A group opens only when activatable.
        order.clear();
        w.on_treeViewGroup_doubleClicked(lobby);
        QCOMPARE(order, QStringList{"doubleClicked"});
        w.SetGroupActivatable(true);
        w.on_treeViewGroup_doubleClicked(lobby);
        QCOMPARE(order, (QStringList{"doubleClicked", "doubleClicked", "add"}));
    }

    void pickerStreamsAndTourEntries()
    {
        const unsigned id = addGroup(QStringLiteral("Lobby"), {m_chn1[0]});
        INFRA::PageBase live(1);
        GroupChanWidget w(nullptr, &live);
        w.ReloadGroups();
        QSignalSpy channelStream(&w, &GroupChanWidget::onSwitchChannelStream);
        QSignalSpy groupStream(&w, &GroupChanWidget::onSwitchGroupStream);
        const QModelIndex lobby = w.Tree()->model()->index(1, 0);
        w.OnTreeAction(w.Tree(), w.Tree()->model()->index(0, 0, lobby), 0);
        w.ChannelMenu()->hide();
        QMenu* streams = w.ChannelMenu()->actions().at(1)->menu();
        QVERIFY(streams->isEnabled());
        w.onMenuTriggered(streams->actions().at(1));
        QCOMPARE(channelStream.count(), 1);
        QCOMPARE(channelStream.at(0).at(0).toInt(), int(id));
        QCOMPARE(channelStream.at(0).at(1).toUInt(), m_chn1[0]);
        QCOMPARE(channelStream.at(0).at(2).toInt(), 1);
        QCOMPARE(channelStream.at(0).at(3).toInt(), -1);
        w.OnTreeAction(w.Tree(), lobby, 0);
        w.GroupMenu()->hide();
        QCOMPARE(w.GroupMenu()->actions().at(0)->text(), QStringLiteral("K0856_SingleWindowCruise"));
        w.onMenuTriggeredGroup(w.GroupMenu()->actions().at(2)->menu()->actions().at(1));
        QCOMPARE(groupStream.count(), 1);
        QCOMPARE(groupStream.at(0).at(1).toInt(), 1);
        // Pages 110 and 113 and a widget without owner have no tour entries.
        INFRA::PageBase plates(113);
        GroupChanWidget other(nullptr, &plates);
        QCOMPARE(other.GroupMenu()->actions().at(0)->menu() != nullptr, true);
    }

    void pickerRenameKeepsLeftOutItemsAndNeedsTheRight()
    {
        const unsigned decoder = addDevice(QStringLiteral("Decoder"), 39010, IVMSDataDEV::Decoder);
        const unsigned wall = addChannel(decoder, 1, QStringLiteral("Wall"));
        const unsigned id = addGroup(QStringLiteral("Lobby"), {m_chn1[0], wall});
        GroupChanWidget w(nullptr, nullptr);
        w.ReloadGroups();
        const QModelIndex lobby = w.Tree()->model()->index(1, 0);
        QCOMPARE(w.Tree()->model()->rowCount(lobby), 1);
        notices()->ResetLast();
        w.OnUpdateGroupOrGroupItemName(QStringLiteral("Hall"), lobby);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0634_ModifyGroupSuccess"));
        KelRefPtr<IVMSDataGRP> g = stored(id);
        QCOMPARE(g->GetName(), QStringLiteral("Hall"));
        QVERIFY(g->GetVideoItem(wall)); // the item the tree leaves out stays
        // 33 characters are refused; 32 are stored.
        w.OnUpdateGroupOrGroupItemName(QString(33, QLatin1Char('x')), lobby);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K8688_NameLength[32]"));
        QCOMPARE(stored(id)->GetName(), QStringLiteral("Hall"));

        // A channel rename stores the group: refused without right 15 on the item.
        operatorRights({itemAct(4242, id, 0)});
        const QModelIndex gate = w.Tree()->model()->index(0, 0, lobby);
        w.OnUpdateGroupOrGroupItemName(QStringLiteral("Front"), gate);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(stored(id)->GetVideoItem(m_chn1[0])->GetName(), QStringLiteral("Gate"));
        operatorRights({itemAct(m_chn1[0], id, 0)});
        w.OnUpdateGroupOrGroupItemName(QStringLiteral("Front"), gate);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0646_SaveSuccess"));
        QCOMPARE(stored(id)->GetVideoItem(m_chn1[0])->GetName(), QStringLiteral("Front"));
        QVERIFY(stored(id)->GetVideoItem(wall));
        // A group's name is refused for a channel.
        addGroup(QStringLiteral("Yard"), {});
        w.OnUpdateGroupOrGroupItemName(QStringLiteral("Yard"), gate);
        QCOMPARE(notices()->LastNotice().text,
                 QStringLiteral("Yard K0635_ModifyGroupFailed K0613_GroupNameExist K0074_ErrorCode=1"));
    }


    // Item names after their channels as the devices report them, and their devices.
    void refreshChannelNames_data()
    {
        QTest::addColumn<bool>("refuseOne");
        QTest::newRow("all allowed") << false;
        QTest::newRow("one item refused") << true;
    }
    void refreshChannelNames()
    {
        QFETCH(bool, refuseOne);
        DeviceWorldTest::Clear();
        KelWorldDevice nvr;
        nvr.name = QStringLiteral("NVR-1 in the world");
        nvr.port = DeviceWorldTest::FreePort();
        nvr.password = QStringLiteral("nvr-secret-1");
        nvr.channels = {KelWorldChannel{QStringLiteral("Gate"), {}, true}, KelWorldChannel{QStringLiteral("Yard"), {}, true}};
        KelWorldDevice cam;
        cam.name = QStringLiteral("CAM-2 in the world");
        cam.port = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("cam-secret-2");
        cam.channels = {KelWorldChannel{QStringLiteral("Back"), {}, true}};
        QCOMPARE(DeviceWorldTest::AddDevice(nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        auto store = [this](const QString& name, const KelWorldDevice& w) {
            auto dev = Make<IVMSDataDEV>();
            dev->SetName(name);
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetIPPort(w.port);
            dev->SetUser(QStringLiteral("admin"));
            dev->SetPwd(w.password);
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetEnabled(true);
            dev->SetAddressMode(1);
            DornCreateData(h(), VMSCategory::Device, dev.Get());
            return dev->GetID();
        };
        const unsigned a = store(QStringLiteral("NVR-1"), nvr);
        const unsigned b = store(QStringLiteral("CAM-2"), cam);
        QVERIFY(DornTest::WaitDeviceState(h(), a, 28, 0, 20000));
        QVERIFY(DornTest::WaitDeviceState(h(), b, 28, 0, 20000));
        // The stored channel names have gone stale.
        QVector<unsigned> channels;
        for (unsigned dev : {a, b}) {
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            QVERIFY(DornGetVideoChnList(h(), dev, list.Get()) > 0);
            for (IVMSData* d : list->GetTable()) {
                static_cast<IVMSDataCHN*>(d)->SetChnName(QStringLiteral("stale"));
                channels << d->GetID();
            }
            QCOMPARE(DornBatchUpdateChn(h(), list.Get()), 0);
        }
        QCOMPARE(channels.size(), 3);
        const unsigned decoder = addDevice(QStringLiteral("Decoder"), 39010, IVMSDataDEV::Decoder);
        const unsigned wall = addChannel(decoder, 1, QStringLiteral("Wall"));
        const unsigned id = addGroup(QStringLiteral("Lobby"), channels + QVector<unsigned>{wall});
        if (refuseOne)
            operatorRights({itemAct(channels[0], id, 0), itemAct(channels[2], id, 0), itemAct(wall, id, 0)});
        loadPage();
        press(tree()->model()->index(0, 0, groupIndex("Lobby")));
        QCOMPARE(page().ItemModel()->GetRowCount(), 4);
        notices()->ResetLast();
        page().RefreshChannelNames(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(!page().findChild<INFRA::BusyLoading*>(), 30000);
        settle();
        KelRefPtr<IVMSDataGRP> g = stored(id);
        QCOMPARE(g->GetVideoItem(channels[0])->GetName(), QStringLiteral("Gate_NVR-1"));
        QCOMPARE(g->GetVideoItem(channels[1])->GetName(), refuseOne ? QStringLiteral("stale") : QStringLiteral("Yard_NVR-1"));
        QCOMPARE(g->GetVideoItem(channels[2])->GetName(), QStringLiteral("Back_CAM-2"));
        QCOMPARE(g->GetVideoItem(wall)->GetName(), QStringLiteral("Wall_Decoder"));
        QCOMPARE(notices()->LastNotice().text, refuseOne ? QStringLiteral("K0215_TheresChannelNoAuth") : QString());
        auto chn = Make<IVMSDataCHN>();
        QCOMPARE(DornGetChn(h(), channels[0], chn.Get()), 0);
        QCOMPARE(chn->GetChnName(), QStringLiteral("Gate"));
        QCOMPARE(DornGetChn(h(), wall, chn.Get()), 0);
        QCOMPARE(chn->GetChnName(), QStringLiteral("Wall"));
        DeviceWorldTest::Clear();
    }

    // A device that takes the connection and never answers holds its name read for the login
    // time-out. The page keeps serving events meanwhile, under its busy overlay, and the names of
    // the device that answers arrive once the reads are done.
    void refreshChannelNamesWithSilentDevice()
    {
        DeviceWorldTest::Clear();
        KelWorldDevice cam;
        cam.name = QStringLiteral("Live camera");
        cam.password = QStringLiteral("live-secret-1");
        cam.channels = {KelWorldChannel{QStringLiteral("Gate"), {}, true}, KelWorldChannel{QStringLiteral("Yard"), {}, true}};
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        SilentDevice silent;
        QVERIFY(silent.IsListening());

        auto live = Make<IVMSDataDEV>();
        live->SetName(QStringLiteral("Live"));
        live->SetAddress(QStringLiteral("127.0.0.1"));
        live->SetIPPort(cam.port);
        live->SetUser(QStringLiteral("admin"));
        live->SetPwd(cam.password);
        live->SetProtocal(QStringLiteral("vesk"));
        live->SetEnabled(true);
        live->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, live.Get()), 0);
        QVERIFY(DornTest::WaitDeviceState(h(), live->GetID(), 28, 0, 20000));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QVERIFY(DornGetVideoChnList(h(), live->GetID(), list.Get()) == 2);
        QVector<unsigned> channels;
        for (IVMSData* d : list->GetTable()) {
            static_cast<IVMSDataCHN*>(d)->SetChnName(QStringLiteral("stale"));
            channels << d->GetID();
        }
        QCOMPARE(DornBatchUpdateChn(h(), list.Get()), 0);
        const unsigned quiet = addDevice(QStringLiteral("Quiet"), silent.Port());
        const unsigned hall = addChannel(quiet, 1, QStringLiteral("Hall"));
        const unsigned id = addGroup(QStringLiteral("Mixed"), QVector<unsigned>{hall} + channels);
        loadPage();
        page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        press(tree()->model()->index(0, 0, groupIndex("Mixed")));
        QCOMPARE(page().ItemModel()->GetRowCount(), 3);

        // While the devices are read the page serves its events: the silent device's login
        // takes 8 s, so a page that waited for it would be held for seconds, in the call or in
        // any handler while the read runs. A machine with every core busy holds the page's
        // own work up to some 110 ms; 250 ms stays far below any wait for a device. (Writing
        // the names afterwards is the store's work, not measured here.)
        QPointer<INFRA::BusyLoading> overlay;
        UiLatencyProbe probe;
        probe.CountWhile([&overlay] { return overlay && overlay->IsRunning(); });
        probe.Start();
        QElapsedTimer call;
        call.start();
        page().RefreshChannelNames(1, true);
        const qint64 inCall = call.elapsed();
        overlay = page().findChild<INFRA::BusyLoading*>();
        const bool covered = overlay && overlay->isVisible() && overlay->IsRunning();
        const auto itemName = [this, id](unsigned channel) {
            KelRefPtr<IVMSDataGRP> g = stored(id);
            return g && g->GetVideoItem(channel) ? g->GetVideoItem(channel)->GetName() : QString();
        };
        QVERIFY(covered);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay || !overlay->IsRunning(), 60000);
        const qint64 worst = std::max(inCall, probe.Stop());
        QVERIFY2(worst < 250, qPrintable(QStringLiteral("the page was held %1 ms").arg(worst)));
        QTRY_COMPARE_WITH_TIMEOUT(itemName(channels[0]), QStringLiteral("Gate_Live"), 10000);
        QCOMPARE(itemName(channels[1]), QStringLiteral("Yard_Live"));
        // The silent device's item keeps its stored channel name.
        QCOMPARE(itemName(hall), QStringLiteral("Hall_Quiet"));
        auto chn = Make<IVMSDataCHN>();
        QCOMPARE(DornGetChn(h(), channels[1], chn.Get()), 0);
        QCOMPARE(chn->GetChnName(), QStringLiteral("Yard"));
        QTRY_VERIFY(!page().findChild<INFRA::BusyLoading*>());
        DeviceWorldTest::Clear();
    }

    void screenshotTwoGroups()
    {
        // The page as the program shows it: shipped texts and style sheet.
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath("vmsres.xdll");
        QVERIFY(QResource::registerResource(pictures));
        m_page.reset(new PageGroupManager);
        page().setStyleSheet(ShippedStyleSheet());
        page().resize(1280, 720);
        addGroup(QStringLiteral("Lobby"), {m_chn1[0], m_chn1[1]}, {m_alarm1});
        addGroup(QStringLiteral("Parking"), {m_chn2[0]});
        loadPage();
        page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page()));
        press(groupIndex("Lobby"));
        QCOMPARE(groupNamesInTree(), (QStringList{"Default Group", "Lobby", "Parking"}));
        tree()->expandAll();
        QCoreApplication::processEvents();
        QCOMPARE(page().ItemModel()->GetRowCount(), 3);
        // Every button shows its whole text.
        for (const char* name : {"btnAddGroup", "btnDeleteGroup", "btnCreateGroupByDev", "btnImportGroup", "btnDeleteItem"}) {
            auto* b = child<QPushButton>(name);
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), name);
        }
        auto* table = child<QTableView>("tableWidgetGroupItem");
        for (int c = 1; c < 3; ++c) {
            const QString header = table->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(table->columnWidth(c) >= table->fontMetrics().horizontalAdvance(header), qPrintable(header));
        }
        const QImage shot = page().grab().toImage();
        VERIFY_TEXTS_WHOLE(&page());
        qApp->removeTranslator(&shipped.translator);
        QResource::unregisterResource(pictures);
        QCOMPARE(shot.size(), QSize(1280, 720));
        const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
        QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/groupmanager.png")));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestGroups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_groups.moc"
