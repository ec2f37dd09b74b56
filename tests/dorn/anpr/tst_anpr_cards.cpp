// Plate cards: what a plate result or a record shows on a card, the list verdict's colour and
// elision, the pictures a result leaves alone, the mediator's calls and the feeder's updates
// from another thread.
#include "smart/SmartInfo.h"
#include "smart/anpr/ILprPanelMediator.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprExportWidget.h"
#include "smart/anpr/LprPanelBase.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprQuickAddPlate.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/LprView.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/AutoFitButton.h>

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>

#include <memory>
#include <QtTest>

#include <cstring>

namespace {

// Encodes a one-colour picture in memory, so no test needs an image file. JPEG is lossy, so a test
// that reads a pixel back must compare with a threshold (such as > 200), not with the exact
// colour.
QByteArray Jpeg(const QColor& colour, int w = 64, int h = 32)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

// Holds the creation reference of a CPacket for one scope. Empty bytes give a null p, which is how
// Result passes on a missing picture. Do not copy a Packet: both copies would release the same p.
struct Packet
{
    explicit Packet(const QByteArray& bytes) : p(bytes.isEmpty() ? nullptr : new CPacket(bytes.constData(), bytes.size())) {}
    ~Packet()
    {
        if (p)
            p->Release();
    }
    CPacket* p;
};

// A plate result as the feeder makes it.
KelRefPtr<ILicencePlateInfo> Result(const char* plate, int listType, const QStringList& names, const QByteArray& first,
                                    const QByteArray& second, const QByteArray& third = QByteArray())
{
    // Zeroed first, since the copies below rely on it for the end of the text and for the name
    // slots they leave out.
    tag_KelSMART_FRAME_LPROBJ record{};
    // Copies at most one byte less than the field, so the last zero stays as terminator. An empty
    // plate copies nothing and leaves an empty string.
    std::memcpy(record.number, plate, qMin(std::strlen(plate), sizeof record.number - 1));
    // A name keeps its position, so {"First", "", "Third"} fills slots 0 and 2 and leaves slot 1
    // empty. At most 31 bytes of a name are taken and at most eight names.
    for (int i = 0; i < names.size() && i < 8; ++i)
        std::strncpy(record.listNames[i], names[i].toUtf8().constData(), 31);
    // These give up their references when the function returns, so a picture can be used later
    // only through what the info itself keeps.
    Packet a(first), b(second), c(third);
    // Adopt takes over the reference that came with new, so no Release follows here.
    auto info = KelRefPtr<ILicencePlateInfo>::Adopt(new ILicencePlateInfo(a.p, b.p, c.p, &record));
    info->SetListMatch(listType);
    // The label, 7 and 2 are fixed values that listVerdict looks for again on the card and in its
    // snapshot.
    info->SetChannelLabel(QStringLiteral("Gate_IPC"));
    info->SetDevId(7);
    info->SetChnIndex(2);
    return info;
}

// Writes down the calls of a card instead of acting on them, so a test can check their number,
// order and arguments.
struct Mediator : ILprPanelMediator
{
    QList<LprView*> details, pressed;
    QList<QPair<LprView*, bool>> toggled;
    void ShowRecordAt(int) override {}
    void ShowDetails(LprView* card) override { details.append(card); }
    void OnCardPressed(LprView* card) override { pressed.append(card); }
    void OnExportToggled(LprView* card, bool ticked) override { toggled.append({card, ticked}); }
};

// Finds a child by type and object name. The result is null when either does not match, and the
// callers use it without a check, so the names here must follow those of the widgets.
template <class T>
T* Child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// A quick-add tree: device D with libraries lib1 and main (library nodes carry action mask 1).
KelRefPtr<IVMSDataPLIB> QuickAddTree(const QStringList& libraries = {"lib1", "main"})
{
    auto root = KelRefPtr<IVMSDataPLIB>::Adopt(IVMSDataPLIB::CreateObject());
    IVMSDataPLIB* dev = IVMSDataPLIB::CreateObject();
    dev->SetName("D");
    root->AddChild(dev);
    // The tree's reference keeps the device alive from here on; the loop below still uses the
    // plain pointer.
    dev->Release();
    // Ids count up from 3 in the order of the names: lib1 gets 3, main 4 and a third library 5.
    // quickAddConfirm relies on these numbers.
    int id = 3;
    for (const QString& name : libraries) {
        IVMSDataPLIB* lib = IVMSDataPLIB::CreateObject();
        lib->SetName(name.toUtf8().constData());
        lib->SetLibraryId(id++);
        lib->SetActionMask(1);
        dev->AddChild(lib);
        lib->Release();
    }
    return root;
}

// Records 1..n, record i with plate "P<i>", channel 1 + i % 2 and pictures on every fifth.
KelRefPtr<IVMSList> Records(int n)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < n; ++i) {
        IVMSDataPTR* r = IVMSDataPTR::CreateObject();
        // IDs start at 1 while plates start at 0, so the first record has ID 1 and plate P0.
        r->SetID(unsigned(i + 1));
        r->SetPlate(QByteArray("P" + QByteArray::number(i)).constData());
        r->SetChannel(1 + i % 2);
        r->SetChannelName(i % 2 ? "Parking" : "Entrance");
        r->SetCaptureTime("2024-05-06 12:00:00");
        // Every third record counts as recognised: 21 and 24 do, 20, 22 and 23 are strange.
        // cardPanelFill checks the texts that come of it.
        r->SetListType(i % 3 == 0 ? "SUCCESS_block" : "strange");
        if (i % 5 == 0) {
            const QByteArray b64 = Jpeg(Qt::green).toBase64();
            auto copy = [&] { return qstrdup(b64.constData()); };
            // Base64 buffers of the C allocator, as the search hands them over.
            auto own = [&](const char* s) {
                // One byte more than the length, for the terminator that strcpy writes.
                char* p = static_cast<char*>(std::malloc(std::strlen(s) + 1));
                std::strcpy(p, s);
                // qstrdup allocates with new[], so its buffer must go back through delete[]; only
                // the malloc copy is passed on.
                delete[] s;
                return p;
            };
            // Three separate buffers, one for each picture, so that no pointer is handed over
            // twice.
            r->SetPictures(own(copy()), own(copy()), own(copy()));
        }
        list->Add(r);
        r->Release();
    }
    return list;
}

