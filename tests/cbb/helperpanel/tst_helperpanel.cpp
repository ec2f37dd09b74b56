/*
 * Raises helper panels over plain pages and checks where they lie, how they are dismissed, shown
 * again and closed, and what becomes of the client widget inside. A panel is a child of its page
 * and is placed by Ajust2Fit, which also brings a dismissed panel back. The pages live on the
 * stack and the clients on the heap, so each test also settles who deletes a client. Deletions may
 * wait for the event loop, which is why some checks retry. The last two tests take the title bar
 * and the frameless form on their own.
 */
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/FramelessForm.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using INFRA::FrameLessTitleBar;
using INFRA::FramelessForm;
using INFRA::HelperContainer;
using INFRA::HelperWidget;

class TestHelperPanel : public QObject
{
    Q_OBJECT
private slots:
    void raiseNeedsPageAndWidget();
    void placedOnTheAnchorsEdge_data();
    void placedOnTheAnchorsEdge();
    void clientsFixedWidthHolds();
    void dismissAndShowAgain();
    void closeButton_data();
    void closeButton();
    void maskClickDismisses();
    void maskShadesTheAnchor_data();
    void maskShadesTheAnchor();
    void titleBarButtons();
    void formOwnership();
};

namespace {

// The widget has no parent, so whoever receives it must own it or hand it back. Its fixed size
// gives the panel tests exact numbers to expect.
QWidget* MakeClient(int width, int height)
{
    auto* w = new QWidget;
    w->setFixedSize(width, height);
    return w;
}

} // namespace

void TestHelperPanel::raiseNeedsPageAndWidget()
{
    QWidget page;
    // Each call lacks one of the two widgets and must return null, so callers have to test the
    // result before using it.
    QVERIFY(!HelperWidget::RaiseHelper(nullptr, MakeClient(10, 10), false));
    QVERIFY(!HelperWidget::RaiseHelper(&page, nullptr, false));
}

// A 420 by 300 client at the side gives a panel of 422 by 334. The 300 by 900 client would need a
// height of 934 and gets 600, then 500 once the page has shrunk.
void TestHelperPanel::placedOnTheAnchorsEdge_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("follow");
    QTest::newRow("side panel") << int(Qt::Horizontal) << QSize(420, 300) << true;
    QTest::newRow("bottom panel") << int(Qt::Vertical) << QSize(200, 150) << true;
    QTest::newRow("side panel, not following") << int(Qt::Horizontal) << QSize(420, 300) << false;
    // A client larger than the page is cut to the page.
    QTest::newRow("taller than the page") << int(Qt::Horizontal) << QSize(300, 900) << true;
}

void TestHelperPanel::placedOnTheAnchorsEdge()
{
    QFETCH(int, orientation);
    QFETCH(QSize, client);
    QFETCH(bool, follow);
    QWidget page;
    page.resize(1000, 600);
    page.show();
    HelperContainer* panel = HelperWidget::RaiseHelper(&page, MakeClient(client.width(), client.height()), false,
                                                       Qt::WindowFlags(), Qt::Orientation(orientation), follow);
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), &page);
    QVERIFY(panel->IsAnchored());
    QVERIFY(panel->GetClient()->isVisible());
    // A failing check inside a lambda returns from the lambda only. The failure is recorded, and
    // the test goes on with its next statement.
    const auto check = [&](const QSize& pageSize) {
        const QRect g = panel->geometry();
        QVERIFY(QRect(QPoint(0, 0), pageSize).contains(g));
        if (orientation == Qt::Horizontal) {
            // QRect::right() is the last column inside the rectangle, so on a page 1000 wide a
            // flush panel ends at 999. The same holds for bottom() below.
            QCOMPARE(g.right(), pageSize.width() - 1);
            QCOMPARE(g.top(), 0);
            QCOMPARE(g.width(), client.width() + 2);
            QCOMPARE(g.height(), qMin(pageSize.height(), client.height() + 34));
        } else {
            QCOMPARE(g.bottom(), pageSize.height() - 1);
            QCOMPARE(g.left(), 0);
            // A bottom panel takes the page's whole width whatever the client's own width is.
            QCOMPARE(g.width(), pageSize.width());
        }
    };
    check(page.size());
    // Kept for the row that does not follow: that panel must stay exactly where it was, its right
    // edge at 999 although the page now ends at 799.
    const QRect before = panel->geometry();
    page.resize(800, 500);
    if (follow)
        check(page.size());
    else
        QCOMPARE(panel->geometry(), before);
    // Fitting again always takes the anchor's new size.
    panel->Ajust2Fit(true);
    check(page.size());
}

