/*
 * Drives a multi-select combo box through its public calls and checks tick states, shown text and
 * checked data. The tests fill the box with A, B and C, which start ticked; where ticks matter
 * they click rows through SlotActivated and compare the model's check states as a string of
 * digits. With the select-all row present, that row is row 0 and the entries begin at row 1, so a
 * click index names a different entry with and without it. Qt Test runs the private slots and
 * feeds a slot from its _data partner.
 */
#include "core/MultiComboBox.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

using IntList = QList<int>;

// Check logic of the multi-select combo box: select-all row, shown text, role-257 data.
class TestMultiCombo : public QObject
{
    Q_OBJECT

    // Check states as "1" / "0" per row, row 0 first.
    static QString States(MultiComboBox& box)
    {
        QString s;
        for (int r = 0; r < box.ItemModel()->rowCount(); ++r)
            s += box.ItemModel()->item(r)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    static void AddABC(MultiComboBox& box)
    {
        box.AddItem(QStringLiteral("A"), 10);
        box.AddItem(QStringLiteral("B"), 20);
        box.AddItem(QStringLiteral("C"), 30);
    }

private slots:
    void activation_data()
    {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<IntList>("clicks");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("data");
        const QString all = QStringLiteral("K6198_SelectAll");
        // Entries start ticked, so one click unticks. With select-all in row 0, index 2 is B; row
        // 0 loses its tick along with it, which gives 0101.
        QTest::newRow("untick one entry") << true << IntList{2} << "0101" << "A,C" << QVariantList{10, 30};
        QTest::newRow("tick it again") << true << IntList{2, 2} << "1111" << all << QVariantList{10, 20, 30};
        QTest::newRow("untick all through row 0") << true << IntList{0} << "0000" << "" << QVariantList{};
        QTest::newRow("row 0 twice") << true << IntList{0, 0} << "1111" << all << QVariantList{10, 20, 30};
        QTest::newRow("one from none") << true << IntList{0, 1} << "0100" << "A" << QVariantList{10};
        // Row 0 clears everything, then 1, 2 and 3 tick the entries one by one. The last one
        // completes the set, so row 0 becomes ticked without being clicked and the text switches
        // from names to the select-all text.
        QTest::newRow("last unticked ticks row 0") << true << IntList{0, 1, 2, 3} << "1111" << all
                                                   << QVariantList{10, 20, 30};
        QTest::newRow("index past the rows") << true << IntList{7} << "1111" << all << QVariantList{10, 20, 30};
        // Without the select-all row, index 0 is A itself, and a full set is shown as the list of
        // names.
        QTest::newRow("plain: untick first") << false << IntList{0} << "011" << "B,C" << QVariantList{20, 30};
        QTest::newRow("plain: untick all") << false << IntList{0, 1, 2} << "000" << "" << QVariantList{};
        QTest::newRow("plain: all ticked") << false << IntList{1, 1} << "111" << "A,B,C" << QVariantList{10, 20, 30};
    }
    void activation()
    {
        QFETCH(bool, selectAll);
        QFETCH(IntList, clicks);
        QFETCH(QString, states);
        QFETCH(QString, text);
        QFETCH(QVariantList, data);
        MultiComboBox box(nullptr, selectAll);
        AddABC(box);
        QCOMPARE(States(box), QString(selectAll ? "1111" : "111"));
        for (int index : clicks)
            box.SlotActivated(index);
        QCOMPARE(States(box), states);
        QCOMPARE(box.ShownText(), text);
        QCOMPARE(box.GetCheckedData(), data);
        QStringList texts;
        // Derives the expected names from the data: 20 / 10 - 1 is 1, and 'A' + 1 is B. This works
        // only for the values given in AddABC.
        for (const QVariant& v : data)
            texts << QString(QChar('A' + v.toInt() / 10 - 1));
        QCOMPARE(box.GetCheckedItems(), texts);
    }

    void selectAllRowCarriesMinusOne()
    {
        MultiComboBox box(nullptr, true);
        AddABC(box);
        QCOMPARE(box.ItemModel()->rowCount(), 4);
        QCOMPARE(box.ItemModel()->item(0)->data(MultiComboBox::DataRole).toInt(), -1);
        QCOMPARE(box.ItemModel()->item(0)->text(), QStringLiteral("K6198_SelectAll"));
        // Reads through the literal role 257, so the check fails if the entry data moves to
        // another role even when DataRole moves with it.
        QCOMPARE(box.ItemModel()->item(2)->data(Qt::UserRole + 1).toInt(), 20);
        QVERIFY(!box.GetCheckedData().contains(-1));
    }

    void newEntryFollowsRowZero()
    {
        MultiComboBox box(nullptr, true);
        AddABC(box);
        box.SlotActivated(1);
        box.AddItem(QStringLiteral("D"), 40);
        // Unticking A also cleared row 0 (0011), so D arrives unticked. Ticking A again leaves row
        // 0 clear because D is still unticked, and E therefore arrives unticked too.
        QCOMPARE(States(box), QStringLiteral("00110"));
        box.SlotActivated(1);
        box.AddItem(QStringLiteral("E"), 50);
        QCOMPARE(States(box), QStringLiteral("011100"));
    }

    void setCheckedItems_data()
    {
        QTest::addColumn<IntList>("clicks");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("states");
        // SetCheckedItems adds ticks and removes none: the clicks leave 0001, and C stays ticked
        // though it is not named. The lower-case "a" does not match A.
        QTest::newRow("no entry named") << IntList{1, 2} << QStringList{"X", "a"} << "0001";
        QTest::newRow("names the unticked ones") << IntList{1, 2} << QStringList{"A", "B"} << "1111";
        QTest::newRow("names one of two") << IntList{1, 2} << QStringList{"B"} << "0011";
        QTest::newRow("select-all text is no entry") << IntList{0} << QStringList{"K6198_SelectAll"} << "0000";
    }
    void setCheckedItems()
    {
        QFETCH(IntList, clicks);
        QFETCH(QStringList, names);
        QFETCH(QString, states);
        MultiComboBox box(nullptr, true);
        AddABC(box);
        for (int index : clicks)
            box.SlotActivated(index);
        // The text must survive the call even when ticks change: naming A and B takes the states
        // from 0001 to 1111, yet the text stays as the clicks left it.
        const QString shown = box.ShownText();
        box.SetCheckedItems(names);
        QCOMPARE(States(box), states);
        QCOMPARE(box.ShownText(), shown);
    }

    void fieldTogglesTheList()
    {
        QWidget window;
        auto* box = new MultiComboBox(&window, true);
        AddABC(*box);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(box->lineEdit()->isReadOnly());
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(!box->view()->isVisible());
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after the class
// definition.
QTEST_MAIN(TestMultiCombo)
#include "tst_multicombo.moc"
