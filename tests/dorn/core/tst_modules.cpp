// The module registry, and the core built without any module: every page id still opens a page
// (an empty one), the maintenance container has empty sections, and nothing crashes. Links
// dorn_core alone, so it also shows that the core needs no module library.
#include "core/CVMSApplication.h"
#include "core/ModuleRegistry.h"
#include "core/PageCommonSettings.h"
#include "core/PageControlPanel.h"
#include "core/VMSAppEvent.h"
#include "core/VMSMainWindow.h"

#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NavigationButton.h>
#include <SightInfra/VMSPermWidget.h>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A page of a made-up module: it records what the factory was given.
class FakePage : public INFRA::PageBase
{
    Q_OBJECT
public:
    using INFRA::PageBase::PageBase;
signals:
    void SignalPing(int value);
public slots:
    void OnPing(int value) { last = value; }

public:
    int last = 0;
};

// Deleter for the unique_ptr that holds a panel in the tests below. The panel is given OnTeardown
// before its destructor runs, and because this sits in the deleter it also happens when a failed
// QVERIFY returns early from a test.
struct PanelDeleter
{
    void operator()(PageControlPanel* p) const
    {
        p->OnTeardown();
        delete p;
    }
};

} // namespace

// The registry is static state that every slot shares, so init empties it before each one and
// cleanup empties it afterwards. A factory left over from one slot would otherwise change which
// pages the next slot's panel builds. A slot that needs a module registers a fake one itself.
class TestModules : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModuleRegistry::Clear(); }
    // The current rights are global too. The slots that build a panel or the main window set them,
    // so they are dropped here along with the registry.
    void cleanup()
    {
        ModuleRegistry::Clear();
        INFRA::VMSPermWidget::ClearCurrentRights();
    }

    void factoriesByIdWithTheirArguments()
    {
        QVERIFY(!ModuleRegistry::HasFactory(QStringLiteral("x")));
        // Asking for an unknown id is allowed and gives null; callers are expected to test the
        // result.
        QVERIFY(!ModuleRegistry::Create(QStringLiteral("x"), 5));

        QWidget parent;
        ModuleRegistry::RegisterFactory(QStringLiteral("x"), [](int id, QWidget* p) -> QObject* { return new FakePage(id, p); });
        QVERIFY(ModuleRegistry::HasFactory(QStringLiteral("x")));
        // The page becomes a child of the stack widget, which deletes it at the end of the slot.
        // That is why this result is not held in a unique_ptr, unlike the plain object further
        // down, which has no parent.
        auto* page = ModuleRegistry::CreateAs<FakePage>(QStringLiteral("x"), 104, &parent);
        QVERIFY(page);
        QCOMPARE(page->GetId(), 104);
        QCOMPARE(page->parentWidget(), &parent);

        // A later registration replaces the first; an empty one removes the id.
        ModuleRegistry::RegisterFactory(QStringLiteral("x"), [](int, QWidget*) -> QObject* { return new QObject; });
        std::unique_ptr<QObject> plain(ModuleRegistry::Create(QStringLiteral("x")));
        QVERIFY(plain && !qobject_cast<FakePage*>(plain.get()));
        ModuleRegistry::RegisterFactory(QStringLiteral("x"), nullptr);
        QVERIFY(!ModuleRegistry::HasFactory(QStringLiteral("x")));
    }

    void createAsDropsAnObjectOfTheWrongType()
    {
        // A QPointer turns null when its object is deleted. The final check therefore shows that
        // CreateAs deleted the QObject that was not a QWidget, and did not merely return null and
        // leak it.
        QPointer<QObject> made;
        ModuleRegistry::RegisterFactory(QStringLiteral("y"), [&made](int, QWidget*) -> QObject* {
            made = new QObject;
            return made;
        });
        QVERIFY(!ModuleRegistry::CreateAs<QWidget>(QStringLiteral("y")));
        QVERIFY(made.isNull());
    }

    void hooksPassTheirArgument()
    {
        QVERIFY(!ModuleRegistry::Call(QStringLiteral("h"), this));
        QObject* seen = nullptr;
        // The hook stores its argument and also returns it, so both directions are checked: what
        // Call passes in and what it hands back.
        ModuleRegistry::RegisterHook(QStringLiteral("h"), [&seen](QObject* arg) -> QObject* {
            seen = arg;
            return arg;
        });
        QVERIFY(ModuleRegistry::HasHook(QStringLiteral("h")));
        QCOMPARE(ModuleRegistry::Call(QStringLiteral("h"), this), this);
        QCOMPARE(seen, this);
        ModuleRegistry::Clear();
        QVERIFY(!ModuleRegistry::HasHook(QStringLiteral("h")));
    }

    void checkedConnectReportsAWrongName()
    {
        FakePage a(1), b(2);
        // An expected warning that never arrives fails the test, so these two lines also require
        // the messages. The first must name the missing signal; the second accepts one more
        // warning of any text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot connect .*SignalMissing"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        QVERIFY(!ModuleRegistry::ConnectChecked(&a, SIGNAL(SignalMissing(int)), &b, SLOT(OnPing(int))));
        QVERIFY(!ModuleRegistry::ConnectChecked(nullptr, SIGNAL(SignalPing(int)), &b, SLOT(OnPing(int))));
        QVERIFY(ModuleRegistry::ConnectChecked(&a, SIGNAL(SignalPing(int)), &b, SLOT(OnPing(int))));
        // Sender and receiver live in the same thread, so the slot has run by the time emit
        // returns and no event loop is needed before reading last.
        emit a.SignalPing(7);
        QCOMPARE(b.last, 7);
    }

    void panelWithoutModulesHasEmptyPages()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        std::unique_ptr<PageControlPanel, PanelDeleter> panel(new PageControlPanel(0, nullptr));
        auto* maintenance = qobject_cast<PageCommonSettings*>(panel->GetPage(1));
        QVERIFY(maintenance);
        QVERIFY(!maintenance->GetDevManagerForm());
        // These ids are sections of the one maintenance container. Comparing pointers shows that
        // GetPage returns the same widget for each and does not build a page per id.
        for (int id : {2, 3, 4, 5, 100, 101, 105})
            QCOMPARE(panel->GetPage(id), maintenance);
        // Ids 108 and 109 share the page of 107, so asking that page for its id gives 107. This is
        // why the two are absent from the list below, where each page must report the id it was
        // requested with.
        for (int id : {108, 109})
            QCOMPARE(panel->GetPage(id), panel->GetPage(107));
        for (int id : {103, 104, 106, 107, 110, 112, 113, 114, 115, 116, 117, 205}) {
            auto* page = qobject_cast<INFRA::PageBase*>(panel->GetPage(id));
            QVERIFY2(page, qPrintable(QString::number(id)));
            QCOMPARE(page->GetId(), id);
        }

        // The device URLs come back empty, the pop-up tile does nothing.
        CKelString url;
        panel->GetDeviceCgiUrl(1, url);
        panel->GetDeviceAccessUrl(1, url);
        QVERIFY(url.IsEmpty());
        panel->OnOpenAlarmPopup();

        QSignalSpy opened(panel.get(), &PageControlPanel::SignalOpenPage);
        // The spy was created after the GetPage calls above, so it counts just this request. The
        // signal's first argument is the page itself.
        panel->OnOpenPage(104, false);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().value<INFRA::PageBase*>()->GetId(), 104);

        // A screen gets its tile and an empty live page under 501 + its id.
        auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
        screen->SetID(3);
        screen->SetName(QStringLiteral("Lobby"));
        panel->AddPreViewButton(screen.Get());
        QVERIFY(panel->GetScreenButton(3));
        // Screen 3 gives page id 501 + 3 = 504, and the page takes its label from the screen's
        // name.
        auto* live = qobject_cast<INFRA::PageBase*>(panel->GetPage(504));
        QVERIFY(live);
        QCOMPARE(live->GetLabelText(), QStringLiteral("Lobby"));
        panel->ExitAllFullScreen();
        panel->OnOpenPreview(3);
        // One signal came from OnOpenPage and one from OnOpenPreview; leaving full screen adds
        // none.
        QCOMPARE(opened.count(), 2);
    }

    void mainWindowWithoutModules()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        VMSMainWindow window;
        QVERIFY(!window.GetDownloadDialog());
        QVERIFY(!window.GetCloudDialog());
        QCOMPARE(window.GetTabCount(), 1);
        // The download and cloud buttons and the data initialisation (event dock) do nothing.
        window.on_btnDownLoad_clicked(true);
        window.OnCloud();
        VMSAppEvent ready(VMSAppEventType::CategoryReady);
        window.OnDataInitEvent(&ready);
        QVERIFY(!window.GetEventDock());
        QVERIFY(!CVMSApplication::GetInstance()->GetFacility());
        // The window is torn down explicitly before it goes out of scope, as PanelDeleter does for
        // the panel.
        window.Teardown(false);
    }

    void registeredModulePageIsUsed()
    {
        // Registered before the panel is built, so the result does not depend on when the panel
        // asks the registry. Page 104 then comes from this factory while 106 stays an ordinary
        // empty page.
        ModuleRegistry::RegisterFactory(QLatin1String(ModuleId::PagePlayback),
                                        [](int id, QWidget* p) -> QObject* { return new FakePage(id, p); });
        std::unique_ptr<PageControlPanel, PanelDeleter> panel(new PageControlPanel(0, nullptr));
        auto* playback = qobject_cast<FakePage*>(panel->GetPage(104));
        QVERIFY(playback);
        QCOMPARE(playback->GetId(), 104);
        QVERIFY(!qobject_cast<FakePage*>(panel->GetPage(106)));
    }
};

// A hand-written main, because the code under test needs CVMSApplication as its application
// object. It is declared before the test object and so outlives it.
int main(int argc, char** argv)
{
    CVMSApplication app(argc, argv);
    TestModules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modules.moc"
