// The toolkit's page widgets: page base hooks, tool box navigation of combined pages, the tab
// widget with its fixed main tab, menu buttons and self-fitting buttons.
#include <QtTest>

#include <QStackedWidget>

#include "SightInfra/AutoFitButton.h"
#include "SightInfra/CombineWidget.h"
#include "SightInfra/MenuButton.h"
#include "SightInfra/PageBase.h"
#include "SightInfra/TabWidget.h"
#include "SightInfra/ToolBoxWidget.h"

namespace {

// Tabs of bar narrower than their whole text asks for (the bar elides or clips it there).
QStringList CutTabs(QTabBar* bar)
{
    // The size a tab asks for is the bar's own measure of its whole text beside its buttons. The
    // measure is protected: a member pointer taken through a subclass reaches it on the bar itself.
    struct Measure : QTabBar
    {
        // The call through the member pointer is still virtual, so a bar class that overrides
        // tabSizeHint() answers with its own measure.
        static QSize Hint(const QTabBar* of, int index) { return (of->*(&Measure::tabSizeHint))(index); }
    };
    // Stays empty when no tab is cut. Callers join the list and compare it with an empty string,
    // so a failure prints the tabs at fault: one that needs 120 pixels and has 100 appears with
    // its text and (120 > 100).
    QStringList cut;
    for (int i = 0; i < bar->count(); ++i) {
        const int need = Measure::Hint(bar, i).width();
        if (bar->tabRect(i).width() < need)
            cut << QStringLiteral("\"%1\" (%2 > %3)").arg(bar->tabText(i)).arg(need).arg(bar->tabRect(i).width());
    }
    return cut;
}

// Page that counts its load and unload hooks.
class CountingPage : public INFRA::PageBase
{
public:
    explicit CountingPage(int id)
        : INFRA::PageBase(id)
    {
    }
    void OnLoad() override { ++loads; }
    void OnUnload() override { ++unloads; }
    // Counters rather than flags, so that a hook called twice shows as 2.
    int loads = 0;
    int unloads = 0;
};

} // namespace

// Each test function builds its own widgets. The application's style sheet is the one thing
// changed outside them, and mainTabStaysInSight() puts it back.
class TestPageToolkit : public QObject
{
    Q_OBJECT
private slots:
    void pageBaseLoadUnloadOnce();
    void pageBaseLabelAndIcons();
    void menuButtonSignals_data();
    void menuButtonSignals();
    void toolBoxHeaderFolds();
    void combineWidgetSwitchesClients();
    void tabWidgetKeepsPages();
    void fixedMainTab();
    void mainTabStaysInSight_data();
    void mainTabStaysInSight();
    void fullBarScrollsWithWholeTexts();
    void autoFitElides();
};

void TestPageToolkit::pageBaseLoadUnloadOnce()
{
    CountingPage page(42);
    QCOMPARE(page.GetId(), 42);
    QCOMPARE(page.GetSubID(), -1);
    QVERIFY(!page.IsOpened());
    // Unloading a page that was never loaded must not reach the hook.
    page.Unload();
    QCOMPARE(page.unloads, 0);
    page.Load();
    // The second Load() finds the page open and must leave the count at 1.
    page.Load();
    QVERIFY(page.IsOpened());
    QCOMPARE(page.loads, 1);
    page.Unload();
    QVERIFY(!page.IsOpened());
    QCOMPARE(page.unloads, 1);
}

void TestPageToolkit::pageBaseLabelAndIcons()
{
    INFRA::PageBase page(1);
    QSignalSpy text(&page, &INFRA::PageBase::SigLabelTextChanged);
    page.SetLabelText("K0043_AlarmCenter");
    // Setting the same text again is no change, so the spy below sees 1 signal and not 2.
    page.SetLabelText("K0043_AlarmCenter");
    QCOMPARE(text.count(), 1);
    QCOMPARE(page.GetLabelText(), QStringLiteral("K0043_AlarmCenter"));

    QPixmap pix(30, 30);
    pix.fill(Qt::red);
    page.SetIcon(2, pix);
    QCOMPARE(page.GetIcon(2).size(), QSize(30, 30));
    // An index that was never set gives a null pixmap; the icon stored at 2 does not stand in for
    // it.
    QVERIFY(page.GetIcon(0).isNull());
}

void TestPageToolkit::menuButtonSignals_data()
{
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("hasSub");
    QTest::addColumn<int>("nosubCount");
    // clicked is expected in every row. nosubHeaderClicked comes on top only when the sub index is
    // -1 and the button has no entries, which is the middle row.
    QTest::newRow("entry") << 2 << false << 0;
    QTest::newRow("header without entries") << -1 << false << 1;
    QTest::newRow("header with entries") << -1 << true << 0;
}