void TestHelperPanel::clientsFixedWidthHolds()
{
    QWidget page;
    page.resize(1200, 700);
    page.show();
    // A client whose content asks for more than the width it is fixed at.
    auto* client = new QWidget;
    auto* row = new QHBoxLayout(client);
    // Four buttons of at least 200 pixels ask for 800 or more, well beyond the fixed 420. A panel
    // sized by the layout's hint instead of the fixed width would come out too wide.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QStringLiteral("a rather long button text %1").arg(i), client);
        b->setMinimumWidth(200);
        row->addWidget(b);
    }
    QVERIFY(client->sizeHint().width() > 420);
    client->setFixedWidth(420);
    // Orientation and the remaining arguments are left at their defaults, which must put the panel
    // at the page's right edge.
    HelperContainer* panel = HelperWidget::RaiseHelper(&page, client, false);
    QCOMPARE(panel->width(), 422);
    QCOMPARE(panel->geometry().right(), page.width() - 1);
}

void TestHelperPanel::dismissAndShowAgain()
{
    QWidget page;
    page.resize(900, 600);
    page.show();
    // A QPointer turns null if the widget is deleted, so the comparison at the end also proves
    // that dismissing kept the client alive.
    QPointer<QWidget> client = MakeClient(420, 200);
    // Empty window flags give a panel without a close button; the tests that need one pass
    // Qt::WindowCloseButtonHint.
    HelperContainer* panel = HelperWidget::RaiseHelper(&page, client, false, Qt::WindowFlags(), Qt::Horizontal, true);
    QSignalSpy dismissed(panel, &HelperContainer::SigDismissed);
    panel->Dismiss();
    QVERIFY(!panel->IsAnchored());
    QCOMPARE(dismissed.count(), 1);
    // Dismissing a hidden panel says nothing more.
    panel->Dismiss();
    QCOMPARE(dismissed.count(), 1);
    // Fitting without show keeps it hidden.
    panel->Ajust2Fit(false);
    QVERIFY(!panel->IsAnchored());
    panel->Ajust2Fit(true);
    QVERIFY(panel->IsAnchored());
    QCOMPARE(panel->GetClient(), client.data());
    // Without a close button the page's end takes panel and client.
    QVERIFY(!panel->GetTitleBar()->GetCloseButton()->isVisibleTo(panel));
}

// The last row sets both switches: hiding on close wins over deleting the client, so panel and
// client both stay.
void TestHelperPanel::closeButton_data()
{
    QTest::addColumn<bool>("closeHide");
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<bool>("panelStays");
    QTest::addColumn<bool>("clientStays");
    QTest::newRow("closing deletes panel and client") << false << true << false << false;
    QTest::newRow("closing keeps a borrowed client") << false << false << false << true;
    QTest::newRow("closing only hides") << true << true << true << true;
}

