/*
 * Drives the screen-binding dialog against a fake screen manager with two fixed monitors, so the
 * results do not depend on the machine. The fake is installed before each test row and taken out
 * after it, and a dialog is built inside the test, while the fake is in place. The translator
 * stays for the whole class: it gives the length message its number, while other keys come back as
 * their own text. The tests type or click, then read the dialog's getters, its result and the
 * recorded notices.
 */
#include "DialogTestSupport.h"

#include <core/BindScreenWidget.h>

#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two monitors whose keys are not their positions, so that row and key numbering differ.
class TwoScreens : public INFRA::IVMSScreenManager
{
public:
    // Key, number and row differ for both monitors: key 3 has number 4 and lands in row 0, key 7
    // has number 8 and lands in row 1. A dialog that took one for another would show or return a
    // wrong value. QMap sorts by key, which fixes the row order.
    QMap<int, INFRA::VMSScreen> GetScreens() const override
    {
        INFRA::VMSScreen a;
        a.key = 3;
        a.number = 4;
        a.name = QStringLiteral("DELL-Left");
        a.geometry = QRect(0, 0, 1920, 1080);
        a.physicalSize = QSize(510, 290);
        INFRA::VMSScreen b;
        b.key = 7;
        b.number = 8;
        b.name = QStringLiteral("LG-Right");
        b.geometry = QRect(1920, 0, 1080, 1920);
        b.physicalSize = QSize(300, 530);
        // The table is expected to show this as K0862_SCRPT, and the untouched default of the
        // first monitor as K0863_SCRLS.
        b.orientation = 1;
        return {{a.key, a}, {b.key, b}};
    }
    void TestScreen() override { ++tests; }
    void Reload() override {}
    int tests = 0;
};

} // namespace

class TestBindScreen : public QObject
{
    Q_OBJECT
private:
    // The manager's instance pointer refers to this member, so it must be withdrawn before the
    // test object is destroyed.
    TwoScreens m_screens;
    PlaceholderTranslator m_translator;

