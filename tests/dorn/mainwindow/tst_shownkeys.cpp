// Every page that the control panel opens, with its tabs and the dialogs its pages hold, shows
// readable English: no text on screen looks like a translation key, and every tab has a title.

#include "core/CVMSApplication.h"
#include "AllModules.h"
#include "dorn/ShippedStyleSheet.h"
#include "core/PageControlPanel.h"
#include "core/VMSMainWindow.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/CLoginDlg.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/NavigationButton.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/TabWidget.h>
#include <SightInfra/VMSPermWidget.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QResource>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Builds the real main window over a temporary store, walks through it and tests the texts it
// reads against a key pattern. Store and startSession come first, because the window is made for a
// logged-in session. The walk then clicks the panel's tiles in turn: WalkTabs switches tabs and
// stacked pages, and Collect passes the widgets it finds to ShownTexts and keeps the matches in
// m_found. A match does not stop the walk; matches gather there and are reported together at the
// end.
const char* const Password = "Shown-Keys-Phrase1";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

const QRegularExpression& KeyLike()
{
    // The pattern is not anchored, so a key inside a longer text counts too: "Open K0123_Name"
    // matches, while "K123_Name" has one digit too few.
    static const QRegularExpression re(QStringLiteral("K[0-9]{4}_"));
    return re;
}

// A store in a temporary folder with "admin" logged in, named by the client configuration.
struct Store
{
    Store()
    {
        path = dir.filePath(QStringLiteral("store/dorn.db")).toUtf8();
        rc = DornCreateServer(path.constData(), &h);
        // Later steps run only while rc is Ok, so rc keeps the first failure for the test to
        // compare.
        if (rc == DornResult::Ok)
            rc = DornCreateFirstAdmin(h, Password);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", Password, me.Out());
        ClientCfg::GetInstance()->SetServerAddress(QString::fromUtf8(path));
        if (me)
            app()->SetCurrentUser(me.Get());
    }
    ~Store()
    {
        // The application gives up the handle and the user reference is dropped before the server
        // is deleted. The folder goes last: dir is a member, destroyed after this body, so it
        // still exists while DornDeleteServer runs.
        app()->SetServerHandle(nullptr);
        ClientCfg::GetInstance()->SetServerAddress(QString());
        me.Reset();
        DornDeleteServer(h);
    }
    QTemporaryDir dir;
    QByteArray path;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> me;
    int rc = DornResult::Failed;
};

bool startSession(const Store& store)
{
    // Queued before ShowLogin so that it can fire while that call waits on its dialog. The dialog
    // is rejected, so a true result counts as a failure; the session rests on the store's handle,
    // set afterwards.
    QTimer::singleShot(50, [] {
        if (CLoginDlg* dlg = app()->GetLoginDialog())
            dlg->reject();
    });
    if (app()->ShowLogin())
        return false;
    app()->SetServerHandle(store.h);
    return app()->IsSessionActive();
}

QString Where(const QWidget* w)
{
    QStringList path;
    // Climbs to the topmost parent, prepending as it goes, so the path reads from the outside in,
    // such as mainWindow/tabs/QLabel, where an unnamed object gives its class name.
    for (const QObject* o = w; o; o = o->parent()) {
        const QString name = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                        : o->objectName();
        path.prepend(name);
    }
    return path.join(QLatin1Char('/'));
}

// The texts a widget puts on screen: its own text, its items, its headers, its menu.
QStringList ShownTexts(QWidget* w)
{
    QStringList texts;
    if (w->isWindow())
        texts << w->windowTitle();
    if (auto* l = qobject_cast<QLabel*>(w))
        texts << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        texts << b->text();
        // Menu entries are read from the actions, without opening the menu. A submenu gives its
        // title but not its own entries.
        if (auto* p = qobject_cast<QPushButton*>(w); p && p->menu())
            for (QAction* a : p->menu()->actions())
                texts << a->text();
        if (auto* t = qobject_cast<QToolButton*>(w); t && t->menu())
            for (QAction* a : t->menu()->actions())
                texts << a->text();
    }
    if (auto* g = qobject_cast<QGroupBox*>(w))
        texts << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        texts << e->placeholderText() << e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    if (auto* t = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model()) {
        for (int s = 0; s < h->count(); ++s) {
            if (!h->isSectionHidden(s))
                texts << h->model()->headerData(s, h->orientation()).toString();
        }
    }
    // A header is itself an item view on the table's model, so without the last test the cells
    // would be read again through it. Rows below the top level are not visited, and 50 rows are
    // the limit: 200 rows of 4 columns give 200 texts.
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && !qobject_cast<QHeaderView*>(w)) {
        QAbstractItemModel* m = v->model();
        for (int r = 0; r < qMin(m->rowCount(), 50); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->index(r, c).data().toString();
    }
    return texts;
}

} // namespace

class TestShownKeys : public QObject
{
    Q_OBJECT

    QTranslator m_english;
    QDir m_program;
    // Key-like text -> where it was seen.
    QMap<QString, QString> m_found;