void TestHelperPanel::closeButton()
{
    QFETCH(bool, closeHide);
    QFETCH(bool, autoDelete);
    QFETCH(bool, panelStays);
    QFETCH(bool, clientStays);
    QWidget page;
    page.resize(900, 600);
    page.show();
    QPointer<QWidget> client = MakeClient(300, 200);
    QPointer<HelperContainer> panel =
        HelperWidget::RaiseHelper(&page, client, true, Qt::WindowCloseButtonHint, Qt::Horizontal, true);
    // Both switches are set before the click, since they decide what closing does to panel and
    // client.
    panel->SetCloseHide(closeHide);
    panel->SetAutoDeleteClient(autoDelete);
    QToolButton* close = panel->GetTitleBar()->GetCloseButton();
    QVERIFY(close->isVisible());
    QSignalSpy closed(panel.data(), &HelperContainer::SigClosed);
    close->click();
    // The signal comes once in all three modes, and during the click itself, before any deferred
    // deletion.
    QCOMPARE(closed.count(), 1);
    // A deleted panel may go only when the event loop runs, so this waits for it. The client is
    // looked at afterwards, when its fate is settled too.
    QTRY_COMPARE(!panel.isNull(), panelStays);
    QCOMPARE(!client.isNull(), clientStays);
    if (panel) {
        QVERIFY(!panel->IsAnchored());
        QVERIFY(!panel->GetMaskWidget()->isVisible());
        QCOMPARE(panel->GetClient(), client.data());
    } else if (client) {
        // A borrowed client must be taken out of the panel before the panel dies, or it would be
        // deleted as a child. With no parent left, it is the test's to delete.
        QVERIFY(!client->parentWidget());
        delete client;
    }
    // Nothing of a deleted panel stays on the page (the mask went with it).
    if (!panelStays)
        QTRY_VERIFY(page.findChildren<QWidget*>().isEmpty());
}

void TestHelperPanel::maskClickDismisses()
{
    QWidget page;
    page.resize(900, 600);
    page.show();
    HelperContainer* panel = HelperWidget::RaiseHelper(&page, MakeClient(300, 200), true,
                                                       Qt::WindowCloseButtonHint, Qt::Horizontal, true);
    QWidget* mask = panel->GetMaskWidget();
    QVERIFY(mask && mask->isVisible());
    QCOMPARE(mask->geometry(), page.rect());
    // The panel lies over its shade.
    QCOMPARE(page.childAt(panel->geometry().center())->window(), &page);
    // childAt gives the deepest widget at the point, which may be the client or the panel itself.
    // A widget is not its own ancestor, so both cases are asked for.
    QVERIFY(panel->isAncestorOf(page.childAt(panel->geometry().center())) ||
            page.childAt(panel->geometry().center()) == panel);
    // The panel is 302 wide and covers x from 598 to 899, so the click at 10, 10 meets the shade
    // alone.
    QTest::mouseClick(mask, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!panel->IsAnchored());
    QVERIFY(!mask->isVisible());
    // Mask off: the panel shows alone.
    panel->SetMask(false);
    // The mask must be off before the panel is fitted, as fitting shows the panel again. The mask
    // widget itself outlives being switched off, since it is still asked below.
    panel->Ajust2Fit(true);
    QVERIFY(!mask->isVisible());
}

// The shade lets the anchor show through, darkened, under any application style sheet (the
// program's gives every widget a background) and leaves it as it was once dismissed.
void TestHelperPanel::maskShadesTheAnchor_data()
{
    QTest::addColumn<QString>("appSheet");
    QTest::newRow("no application style sheet") << QString();
    QTest::newRow("every widget with a background") << QStringLiteral("QWidget { background-color: #00c000; color: #000000; }");
}