void TestPageToolkit::menuButtonSignals()
{
    QFETCH(int, sub);
    QFETCH(bool, hasSub);
    QFETCH(int, nosubCount);
    INFRA::MenuButton button("x");
    button.SetTabIndex(4);
    button.SetSubIndex(sub);
    button.SetHasSub(hasSub);
    QSignalSpy clicked(&button, &INFRA::MenuButton::clicked);
    QSignalSpy nosub(&button, &INFRA::MenuButton::nosubHeaderClicked);
    // click() emits before it returns, so the spies can be read at once without running the event
    // loop.
    button.click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 4);
    QCOMPARE(clicked.at(0).at(1).toInt(), sub);
    QCOMPARE(nosub.count(), nosubCount);
}

void TestPageToolkit::toolBoxHeaderFolds()
{
    INFRA::ToolBox box;
    INFRA::ToolBoxWidget* tab = box.AddTab(QString(), "Devices");
    QCOMPARE(box.GetTab(0), tab);
    // An index past the last tab yields null, so callers have to check the result.
    QVERIFY(!box.GetTab(1));
    QCOMPARE(tab->addItem("a"), 0);
    QCOMPARE(tab->addItem("b"), 1);

    QSignalSpy collapsing(&box, &INFRA::ToolBox::SignalCollapsing);
    QSignalSpy clicked(&box, &INFRA::ToolBox::clicked);
    tab->GetHeader()->click();
    QVERIFY(tab->IsCollapsed());
    QCOMPARE(collapsing.count(), 1);
    // The second argument of the signal carries the new state: true for folded.
    QCOMPARE(collapsing.at(0).at(1).toBool(), true);

    // With clicking switched off, the next header click must not toggle the tab; otherwise it
    // would unfold again.
    tab->SetEnableClick(false);
    tab->GetHeader()->click();
    QVERIFY(tab->IsCollapsed());

    // The item is clicked while its tab is folded. click() works on a button that is not visible,
    // as long as it is enabled.
    tab->GetItem(1)->click();
    // The spy may also have recorded the header clicks, so only the latest entry is read: tab 0,
    // item 1.
    QCOMPARE(clicked.last().at(0).toInt(), 0);
    QCOMPARE(clicked.last().at(1).toInt(), 1);
}

// The navigation box and the client stack work together: adding an entry puts its widget on the
// stack, and selecting one shows that widget. Load and unload hooks follow the selection only once
// the combined page itself is open.
void TestPageToolkit::combineWidgetSwitchesClients()
{
    INFRA::CombineWidget combined(7);
    INFRA::CombineToolBox* nav = combined.GetNavigationBox();
    auto* first = new CountingPage(1);
    auto* second = new CountingPage(2);
    auto* plain = new QWidget;
    // AddItem() without a section index creates a section and returns its index; with one, it adds
    // an entry and returns the position inside that section, again from 0.
    QCOMPARE(nav->AddItem("First", first), 0);
    const int tab = nav->AddItem("Group", nullptr);
    QCOMPARE(nav->AddItem(tab, "Second", second), 0);
    QCOMPARE(nav->AddItem(tab, "Plain", plain), 1);
    // There is no section 9, so nothing is added and -1 comes back. The stack holds just first,
    // second and plain; the null client of Group takes no place on it.
    QCOMPARE(nav->AddItem(9, "Nowhere", nullptr), -1);
    QCOMPARE(combined.GetClientWidget()->count(), 3);
    QCOMPARE(first->parentWidget(), combined.GetClientWidget());

    // Not opened: switching shows clients without loading them.
    nav->SetCurrentTab(0);
    QCOMPARE(combined.GetClientWidget()->currentWidget(), first);
    QCOMPARE(first->loads, 0);

    combined.Load();
    // A section without a client of its own selects its first entry.
    nav->SetCurrentTab(tab);
    QCOMPARE(nav->GetCurrentTab(), tab);
    QCOMPARE(nav->GetCurrentSub(), 0);
    QCOMPARE(combined.GetClientWidget()->currentWidget(), second);
    QCOMPARE(second->loads, 1);
    QVERIFY(nav->GetToolBox()->GetTab(tab)->GetItem(0)->isChecked());
    QVERIFY(!nav->GetIconBtn(0)->isChecked());

    nav->GetToolBox()->GetTab(tab)->GetItem(1)->click();
    // plain is a bare QWidget without hooks. It is shown all the same, and leaving second still
    // unloads that page.
    QCOMPARE(combined.GetClientWidget()->currentWidget(), plain);
    QCOMPARE(second->unloads, 1);

    nav->GetIconBtn(0)->click();
    QCOMPARE(combined.GetClientWidget()->currentWidget(), first);
    // The count covers the whole test: the load hook of first ran once across combined.Load() and
    // this return to the page.
    QCOMPARE(first->loads, 1);

    nav->SetEnable(0, false);
    QVERIFY(!nav->GetIconBtn(0)->isEnabled());
    QVERIFY(!nav->GetIconBtn(5));
}

