// Saved views of the live page: the views tree and its drag messages, the views panel over a
// temporary store (notices through the dispatcher), and the save dialog.
#include "AllModules.h"
#include "core/CVMSApplication.h"
#include "preview/DornViewTreeView.h"
#include "preview/PanelView.h"
#include "preview/SaveViewDlg.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSTreeModel.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

// Points the application singleton at a temporary store for as long as the object lives. The
// result code in rc is not checked here; init() does that once the object is built.
struct Store : DornTestStore
{
    Store() : DornTestStore("Views-Store-Phrase1")
    {
        // The handle and the user are set together here and cleared together in the destructor, so
        // pages and panels built in a test find this store through the application.
        app()->SetServerHandle(h);
        if (user)
            app()->SetCurrentUser(user.Get());
    }
    // The base part is destroyed after this body, so h can still be used here.
    ~Store()
    {
        if (h) {
            // Pending store work gets up to 5 s to finish before the server is detached, so that
            // nothing is cut off halfway.
            DornTest::WaitIdle(h, 5000);
            DornAttachServer(h, nullptr);
        }
        // Runs the event loop for 20 ms while the application still has its handle, so that
        // already queued deliveries don't meet a null one.
        QTest::qWait(20);
        app()->SetServerHandle(nullptr);
        app()->SetCurrentUser(nullptr);
    }
};

// Creates a T through its static CreateObject() and hands the raw pointer to a KelRefPtr, so tests
// need no release calls of their own.
template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Arms a timer that clicks the given button of the next message box. Call it before the code that
// opens the box: a modal box holds its caller in a nested event loop, and the timer fires inside
// that loop. Call it once for one expected box, since the timer polls until it finds one.
void answerNextBox(QMessageBox::StandardButton button)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button] {
        // A box that was answered may still be the active modal widget until it is deleted.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && !box->property("answered").toBool()) {
            // Marked before the click, because the click can let events run and a later poll must
            // not take the same box for a new one.
            box->setProperty("answered", true);
            // button() gives null when the box has no such button; the click is then skipped, but
            // the polling still ends.
            if (QAbstractButton* b = box->button(button))
                b->click();
            // The timer is the sender of the running slot and owns this lambda's connection, so it
            // is deleted later instead of at once.
            poll->deleteLater();
        }
    });
    poll->start(5);
}

} // namespace