void TestHelperPanel::maskShadesTheAnchor()
{
    QFETCH(QString, appSheet);
    qApp->setStyleSheet(appSheet);
    {
        // The inner block ends the page and its panel before the application's style sheet is
        // cleared for the tests that follow.
        QWidget page;
        page.resize(600, 400);
        page.setObjectName(QStringLiteral("shadedPage"));
        page.setAttribute(Qt::WA_StyledBackground, true);
        // The rule names the page by its object name. A bare rule would be inherited by the mask
        // and the panel and hide what the test looks for.
        page.setStyleSheet(QStringLiteral("#shadedPage { background-color: #ffffff; }"));
        page.show();
        // The panel starts at x = 600 - 202 = 398, so this point near the left edge sees only the
        // page and its shade.
        const QPoint spot(20, 380);
        QCOMPARE(page.grab().toImage().pixelColor(spot), QColor(Qt::white));
        HelperContainer* panel = HelperWidget::RaiseHelper(&page, MakeClient(200, 200), true,
                                                           Qt::WindowCloseButtonHint, Qt::Horizontal, true);
        QVERIFY(panel->GetMaskWidget()->isVisible());
        // 96 of 255 black over white.
        const QColor shaded = page.grab().toImage().pixelColor(spot);
        // White under that shade keeps 255 - 96 = 159 in each channel, with 2 to spare for
        // rounding. Equal channels rule out a tint from the green application sheet.
        QVERIFY2(qAbs(shaded.red() - 159) <= 2 && shaded.red() == shaded.green() && shaded.green() == shaded.blue(),
                 qPrintable(shaded.name(QColor::HexArgb)));
        panel->Dismiss();
        QCOMPARE(page.grab().toImage().pixelColor(spot), QColor(Qt::white));
    }
    qApp->setStyleSheet(QString());
}

void TestHelperPanel::titleBarButtons()
{
    FrameLessTitleBar bar;
    bar.SetCloseVisible(true);
    bar.SetTitle(QStringLiteral("Settings"));
    auto* right1 = new QPushButton(QStringLiteral("R1"));
    auto* right2 = new QPushButton(QStringLiteral("R2"));
    auto* left1 = new QPushButton(QStringLiteral("L1"));
    for (QPushButton* b : {right1, right2, left1})
        b->setFixedSize(16, 16);
    bar.AddButton(right1, Qt::AlignRight);
    bar.AddButton(left1, Qt::AlignLeft);
    bar.AddButton(right2);
    // A second call for the same button must not move it behind right2; the order checked below
    // would show that.
    bar.AddButton(right1); // already there
    bar.AddButton(nullptr);
    bar.resize(400, 32);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The bar becomes the parent of the buttons it is given and so deletes them with itself.
    QCOMPARE(right1->parentWidget(), &bar);
    const int title = bar.findChild<QWidget*>(QStringLiteral("FrameLessTitle"))->geometry().right();
    const int close = bar.GetCloseButton()->geometry().left();
    QVERIFY(left1->geometry().left() > title);
    QVERIFY(left1->geometry().right() < right1->geometry().left());
    QVERIFY(right1->geometry().right() < right2->geometry().left());
    QVERIFY(right2->geometry().right() < close);
    // Right-aligned buttons sit at the bar's right end, before close.
    QVERIFY(close - right2->geometry().right() < 20);
    QCOMPARE(bar.GetTitle(), QStringLiteral("Settings"));
}

void TestHelperPanel::formOwnership()
{
    QPointer<QWidget> borrowed = MakeClient(50, 50);
    QPointer<QWidget> owned = MakeClient(50, 50);
    {
        FramelessForm form;
        form.SetMainWidget(owned, true);
        QCOMPARE(form.GetMainWidget(), owned.data());
        // Replacing an owned widget deletes it.
        form.SetMainWidget(borrowed, false);
        QTRY_VERIFY(owned.isNull());
        QCOMPARE(form.GetMainWidget(), borrowed.data());
    }
    // The form's destructor must let go of a widget it does not own, leaving it alive and without
    // a parent.
    QVERIFY(borrowed);
    QVERIFY(!borrowed->parentWidget());
    // A widget moved elsewhere is no longer the form's.
    FramelessForm form;
    // This time the form is told it owns the widget, yet the new parent takes over. Locals die in
    // reverse order, so other deletes the widget first and the form must not delete it again.
    form.SetMainWidget(borrowed, true);
    QWidget other;
    borrowed->setParent(&other);
    QVERIFY(!form.GetMainWidget());
}

QTEST_MAIN(TestHelperPanel)
#include "tst_helperpanel.moc"