    static QLineEdit* nameField(BindScreenWidget& w) { return w.findChild<QLineEdit*>(QStringLiteral("edtPreviewName")); }
    static QTableWidget* table(BindScreenWidget& w) { return w.findChild<QTableWidget*>(QStringLiteral("tblScreen")); }

private slots:
    void initTestCase() { QCoreApplication::installTranslator(&m_translator); }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }
    void init()
    {
        INFRA::IVMSScreenManager::setInstance(&m_screens);
        INFRA::NotifierManager::instance()->ResetLast();
    }
    // Another test class runs after this one in the same process and must not find a pointer to
    // the destroyed fake.
    void cleanup() { INFRA::IVMSScreenManager::setInstance(nullptr); }

    // The stored column is what GetPreviewName returns after the click. It is the trimmed text
    // even for a refused name, so blanks only give an empty string.
    void naming_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("failure"); // empty: accepted
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Lobby" << QString() << "Lobby";
        QTest::newRow("trimmed") << "  Lobby 2 \t" << QString() << "Lobby 2";
        QTest::newRow("empty") << "" << "K0870_PreviewNameEmpty" << "";
        QTest::newRow("blanks only") << "    " << "K0870_PreviewNameEmpty" << "";
        QTest::newRow("32 chars") << QString(32, 'x') << QString() << QString(32, 'x');
        // Trimming comes before the length check: 36 typed characters with two blanks at each end
        // leave 32, which pass.
        QTest::newRow("32 chars within blanks") << "  " + QString(32, 'x') + "  " << QString() << QString(32, 'x');
        QTest::newRow("33 chars") << QString(33, 'x') << "The name may have at most 32 characters" << QString(33, 'x');
        // The limit counts UTF-16 units. 31 letters and one character that needs a surrogate pair
        // make 33 units, although a reader sees 32 characters.
        QTest::newRow("33 UTF-16 units") << QString(31, 'x') + QString::fromUtf8("\xF0\x9F\x93\xB7")
                                         << "The name may have at most 32 characters"
                                         << QString(31, 'x') + QString::fromUtf8("\xF0\x9F\x93\xB7");
        QTest::newRow("slash") << "Hall/East" << "K0103_SpecChars" << "Hall/East";
        QTest::newRow("bar") << "Hall|East" << "K0103_SpecChars" << "Hall|East";
        QTest::newRow("backslash allowed") << "Hall\\East" << QString() << "Hall\\East";
    }
    void naming()
    {
        QFETCH(QString, typed);
        QFETCH(QString, failure);
        QFETCH(QString, stored);
        BindScreenWidget w(nullptr, 0);
        w.show();
        // Visibility and focus are checked below, so the window has to be up before the click.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        nameField(w)->setText(typed);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);

        INFRA::NotifierManager* n = INFRA::NotifierManager::instance();
        QCOMPARE(w.GetPreviewName(), stored);
        if (failure.isEmpty()) {
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(!w.isVisible());
            QCOMPARE(n->NoticeCount(), 0);
        } else {
            // A refusal keeps the dialog open, raises one notice and puts the focus back in the
            // name field. The field keeps the text as typed, blanks included, so the operator can
            // correct it.
            QVERIFY(w.isVisible());
            QCOMPARE(n->NoticeCount(), 1);
            QCOMPARE(n->LastNotice().title, QStringLiteral("K2356_Fail"));
            QCOMPARE(n->LastNotice().text, failure);
            QCOMPARE(n->LastNotice().kind, 1);
            QCOMPARE(n->LastNotice().link, QStringLiteral("#"));
            QCOMPARE(w.focusWidget(), nameField(w));
            QCOMPARE(nameField(w)->text(), typed);
        }
    }

    // The constructor alone fills the table; the dialog is not shown here. The first column holds
    // the monitor's number, not its row or key, the third its pixel geometry and the fourth its
    // physical size in millimetres.
    void monitorTable()
    {
        BindScreenWidget w(nullptr, 0);
        QTableWidget* t = table(w);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->columnCount(), 5);
        const QStringList headers{"K0864_Seq", "K0858_ScrName", "K0859_ScrRatio", "K0860_ScrSize", "K0861_ScrOrient"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
        const QStringList first{"4", "DELL-Left", "1920x1080", "510mmx290mm", "K0863_SCRLS"};
        const QStringList second{"8", "LG-Right", "1080x1920", "300mmx530mm", "K0862_SCRPT"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(t->item(0, c)->text(), first.at(c));
            QCOMPARE(t->item(1, c)->text(), second.at(c));
        }
        QVERIFY(t->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(w.size(), QSize(600, 400));
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("btnCancel"))->property("uitype").toString(),
                 QStringLiteral("NagaitveButton"));
    }

    // The preselected row and the monitor number returned after a confirmation.
    void selection_data()
    {
        QTest::addColumn<int>("initialRow");
        QTest::addColumn<int>("pressRow"); // -1: none
        QTest::addColumn<QString>("screenName");
        // The returned number is the selected row plus one, not the monitor's own number: row 1
        // gives 2, although that monitor carries the number 8.
        QTest::addColumn<int>("screenNo");
        QTest::newRow("first") << 0 << -1 << "DELL-Left" << 1;
        QTest::newRow("second") << 1 << -1 << "LG-Right" << 2;
        // A start row without a monitor falls back to the first one. With two monitors the last
        // valid row is 1, so 5 and 2 are both out of range.
        QTest::newRow("beyond the monitors") << 5 << -1 << "DELL-Left" << 1;
        QTest::newRow("exactly the count") << 2 << -1 << "DELL-Left" << 1;
        QTest::newRow("pressed second") << 0 << 1 << "LG-Right" << 2;
        QTest::newRow("pressed first") << 1 << 0 << "DELL-Left" << 1;
    }
    void selection()
    {
        QFETCH(int, initialRow);
        QFETCH(int, pressRow);
        QFETCH(QString, screenName);
        BindScreenWidget w(nullptr, initialRow);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Before the confirmation the number is still 1, even when row 1 is preselected. The name
        // below follows the selection at once; the number waits for OnConfirmed.
        QCOMPARE(w.GetScreenNo(), 1);
        QTableWidget* t = table(w);
        if (pressRow >= 0) {
            // visualRect gives viewport coordinates, so the mouse events go to the viewport and
            // not to the table itself.
            const QRect cell = t->visualRect(t->model()->index(pressRow, 0));
            QTest::mousePress(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseRelease(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        }
        QCOMPARE(w.GetScreenName(), screenName);
        // An empty name would be refused, and the confirmation would then not be accepted.
        w.SetPreviewName(QStringLiteral("Wall"));
        w.OnConfirmed();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QTEST(w.GetScreenNo(), "screenNo");
        QCOMPARE(w.GetScreenName(), screenName);
        QCOMPARE(w.GetPreviewName(), QStringLiteral("Wall"));
    }

    // Calls the slot directly with a row the table does not have; the name of the start row has to
    // stay.
    void selectRowWithoutNameLeavesLabel()
    {
        BindScreenWidget w(nullptr, 1);
        w.OnSelectRow(9, 0);
        QCOMPARE(w.GetScreenName(), QStringLiteral("LG-Right"));
    }

    void editExistingAndCancel()
    {
        BindScreenWidget w(nullptr, 0);
        w.SetPreviewName(QStringLiteral("Night shift"));
        QCOMPARE(nameField(w)->text(), QStringLiteral("Night shift"));
        // exec blocks in its own event loop, so the click is queued beforehand and delivered once
        // that loop runs.
        QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton); });
        QCOMPARE(w.exec(INFRA::ShowAppModal), 0);
        QCOMPARE(w.GetScreenNo(), 1);
    }

    void testButtonRunsScreenTest()
    {
        BindScreenWidget w(nullptr, 0);
        // The counter is not reset between tests, so the check looks at the difference.
        const int before = m_screens.tests;
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnTest")), Qt::LeftButton);
        QCOMPARE(m_screens.tests, before + 1);
    }

    // The same outcome as a direct OnConfirmed, seen by a caller of exec: 1 for accepted, and row
    // 1 again gives number 2.
    void confirmedByExec()
    {
        BindScreenWidget w(nullptr, 1);
        w.SetPreviewName(QStringLiteral("Gate"));
        QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton); });
        QCOMPARE(w.exec(INFRA::ShowAppModal), 1);
        QCOMPARE(w.GetScreenNo(), 2);
    }

    void screenshot()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        BindScreenWidget w(nullptr, 1);
        w.SetPreviewName(QStringLiteral("Lobby"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = GrabToPng(&w, dir.path(), QStringLiteral("bindscreen.png"));
        QVERIFY(!image.isNull());
        // The grabbed image is in device pixels, so the widget's logical size is multiplied by the
        // pixel ratio.
        QCOMPARE(image.size(), w.size() * w.devicePixelRatioF());
        // A dialog that painted nothing but its background would stay at one colour.
        QVERIFY(DistinctColours(image) > 2);
    }
};

// The caller owns the returned object; main holds it in a unique_ptr for the run.
QObject* NewBindScreenTest()
{
    return new TestBindScreen;
}

#include "tst_bindscreen.moc"