void TestPageToolkit::tabWidgetKeepsPages()
{
    TabWidget tabs;
    // A QPointer turns null when its widget is deleted, so the later checks on a and b prove that
    // removing a tab leaves the page alive.
    QPointer<QWidget> a = new QWidget(&tabs);
    QPointer<QWidget> b = new QWidget(&tabs);
    QCOMPARE(tabs.addCustomTab(a, "A"), 0);
    QCOMPARE(tabs.addCustomTab(b, "B"), 1);
    // A page that is already there keeps its single tab: the call returns its index, 0, and the
    // count stays at 2.
    QCOMPARE(tabs.addCustomTab(a, "A again"), 0);
    QCOMPARE(tabs.addCustomTab(nullptr, "none"), -1);
    QCOMPARE(tabs.count(), 2);

    tabs.RemoveTab(a.data());
    QCOMPARE(tabs.count(), 1);
    QVERIFY(a);
    // An index out of range is ignored.
    tabs.RemoveTab(7);
    QCOMPARE(tabs.count(), 1);
    // Added back so that RemoveAll() has two tabs to clear.
    tabs.addCustomTab(a, "A");
    tabs.RemoveAll();
    QCOMPARE(tabs.count(), 0);
    QVERIFY(a && b);
}

void TestPageToolkit::fixedMainTab()
{
    TabWidget tabs;
    tabs.setTabsClosable(true);
    tabs.setMovable(true);
    tabs.GetTabBar()->SetFixMainTab(true);
    // Declared after tabs, so these are destroyed first and detach themselves. In the opposite
    // order, tabs would delete its child pages, which live on the stack.
    QWidget main, other, third;
    tabs.addCustomTab(&main, "Main");
    tabs.addCustomTab(&other, "Other");
    tabs.addCustomTab(&third, "Third");
    tabs.resize(600, 400);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));

    // The style decides on which side the close button sits, so the left side is tried when the
    // right one is empty.
    QWidget* mainClose = tabs.GetTabBar()->tabButton(0, QTabBar::RightSide);
    if (!mainClose)
        mainClose = tabs.GetTabBar()->tabButton(0, QTabBar::LeftSide);
    QVERIFY(mainClose);
    // isHidden() tells whether the button itself was hidden, whatever the visibility of its
    // parents.
    QVERIFY(mainClose->isHidden());
    QWidget* otherClose = tabs.GetTabBar()->tabButton(1, QTabBar::RightSide);
    if (!otherClose)
        otherClose = tabs.GetTabBar()->tabButton(1, QTabBar::LeftSide);
    QVERIFY(otherClose && !otherClose->isHidden());

    // Moving a tab onto the fixed place must have no lasting effect. The next move, 2 to 1, then
    // turns Main, Other, Third into Main, Third, Other, which also shows that the other tabs can
    // still be moved.
    tabs.GetTabBar()->moveTab(2, 0);
    QCOMPARE(tabs.widget(0), &main);
    tabs.GetTabBar()->moveTab(2, 1);
    QCOMPARE(tabs.widget(1), &third);

    tabs.GetTabBar()->SetFixMainTab(false);
    QVERIFY(!mainClose->isHidden());
}

// Nine pages on a bar a little narrower than their tabs: the tabs close up to fit, so the bar
// does not scroll the main tab out of sight, whichever tab is current, and every tab shows its
// whole text; with room again they open up.
void TestPageToolkit::mainTabStaysInSight_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain style") << QString();
    // As the shipped style sheet pads them.
    QTest::newRow("padded tabs") << QStringLiteral("QTabBar::tab { padding: 6px 14px; border: 1px solid gray; }");
}