// A listener for the dialog's choice signal that keeps the ids of each confirmation, the latest
// one last.
struct Choice : CKelObject
{
    QList<QVector<int>> commits;
    int OnChoice(CKelObject*, unsigned, void* ids, void*)
    {
        // The pointer comes in as void*, so the cast has to match the vector type the dialog
        // sends. The ids are copied because the vector belongs to the sender.
        commits.append(*static_cast<QVector<int>*>(ids));
        return 0;
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the test it is named after. The class has no fields: a test builds the widgets it needs
// and shares none with the next.
class TestAnprCards : public QObject
{
    Q_OBJECT

private slots:
    // The list type picks the colour: 1 green, 2 red, 4 orange, and 0 and 3 white. Type 4 also
    // replaces the names with a fixed text, which is why its row passes "Main" and expects
    // "Stranglist".
    void listVerdict_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("stranger") << 4 << QStringList{"Main"} << "Stranglist" << "#ff9600";
        QTest::newRow("allow") << 1 << QStringList{"Main"} << "Main" << "#00f160";
        QTest::newRow("block") << 2 << QStringList{"Thieves"} << "Thieves" << "#ff0000";
        QTest::newRow("none 0") << 0 << QStringList{"Main"} << "Main" << "#ffffff";
        QTest::newRow("none 3") << 3 << QStringList{"Main"} << "Main" << "#ffffff";
        // Only the filled names, one comma between them.
        QTest::newRow("names 1 and 3") << 1 << QStringList{"First", "", "Third"} << "First,Third" << "#00f160";
        // The label's text is rich text, so a list name must be escaped before it goes between the
        // font tags; otherwise its own tags would be taken as formatting.
        QTest::newRow("markup is text") << 2 << QStringList{"<b>x</b>"} << "&lt;b&gt;x&lt;/b&gt;" << "#ff0000";
    }
    void listVerdict()
    {
        QFETCH(int, listType);
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        LprView card;
        card.resize(343, 214);
        card.SetListLabelVisible(true);
        card.show();
        // The width of the label decides whether its text is cut, so the card is shown and laid
        // out before the result arrives.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.UpdateFromInfo(Result("AB123", listType, names, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
        QVERIFY(card.HasData());
        // The whole markup is compared, blanks around the equals sign included: the allow row
        // gives <font color = #00f160>Main</font>.
        QCOMPARE(Child<QLabel>(card, "labAlarm")->text(), QStringLiteral("<font color = %1>%2</font>").arg(colour, text));
        // The tool tip is filled only when the text is elided, so an empty one shows that the text
        // fitted.
        QCOMPARE(Child<QLabel>(card, "labAlarm")->toolTip(), QString());
        QCOMPARE(Child<QLabel>(card, "labPlate")->text(), QStringLiteral("AB123"));
        // The channel label may carry zero-width spaces (U+200B), which allow a line break without
        // being seen; they are taken out before comparing.
        QCOMPARE(Child<QLabel>(card, "labChan")->text().remove(QChar(0x200B)), QStringLiteral("Gate_IPC"));
        // GetSnapshot hands out a reference that the caller must release, here by hand and in
        // other tests through KelRefPtr::Adopt.
        LprInfoSnapshot* s = card.GetSnapshot();
        QCOMPARE(s->listType, listType);
        QCOMPARE(s->devId, 7);
        QCOMPARE(s->chnIndex, 2);
        s->Release();
    }

    // A list text wider than its label is elided, the whole text in the tool tip.
    void longListElided()
    {
        LprView card;
        card.resize(343, 214);
        card.SetListLabelVisible(true);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The first name has exactly 31 characters, the most that Result copies. A longer one
        // would be cut in the record, and the tool tip could not match the joined names.
        const QStringList names{"Residents of the north building", "Delivery vans of the week", "Visitors", "Staff"};
        card.UpdateFromInfo(Result("AB123", 1, names, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
        QLabel* alarm = Child<QLabel>(card, "labAlarm");
        QCOMPARE(alarm->toolTip(), names.join(QLatin1Char(',')));
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(alarm->text().contains(QChar(0x2026)));
    }

    // The three pictures of a result go to smallPicture, largePicture and scenePicture in that
    // order. A picture that is missing from the next result must leave the former one in place.
    void emptyPlateAndMissingPicture()
    {
        LprView card;
        card.resize(343, 214);
        card.UpdateFromInfo(Result("AB123", 0, {}, Jpeg(Qt::red), Jpeg(Qt::blue), Jpeg(Qt::green, 320, 180)).Get());
        // The next result has no second picture and no plate text.
        card.UpdateFromInfo(Result("", 0, {}, Jpeg(Qt::yellow), QByteArray()).Get());
        // A result without a plate reads "Unknown", while a card without a result reads "--", so
        // the two cases can be told apart.
        QCOMPARE(Child<QLabel>(card, "labPlate")->text(), QStringLiteral("Unknown"));
        LprInfoSnapshot* s = card.GetSnapshot();
        // Still the blue picture of the first result, as the second brought none.
        QVERIFY(qBlue(s->largePicture.pixel(10, 10)) > 200);
        // Yellow has both red and green high. The red picture before it would fail on green, so
        // this proves that the small picture was replaced.
        QVERIFY(qRed(s->smallPicture.pixel(10, 10)) > 200 && qGreen(s->smallPicture.pixel(10, 10)) > 200);
        QCOMPARE(s->scenePicture.size(), QSize(320, 180));
        // 19 characters is the length of a time such as 2024-05-06 12:00:00.
        QCOMPARE(s->timeText.size(), 19);
        s->Release();
        // A reset blanks the card only; its snapshot still holds the last result.
        card.Reset();
        QVERIFY(!card.HasData());
        // Page 1 of the stack is the one a card without data shows.
        QCOMPARE(Child<QStackedWidget>(card, "stackedWidget")->currentIndex(), 1);
        QCOMPARE(Child<QLabel>(card, "labPlate")->text(), QStringLiteral("--"));
        s = card.GetSnapshot();
        // The snapshot keeps the plate as it came, empty; "Unknown" is put only into the label.
        QVERIFY(s->plateText.isEmpty());
        QCOMPARE(s->scenePicture.size(), QSize(320, 180));
        s->Release();
    }

    // Double-click opens the details only on a filled card; a press always reaches the panel.
    void mediatorCalls()
    {
        Mediator m;
        LprView card(&m, nullptr);
        card.resize(270, 180);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTest::mouseDClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(m.details.isEmpty());
        // The double-click on the empty card is still reported as one press, although it opens no
        // details.
        QCOMPARE(m.pressed.size(), 1);
        auto* snapshot = new LprInfoSnapshot();
        snapshot->plateText = QStringLiteral("XY987");
        card.SetSnapshot(snapshot);
        // The card has to hold a reference of its own, since the test gives up its reference
        // before the double-click.
        snapshot->Release();
        QTest::mouseDClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(m.details.size(), 1);
        QCOMPARE(m.details[0], &card);
        // The export box: shown at the top right, unticked when hidden.
        card.ShowExportBox(true);
        // The card is 270 wide, so x = 250 leaves the last 20 pixels for the box.
        QCOMPARE(card.ExportBox()->pos(), QPoint(250, 0));
        card.ExportBox()->setChecked(true);
        card.ShowExportBox(false);
        // Two calls: the tick set by the test, then the untick caused by hiding the box. The
        // mediator thus hears of a cleared tick even when nobody clicked.
        QCOMPARE(m.toggled, (QList<QPair<LprView*, bool>>{{&card, true}, {&card, false}}));
        QVERIFY(!card.ExportBox()->isVisible());
        // Real-time cards have no export box.
        LprView live;
        live.ShowExportBox(true);
        QVERIFY(!live.ExportBox());
    }

    // The feeder fills the snapshot on its own thread; the widgets change on the UI thread.
    void updateFromFeederThread()
    {
        LprView card;
        auto info = Result("FD321", 2, {"Thieves"}, Jpeg(Qt::red), Jpeg(Qt::blue));
        // The lambda uses card and info by reference, so the thread must have ended before either
        // goes out of scope.
        QThread* feeder = QThread::create([&] { card.UpdateFromInfo(info.Get()); });
        feeder->start();
        // Waiting blocks the UI thread without running its event loop. The snapshot is therefore
        // filled by now, but the update of the widgets is still pending.
        QVERIFY(feeder->wait(10000));
        delete feeder;
        LprInfoSnapshot* s = card.GetSnapshot();
        QCOMPARE(s->plateText, QStringLiteral("FD321"));
        s->Release();
        // Must come before anything that processes events. The next line runs the event loop until
        // the label changes.
        QCOMPARE(Child<QLabel>(card, "labPlate")->text(), QStringLiteral("--"));
        QTRY_COMPARE(Child<QLabel>(card, "labPlate")->text(), QStringLiteral("FD321"));
        QVERIFY(card.HasData());
    }

    // The three flags tell whether the device and its two libraries stay visible under the filter.
    void quickAddFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("lib1");
        QTest::addColumn<bool>("main");
        QTest::newRow("empty") << "" << true << true << true;
        // The device name does not contain "lib"; the device stays because one of its libraries
        // matches.
        QTest::newRow("lib") << "lib" << true << true << false;
        // The device test ignores case, the library test does not.
        QTest::newRow("LIB") << "LIB" << false << false << false;
        // A match on the device alone does not bring its libraries along: they are tested by their
        // own names.
        QTest::newRow("D") << "D" << true << false << false;
        QTest::newRow("blanks around") << "  ma " << true << false << true;
        // Pattern characters are text.
        QTest::newRow("open bracket") << "(" << false << false << false;
        QTest::newRow("dot") << "." << false << false << false;
    }
    void quickAddFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, device);
        QFETCH(bool, lib1);
        QFETCH(bool, main);
        LprQuickAddPlate dialog;
        // The test's own reference to the tree ends with this statement, so the dialog has to keep
        // one for the checks below.
        dialog.SetTree(QuickAddTree().Get());
        LprPLibModelView* tree = dialog.Tree();
        // Changing the text is enough to filter; no button or key is needed.
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(filter);
        const QModelIndex d = tree->Model()->index(0, 0);
        // Rows are counted below their parent: the device is row 0 of the root, lib1 and main are
        // rows 0 and 1 of the device.
        QCOMPARE(!tree->isRowHidden(0, QModelIndex()), device);
        QCOMPARE(!tree->isRowHidden(0, d), lib1);
        QCOMPARE(!tree->isRowHidden(1, d), main);
    }

