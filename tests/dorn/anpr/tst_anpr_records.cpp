// The rows of the licence-plate pages: result texts, list verdict texts, the copy of import
// rows, the picture buffers of plate records and the library tree's links.
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprPLibModel.h"
#include "smart/anpr/LprTableModels.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QSignalSpy>
#include <QTableView>

#include <QtTest>

#include <cstdlib>
#include <cstring>

namespace {

// The copy comes from malloc, so whoever owns it must release it with free. recordPictures hands
// these buffers to SetPictures and frees none of them itself.
char* Text(const char* s)
{
    char* p = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(p, s);
    return p;
}

// Makes a node below parent and returns a borrowed pointer, good for as long as the parent keeps
// the node. The defaults suit a device: no library number (-1) and no plates.
IVMSDataPLIB* AddNode(IVMSDataPLIB* parent, const char* name, int libraryId = -1, int plates = 0)
{
    IVMSDataPLIB* n = IVMSDataPLIB::CreateObject();
    n->SetName(name);
    n->SetLibraryId(libraryId);
    n->SetPlateCount(plates);
    parent->AddChild(n);
    // The creator's reference is given up only after AddChild, when the parent holds the node. In
    // the reverse order the node would be gone before it was added.
    n->Release();
    return n;
}

// Root "All" with a device "NVR" of three libraries (Main 12, Guests 4, Staff 0) and a device
// "IPC" of one (Main 7, the same library number on another device).
KelRefPtr<IVMSDataPLIB> LibraryTree()
{
    // The returned pointer holds the one reference to the root that the tests own;
    // libraryModelWithoutRoot counts on that at its end.
    auto root = KelRefPtr<IVMSDataPLIB>::Adopt(IVMSDataPLIB::CreateObject());
    root->SetName("All");
    IVMSDataPLIB* nvr = AddNode(root.Get(), "NVR");
    AddNode(nvr, "Main", 1, 12);
    AddNode(nvr, "Guests", 2, 4);
    AddNode(nvr, "Staff", 3, 0);
    IVMSDataPLIB* ipc = AddNode(root.Get(), "IPC");
    AddNode(ipc, "Main", 1, 7);
    return root;
}

} // namespace