void TestPageToolkit::mainTabStaysInSight()
{
    QFETCH(QString, sheet);
    qApp->setStyleSheet(sheet);
    // The sheet applies to the whole application, and a failed check returns early, so the reset
    // hangs on the scope. Declared before tabs, it runs after tabs is destroyed.
    auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TabWidget tabs;
    tabs.setTabsClosable(true);
    tabs.GetTabBar()->SetFixMainTab(true);
    const QStringList names{"Control Panel", "Main View", "Playback Records", "Device Manager", "Event Centre",
                            "Recording Plan", "Electronic Map", "Video Wall Outputs", "People Counting"};
    for (const QString& name : names)
        tabs.addCustomTab(new QWidget(&tabs), name);
    // Wide enough for all nine tabs at full width, which has to hold before their natural width is
    // measured.
    tabs.resize(4000, 400);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    TabBar* bar = tabs.GetTabBar();
    QVERIFY(!bar->IsCompact());
    // QRect::right() is x + width - 1, hence the + 1. A last tab at 900 with width 100 gives 1000;
    // the bar is then tried at 980, where the tabs close up, and at 1020, where they open again.
    const int natural = bar->tabRect(bar->count() - 1).right() + 1;
    tabs.resize(natural - 20, 400);
    // Lets pending layout work finish before the geometry is read.
    QCoreApplication::processEvents();
    QVERIFY(bar->IsCompact());
    // Selecting the last tab is the hard case: a bar that scrolled to show it would push the first
    // tab out to the left.
    tabs.setCurrentIndex(bar->count() - 1);
    QCoreApplication::processEvents();
    QCOMPARE(CutTabs(tabs.GetTabBar()).join(QLatin1String("; ")), QString());
    const QRect main = bar->tabRect(0);
    QVERIFY2(bar->rect().contains(main), qPrintable(QStringLiteral("%1,%2 %3").arg(main.x()).arg(main.width()).arg(bar->width())));
    QVERIFY(bar->rect().contains(bar->tabRect(bar->count() - 1)));
    tabs.resize(natural + 20, 400);
    QCoreApplication::processEvents();
    QVERIFY(!bar->IsCompact());
    QCOMPARE(CutTabs(tabs.GetTabBar()).join(QLatin1String("; ")), QString());
}

// More pages than fit even closed up: the bar scrolls rather than cutting a text, keeps the
// current tab in sight, and opens the tabs up again once they fit.
void TestPageToolkit::fullBarScrollsWithWholeTexts()
{
    TabWidget tabs;
    tabs.setTabsClosable(true);
    tabs.GetTabBar()->SetFixMainTab(true);
    for (int i = 0; i < 20; ++i)
        tabs.addCustomTab(new QWidget(&tabs), QStringLiteral("Playback Records %1").arg(i));
    tabs.resize(1280, 400);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    TabBar* bar = tabs.GetTabBar();
    QVERIFY(bar->IsCompact());
    tabs.setCurrentIndex(bar->count() - 1);
    QCoreApplication::processEvents();
    QCOMPARE(CutTabs(tabs.GetTabBar()).join(QLatin1String("; ")), QString());
    QVERIFY(bar->rect().contains(bar->tabRect(bar->count() - 1)));
    // Removing from the end keeps the first two tabs. The removed pages remain children of tabs,
    // which deletes them at the end of the test.
    while (tabs.count() > 2)
        tabs.RemoveTab(tabs.count() - 1);
    QCoreApplication::processEvents();
    QVERIFY(!bar->IsCompact());
    QCOMPARE(CutTabs(tabs.GetTabBar()).join(QLatin1String("; ")), QString());
}

void TestPageToolkit::autoFitElides()
{
    const QString text = QStringLiteral("A rather long button text that cannot fit");
    autoFitPushButton button(text);
    // A hidden widget receives its resize event only when it is shown, so the button is shown
    // before it is resized.
    button.show();
    button.resize(60, 30);
    QCOMPARE(button.fullText(), text);
    // text() is what is displayed and may be shortened; fullText() keeps the whole. The tool tip
    // is set only while the two differ.
    QVERIFY(button.text() != text);
    QCOMPARE(button.toolTip(), text);
    button.resize(2000, 30);
    QCOMPARE(button.text(), text);
    QVERIFY(button.toolTip().isEmpty());

    autoFitCheckBox box(text);
    box.show();
    box.resize(50, 20);
    // The check box follows the same rule: shortened at 50 pixels, whole again at 2000.
    QVERIFY(box.text() != text);
    QCOMPARE(box.fullText(), text);
    box.resize(2000, 20);
    QCOMPARE(box.text(), text);
}

QTEST_MAIN(TestPageToolkit)
#include "tst_toolkit.moc"
