/*
 * Drives the item delegates of tables and trees and checks what they report, answer and paint.
 * Many cases fill a small standard item model, show it in a view, ask the delegate for its button
 * rectangles and send mouse clicks to the viewport. Others call the delegate directly with a style
 * option made by hand, or paint one cell into an image and probe its pixels. The last cases turn
 * to the table header, the check for cut texts and a paged table as a whole. Models and views are
 * built anew in each case, but the application palette is shared by the run, so the case that
 * changes it puts it back at its end.
 */
#include "core/VMSGroupTreeDelegate.h"
#include "core/VMSPlayListTreeDelegate.h"
#include "core/VMSTableDevDelegate.h"
#include "core/VMSTableSrhDelegate.h"
#include "core/VMSViewTreeDelegate.h"

#include "SightCore/VMSDataTypes.h"
#include "SightInfra/PageNavigator.h"
#include "SightInfra/TableHeaderView.h"
#include "SightInfra/TableView.h"
#include "SightInfra/VMSPagedFilterModel.h"
#include "SightInfra/VMSTableDelegate.h"

#include <QJsonObject>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

// Row buttons, state cells and the rename editor of the item delegates.
class TestDelegates : public QObject
{
    Q_OBJECT

    // A device-table-like model: rows x 12 columns, state in column 9, upgrade in column 11.
    static void FillDevices(QStandardItemModel& model, int rows)
    {
        // Clearing first drops old rows and columns, so the same model can be filled again.
        model.clear();
        model.setColumnCount(12);
        for (int r = 0; r < rows; ++r) {
            // Columns 0 and 2 get text, the others start as an empty string. The model takes
            // ownership of the items when the row is appended.
            QList<QStandardItem*> items;
            for (int c = 0; c < 12; ++c)
                items << new QStandardItem(c == 0 ? QStringLiteral("Camera %1").arg(r + 1)
                                                  : c == 2 ? QStringLiteral("127.0.0.%1").arg(r + 1) : QString());
            // Every third row, starting with row 0, gets state 1 and the others 0: of three rows,
            // row 0 has 1, rows 1 and 2 have 0.
            items[9]->setData(r % 3 == 0 ? 1 : 0, Qt::DisplayRole);
            model.appendRow(items);
        }
    }

    static QStyleOptionViewItem OptionAt(QAbstractItemView& view, const QModelIndex& index, bool hovered = false)
    {
        QStyleOptionViewItem opt;
        // visualRect is in viewport coordinates, the ones mouse clicks take, so rectangles
        // computed from this option can be clicked without conversion. The cell has to be scrolled
        // into view for that.
        opt.rect = view.visualRect(index);
        opt.widget = &view;
        // The tree delegates offer their buttons only under the mouse. The table delegates answer
        // without it.
        if (hovered)
            opt.state |= QStyle::State_MouseOver;
        return opt;
    }