// The tests share no state: each makes its own rows and models. A slot whose name ends in _data
// fills the table for the slot without that ending, which QtTest then runs once per row.
class TestAnprRecords : public QObject
{
    Q_OBJECT

private slots:
    // Codes -13 and -2 share one text. A code without a text is shown as its number, and -12 is
    // such a code although it lies between two known ones, so the lookup must go by single codes
    // and not by a range.
    void resultText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("-14") << -14 << "K9746_ANPR_exceedslimit";
        QTest::newRow("-13") << -13 << "K9745_ANPR_validityperiod";
        QTest::newRow("-2") << -2 << "K9745_ANPR_validityperiod";
        QTest::newRow("-11") << -11 << "K9613_ANPR_SpecialCharactersnote";
        QTest::newRow("-10") << -10 << "K9611_ANPR_alreadyexistnote";
        QTest::newRow("-1") << -1 << "K9612_ANPR_NoPlateNo.note";
        QTest::newRow("-3 other") << -3 << "-3";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("-12 between") << -12 << "-12";
    }
    void resultText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(PlateResultText(code), text);
        // The import row has to give the same text as the free function, so both ways are checked
        // with each code.
        auto imp = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        imp->SetResultCode(code);
        QCOMPARE(imp->ResultText().ToQString(), text);
    }

    // The words are found inside the text and without regard to case: "Allow list" and "SUCCESS"
    // both match. A text with none of the words, such as "Visitor", comes back unchanged, and an
    // empty one stays empty.
    void listTypeText_data()
    {
        QTest::addColumn<QString>("listType");
        QTest::addColumn<QString>("text");
        QTest::newRow("Allow list") << "Allow list" << "Allowlist";
        QTest::newRow("SUCCESS") << "SUCCESS" << "Successful Recognition";
        QTest::newRow("strange") << "strange" << "Strange Plate";
        QTest::newRow("blocklist") << "blocklist" << "Blocklist";
        // The first word in the fixed order wins, not the first in the text.
        QTest::newRow("block then success") << "block_success" << "Successful Recognition";
        QTest::newRow("none") << "Visitor" << "Visitor";
        QTest::newRow("empty") << "" << "";
    }
    void listTypeText()
    {
        QFETCH(QString, listType);
        QFETCH(QString, text);
        auto ptr = KelRefPtr<IVMSDataPTR>::Adopt(IVMSDataPTR::CreateObject());
        ptr->SetListType(listType.toUtf8().constData());
        QCOMPARE(ptr->ListTypeText(), text);
    }

    // A single dash and an empty text both become "--". The "--" row shows that applying the rule
    // to its own result changes nothing, and any real time passes through as it is.
    void dashRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dash") << QByteArray("-") << "--";
        QTest::newRow("empty") << QByteArray() << "--";
        QTest::newRow("two dashes") << QByteArray("--") << "--";
        QTest::newRow("time") << QByteArray("2024-01-02 00:00:00") << "2024-01-02 00:00:00";
    }
    void dashRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        auto imp = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        // Start and end get the same text because the rule has to hold for both ends of the
        // validity period.
        imp->SetStartTime(text.constData());
        imp->SetEndTime(text.constData());
        QCOMPARE(PlateDashText(imp->GetStartTime()), shown);
        QCOMPARE(PlateDashText(imp->GetEndTime()), shown);
    }

    // A copy takes the row's texts and result but keeps the target's own verdicts.
    void importCopyKeepsTargetChecks()
    {
        auto src = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        src->SetPlate("AB123");
        src->SetOwner("Öz Kaya");
        src->SetStartTime("-");
        src->SetEndTime("2025-01-01 00:00:00");
        src->SetResultCode(-10);
        // The target is left at its default, which is true. The source says false, so finding true
        // after the copy shows that this flag was not taken over.
        src->SetHasValidity(false);
        src->SetCheckCode(-11);
        src->SetID(7);
        auto dst = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        // The 3 differs from the source's -11, so a copied check code would be noticed below.
        dst->SetCheckCode(3);
        QCOMPARE(dst->Copy(src.Get(), 3), 0);
        QCOMPARE(dst->GetPlate().ToQString(), QStringLiteral("AB123"));
        QCOMPARE(dst->GetOwner().ToQString(), QStringLiteral("Öz Kaya"));
        // The copy holds the raw dash; turning it into "--" is left to PlateDashText.
        QCOMPARE(dst->GetStartTime().ToQString(), QStringLiteral("-"));
        QCOMPARE(dst->GetEndTime().ToQString(), QStringLiteral("2025-01-01 00:00:00"));
        QCOMPARE(dst->GetResultCode(), -10);
        QCOMPARE(dst->GetHasValidity(), true);
        QCOMPARE(dst->GetCheckCode(), 3);
        // The id is taken over as well, unlike the two verdicts above.
        QCOMPARE(dst->GetID(), 7u);
    }

    // Pictures are owned once: cleared twice, replaced, or dropped with the row (run under
    // AddressSanitizer this catches a double free or a leak).
    void recordPictures()
    {
        auto ptr = KelRefPtr<IVMSDataPTR>::Adopt(IVMSDataPTR::CreateObject());
        ptr->SetChannelName("Gate");
        ptr->SetCaptureTime("2024-01-02 03:04:05");
        ptr->SetPlate("AB123");
        ptr->SetExtraText("blue");
        ptr->SetListType("allowlist");
        // The row takes over the buffers, and a null leaves its slot without a picture, as slot 1
        // shows.
        ptr->SetPictures(Text("AAAA"), nullptr, Text("BBBB"));
        QCOMPARE(QByteArray(ptr->GetPicture(0)), QByteArray("AAAA"));
        QVERIFY(!ptr->GetPicture(1));
        QCOMPARE(QByteArray(ptr->GetPicture(2)), QByteArray("BBBB"));
        // Replacing frees what was held; handing the same buffer again keeps it.
        char* same = const_cast<char*>(ptr->GetPicture(2));
        // Slot 2 is given the very buffer it already holds. SetPictures must notice that the
        // pointer is the same before it frees anything, or the row would keep freed memory; the
        // check for "BBBB" reads that buffer again.
        ptr->SetPictures(Text("CCCC"), Text("DDDD"), same);
        QCOMPARE(QByteArray(ptr->GetPicture(0)), QByteArray("CCCC"));
        QCOMPARE(QByteArray(ptr->GetPicture(2)), QByteArray("BBBB"));
        ptr->Clear();
        // The second call must find empty slots, so the first has to null the pointers after
        // freeing them.
        ptr->Clear();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!ptr->GetPicture(i));
        QVERIFY(ptr->GetChannelName().IsEmpty());
        QVERIFY(ptr->GetPlate().IsEmpty());
        QVERIFY(ptr->GetExtraText().IsEmpty());
        QVERIFY(ptr->GetCaptureTime().IsEmpty());
        // Clear empties the other texts but leaves the list type, so a row that is used again has
        // to set it anew.
        QCOMPARE(ptr->GetListType().ToQString(), QStringLiteral("allowlist"));
        // This buffer is left in place on purpose: it has to be freed when the row itself is
        // destroyed at the end of the test.
        ptr->SetPictures(Text("EEEE"), nullptr, nullptr);
    }

    // Checks the links between nodes without a model. A node's index is its place among its
    // parent's children, and -1 when it has no parent.
    void libraryTree()
    {
        auto root = KelRefPtr<IVMSDataPLIB>::Adopt(IVMSDataPLIB::CreateObject());
        QCOMPARE(root->IndexInParent(), -1);
        QCOMPARE(root->GetLibraryId(), -1);
        // After the Release in the loop these are borrowed pointers that the root keeps alive.
        IVMSDataPLIB* added[3] = {};
        for (int i = 0; i < 3; ++i) {
            added[i] = IVMSDataPLIB::CreateObject();
            added[i]->SetLibraryId(i);
            root->AddChild(added[i]);
            added[i]->Release();
        }
        QCOMPARE(root->ChildCount(), 3);
        QCOMPARE(added[2]->IndexInParent(), 2);
        QCOMPARE(added[2]->GetParent(), root.Get());
        QCOMPARE(root->ChildAt(1), added[1]);
        // Positions just past either end give null, so a caller can probe without checking the
        // range first.
        QVERIFY(!root->ChildAt(3));
        QVERIFY(!root->ChildAt(-1));
        // A node kept beyond its removal no longer names the tree.
        auto kept = KelRefPtr<IVMSDataPLIB>::Retain(added[1]);
        // The reference was taken before the removal, because the root's may be the last one and
        // the node is still read below.
        root->RemoveChild(added[1]);
        QCOMPARE(root->ChildCount(), 2);
        QCOMPARE(kept->IndexInParent(), -1);
        // The index follows the removal: the third node moves from 2 to 1.
        QCOMPARE(added[2]->IndexInParent(), 1);
        // A node that is not a child is left alone.
        root->RemoveChild(kept.Get());
        QCOMPARE(root->ChildCount(), 2);
    }

    // Only "active" and "expired" have texts of their own. Any other status, an empty one
    // included, falls back to the text for a plate still to be activated.
    void plateStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("active") << QByteArray("active") << "K9602_ANPR_Active";
        QTest::newRow("expired") << QByteArray("expired") << "K9603_ANPR_Expired";
        QTest::newRow("other") << QByteArray("pending") << "K9601_ANPR_ToBeActivated";
        QTest::newRow("empty") << QByteArray() << "K9601_ANPR_ToBeActivated";
    }
    void plateStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, text);
        auto vlm = KelRefPtr<IVMSDataVLM>::Adopt(IVMSDataVLM::CreateObject());
        vlm->SetStatus(status.constData());
        QCOMPARE(vlm->StatusText(), text);
    }

    // Among these rows just the pair of kind 1 and task id 0 is hidden. Either value alone is not
    // enough: kind 1 with task 3 is shown, and so is kind 0 without a task.
    void taskFilter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("taskId");
        QTest::addColumn<bool>("shown");
        QTest::newRow("kind 1, no task") << 1 << 0 << false;
        QTest::newRow("kind 1, task 3") << 1 << 3 << true;
        QTest::newRow("kind 0, no task") << 0 << 0 << true;
    }
    void taskFilter()
    {
        QFETCH(int, kind);
        QFETCH(int, taskId);
        QFETCH(bool, shown);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto task = KelRefPtr<IVMSDataMTK>::Adopt(IVMSDataMTK::CreateObject());
        task->SetKind(kind);
        task->SetTaskId(taskId);
        task->SetLibraries({QStringLiteral("Main"), QStringLiteral("Guests")});
        list->Add(task.Get());
        LprMtkModel model(list.Get());
        LprMtkProxyModel proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), shown ? 1 : 0);
        // The cells are read from the source model, which has the row even when the proxy hides
        // it. The library names are joined by a comma without a space.
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Main,Guests"));
        QCOMPARE(model.index(0, 0).data().toUInt(), uint(taskId));
    }

    // Setting any cell of a task row switches that task and repaints its enable cell only.
    void taskEnable()
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Task 4 is there twice, in rows 0 and 2, to show that a change by id reaches every row
        // with that id.
        for (int id : {4, 5, 4}) {
            auto task = KelRefPtr<IVMSDataMTK>::Adopt(IVMSDataMTK::CreateObject());
            task->SetTaskId(id);
            list->Add(task.Get());
        }
        LprMtkModel model(list.Get());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The cell written is in column 0, yet the task of row 1 is switched and the signal names
        // column 3, the enable cell. Both corners of the changed range are that one cell.
        QVERIFY(model.setData(model.index(1, 0), true, Qt::CheckStateRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 3));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 3));
        QVERIFY(model.FindTask(5)->GetEnabled());
        QVERIFY(!model.FindTask(4)->GetEnabled());
        QVERIFY(!model.FindTask(6));
        // Forgets the first signal, so the count below covers SetTaskEnabled alone.
        changed.clear();
        model.SetTaskEnabled(4, true);
        // One signal for each of rows 0 and 2, in row order, so the second one names row 2.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[1][0].toModelIndex(), model.index(2, 3));
        // FindTask returns a single task for an id that is there twice, so the second one is
        // reached through its row.
        QVERIFY(dynamic_cast<IVMSDataMTK*>(model.GetRowData(2))->GetEnabled());
    }

    void recordAndImportRows()
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto ptr = KelRefPtr<IVMSDataPTR>::Adopt(IVMSDataPTR::CreateObject());
        ptr->SetID(12);
        ptr->SetChannelName("Gate");
        ptr->SetCaptureTime("2024-01-02 03:04:05");
        ptr->SetPlate("AB123");
        ptr->SetListType("Allow list");
        list->Add(ptr.Get());
        LprPtrModel records(list.Get());
        QCOMPARE(records.columnCount(), 6);
        // Column 0 has neither a heading nor an expected text; the loop below therefore starts at
        // 1, and the first entry of row is just a filler that keeps the numbers in step.
        QCOMPARE(records.headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(records.headerData(5, Qt::Horizontal).toString(), QStringLiteral("K2211_HvType"));
        // The last cell shows the verdict text, so the stored "Allow list" appears as "Allowlist".
        const QStringList row{QString(), "12", "Gate", "2024-01-02 03:04:05", "AB123", "Allowlist"};
        for (int c = 1; c < 6; ++c)
            QCOMPARE(records.index(0, c).data().toString(), row[c]);
        auto imports = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto imp = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        imp->SetPlate("AB123");
        imp->SetStartTime("-");
        imp->SetEndTime("-");
        imp->SetResultCode(-10);
        imports->Add(imp.Get());
        LprImpModel importModel(imports.Get());
        // The model applies the dash rule to both time columns and turns the result code -10 into
        // its text.
        QCOMPARE(importModel.index(0, 2).data().toString(), QStringLiteral("--"));
        QCOMPARE(importModel.index(0, 3).data().toString(), QStringLiteral("--"));
        QCOMPARE(importModel.index(0, 4).data().toString(), QStringLiteral("K9611_ANPR_alreadyexistnote"));
    }

    // The status must match exactly. "Active" with a capital gets no colour, nor does "inactive",
    // although it contains "active". Colour is given in column 6 alone: an expired row keeps the
    // default colours in column 2.
    void plateStatusColour_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("colour"); // invalid: the default colours
        QTest::newRow("active") << QByteArray("active") << 6 << QColor(Qt::green);
        QTest::newRow("expired") << QByteArray("expired") << 6 << QColor(Qt::red);
        QTest::newRow("other") << QByteArray("inactive") << 6 << QColor();
        QTest::newRow("Active, capital") << QByteArray("Active") << 6 << QColor();
        QTest::newRow("other column") << QByteArray("expired") << 2 << QColor();
    }
    void plateStatusColour()
    {
        QFETCH(QByteArray, status);
        QFETCH(int, column);
        QFETCH(QColor, colour);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto vlm = KelRefPtr<IVMSDataVLM>::Adopt(IVMSDataVLM::CreateObject());
        vlm->SetStatus(status.constData());
        list->Add(vlm.Get());
        LprVlmModel model(list.Get());
        QTableView view;
        view.setModel(&model);
        // Declared after the view it works with, so it is destroyed first and does not outlive the
        // view.
        LprVlmDelegate delegate(&view, &view);
        // Both values are passed by reference. They start as a role other than Text and an invalid
        // colour, so a cell the delegate leaves alone can be told from one it has coloured.
        QPalette::ColorRole role = QPalette::WindowText;
        QColor painted;
        delegate.drawTextColor(model.index(0, column), role, painted);
        QCOMPARE(painted, colour);
        // Text is expected as the role only where a colour was set.
        if (colour.isValid())
            QCOMPARE(role, QPalette::Text);
        // Column 6 hands out the raw status under UserRole, while column 5 has nothing there.
        QCOMPARE(model.index(0, 6).data(Qt::UserRole).toString(), QString::fromLatin1(status));
        QVERIFY(!model.index(0, 5).data(Qt::UserRole).isValid());
    }

    void libraryModel()
    {
        const auto root = LibraryTree();
        LprPLibModel model;
        // With true the root itself is the single top row, and the devices come below it.
        model.SetRoot(root.Get(), true);
        QCOMPARE(model.rowCount(), 1);
        // Any top row is the root while it is shown.
        QCOMPARE(LprPLibModel::NodeOf(model.index(5, 0)), root.Get());
        const QModelIndex top = model.index(0, 0);
        // The number after the name is the count of children for the root and the devices, and the
        // count of plates for a library: "All" has 2 devices, "NVR" 3 libraries and its "Main" 12
        // plates.
        QCOMPARE(top.data().toString(), QStringLiteral("All(2)"));
        const QModelIndex nvr = model.index(0, 0, top);
        QCOMPARE(nvr.data().toString(), QStringLiteral("NVR(3)"));
        QCOMPARE(model.index(0, 0, nvr).data().toString(), QStringLiteral("Main(12)"));
        // The edit text leaves the count out, so an editor opened on the row does not write "(12)"
        // into the name.
        QCOMPARE(model.index(0, 0, nvr).data(Qt::EditRole).toString(), QStringLiteral("Main"));
        QCOMPARE(model.parent(model.index(2, 0, nvr)), nvr);
        QCOMPARE(model.parent(nvr), top);
        QVERIFY(!model.parent(top).isValid());
        // NVR has rows 0 to 2, so row 3 is the first one past its end.
        QVERIFY(!model.index(3, 0, nvr).isValid());
        QVERIFY(!model.index(-1, 0).isValid());
        // Removing a library takes only it; the root row cannot go.
        QVERIFY(model.RemoveNode(model.index(1, 0, nvr)));
        // The index of NVR can still be used, because the removal happened below it and its own
        // row did not move. Its count drops from 3 to 2, and Staff moves up from row 2 to row 1.
        QCOMPARE(nvr.data().toString(), QStringLiteral("NVR(2)"));
        QCOMPARE(model.index(1, 0, nvr).data().toString(), QStringLiteral("Staff(0)"));
        QVERIFY(!model.RemoveNode(top));
        QCOMPARE(model.rowCount(top), 2);
        // The current library's count on every device that has it.
        model.SetCurrentLibraryId(1);
        // With true the number is added to each library with the current id: 12 + 3 = 15 on NVR
        // and 7 + 3 = 10 on IPC.
        model.UpdatePlateCount(true, 3);
        QCOMPARE(model.index(0, 0, nvr).data().toString(), QStringLiteral("Main(15)"));
        QCOMPARE(model.index(0, 0, model.index(1, 0, top)).data().toString(), QStringLiteral("Main(10)"));
        // With false the number is not added: 15 becomes 0, where adding 0 would have left 15.
        model.UpdatePlateCount(false, 0);
        QCOMPARE(model.index(0, 0, nvr).data().toString(), QStringLiteral("Main(0)"));
        QCOMPARE(model.index(1, 0, nvr).data().toString(), QStringLiteral("Staff(0)"));
        // A rename edits the name only.
        QVERIFY(model.setData(model.index(0, 0, nvr), QStringLiteral("Hauptliste"), Qt::EditRole));
        // The count stays behind the new name, here 0 from the update above.
        QCOMPARE(model.index(0, 0, nvr).data().toString(), QStringLiteral("Hauptliste(0)"));
        QVERIFY(model.flags(nvr) & Qt::ItemIsEditable);
        // An index that names no node has no flags, although the device above can be edited.
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    // Covers the other way to show the tree. A model without a root has no rows, and with the root
    // hidden the devices become the top rows.
    void libraryModelWithoutRoot()
    {
        const auto root = LibraryTree();
        LprPLibModel model;
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.index(0, 0).isValid());
        model.SetRoot(root.Get(), false);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex ipc = model.index(1, 0);
        QCOMPARE(ipc.data().toString(), QStringLiteral("IPC(1)"));
        // The node of IPC still has the root as its parent, but the model must not reveal that: a
        // top row has an invalid parent index.
        QVERIFY(!model.parent(ipc).isValid());
        QVERIFY(!model.index(2, 0).isValid());
        QCOMPARE(model.parent(model.index(0, 0, ipc)), ipc);
        // A node added at the top goes below the hidden root, announced as a top row.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        auto dvr = KelRefPtr<IVMSDataPLIB>::Adopt(IVMSDataPLIB::CreateObject());
        dvr->SetName("DVR");
        // The invalid index stands for the top level. NVR and IPC hold rows 0 and 1, so the new
        // device is announced as row 2 under an invalid parent, while its node is linked to the
        // hidden root.
        model.InsertNode(QModelIndex(), dvr.Get());
        QCOMPARE(inserted.count(), 1);
        QVERIFY(!inserted[0][0].toModelIndex().isValid());
        QCOMPARE(inserted[0][1].toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("DVR(0)"));
        QCOMPARE(dvr->GetParent(), root.Get());
        // The model keeps its own reference on the root.
        model.SetRoot(nullptr);
        // The 1 that is left is the test's own reference, so the model has given its reference
        // back.
        QCOMPARE(root->GetRef(), 1);
    }
};

// The QTableView in plateStatusColour needs a QApplication, which this macro creates in a build
// with Qt Widgets.
QTEST_MAIN(TestAnprRecords)
#include "tst_anpr_records.moc"