    // The confirmed choice: ticked libraries that the filter shows, in row order.
    void quickAddConfirm()
    {
        // Declared before the dialog, so it is destroyed after it and outlives the signal it is
        // attached to.
        Choice choice;
        LprQuickAddPlate dialog;
        QCOMPARE(dialog.ChoiceSignal().Attach(&choice, &Choice::OnChoice), 0);
        dialog.SetTree(QuickAddTree({"lib1", "main", "lib2"}).Get());
        dialog.OnConfirm();
        // Confirming with nothing ticked still sends one choice, an empty one, and accepts the
        // dialog.
        QCOMPARE(choice.commits, (QList<QVector<int>>{{}}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QStandardItem* d = dialog.Tree()->Model()->item(0);
        d->child(0)->setCheckState(Qt::Checked);
        d->child(1)->setCheckState(Qt::Checked);
        d->child(2)->setCheckState(Qt::Checked);
        dialog.ApplyFilter(QStringLiteral("lib"));
        dialog.OnConfirm();
        // All three libraries are ticked, but the filter hides main, so its id 4 is left out and 3
        // and 5 remain.
        QCOMPARE(choice.commits.last(), (QVector<int>{3, 5}));
        dialog.ChoiceSignal().Detach(&choice);
    }

    // Ticks pass down from a grouping node and up from a library.
    void libraryTicks()
    {
        LprPLibModelView view;
        auto root = QuickAddTree({"lib1"});
        IVMSDataPLIB* second = IVMSDataPLIB::CreateObject();
        second->SetName("E");
        root->AddChild(second);
        // The root keeps E alive; the pointer is used again below to add libraries and to compare
        // with LibraryAt.
        second->Release();
        for (const char* name : {"x", "y"}) {
            IVMSDataPLIB* lib = IVMSDataPLIB::CreateObject();
            lib->SetName(name);
            lib->SetActionMask(1);
            second->AddChild(lib);
            lib->Release();
        }
        view.SetLibraries(root.Get());
        QStandardItemModel* m = view.Model();
        QCOMPARE(m->rowCount(), 2);
        // The only library of D ticks D.
        m->item(0)->child(0)->setCheckState(Qt::Checked);
        QCOMPARE(m->item(0)->checkState(), Qt::Checked);
        // Ticking E ticks both of its libraries; unticking one leaves E partly ticked.
        m->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(m->item(1)->child(0)->checkState(), Qt::Checked);
        QCOMPARE(m->item(1)->child(1)->checkState(), Qt::Checked);
        m->item(1)->child(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(m->item(1)->checkState(), Qt::PartiallyChecked);
        auto ticked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // lib1 and x are ticked as well, yet the count below is 1: with false the libraries
        // themselves are not collected, only their fully ticked parent.
        QCOMPARE(view.GetSelectedLibraries(false, ticked.Get()), 0);
        QCOMPARE(ticked->GetCount(), 1); // D only: E is partly ticked
        // Compares pointers: the view returns the node it was given, not a copy.
        QCOMPARE(view.LibraryAt(m->item(1)->index()), second);
        // By names, below the first top item; the others keep their state.
        m->item(1)->child(0)->setCheckState(Qt::Unchecked);
        // Both libraries of E are unticked by now, so only this call can tick E. D is not named
        // and must keep its earlier tick.
        view.CheckByNames(false, {"E"});
        QCOMPARE(m->item(1)->checkState(), Qt::Checked);
        QCOMPARE(m->item(0)->checkState(), Qt::Checked);
        // The view holds the root while it shows it.
        const int refs = root->GetRef();
        view.SetLibraries(nullptr);
        // Exactly one reference goes back, so the view neither leaks the old tree nor releases it
        // twice.
        QCOMPARE(root->GetRef(), refs - 1);
    }

    void cardPanelSelection()
    {
        LprPassRecdPanel panel;
        QSignalSpy detail(&panel, &LprPassRecdPanel::sigDetailEnable);
        QSignalSpy exported(&panel, &LprPassRecdPanel::sigExportItem);
        panel.SetCardCount(4);
        QCOMPARE(panel.Cards().size(), 4);
        QCOMPARE(panel.Cards()[0]->size(), QSize(270, 180));
        const auto records = Records(4);
        panel.FillCards(7, 1, 0, records.Get());
        // Drops the signals of the set-up, so the counts below belong to the presses alone.
        detail.clear();
        // The panel is the mediator of its cards, so this is the call a card makes when it is
        // pressed.
        panel.OnCardPressed(panel.Cards()[1]);
        QCOMPARE(detail.count(), 1);
        QCOMPARE(detail.takeFirst().at(0).toBool(), true);
        QVERIFY(panel.Cards()[1]->IsSelected());
        // The selected card again: nothing.
        panel.OnCardPressed(panel.Cards()[1]);
        QCOMPARE(detail.count(), 0);
        panel.OnCardPressed(panel.Cards()[2]);
        QVERIFY(!panel.Cards()[1]->IsSelected());
        QVERIFY(panel.Cards()[2]->IsSelected());
        // The export tick of the third card.
        panel.ShowExportBoxes(true);
        panel.Cards()[2]->ExportBox()->setChecked(true);
        QCOMPARE(exported.count(), 1);
        QCOMPARE(exported[0].at(0).toBool(), true);
        // The second argument is the position of the card, counted from 0.
        QCOMPARE(exported[0].at(1).toInt(), 2);
        // The same count keeps cards, selection and ticks.
        LprView* kept = panel.Cards()[2];
        detail.clear();
        // Setting the count again must not rebuild the cards: the pointer, the selection and the
        // tick stay, and no signal is sent.
        panel.SetCardCount(4);
        QCOMPARE(panel.Cards()[2], kept);
        QCOMPARE(panel.SelectedIndex(), 2);
        QVERIFY(kept->ExportBox()->isChecked());
        QCOMPARE(detail.count(), 0);
        panel.SelectAt(-1);
        QCOMPARE(panel.SelectedIndex(), -1);
        QCOMPARE(detail.takeFirst().at(0).toBool(), false);
        // Selects a card first, so that removing the cards has a selection to lose and must report
        // it once with false.
        panel.SelectAt(3);
        detail.clear();
        panel.SetCardCount(0);
        QVERIFY(panel.Cards().isEmpty());
        QCOMPARE(detail.count(), 1);
        QCOMPARE(detail[0].at(0).toBool(), false);
    }

    // 25 records from record 20 on five cards: records 20 to 24, each with its own channel.
    void cardPanelFill()
    {
        LprPassRecdPanel panel;
        panel.SetCardCount(5);
        const auto records = Records(25);
        panel.FillCards(7, 1, 20, records.Get());
        for (int i = 0; i < 5; ++i) {
            // Adopt takes the reference from GetSnapshot and releases it at the end of each round.
            KelRefPtr<LprInfoSnapshot> s = KelRefPtr<LprInfoSnapshot>::Adopt(panel.Cards()[i]->GetSnapshot());
            QCOMPARE(s->plateText, QStringLiteral("P%1").arg(20 + i));
            // The channel comes from the record: P20 has channel 1, P21 channel 2.
            QCOMPARE(s->chnIndex, 1 + (20 + i) % 2);
            QCOMPARE(s->devId, 7);
            QCOMPARE(s->resultText, (20 + i) % 3 == 0 ? QStringLiteral("Successful Recognition") : QStringLiteral("Strange Plate"));
            // Of records 20 to 24 only 20 is a multiple of five, so only the first card has a
            // scene picture.
            QCOMPARE(s->scenePicture.isNull(), (20 + i) % 5 != 0);
        }
        // A shorter list leaves the other cards as they were.
        const auto two = Records(2);
        panel.FillCards(7, 1, 0, two.Get());
        KelRefPtr<LprInfoSnapshot> s = KelRefPtr<LprInfoSnapshot>::Adopt(panel.Cards()[4]->GetSnapshot());
        // Only the first two cards were filled again; the fifth still shows record 24 of the
        // earlier list.
        QCOMPARE(s->plateText, QStringLiteral("P24"));
    }

    // Details from a card; Previous and Next step through the cards of the page.
    void cardPanelDetails()
    {
        LprPassRecdPanel panel;
        panel.SetShowType(1);
        panel.SetCardCount(3);
        const auto records = Records(3);
        panel.FillCards(7, 1, 0, records.Get());
        int runs = 0;
        // Stands in for running the dialog modally, which would block the test. It also counts how
        // often a dialog is opened.
        panel.SetDialogRunner([&](LprDetailDialog*) { return ++runs; });
        panel.ShowDetails(panel.Cards()[0]);
        LprDetailDialog* dialog = panel.DetailDialog();
        QVERIFY(dialog);
        QCOMPARE(runs, 1);
        QCOMPARE(dialog->CurrentIndex(), 0);
        QCOMPARE(dialog->RecordCount(), 3);
        dialog->OnNext();
        QCOMPARE(dialog->CurrentIndex(), 1);
        // Stepping in the dialog moves the selection on the page with it.
        QCOMPARE(panel.SelectedIndex(), 1);
        dialog->OnNext();
        dialog->OnNext(); // past the last card: ignored
        QCOMPARE(dialog->CurrentIndex(), 2);
        dialog->OnPrevious();
        QCOMPARE(dialog->CurrentIndex(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("labpalte"))->text(), QStringLiteral("P1"));
        // isVisibleTo asks whether the label would show if the dialog did. The runner here never
        // shows the dialog, so isVisible would be false in either case.
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("labtypem"))->isVisibleTo(dialog));
        // Cards without records of their own open nothing.
        LprView stranger(&panel, nullptr);
        panel.ShowDetails(&stranger);
        QCOMPARE(runs, 1);
    }

    void exportOptions()
    {
        QWidget page;
        LprExportWidget pop(&page);
        QSignalSpy mode(&pop, &LprExportWidget::sigExportMode);
        pop.show();
        // The signal carries the picture option first and the detail option second, so this tick
        // shows up as false in argument 0 only.
        pop.PictureBox()->setChecked(false);
        pop.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        QCOMPARE(mode.count(), 1);
        QCOMPARE(mode[0].at(0).toBool(), false);
        QCOMPARE(mode[0].at(1).toBool(), true);
        QVERIFY(!pop.isVisible());
        pop.show();
        // Confirming only hides the widget, so the choice is still there when it is shown again.
        QVERIFY(!pop.PictureBox()->isChecked());
        pop.DetailBox()->setChecked(false);
        pop.findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        QCOMPARE(mode[1].at(0).toBool(), false);
        QCOMPARE(mode[1].at(1).toBool(), false);
        pop.show();
        pop.findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
        // Still 2: cancelling sends no mode.
        QCOMPARE(mode.count(), 2);
        // Closed, not only hidden: both ticked again.
        pop.show();
        pop.close();
        QVERIFY(pop.PictureBox()->isChecked());
        QVERIFY(pop.DetailBox()->isChecked());
    }

    // The feeder's path: SetItem per result, then Refresh; the count stops at four.
    void panelFilledCount()
    {
        LprSnapshotPanel panel;
        // The panel's cards are 0 to 3, so 4 and -1 lie just outside on either side and must
        // change nothing.
        panel.SetItem(4, Result("X", 0, {}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
        panel.SetItem(-1, Result("X", 0, {}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
        for (LprView* card : panel.Cards())
            QVERIFY(!card->HasData());
        // Every round fills the same card, yet the count rises with each Refresh: 1, 2, 3, 4 and
        // then stays at 4. It counts arrivals, not different cards.
        for (int i = 0; i < 5; ++i) {
            panel.SetItem(0, Result(QByteArray("P" + QByteArray::number(i)).constData(), 0, {}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
            panel.Refresh();
        }
        QCOMPARE(panel.FilledCount(), 4);
        QCOMPARE(Child<QLabel>(*panel.Cards()[0], "labPlate")->text(), QStringLiteral("P4"));
        panel.Clear();
        QCOMPARE(panel.FilledCount(), 0);
        for (LprView* card : panel.Cards())
            QVERIFY(!card->HasData());
        // Feeder threads refresh at once: still no more than four.
        QList<QThread*> feeders;
        // Four threads with 50 refreshes each make 200 calls on one counter. No SetItem comes with
        // them, so the count of 4 results from Refresh alone.
        for (int t = 0; t < 4; ++t)
            feeders << QThread::create([&] {
                for (int i = 0; i < 50; ++i)
                    panel.Refresh();
            });
        for (QThread* t : feeders)
            t->start();
        for (QThread* t : feeders) {
            // The threads use the panel by reference, so they must end before it does.
            QVERIFY(t->wait(10000));
            delete t;
        }
        QCOMPARE(panel.FilledCount(), 4);
    }

    // Details from a real-time card: the newest at 0; records arriving ahead of the shown one.
    void panelDetails_data()
    {
        QTest::addColumn<bool>("compare");
        QTest::newRow("compare") << true;
        QTest::newRow("snapshot") << false;
    }
    // Runs the same steps on both real-time panels; they differ here only in whether the dialog
    // shows the list label.
    void panelDetails()
    {
        QFETCH(bool, compare);
        // The casts give both branches one type, which the conditional operator needs.
        std::unique_ptr<LprPanelBase> panel(compare ? static_cast<LprPanelBase*>(new LprComparePanel)
                                                    : static_cast<LprPanelBase*>(new LprSnapshotPanel));
        for (int i = 0; i < 4; ++i) {
            panel->SetItem(i, Result(QByteArray("P" + QByteArray::number(i)).constData(), 1, {"Main"}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
            panel->Refresh();
        }
        QCoreApplication::processEvents();
        int runs = 0;
        // Shows the dialog without blocking, so that the test can let a record arrive while it is
        // open.
        panel->SetDialogRunner([&](LprDetailDialog* d) {
            d->show();
            return ++runs;
        });
        // A placeholder card opens nothing.
        panel->Clear();
        QTest::mouseDClick(panel->Cards()[0], Qt::LeftButton);
        QCOMPARE(runs, 0);
        for (int i = 0; i < 4; ++i) {
            panel->SetItem(i, Result(QByteArray("P" + QByteArray::number(i)).constData(), 1, {"Main"}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
            panel->Refresh();
        }
        QCoreApplication::processEvents();
        panel->ShowDetails(panel->Cards()[0]);
        LprDetailDialog* dialog = panel->DetailDialog();
        QCOMPARE(runs, 1);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("labAlarm"))->isVisibleTo(dialog), compare);
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("labtypem"))->isVisibleTo(dialog));
        QCOMPARE(dialog->CurrentIndex(), 0);
        // Four records make 0 to 3 the valid positions; 4 is ignored and the dialog stays at 0.
        panel->ShowRecordAt(4);
        QCOMPARE(dialog->CurrentIndex(), 0);
        // One record arrives while the dialog shows: same record, one further from the newest.
        panel->Refresh();
        QCoreApplication::processEvents();
        // The index is the distance from the newest record, so an arrival moves the shown one from
        // 0 to 1 while its plate stays P0.
        QCOMPARE(dialog->CurrentIndex(), 1);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("labpalte"))->text(), QStringLiteral("P0"));
        // Previous raises the index here, from 1 to 2, because 0 is the newest. On the record
        // page, in cardPanelDetails, it lowers it.
        dialog->OnPrevious(); // older
        QCOMPARE(dialog->CurrentIndex(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("labpalte"))->text(), QStringLiteral("P2"));
        dialog->hide();
    }

    void snapshotPanelSize()
    {
        LprSnapshotPanel panel;
        QSignalSpy more(&panel, &LprSnapshotPanel::sigMoreClicked);
        panel.resize(800, 300);
        // The width follows the panel, while the height of the open panel is 176 whatever its
        // actual height, here 300.
        QCOMPARE(panel.sizeHint(), QSize(800, 176));
        panel.SetItem(0, Result("AB123", 0, {}, Jpeg(Qt::red), Jpeg(Qt::blue)).Get());
        panel.findChild<QToolButton*>(QStringLiteral("btnHideOrShow"))->click();
        QVERIFY(!panel.IsExpanded());
        // Folded up, the panel asks only for the height of its button bar.
        QCOMPARE(panel.sizeHint().height(), panel.findChild<QWidget*>(QStringLiteral("wgtbtn"))->height());
        panel.findChild<QToolButton*>(QStringLiteral("btnHideOrShow"))->click();
        QCOMPARE(panel.sizeHint(), QSize(800, 176));
        // Folding and unfolding must not clear the cards.
        QVERIFY(panel.Cards()[0]->HasData());
        panel.findChild<QPushButton*>(QStringLiteral("btnMore"))->click();
        // The argument tells the receiver which panel asked: 1 for the snapshot panel, 2 for the
        // compare panel below.
        QCOMPARE(more.takeFirst().at(0).toInt(), 1);
        // The snapshot cards keep their list label hidden, the compare cards show it.
        QVERIFY(Child<QLabel>(*panel.Cards()[0], "labAlarm")->isHidden());
        LprComparePanel compare;
        QSignalSpy compareMore(&compare, &LprComparePanel::sigMoreClicked);
        QVERIFY(!Child<QLabel>(*compare.Cards()[0], "labAlarm")->isHidden());
        compare.findChild<QPushButton*>(QStringLiteral("btnMore"))->click();
        QCOMPARE(compareMore.takeFirst().at(0).toInt(), 2);
        // The test installs no translator, so the button shows the text key itself, followed by
        // the arrow.
        QCOMPARE(compare.findChild<QPushButton*>(QStringLiteral("btnMore"))->text(), QStringLiteral("K9237_ANPR_More>"));
    }
};

// Creates the application object the widgets need and runs the tests. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAnprCards)
#include "tst_anpr_cards.moc"