    void Collect(QWidget* root)
    {
        // findChildren leaves out root itself, hence the prepend, and returns hidden widgets as
        // well.
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : qAsConst(widgets)) {
            for (const QString& text : ShownTexts(w)) {
                // The first place a text is seen is kept; pages are read repeatedly, and later
                // sightings change nothing.
                if (KeyLike().match(text).hasMatch() && !m_found.contains(text))
                    m_found.insert(text, Where(w));
            }
        }
    }

    // Shows every tab of every tab widget and every page of every stack inside root, collecting
    // as it goes; the first level of nesting is enough for the pages of this program.
    void WalkTabs(QWidget* root, int depth = 0)
    {
        Collect(root);
        // Depths 0 to 3 switch their tabs; at depth 4 the widget has been read above, but its tabs
        // are left alone.
        if (depth > 3)
            return;
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            // Tabs on a page that is not showing are skipped here and reached by the recursion
            // once that page is current.
            if (!tabs->isVisible())
                continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                WalkTabs(tabs->widget(i), depth + 1);
            }
            tabs->setCurrentIndex(was);
        }
        for (QStackedWidget* stack : root->findChildren<QStackedWidget*>()) {
            // A QTabWidget keeps its pages in a stack of its own, which the loop above has already
            // gone through.
            if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()))
                continue;
            const int was = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                stack->setCurrentIndex(i);
                QCoreApplication::processEvents();
                Collect(stack->widget(i));
            }
            stack->setCurrentIndex(was);
        }
    }

    // Shows each dialog that the pages built ahead (hidden until asked for) and collects it.
    void WalkDialogs()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            QList<QDialog*> dialogs = top->findChildren<QDialog*>();
            if (dialog)
                dialogs.prepend(dialog);
            for (QDialog* d : qAsConst(dialogs)) {
                // A visible dialog belongs to the walk over the open windows. The same dialog can
                // turn up under several parents, which costs time but adds no duplicates.
                if (d->isVisible() || qobject_cast<CLoginDlg*>(d))
                    continue;
                d->show();
                QCoreApplication::processEvents();
                WalkTabs(d);
                d->hide();
            }
        }
    }

private slots:
    void initTestCase()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_program.setPath(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR"));
        QVERIFY(QResource::registerResource(m_program.filePath(QStringLiteral("vmsres.xdll"))));
        QVERIFY(m_english.load(m_program.filePath(QStringLiteral("res/translations/sight_en.qm"))));
        // Installed before the window is built, since texts translated during construction would
        // otherwise stay as they were.
        QCoreApplication::installTranslator(&m_english);
        const QString sheet = ShippedStyleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        DornConfiguration::Teardown();
        QFile::remove(DornConfiguration::FilePath());
    }

    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&m_english);
        qApp->setStyleSheet(QString());
    }

    void everyPageAndDialogReads()
    {
        // Declared before the window so that it is destroyed after it: the pages go while the
        // server still exists, even when a check returns early.
        Store store;
        QCOMPARE(store.rc, int(DornResult::Ok));
        QVERIFY(startSession(store));
        auto window = std::make_unique<VMSMainWindow>();
        window->setMinimumSize(0, 0);
        window->resize(1280, 720);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // A tile that asks something first (a name for a new screen) shows its dialog modally:
        // each one is read and then closed, so that the walk goes on.
        QTimer modals;
        // A modal dialog holds tile->click() in its own event loop, where this timer still fires.
        // Without it the test would hang at the first such tile.
        connect(&modals, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                WalkTabs(modal);
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        modals.start(20);

        PageControlPanel* panel = window->GetControlPanel();
        WalkTabs(panel);
        // Each tile of the panel opens its page in a tab of its own (or its window).
        const auto tiles = panel->findChildren<NavigationButton*>();
        for (NavigationButton* tile : tiles) {
            // isVisibleTo rather than isVisible: the page opened by the previous tile may now
            // cover the panel, and isVisible would then skip the remaining tiles.
            if (!tile->isVisibleTo(panel) || !tile->isEnabled())
                continue;
            // Starting from the first tab shows what the click did: if the tile opens a window
            // instead of a tab, the panel stays current and is not walked again.
            window->GetTabWidget()->setCurrentIndex(0);
            QCoreApplication::processEvents();
            tile->click();
            QCoreApplication::processEvents();
            QWidget* shown = window->GetTabWidget()->currentWidget();
            if (shown && shown != panel)
                WalkTabs(shown);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != window.get() && top->isVisible() && !qobject_cast<QMenu*>(top))
                    WalkTabs(top);
            }
        }
        Collect(window.get());
        // The modals timer is still running here, so a modal dialog that comes up during this pass
        // is closed too.
        WalkDialogs();
        modals.stop();

        // Every tab the tiles opened is named after its page.
        QStringList untitled;
        for (int i = 0; i < window->GetTabWidget()->count(); ++i) {
            // A title made of spaces counts as missing.
            if (window->GetTabWidget()->tabText(i).trimmed().isEmpty())
                untitled << QString::fromLatin1(window->GetTabWidget()->widget(i)->metaObject()->className());
        }
        QVERIFY2(untitled.isEmpty(), qPrintable(QStringLiteral("tabs without a title: ") + untitled.join(QStringLiteral(", "))));

        QStringList report;
        // QMap iterates in key order, so the report is sorted by text, with lines like "K0123_Open
        // (mainWindow/QLabel)".
        for (auto it = m_found.cbegin(); it != m_found.cend(); ++it)
            report << it.key() + QStringLiteral("  (") + it.value() + QLatin1Char(')');
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("texts shown as keys:\n  ") +
                                             report.join(QStringLiteral("\n  "))));
    }
};

int main(int argc, char** argv)
{
    // Must be set before the application object is made, because Qt picks its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestShownKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shownkeys.moc"