class TestLivePageViews : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    unsigned m_dev = 0;
    // Store ids in creation order, which the tests use by position: m_chn[0] is Door with channel
    // index 1, m_chn[3] is ABC-2 with index 4.
    QVector<unsigned> m_chn;
    unsigned m_group = 0;

    // Usable only between init() and cleanup(); outside them m_store is null.
    DORN_HANDLE h() { return m_store->h; }

    // Needs m_dev to be set already. The id is read from the object after DornCreateData has
    // stored it.
    unsigned addChannel(int index, const QString& name)
    {
        auto chn = Make<IVMSDataCHN>();
        chn->SetDeviceId(m_dev);
        chn->SetChnIndex(index);
        chn->SetChnName(name);
        // panelFollowsNotices expects the tree's mark to be the stored status minus one, so a
        // stored 2 shows as 1.
        chn->SetChnStatus(2);
        DornCreateData(h(), VMSCategory::Channel, chn.Get());
        return chn->GetID();
    }
    unsigned addGroup(const QString& name, const QVector<unsigned>& channels)
    {
        auto g = Make<IVMSDataGRP>();
        g->SetName(name);
        // Device and channels are fetched from the store by id, so the group is built from stored
        // records and not from the objects the test filled in.
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_dev));
        for (unsigned id : channels) {
            auto chn = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Channel, id));
            g->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), chn.Get());
        }
        DornAddGroup(h(), g.Get());
        return g->GetID();
    }
    // A stored view whose cells play the listed channels of a group (cell i = i-th channel).
    unsigned addView(const QString& name, unsigned group, const QVector<unsigned>& channels)
    {
        auto view = Make<IVMSDataPanelVIEW>();
        view->SetName(name);
        view->SetLayoutID(4);
        for (int i = 0; i < channels.size(); ++i) {
            IVMSDataPanelGrid g;
            g.SetIndex(i);
            g.SetGroupID(int(group));
            g.SetChanID(int(channels[i]));
            view->AddGrid(g);
        }
        // A failed create becomes id 0.
        return DornCreateView(h(), view.Get()) == 0 ? view->GetID() : 0;
    }
    // Looks at top-level rows only and returns the first match. With no match the index is
    // invalid, which lets callers wait on isValid().
    QModelIndex viewRow(DornViewTreeView* tree, const QString& name)
    {
        for (int r = 0; r < tree->model()->rowCount(); ++r)
            if (tree->model()->index(r, 0).data().toString() == name)
                return tree->model()->index(r, 0);
        return QModelIndex();
    }
    // Writes the rows that are not hidden as text, such as "Lobby(Door,Gate)", so that a whole
    // tree can be compared in one step.
    QStringList visibleRows(DornViewTreeView* tree)
    {
        QStringList out;
        QAbstractItemModel* m = tree->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex v = m->index(r, 0);
            // Hiding is a state of the view, not of the model, so rowCount() still counts hidden
            // rows and they must be skipped here.
            if (tree->isRowHidden(r, QModelIndex()))
                continue;
            QStringList chans;
            for (int c = 0; c < m->rowCount(v); ++c)
                if (!tree->isRowHidden(c, v))
                    chans << m->index(c, 0, v).data().toString();
            out << v.data().toString() + "(" + chans.join(',') + ")";
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // Message boxes close by themselves after 3 s, so one without an answer can't hang the
        // run, while the 5 ms poll of answerNextBox has ample time.
        INFRA::MessageBox::SetAutoCloseMs(3000);
    }
    // Runs before each test function and again for each data row, so a row never sees the records
    // of the one before.
    void init()
    {
        // The last notice and the last toast outlive a test, so both are emptied before anything
        // is checked against them.
        notices()->ResetLast();
        INFRA::ToastLabel::ResetLast();
        // reset() builds the new Store before it destroys an old one. If cleanup() had not emptied
        // m_store, the old destructor would clear the handle and user just set.
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        auto dev = Make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("NVR"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(39101);
        dev->SetManualDisc(true);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        // Must come before the channels and the group, since addChannel() and addGroup() read
        // m_dev.
        m_dev = dev->GetID();
        // A braced list is evaluated from left to right, so the ids stay in step with the names.
        m_chn = {addChannel(1, QStringLiteral("Door")), addChannel(2, QStringLiteral("Gate")),
                 addChannel(3, QStringLiteral("abc-1")), addChannel(4, QStringLiteral("ABC-2"))};
        m_group = addGroup(QStringLiteral("Site"), m_chn);
    }
    void cleanup()
    {
        m_store.reset();
    }

    // --- tree ----------------------------------------------------------------------------------

    // Cells whose group or channel is gone get no row; drags give source 5 with the view's id
    // and source 1 with the channel's group and id; a row without record gives no message.
    void treeRowsAndDragMessages()
    {
        const unsigned other = addGroup(QStringLiteral("Gone"), {m_chn[0]});
        auto view = Make<IVMSDataPanelVIEW>();
        view->SetName(QStringLiteral("Lobby"));
        // Cell 0 is valid, cell 1 names the group deleted below, cell 2 a channel id that isn't
        // stored, cell 3 is valid. Of four cells, two rows remain: Door and Gate.
        const QVector<QPair<unsigned, unsigned>> cells{{m_group, m_chn[0]}, {other, m_chn[0]}, {m_group, 9999}, {m_group, m_chn[1]}};
        for (int i = 0; i < cells.size(); ++i) {
            IVMSDataPanelGrid g;
            g.SetIndex(i);
            g.SetGroupID(int(cells[i].first));
            g.SetChanID(int(cells[i].second));
            view->AddGrid(g);
        }
        // The group has to be gone before InitData, which is what leaves cell 1 without a row.
        QCOMPARE(DornDeleteGroup(h(), other), 0);
        QCOMPARE(DornCreateView(h(), view.Get()), 0);
        auto list = Make<IVMSList>();
        DornGetViewList(h(), list.Get());

        DornViewTreeView tree;
        tree.InitData(list.Get());
        const QModelIndex row = tree.model()->index(0, 0);
        QCOMPARE(row.data().toString(), QStringLiteral("Lobby"));
        QCOMPARE(tree.model()->rowCount(row), 2);
        QCOMPARE(tree.GetItemObjectType(row), int(VMSType::View));

        KelRefPtr<PreviewDragDropMSg> v = KelRefPtr<PreviewDragDropMSg>::Adopt(tree.GeneratePreviewMessage(row));
        QCOMPARE(v->GetSoruceType(), int(PreviewDragDropMSg::SourceView));
        QCOMPARE(v->GetIDs(), (QList<unsigned>{view->GetID()}));
        // Row 1 is Gate although its cell index is 3: rows count only the cells that could be
        // resolved.
        const QModelIndex chn = tree.model()->index(1, 0, row);
        QCOMPARE(tree.GetItemText(chn), QStringLiteral("Gate"));
        KelRefPtr<PreviewDragDropMSg> c = KelRefPtr<PreviewDragDropMSg>::Adopt(tree.GeneratePreviewMessage(chn));
        QCOMPARE(c->GetSoruceType(), int(PreviewDragDropMSg::SourceGroupChannels));
        QCOMPARE(c->GetGroupId(), m_group);
        QCOMPARE(c->GetIDs(), (QList<unsigned>{m_chn[1]}));
        QVERIFY(!tree.GeneratePreviewMessage(QModelIndex()));

        // Replacing rebuilds the channel rows from the new record.
        auto changed = Make<IVMSDataPanelVIEW>();
        changed->Copy(view.Get(), 1);
        changed->SetName(QStringLiteral("Lobby 2"));
        IVMSDataPanelGrid g;
        // Index 5 is free, as the copied cells use 0 to 3.
        g.SetIndex(5);
        g.SetGroupID(int(m_group));
        g.SetChanID(int(m_chn[2]));
        changed->AddGrid(g);
        QCOMPARE(tree.ReplaceView(view.Get(), changed.Get()), 0);
        // Fetched again, because the replacement rebuilds rows and an index taken earlier may no
        // longer be valid.
        const QModelIndex again = tree.model()->index(0, 0);
        QCOMPARE(again.data().toString(), QStringLiteral("Lobby 2"));
        // Two resolvable cells from the copy plus the added abc-1; the two dead cells still get no
        // row.
        QCOMPARE(tree.model()->rowCount(again), 3);
        QCOMPARE(tree.RemoveView(changed.Get()), 0);
        QCOMPARE(tree.model()->rowCount(), 0);
        QCOMPARE(tree.AddView(nullptr), -1);
    }

    // --- panel ---------------------------------------------------------------------------------

    // Loaded when the data is ready, then kept in step with the notices; channel marks from the
    // stored channels.
    void panelFollowsNotices()
    {
        // Stored before the panel exists, so this view comes with the first load, while Yard below
        // arrives by notice.
        addView(QStringLiteral("Lobby"), m_group, {m_chn[0], m_chn[1]});
        QCOMPARE(app()->LoadMeta(), 0);
        PanelView panel;
        panel.SetTrackChannelStatus(true);
        QTRY_VERIFY(panel.IsInitialised());
        DornViewTreeView* tree = panel.Tree();
        QCOMPARE(tree->model()->rowCount(), 1);
        auto* model = static_cast<VMSTreeModel*>(tree->model());
        auto chn = Make<IVMSDataCHN>();
        QCOMPARE(DornGetChn(h(), m_chn[0], chn.Get()), 0);
        QCOMPARE(model->HierarchyNode(model->index(0, 0, model->index(0, 0)))->GetChnStatus(), chn->GetChnStatus() - 1);

        const unsigned yard = addView(QStringLiteral("Yard"), m_group, {m_chn[2]});
        // Nothing calls the panel directly here. The row appears when the notice is delivered, so
        // the check has to run the event loop.
        QTRY_COMPARE(tree->model()->rowCount(), 2);
        auto rec = Make<IVMSDataPanelVIEW>();
        KelRefPtr<IVMSData> stored = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::View, yard));
        // The change is made on a copy, so the new name can reach the tree only through
        // DornUpdateView and its notice.
        rec->Copy(stored.Get(), 1);
        rec->SetName(QStringLiteral("Yard 2"));
        QCOMPARE(DornUpdateView(h(), rec.Get()), 0);
        QTRY_VERIFY(viewRow(tree, QStringLiteral("Yard 2")).isValid());
        // Success is 1 here, unlike the 0 of create and update.
        QCOMPARE(DornDeleteView(h(), yard), 1);
        QTRY_COMPARE(tree->model()->rowCount(), 1);

        // onViewStatusChanged carries no view, so a row is made current first.
        tree->setCurrentIndex(tree->model()->index(0, 0));
        panel.onViewStatusChanged(false);
        QVERIFY(panel.ViewStatusId() != 0);
        panel.onViewStatusChanged(true);
        QCOMPARE(panel.ViewStatusId(), 0u);
        // Only Gate's row may change; Door, in row 0 of the same view, must stay at 0.
        panel.onPlayStatusChanged(m_group, m_chn[1], 1);
        QCOMPARE(model->HierarchyNode(model->index(1, 0, model->index(0, 0)))->GetPlayStatus(), 1);
        QCOMPARE(model->HierarchyNode(model->index(0, 0, model->index(0, 0)))->GetPlayStatus(), 0);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("empty shows all") << "" << QStringList{"Lobby(Door,Gate)", "Hall(Door,abc-1)", "ABC(abc-1,ABC-2)"};
        // Matching is case-sensitive and looks at channel names: ABC-2 is hidden, and the view ABC
        // stays only because of its channel abc-1.
        QTest::newRow("abc") << "abc" << QStringList{"Hall(abc-1)", "ABC(abc-1)"};
        QTest::newRow("channel name only") << "Gate" << QStringList{"Lobby(Gate)"};
        // Taken literally: neither breaks the expression nor matches everything.
        QTest::newRow("parenthesis") << "(" << QStringList{};
        QTest::newRow("dot") << "." << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        addView(QStringLiteral("Lobby"), m_group, {m_chn[0], m_chn[1]});
        addView(QStringLiteral("Hall"), m_group, {m_chn[0], m_chn[2]});
        addView(QStringLiteral("ABC"), m_group, {m_chn[2], m_chn[3]});
        PanelView panel;
        panel.LoadData();
        // A line edit signals a change only when its text differs. Setting "zzz" first makes the
        // empty row a real change too, and shows that hidden rows come back.
        panel.findChild<QLineEdit*>("lineEditSearch")->setText(QStringLiteral("zzz"));
        panel.findChild<QLineEdit*>("lineEditSearch")->setText(text);
        QCOMPARE(visibleRows(panel.Tree()), visible);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("stored");
        // An empty toast means no notice at all: an unchanged or blank name ends the edit without
        // a message.
        QTest::newRow("own name") << "Lobby" << "" << "Lobby";
        QTest::newRow("blank") << "   " << "" << "Lobby";
        QTest::newRow("taken") << "Hall" << "Hall K0635_ModifyGroupFailed K0613_GroupNameExist K0074_ErrorCode=1" << "Lobby";
        QTest::newRow("33 characters") << QString(33, 'x') << "K8688_NameLength" << "Lobby";
        // 34 characters typed, 32 after trimming, so the limit applies to the trimmed name.
        QTest::newRow("32 characters, trimmed") << " " + QString(32, 'y') + " " << "K0844_ModifyViewSuccess" << QString(32, 'y');
    }
    // Renaming runs when the operator clicks elsewhere after typing; the row changes with the
    // notice only.
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        QFETCH(QString, stored);
        const unsigned lobby = addView(QStringLiteral("Lobby"), m_group, {m_chn[0]});
        addView(QStringLiteral("Hall"), m_group, {m_chn[1]});
        PanelView panel;
        panel.LoadData();
        DornViewTreeView* tree = panel.Tree();
        const QModelIndex row = viewRow(tree, QStringLiteral("Lobby"));
        panel.StartRename(row);
        panel.OnItemEditing(typed);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press synchronously, so the notice and the stored record can be
        // checked right away.
        QApplication::sendEvent(tree->viewport(), &press);
        QCOMPARE(notices()->LastNotice().text.replace(QStringLiteral("%1"), QString()), toast);
        KelRefPtr<IVMSData> rec = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::View, lobby));
        QCOMPARE(static_cast<IVMSDataPanelVIEW*>(rec.Get())->GetName(), stored);
        // Checked straight after the press: in the successful row the store already holds the new
        // name while the tree still shows the old one.
        QCOMPARE(row.data().toString(), QStringLiteral("Lobby"));
        // A second press does not rename again.
        notices()->ResetLast();
        // The first press ended the edit, so this one must leave the emptied notice untouched.
        QApplication::sendEvent(tree->viewport(), &press);
        QCOMPARE(notices()->LastNotice().text, QString());
    }

    // Delete asks first; No keeps the view; Yes deletes it and the notice removes the row.
    void deleteAsksFirst()
    {
        QCOMPARE(app()->LoadMeta(), 0);
        addView(QStringLiteral("Lobby"), m_group, {m_chn[0]});
        PanelView panel;
        QTRY_VERIFY(panel.IsInitialised());
        DornViewTreeView* tree = panel.Tree();
        QTRY_COMPARE(tree->model()->rowCount(), 1);
        // Lets the store finish and queued notices arrive first, so that the checks below see only
        // what the delete does.
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        QTest::qWait(20);
        tree->setCurrentIndex(tree->model()->index(0, 0));
        answerNextBox(QMessageBox::No);
        // Action 0 is delete. The call returns once the box is answered, so the timer had to be
        // armed before it.
        panel.OnTreeAction(tree, tree->currentIndex(), 0);
        QCOMPARE(notices()->LastNotice().text, QString());
        QCOMPARE(tree->model()->rowCount(), 1);
        answerNextBox(QMessageBox::Yes);
        panel.OnTreeAction(tree, tree->currentIndex(), 0);
        QCOMPARE(notices()->LastNotice().text, QStringLiteral("K0832_DeleteViewSuccess"));
        // The success notice is there at once, but the row goes only when the store's own notice
        // is delivered.
        QTRY_COMPARE(tree->model()->rowCount(), 0);

        QSignalSpy save(&panel, &PanelView::saveView);
        // Action 2 asks for a save through the signal and needs no row, hence the invalid index.
        panel.OnTreeAction(tree, QModelIndex(), 2);
        QCOMPARE(save.count(), 1);
    }

    // --- save dialog ---------------------------------------------------------------------------

    void saveDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("field");
        // A name of blanks is refused and the field emptied, while a name that is too long is
        // refused but left in place for correction.
        QTest::newRow("blanks") << "   " << false << "K0648_NameCanNotBeEmpty" << "";
        QTest::newRow("33 characters") << QString(33, 'n') << false << "K8688_NameLength" << QString(33, 'n');
        QTest::newRow("leading blanks kept") << "  Gate" << true << "" << "  Gate";
    }
    void saveDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, toast);
        QFETCH(QString, field);
        SaveViewDlg dialog;
        // Shown with show() and not exec(), so the test keeps control and can read result() after
        // the key.
        dialog.show();
        QCOMPARE(dialog.size(), QSize(300, 120));
        dialog.SetName(typed);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // Removes the placeholder and the limit 32 from the text, leaving the bare key to compare.
        QCOMPARE(INFRA::ToastLabel::LastText().replace(QStringLiteral("%1"), QString()).remove(QStringLiteral("32")), toast);
        QCOMPARE(dialog.findChild<QLineEdit*>("lineEditName")->text(), field);
        if (accepted)
            QCOMPARE(dialog.viewName, typed);
    }
};

int main(int argc, char** argv)
{
    // Must be set before the application object is made, because Qt picks its platform plugin
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    // Declared after the application, so it is destroyed before it.
    TestLivePageViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_livepage_views.moc"