    // Clicks the centre of button `action` of index and returns the actions reported.
    static QList<int> ClickButton(QAbstractItemView& view, VMSDelegate& delegate, const QModelIndex& index, int action)
    {
        // The spy has to exist before the click, as it records only what is emitted during its
        // life. An empty result therefore means that the click was not reported.
        QSignalSpy spy(&delegate, &VMSDelegate::SignalActionTriggered);
        const QVector<QRect> rects = delegate.GetActionRects(OptionAt(view, index, true), index);
        // The negative values cannot be taken for a button, whose numbers start at 0: -2 says that
        // the delegate has no rectangle for this button, -3 below that the signal named another
        // view or index.
        if (action >= rects.size())
            return {-2};
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rects[action].center());
        QList<int> reported;
        for (const QList<QVariant>& args : spy) {
            if (args.at(0).value<QAbstractItemView*>() != &view || args.at(1).toModelIndex() != index)
                return {-3};
            // All reports are collected, so a button reported twice fails the comparison with a
            // list of one.
            reported << args.at(2).toInt();
        }
        return reported;
    }

    static QImage Render(QStyledItemDelegate& delegate, const QModelIndex& index, QSize size = QSize(200, 30))
    {
        QImage img(size, QImage::Format_ARGB32);
        // A new image holds undefined pixels. The white ground makes two renderings comparable and
        // gives the colour probes a known background.
        img.fill(Qt::white);
        QPainter p(&img);
        QStyleOptionViewItem opt;
        // The cell leaves 20 pixels free on the left and right: at the default size it runs from x
        // 20 and is 160 wide. Probes in the tests below count on these numbers.
        opt.rect = QRect(QPoint(20, 0), QSize(size.width() - 40, size.height()));
        opt.state = QStyle::State_Enabled;
        // No view fills the option here, so palette, font and metrics are set by hand. The palette
        // is read at each call, which lets a test change it between two renderings.
        opt.palette = QApplication::palette();
        opt.font = QApplication::font();
        opt.fontMetrics = QFontMetrics(opt.font);
        delegate.paint(&p, opt, index);
        return img;
    }

    static bool HasColour(const QImage& img, QColor colour)
    {
        // Matches must be exact, so edge pixels blended with the background do not count.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        // The signal spies store arguments as variants. The view pointer has to be a registered
        // type for ClickButton to get it back out of them.
        qRegisterMetaType<QAbstractItemView*>();
    }

    void tableButtons_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("action");
        // Buttons are spread over the rows, device buttons 0 to 5 on rows 0, 1, 2, 0, 1, 2 and
        // search buttons 0 to 2 on rows 2, 1, 0. A delegate that reported a fixed row would be
        // found out.
        for (int a = 0; a < 6; ++a)
            QTest::addRow("device button %d", a) << false << a % 3 << a;
        for (int a = 0; a < 3; ++a)
            QTest::addRow("search button %d", a) << true << 2 - a << a;
    }
    void tableButtons()
    {
        QFETCH(bool, search);
        QFETCH(int, row);
        QFETCH(int, action);
        QStandardItemModel model;
        FillDevices(model, 3);
        QTableView view;
        view.setModel(&model);
        // The view is both the view served and the parent, so the delegate goes with it. The cast
        // gives the two branches a common type.
        VMSTableDelegate* delegate = search ? static_cast<VMSTableDelegate*>(new VMSTableSrhDelegate(&view, &view))
                                            : new VMSTableDevDelegate(&view, &view);
        view.setItemDelegate(delegate);
        // The button column differs between the two delegates, and both the width and the
        // scrolling below must apply to the right one.
        const int column = search ? int(VMSTableSrhDelegate::ActionColumn) : int(VMSTableDevDelegate::ActionColumn);
        // Room for all buttons side by side: six of 20 pixels need at least 120.
        view.setColumnWidth(column, 200);
        view.resize(1000, 200);
        // Twelve columns can be wider than the window, and a click outside the viewport would not
        // reach the button.
        view.scrollTo(model.index(0, column));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        const QModelIndex index = model.index(row, column);
        // Asked without the mouse over the cell: in tables the buttons are there all the time.
        QCOMPARE(delegate->GetActionRects(OptionAt(view, index), index).size(), search ? 3 : 6);
        QCOMPARE(ClickButton(view, *delegate, index, action), QList<int>{action});
        // Another column of the same row has no buttons.
        QVERIFY(delegate->GetActionRects(OptionAt(view, model.index(row, 1)), model.index(row, 1)).isEmpty());
    }

    // A view destroyed under the mouse while its delegate lives on: the delegate's viewport
    // filter sees the last events of a view that is being destroyed and must not call into it.
    void delegateOutlivesItsView()
    {
        QStandardItemModel model;
        FillDevices(model, 3);
        // The delegate belongs to this object and not to the view, so deleting the view leaves it
        // alive. Being declared before the second view, the owner is also destroyed after it.
        QObject owner;
        auto* view = new QTableView;
        view->setModel(&model);
        auto* delegate = new VMSTableDevDelegate(view, &owner);
        delegate->SetRowMoveCheck(true);
        view->setItemDelegate(delegate);
        view->resize(600, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Puts the mouse over the viewport before the view is deleted, so that events of this view
        // have passed through the delegate.
        QTest::mouseMove(view->viewport(), QPoint(50, 20));
        delete view;
        // The delegate must notice by itself that its view is gone; nobody calls SetView in
        // between.
        QVERIFY(!delegate->GetView());

        QTableView again;
        again.setModel(&model);
        // The delegate is used again with a second view. GetView has to name the new one after the
        // mouse has moved over it.
        delegate->SetView(&again);
        again.setItemDelegate(delegate);
        again.resize(600, 200);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QTest::mouseMove(again.viewport(), QPoint(50, 20));
        QCOMPARE(delegate->GetView(), static_cast<QAbstractItemView*>(&again));
        // Takes the delegate off the view while both still exist, ahead of their destruction at
        // the end of the function.
        again.setItemDelegate(nullptr);
    }

    void tooltipsAndIcons()
    {
        QTableView view;
        VMSTableDevDelegate dev(&view, nullptr);
        QStandardItemModel model;
        FillDevices(model, 1);
        // An empty option is enough here: the list depends on the column, not on the rectangle or
        // the mouse.
        QVector<ActionInfo>* list = dev.GetIndexAction(QStyleOptionViewItem(), model.index(0, 10));
        QVERIFY(list);
        QCOMPARE(list->size(), 6);
        QCOMPARE(list->at(3).icon, QStringLiteral(":res/default/image/icons/dev/table/upgrade_noraml.png"));
        // The tooltip holds the text key itself, and button 4 is the one that
        // maskedButtonIsNotReported clicks as the delete button.
        QCOMPARE(list->at(4).tooltip, QStringLiteral("K0096_TipDelete"));
        QCOMPARE(list->at(0).size, 20);
        // The same pointer comes back on a second call, so the list is kept by the delegate and
        // not built per call. Callers do not own it.
        QCOMPARE(dev.GetIndexAction(QStyleOptionViewItem(), model.index(0, 10)), list);
        // Column 9 has no buttons in the device table, while in the search table, asked next, it
        // is the button column.
        QVERIFY(!dev.GetIndexAction(QStyleOptionViewItem(), model.index(0, 9)));
        VMSTableSrhDelegate srh(&view, nullptr);
        QCOMPARE(srh.GetIndexAction(QStyleOptionViewItem(), model.index(0, 9))->at(1).tooltip,
                 QStringLiteral("K0098_TipModifyIP"));
    }

    void maskedButtonIsNotReported()
    {
        QStandardItemModel model;
        FillDevices(model, 2);
        QTableView view;
        view.setModel(&model);
        auto* delegate = new VMSTableDevDelegate(&view, &view);
        view.setItemDelegate(delegate);
        view.setColumnWidth(10, 200);
        view.resize(1000, 200);
        view.scrollTo(model.index(0, 10));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The mask is set through column 3 although the buttons are in column 10: it is kept for
        // the row. Bit n hides button n, here bit 3, the value 8.
        delegate->SetActionButtonMask(model.index(0, 3), 1 << VMSTableDevDelegate::ActUpgrade);
        const QModelIndex masked = model.index(0, 10);
        // An empty list, and not -2, is expected: the hidden button keeps its rectangle and only
        // the click goes unreported. The next check confirms that the buttons after it do not move
        // up, as button 4 still reports 4.
        QCOMPARE(ClickButton(view, *delegate, masked, VMSTableDevDelegate::ActUpgrade), QList<int>{});
        QCOMPARE(ClickButton(view, *delegate, masked, VMSTableDevDelegate::ActDelete), QList<int>{4});
        // The mask belongs to its row only.
        QCOMPARE(ClickButton(view, *delegate, model.index(1, 10), VMSTableDevDelegate::ActUpgrade), QList<int>{3});
        // Setting 0 through another column of the row removes the mask set through column 3.
        delegate->SetActionButtonMask(masked, 0);
        QCOMPARE(ClickButton(view, *delegate, masked, VMSTableDevDelegate::ActUpgrade), QList<int>{3});
    }

    void repositoryOverridesList()
    {
        QStandardItemModel model;
        FillDevices(model, 1);
        QTableView view;
        VMSTableSrhDelegate delegate(&view, nullptr);
        // Static, because the delegate gets only a pointer to the list and the lambda can use it
        // without a capture.
        static QList<ActionInfo> one{ActionInfo(20, QString(), QStringLiteral("only"))};
        // The repository is asked first. It answers for column 5, where it supplies one button,
        // and returns null for other columns.
        delegate.SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
            return index.column() == 5 ? &one : nullptr;
        });
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 200, 30);
        QCOMPARE(delegate.GetActionRects(opt, model.index(0, 5)).size(), 1);
        // Where the repository has nothing, the delegate's own list applies.
        QCOMPARE(delegate.GetActionRects(opt, model.index(0, 9)).size(), 3);
    }

    void tableCheckBox()
    {
        QStandardItemModel model;
        FillDevices(model, 2);
        // Only row 1 gets a value under the check role, so the click has to find the box of that
        // row and not of the first.
        model.item(1, 0)->setData(Qt::Unchecked, VMSTableDelegate::CheckRole);
        QTableView view;
        view.setModel(&model);
        auto* delegate = new VMSTableDelegate(&view, &view);
        view.setItemDelegate(delegate);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(delegate, &VMSDelegate::SignalItemCheckStateChange);
        const QModelIndex index = model.index(1, 0);
        // CheckRect works from the cell's rectangle alone, so the test clicks where the delegate
        // itself places the box.
        const QRect box = VMSTableDelegate::CheckRect(OptionAt(view, index));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
        // The click changes the model directly. The signal comes in addition, once per change, and
        // a second click on the same spot turns the state back.
        QCOMPARE(index.data(VMSTableDelegate::CheckRole).toInt(), int(Qt::Checked));
        QCOMPARE(spy.count(), 1);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(index.data(VMSTableDelegate::CheckRole).toInt(), int(Qt::Unchecked));
    }

    // The row check box is drawn once per look and reused: each state and each palette gets its
    // own picture, and a palette change is not answered with the old colours.
    void rowCheckFollowsStateAndPalette_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("atCentre");
        QTest::addColumn<int>("role");
        // Without atCentre the probe is 3 pixels in from the box's top left corner, inside the
        // frame but clear of the square that the partial state draws in the middle. This is why
        // the partial state needs two rows.
        QTest::newRow("unchecked: base inside") << int(Qt::Unchecked) << false << int(QPalette::Base);
        QTest::newRow("checked: filled with the highlight") << int(Qt::Checked) << false << int(QPalette::Highlight);
        QTest::newRow("partial: highlight square in the middle") << int(Qt::PartiallyChecked) << true
                                                                 << int(QPalette::Highlight);
        QTest::newRow("partial: base around it") << int(Qt::PartiallyChecked) << false << int(QPalette::Base);
    }
    void rowCheckFollowsStateAndPalette()
    {
        QFETCH(int, state);
        QFETCH(bool, atCentre);
        QFETCH(int, role);
        QStandardItemModel model;
        FillDevices(model, 1);
        model.item(0, 0)->setData(state, VMSTableDelegate::CheckRole);
        QTableView view;
        VMSTableDelegate delegate(&view, nullptr);
        const QModelIndex index = model.index(0, 0);
        const QPalette saved = QApplication::palette();
        // Two palettes are tried one after the other in the same process. A picture kept from the
        // first round and reused in the second would show the wrong colours.
        for (const QColor& accent : {QColor(200, 30, 30), QColor(30, 60, 210)}) {
            QPalette palette = saved;
            palette.setColor(QPalette::Highlight, accent);
            // The base colour changes along with the accent, light for the red one and dark for
            // the blue, so the unchecked state is also told apart between the rounds.
            palette.setColor(QPalette::Base, accent == QColor(200, 30, 30) ? QColor(250, 250, 240) : QColor(20, 20, 20));
            QApplication::setPalette(palette);
            // The first call may draw the box and the second may take the stored picture. Both
            // must give the same pixels.
            const QImage first = Render(delegate, index);
            const QImage again = Render(delegate, index);
            QCOMPARE(again, first);
            QStyleOptionViewItem opt;
            // The same cell rectangle that Render uses for its default size, x 20 and 160 wide. If
            // Render's margins change, this has to follow or the probe misses the box.
            opt.rect = QRect(20, 0, 160, 30);
            const QRect box = VMSTableDelegate::CheckRect(opt);
            const QPoint probe = atCentre ? box.center() : box.topLeft() + QPoint(3, 3);
            QCOMPARE(first.pixelColor(probe), palette.color(QPalette::ColorRole(role)));
        }
        // The palette belongs to the application, so later cases would otherwise draw with the
        // blue accent and the dark base.
        QApplication::setPalette(saved);
    }

    void treeButtons_data()
    {
        QTest::addColumn<bool>("viewTree");
        QTest::addColumn<bool>("topLevel");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("buttonsOn");
        QTest::addColumn<int>("count"); // -1: no list at all
        QTest::newRow("group: hovered group") << false << true << true << true << 2;
        QTest::newRow("group: hovered channel") << false << false << true << true << -1;
        QTest::newRow("group: not hovered") << false << true << false << true << -1;
        // The view tree has one button more than the group tree.
        QTest::newRow("view: hovered view") << true << true << true << true << 3;
        // Zero and -1 are different answers: under the mouse a channel of the view tree gets a
        // list that is empty, a channel of the group tree gets no list.
        QTest::newRow("view: hovered channel") << true << false << true << true << 0;
        QTest::newRow("view: not hovered") << true << true << false << true << -1;
        QTest::newRow("view: buttons off") << true << true << true << false << -1;
    }
    void treeButtons()
    {
        QFETCH(bool, viewTree);
        QFETCH(bool, topLevel);
        QFETCH(bool, hovered);
        QFETCH(bool, buttonsOn);
        QFETCH(int, count);
        QStandardItemModel model;
        auto* top = new QStandardItem(QStringLiteral("Top"));
        top->appendRow(new QStandardItem(QStringLiteral("Child")));
        model.appendRow(top);
        // The child index needs the top item's index as parent, since row 0 and column 0 alone
        // would name the top item again.
        const QModelIndex index = topLevel ? model.index(0, 0) : model.index(0, 0, model.index(0, 0));
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 200, 24);
        if (hovered)
            opt.state |= QStyle::State_MouseOver;
        VMSViewTreeDelegate views;
        // Only the view tree takes this switch, so buttonsOn has no effect in the group rows,
        // which all pass true.
        views.SetActionButtonsVisible(buttonsOn);
        VMSGroupTreeDelegate groups;
        // With one side cast to the base, both branches are references to it, and the chosen
        // delegate is used in place without a copy.
        VMSDelegate& delegate = viewTree ? static_cast<VMSDelegate&>(views) : groups;
        QVector<ActionInfo>* list = delegate.GetIndexAction(opt, index);
        QCOMPARE(list ? list->size() : -1, count);
    }

    void treeClicks_data()
    {
        QTest::addColumn<bool>("viewTree");
        QTest::addColumn<int>("action");
        QTest::newRow("group delete") << false << 0;
        QTest::newRow("group edit") << false << 1;
        QTest::newRow("view delete") << true << 0;
        QTest::newRow("view rename") << true << 1;
        QTest::newRow("view save") << true << 2;
    }
    void treeClicks()
    {
        QFETCH(bool, viewTree);
        QFETCH(int, action);
        QStandardItemModel model;
        // Two groups, of which the second is clicked, so that a delegate reporting the first row
        // would fail.
        for (int g = 0; g < 2; ++g) {
            auto* top = new QStandardItem(QStringLiteral("Group %1").arg(g));
            top->appendRow(new QStandardItem(QStringLiteral("Channel")));
            model.appendRow(top);
        }
        QTreeView tree;
        tree.setModel(&model);
        // The channel rows must be visible, because the last click below goes to one of them.
        tree.expandAll();
        tree.resize(300, 200);
        VMSDelegate* delegate = viewTree ? static_cast<VMSDelegate*>(new VMSViewTreeDelegate(&tree))
                                         : new VMSGroupTreeDelegate(&tree);
        // Here the constructor gets the tree only as its parent, and the view is named separately.
        // The table delegates take both at once.
        delegate->SetView(&tree);
        // Only the view tree is told to align right. For the group tree the check below shows that
        // its buttons are at the right edge without being told.
        if (viewTree)
            delegate->SetActionAlign(Qt::AlignRight);
        tree.setItemDelegate(delegate);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QModelIndex group = model.index(1, 0);
        // Asked with the mouse state set, as these trees give no rectangles otherwise.
        const QVector<QRect> rects = delegate->GetActionRects(OptionAt(tree, group, true), group);
        QCOMPARE(rects.size(), viewTree ? 3 : 2);
        // Right-aligned: the last button ends near the item's right edge.
        QVERIFY(rects.last().right() > tree.visualRect(group).right() - 10);
        QCOMPARE(ClickButton(tree, *delegate, group, action), QList<int>{action});

        // The same spot on a channel row reports nothing.
        QSignalSpy spy(delegate, &VMSDelegate::SignalActionTriggered);
        const QModelIndex channel = model.index(0, 0, group);
        const QRect channelRect = tree.visualRect(channel);
        // Takes x from the group's button and y from the channel's row, so the click lands exactly
        // below the button just tested.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(rects[action].center().x(), channelRect.center().y()));
        QCOMPARE(spy.count(), 0);
    }

    void renameEditor()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("Lobby")));
        const QModelIndex index = model.index(0, 0);
        // Parent of both editors, which it also destroys.
        QWidget host;
        host.resize(300, 40);
        VMSViewTreeDelegate delegate;
        QSignalSpy editing(&delegate, &VMSViewTreeDelegate::SignalEditing);
        QSignalSpy edited(&delegate, &VMSViewTreeDelegate::SignalEdited);
        QStyleOptionViewItem opt;
        opt.rect = QRect(10, 0, 240, 24);

        // By default the editor opens empty and 80 pixels wide, although the cell is 240 wide and
        // the item has a text.
        auto* empty = qobject_cast<QLineEdit*>(delegate.createEditor(&host, opt, index));
        QVERIFY(empty);
        QCOMPARE(empty->width(), 80);
        delegate.setEditorData(empty, index);
        QCOMPARE(empty->text(), QString());

        // From here on the editor starts with the item's text, which setEditorData fills in.
        delegate.SetEditWithText(true);
        auto* edit = qobject_cast<QLineEdit*>(delegate.createEditor(&host, opt, index));
        delegate.setEditorData(edit, index);
        QCOMPARE(edit->text(), QStringLiteral("Lobby"));
        // Filling in the text may have been reported already. Clearing leaves only what the
        // keystroke causes.
        editing.clear();
        host.show();
        edit->setFocus();
        // One key gives one report, and it carries the whole text so far, not just the new
        // character.
        QTest::keyClicks(edit, QStringLiteral("!"));
        QCOMPARE(editing.count(), 1);
        QCOMPARE(editing.last().at(0).toString(), QStringLiteral("Lobby!"));
        QTest::keyClick(edit, Qt::Key_Return);
        // At least one, as the end of an edit may be reported more than once, for instance by the
        // key and by a later loss of focus.
        QVERIFY(edited.count() >= 1);
        // The model must keep "Lobby": the delegate does not write the new name itself, so whoever
        // listens to the signals has to store it.
        delegate.setModelData(edit, &model, index);
        QCOMPARE(index.data().toString(), QStringLiteral("Lobby"));
    }

    void playListButton()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("clip")));
        VMSPlayListTreeDelegate delegate;
        QStyleOptionViewItem opt;
        opt.rect = QRect(0, 0, 200, 20);
        // No list without the mouse over the row. The state is added to the same option for the
        // second question.
        QVERIFY(!delegate.GetIndexAction(opt, model.index(0, 0)));
        opt.state |= QStyle::State_MouseOver;
        QCOMPARE(delegate.GetIndexAction(opt, model.index(0, 0))->at(0).size, 13);
    }

    void stateTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("text");
        // Offset of the state's picture, in steps of 22: state 1 at 0, state 0 at 22, state 2 at
        // 44, and -1 where there is none.
        QTest::addColumn<int>("spriteY");
        QTest::newRow("online") << 1 << false << "K0475_Online" << 0;
        QTest::newRow("offline") << 0 << false << "K0429_Offline" << 22;
        QTest::newRow("second offline") << 2 << false << "K0429_Offline" << 44;
        // Disconnecting by hand changes the text of state 0 but not its picture, which remains at
        // 22. An online device is shown as online whatever the flag says.
        QTest::newRow("disconnected by hand") << 0 << true << "K6557_Disconnect" << 22;
        QTest::newRow("online ignores the hand") << 1 << true << "K0475_Online" << 0;
        QTest::newRow("unknown") << 3 << false << QString() << -1;
    }
    void stateTexts()
    {
        QFETCH(int, state);
        QFETCH(bool, manual);
        QFETCH(QString, text);
        QFETCH(int, spriteY);
        QCOMPARE(VMSTableDevDelegate::StateText(state, manual), text);
        QCOMPARE(VMSTableDevDelegate::StateSpriteY(state), spriteY);
    }

    void manualDisconnectThroughPagedModel()
    {
        QStandardItemModel model;
        FillDevices(model, 25);
        // Each object comes with a reference that this test has to give back at the end.
        IVMSDataDEV* devices[2] = {IVMSDataDEV::CreateObject(), IVMSDataDEV::CreateObject()};
        // The index is the flag: devices[1] is disconnected by hand, devices[0] is not.
        devices[1]->SetManualDisc(true);
        // Source rows 21 (by hand) and 22 (not) carry devices, as the toolkit table models do.
        model.setData(model.index(21, 0), QVariant::fromValue<void*>(devices[1]), Qt::UserRole + 1);
        model.setData(model.index(22, 0), QVariant::fromValue<void*>(devices[0]), Qt::UserRole + 1);
        VMSPagedFilterModel paged;
        paged.setSourceModel(&model);
        // The page chosen starts at source row 20, so paged row 1 is source row 21 and paged row 4
        // is 24.
        int page = 2, pages = 0, capacity = 0, items = 0;
        paged.Navigate2Page(VMSPagedFilterModel::NavGoto, page, pages, capacity, items);
        paged.invalidate();
        QTableView view;
        VMSTableDevDelegate delegate(&view, nullptr);
        // The question is asked for column 9 of the paged model, while the device hangs on column
        // 0 of the source. The delegate must map the row back and change the column.
        QVERIFY(delegate.IsManualDisconnected(paged.index(1, 9)));
        QVERIFY(!delegate.IsManualDisconnected(paged.index(2, 9)));
        // Paged row 0 is source row 20, which carries no device: that counts as not disconnected
        // by hand.
        QVERIFY(!delegate.IsManualDisconnected(paged.index(0, 9)));
        // The same answer without a paging model in between, with the source index itself.
        QVERIFY(delegate.IsManualDisconnected(model.index(21, 9)));

        // An installed lookup takes over.
        QList<int> asked;
        // The lookup gets the source model and the source row, not the paged ones. It returns null
        // for an unexpected model, which would make the check after it fail.
        delegate.SetDeviceLookup([&](QAbstractItemModel* source, int row) {
            asked << row;
            return source == &model ? devices[1] : nullptr;
        });
        QVERIFY(delegate.IsManualDisconnected(paged.index(4, 9)));
        // Source row 24 has no device stored, so the positive answer above can only come from the
        // lookup. It was asked exactly once.
        QCOMPARE(asked, QList<int>{24});
        // The model holds bare void pointers and no reference, so releasing here is what ends the
        // objects.
        for (IVMSDataDEV* dev : devices)
            dev->Release();
    }

    void upgradeTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "K0494_UpgPrgSucess";
        QTest::newRow("2") << 2 << "K0498_UpgDownloding";
        QTest::newRow("4") << 4 << "K0500_UpgHasNew";
        QTest::newRow("7") << 7 << "K0507_UpgDownloaded";
        // Five states share the error text. The gap at -6 is the running upgrade, which shows its
        // percentage.
        for (int s : {-10, -9, -8, -7, -5})
            QTest::addRow("%d", s) << s << "K0496_UpgPrgError";
        QTest::newRow("-6") << -6 << "45%";
        QTest::newRow("-4") << -4 << "K0495_UpgPrgPrepare";
        // These have no text at all. -12 and 9 lie just outside the run of states with an entry,
        // -11 to 8.
        for (int s : {-3, -2, -1, -12, 9})
            QTest::addRow("%d", s) << s << QString();
        for (int s : {-11, 1, 3, 5, 6, 8})
            QTest::addRow("%d", s) << s << "K0493_UpgPrgIdle";
    }
    void upgradeTexts()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        // The percentage 45 is passed for every state, but only -6 may show it.
        QCOMPARE(VMSTableDevDelegate::UpgradeText(state, 45), text);
    }

    void upgradeBar()
    {
        QStandardItemModel model;
        FillDevices(model, 1);
        QTableView view;
        VMSTableDevDelegate delegate(&view, nullptr);
        const QModelIndex cell = model.index(0, VMSTableDevDelegate::UpgradeColumn);
        // The cell's display value is an object with a state and, for -6, a percentage.
        model.setData(cell, QJsonObject{{"state", -6}, {"percent", 45}}, Qt::DisplayRole);
        // Cell from x 20, 160 wide: the bar starts at x 15, its green part is 72 wide.
        const QImage img = Render(delegate, cell);
        // 45 percent of the 160 pixels is 72, so the green runs from x 15 to 86. Pixel 16 is just
        // inside its left end, 86 is its last one and 88 lies past it.
        QCOMPARE(img.pixelColor(16, 4), QColor(Qt::green));
        QCOMPARE(img.pixelColor(86, 4), QColor(Qt::green));
        QCOMPARE(img.pixelColor(88, 4), QColor(Qt::white));
        // Three rows higher the cell is still white: the bar does not fill the row from its top.
        QCOMPARE(img.pixelColor(16, 1), QColor(Qt::white));

        model.setData(cell, QJsonObject{{"state", -6}, {"percent", 0}}, Qt::DisplayRole);
        // At 0 percent the whole image is searched, so not even a one-pixel sliver of green may
        // remain.
        QVERIFY(!HasColour(Render(delegate, cell), Qt::green));
    }

    void plainCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        // State 3 is the one stateTexts lists with neither text nor picture.
        QTest::newRow("state 3") << 9 << QVariant(3);
        // Neither a plain string nor an object without a state may be taken for an upgrade. Both
        // have to be drawn as an ordinary cell.
        QTest::newRow("upgrade not JSON") << 11 << QVariant(QStringLiteral("idle"));
        QTest::newRow("upgrade empty object") << 11 << QVariant(QJsonObject());
    }
    void plainCells()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QStandardItemModel model;
        FillDevices(model, 1);
        const QModelIndex cell = model.index(0, column);
        model.setData(cell, value, Qt::DisplayRole);
        QTableView view;
        VMSTableDevDelegate delegate(&view, nullptr);
        // The state column falls back to Qt's cell, the upgrade column to the table's.
        VMSTableDelegate table(&view, nullptr);
        QStyledItemDelegate plain;
        QStyledItemDelegate& reference = column == 9 ? static_cast<QStyledItemDelegate&>(plain) : table;
        // Comparing whole images avoids describing the fallback look. Both renderings use the same
        // index, font and palette, so a difference can only come from the delegate.
        QCOMPARE(Render(delegate, cell), Render(reference, cell));
    }

    void headerCheckBox()
    {
        QStandardItemModel model;
        FillDevices(model, 2);
        INFRA::TableView view;
        view.setModel(&model);
        view.resize(800, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        INFRA::TableHeaderView* header = view.GetHeader();
        QSignalSpy spy(header, &INFRA::TableHeaderView::checkStausChange);
        // The box is asked for by section, here column 0, and the click goes to the header's
        // viewport, in whose coordinates the rectangle is given.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->CheckRect(0).center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), true);
        // Setting the state from code updates the header but sends no signal, so the count stays
        // at 1. Code that adjusts the header to the rows can thus not set off its own handler.
        view.SetHeaderChecked(Qt::Unchecked);
        QCOMPARE(header->checkState(), int(Qt::Unchecked));
        QCOMPARE(spy.count(), 1);

        QSignalSpy rows(&view, &INFRA::TableView::SignalRowSelectionChanged);
        view.selectRow(1);
        QVERIFY(view.IsRowSelected(1));
        QCOMPARE(rows.count(), 1);
        // The second argument is the row, here 1.
        QCOMPARE(rows.last().at(1).toInt(), 1);
    }

    // The whole-text check reads an item's text against the room its cell leaves: the column's
    // width less the style's margins, the icon and the check box beside it, the row's height, and
    // the viewport where the view cannot scroll to the cell. A column a test lets shorten passes.
    void itemTextsWhole_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("spare"); // pixels of the column beyond the text and its margins
        QTest::addColumn<QString>("item"); // "", "icon", "check", "row check", "low row", "off view", ...
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("cut"); // what the check reports, empty when the text is whole
        QTest::newRow("table fits") << "table" << 2 << "" << false << "";
        // Expected reports are fragments. A single bracket accepts any measurement, as the exact
        // pixels depend on the font.
        QTest::newRow("table narrow") << "table" << -2 << "" << false << "(";
        QTest::newRow("table narrow allowed") << "table" << -2 << "" << true << "";
        // Two spare pixels are enough for the text alone but not with a 16-pixel icon beside it.
        // The next row shows that 40 are.
        QTest::newRow("table icon") << "table" << 2 << "icon" << false << "(";
        QTest::newRow("table icon room") << "table" << 40 << "icon" << false << "";
        QTest::newRow("table check") << "table" << 2 << "check" << false << "(";
        QTest::newRow("table row check") << "program table" << 2 << "row check" << false << "(";
        QTest::newRow("table row check room") << "program table" << 40 << "row check" << false << "";
        QTest::newRow("table narrow wrapped") << "table" << -2 << "low row" << false << "wrapped to";
        QTest::newRow("table low row one line") << "table" << 20 << "low row one line" << false << "(height";
        QTest::newRow("table off view") << "table" << 20 << "off view" << false << "(cut by the viewport)";
        QTest::newRow("tree fits") << "tree" << 2 << "" << false << "";
        QTest::newRow("tree narrow") << "tree" << -2 << "" << false << "(";
        QTest::newRow("tree icon") << "tree" << 2 << "icon" << false << "(";
        QTest::newRow("list fits") << "list" << 2 << "" << false << "";
        // A list's item is as wide as its text and margins: the viewport cuts into the margin first.
        QTest::newRow("list narrow margin") << "list" << -2 << "" << false << "";
        // Eight pixels less go beyond the margin and into the text itself.
        QTest::newRow("list narrow") << "list" << -8 << "" << false << "(cut by the viewport)";
    }
    void itemTextsWhole()
    {
        QFETCH(QString, view);
        QFETCH(int, spare);
        QFETCH(QString, item);
        QFETCH(bool, allowed);
        QFETCH(QString, cut);
        const QString text = QStringLiteral("Front entrance camera");
        QStandardItemModel model;
        auto* cell = new QStandardItem(text);
        if (item == QLatin1String("icon")) {
            QPixmap icon(16, 16);
            icon.fill(Qt::darkGreen);
            cell->setIcon(QIcon(icon));
        }
        // This is Qt's own check box. The "row check" case stores its state under the program
        // delegate's role instead, and needs that delegate installed to show.
        cell->setCheckable(item == QLatin1String("check"));
        if (item == QLatin1String("row check"))
            cell->setData(int(Qt::Checked), VMSTableDelegate::CheckRole);
        // The other cells must fit in all cases that expect no report, which is why column 1 gets
        // a generous 200 pixels below.
        model.appendRow({cell, new QStandardItem(QStringLiteral("Hall"))});
        model.appendRow({new QStandardItem(QStringLiteral("Gate")), new QStandardItem(QStringLiteral("Recording all day"))});
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        QAbstractItemView* shown = nullptr;
        // The text's own width, the style's margin each side and, in a table, the grid line.
        const int width = page.fontMetrics().horizontalAdvance(text) + 2 * (page.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + spare;
        if (view == QLatin1String("list")) {
            auto* list = new QListView(&page);
            list->setModel(&model);
            // The frame is added on both sides so that the viewport, not the widget, has the
            // computed width. With the scroll bars off, nothing takes room from it and the view
            // cannot scroll to a hidden part.
            list->setFixedWidth(width + 2 * list->frameWidth());
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            shown = list;
        } else if (view == QLatin1String("tree")) {
            auto* tree = new QTreeView(&page);
            tree->setModel(&model);
            // Otherwise the indentation for the branch marks would take room from the first column
            // and spoil the computed width.
            tree->setRootIsDecorated(false);
            tree->header()->setStretchLastSection(false);
            tree->setColumnWidth(0, width);
            tree->setColumnWidth(1, 200);
            shown = tree;
        } else {
            auto* table = new QTableView(&page);
            table->setModel(&model);
            if (view == QLatin1String("program table"))
                table->setItemDelegate(new VMSTableDelegate(table, table));
            // One pixel more than in the tree, for the table's grid line.
            table->setColumnWidth(0, width + 1);
            table->setColumnWidth(1, 200);
            // One line, unless the case is of a wrapping item.
            table->setWordWrap(item == QLatin1String("low row"));
            // Covers both low row cases, wrapped and on one line, since the two names start alike.
            if (item.startsWith(QLatin1String("low row"))) {
                // The header's minimum would otherwise keep the row from shrinking to half a line.
                table->verticalHeader()->setMinimumSectionSize(1);
                table->setRowHeight(0, page.fontMetrics().height() / 2);
            }
            // Replaces the widths set above: 200 + 400 pixels in a page of 300, without a scroll
            // bar to reach the rest.
            if (item == QLatin1String("off view")) {
                table->setColumnWidth(0, 200);
                table->setColumnWidth(1, 400);
                table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            shown = table;
        }
        // The report names the view by its object name, and the comparison at the end looks for
        // it.
        shown->setObjectName(QStringLiteral("cameras"));
        // Permits cutting for column 0 only, together with the reason for it.
        if (allowed)
            TextsWhole::MayCut(shown, 0, "the name shows whole in its tooltip");
        layout->addWidget(shown);
        page.resize(item == QLatin1String("off view") ? 300 : 600, 200);
        page.show();
        // The view needs its final layout before the room in its cells can be measured.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString found = TextsWhole::CutTexts(&page).join(QLatin1String("; "));
        if (cut.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.startsWith(QStringLiteral("cameras cell ")) && found.contains(cut), qPrintable(found));
    }

    void screenshotOfPagedTable()
    {
        QWidget page;
        // Loaded ahead of the table and the pager, so that texts looked up while these are built
        // are found in English.
        ShippedEnglish english;
        QVERIFY(english.loaded);
        auto* layout = new QVBoxLayout(&page);
        QStandardItemModel model;
        FillDevices(model, 27);
        model.setHorizontalHeaderLabels({"Name", "Type", "Address", "Port", "Model", "Serial", "Version", "Group",
                                         "Channels", "State", "Operation", "Upgrade"});
        // Source rows 11 and 12 fall on the second page, the one photographed, so the picture
        // shows a running upgrade and a waiting one.
        model.setData(model.index(11, 11), QJsonObject{{"state", -6}, {"percent", 60}}, Qt::DisplayRole);
        model.setData(model.index(12, 11), QJsonObject{{"state", 4}}, Qt::DisplayRole);
        VMSPagedFilterModel paged;
        paged.setSourceModel(&model);
        auto* table = new INFRA::TableView(&page);
        table->setModel(&paged);
        auto* delegate = new VMSTableDevDelegate(table, table);
        table->setItemDelegate(delegate);
        // The names and addresses take wider columns than the rest: "127.0.0.11" needs 98 pixels.
        for (int c = 0; c < 12; ++c)
            table->setColumnWidth(c, c == 10 ? 170 : c == 0 || c == 2 ? 110 : 90);
        auto* bar = new INFRA::PageNavigator(&page, 0, 20, 1);
        bar->SetModel(&paged);
        bar->InitCapacityCombo();
        layout->addWidget(table);
        layout->addWidget(bar);
        page.resize(1280, 460);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        bar->OnNextPage();
        // At ten rows a page, the second page of 27 rows holds rows 10 to 19 and is full. A third
        // would have 7.
        QCOMPARE(paged.rowCount(), 10);
        QCOMPARE(bar->CurrentPage(), 2);

        const QImage shot = page.grab().toImage();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        VERIFY_TEXTS_WHOLE(&page);
        const QString file = dir.filePath(QStringLiteral("paged-device-table.png"));
        QVERIFY(shot.save(file));
        // Read back from the file, so the checks below cover the saved picture and not the one in
        // memory. The folder and the file go away with dir.
        const QImage loaded(file);
        QCOMPARE(loaded.size(), shot.size());
        // Looks at every third pixel in both directions. A page that stayed empty would show only
        // a few colours, so more than eight are asked for.
        QSet<QRgb> colours;
        for (int y = 0; y < loaded.height(); y += 3)
            for (int x = 0; x < loaded.width(); x += 3)
                colours.insert(loaded.pixel(x, y));
        QVERIFY2(colours.size() > 8, "the screenshot is blank");
    }
};

// Widgets, palettes and fonts need a full application object, which this macro creates before the
// tests run.
QTEST_MAIN(TestDelegates)
#include "tst_delegates.moc"
