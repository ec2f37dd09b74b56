// The live page's side: the settings panel beside the page and the settings-changed signal, the
// pictures of the bottom bar and the PTZ pad, and how the page looks with the settings panel
// open while a plan runs.
#include "LivePageTestKit.h"
#include "AllModules.h"
#include "../TextsWhole.h"
#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"
#include "preview/PagePreviewForm.h"
#include "ptz/CruiseManager.h"
#include "ptz/PTZWidget.h"
#include "settings/SysConfig.h"
#include "settings/SysConfigForm.h"
#include "settings/SysConfigPage.h"

#include "dorn/ShippedPictures.h"
#include "support/ShotDir.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>
#include <KelCore/KelCore.h>
#include <VideoPanelEngine.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTranslator>
#include <QDir>
#include <QtTest>

#include <memory>

namespace {

using namespace LivePageTest;

struct Store : AppStore
{
    Store() : AppStore("Live-Side-Phrase1") {}
};

const QDate Today(2026, 3, 14);

} // namespace

class TestLiveSide : public QObject
{
    Q_OBJECT
    std::unique_ptr<Store> m_store;
    QDateTime m_now;

    DORN_HANDLE h() { return m_store->h; }

    unsigned addScreen(const QString& name) { return AddScreen(*m_store, name); }
    std::unique_ptr<PagePreview> openPage(unsigned screen)
    {
        auto page = OpenPage(screen);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(page->PreviewData() != nullptr, 10000); }();
        DornTest::WaitIdle(h(), 5000);
        QTest::qWait(20);
        return page;
    }

private slots:
    void initTestCase()
    {
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 30000;
        KelCoreSetSettings(settings);
        MediaHelper::InstallVideoPanelEngine();
        PagePreview::SetPlanClockSource([this] { return m_now; });
    }
    void cleanupTestCase() { PagePreview::SetPlanClockSource(nullptr); }
    void init()
    {
        notices()->ResetLast();
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        m_now = QDateTime(Today, QTime(9, 0, 0));
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
    }
    void cleanup() { m_store.reset(); }

    // The settings button shows the settings window beside the page; its hide button, a save
    // and a press elsewhere on the page put it away.
    void settingsPanel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hide button") << "hide";
        QTest::newRow("saved") << "save";
        QTest::newRow("press on the page") << "press";
    }
    void settingsPanel()
    {
        QFETCH(QString, how);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        INFRA::HelperContainer* holder = page->SettingsHolder();
        QVERIFY(holder);
        QVERIFY(!holder->IsAnchored());
        QCOMPARE(holder->GetClient(), static_cast<QWidget*>(page->SettingsPanel()));
        // 420 px at the font the layout was made for, wider with a wider font.
        QVERIFY(page->SettingsPanel()->width() >= 420);
        auto* hide = holder->findChild<QPushButton*>(QStringLiteral("m_btnconfighide"));
        QVERIFY(hide);
        QCOMPARE(hide->size(), QSize(16, 16));
        QCOMPARE(hide->toolTip(), QStringLiteral("Hide"));

        page->Form()->btnSet->click();
        QVERIFY(holder->IsAnchored());
        QVERIFY(holder->isVisible());
        // On the page's right edge, over the page.
        QCOMPARE(holder->geometry().right(), page->rect().right());
        // A press inside the panel keeps it.
        QTest::mouseClick(page.get(), Qt::LeftButton, {}, holder->geometry().center());
        QVERIFY(holder->IsAnchored());
        if (how == QLatin1String("hide"))
            hide->click();
        else if (how == QLatin1String("save"))
            page->OnConfigSave();
        else
            QTest::mouseClick(page.get(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!holder->IsAnchored());
        QVERIFY(!holder->isVisible());
        // It comes back as often as asked.
        page->OnConfig();
        QVERIFY(holder->IsAnchored());
    }

    // The video settings reach every live page; other pages' saves are ignored; a page that is
    // gone is no longer called.
    void settingsSignal()
    {
        const int before = SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        // The page listens, and so does its cell grid control.
        QVERIFY(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage) > before);
        QCOMPARE(page->OnConfigChanged(SysConfigPage::VideoPage), 0);
        QCOMPARE(page->OnConfigChanged(5), -1);
        page.reset();
        QCOMPARE(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage), before);
    }

    // The side panel's video page has no display scale or smart rules for a bound cell that
    // shows a dewarped fisheye view.
    void settingsPanelFisheye_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("fisheye");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("plain cell") << true << false << 0 << false;
        QTest::newRow("fisheye, no dewarp") << true << true << 0x10 << false;
        QTest::newRow("dewarped fisheye") << true << true << 0x3 << true;
        QTest::newRow("empty cell") << false << true << 0x3 << false;
    }
    void settingsPanelFisheye()
    {
        QFETCH(bool, bound);
        QFETCH(bool, fisheye);
        QFETCH(int, mode);
        QFETCH(bool, disabled);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        INFRA::VideoDisplayPanel* panel = page->VideoPanel();
        QVERIFY(panel);
        INFRA::VideoGrid* cell = panel->GetIndexGrid(panel->GetCurrentGrid(), true);
        QVERIFY(cell);
        IVMSDataPanelGrid data;
        data.SetDevID(1);
        data.SetChanID(1);
        cell->SetGridData(bound ? &data : nullptr);
        cell->SetFisheye(fisheye);
        cell->SetFisheyeDewarpMode(mode);
        page->OnConfig();
        Ui_SysConfig* ui = page->SettingsPanel()->Form();
        QCOMPARE(page->SettingsPanel()->CurrentRow(), 3);
        QCOMPARE(ui->videoratio->isEnabled(), !disabled);
        QCOMPARE(ui->smartreg->isEnabled(), !disabled);
        if (disabled)
            QVERIFY(!ui->smartreg->isChecked());
        // The same cell back to a plain view gives the controls back.
        cell->SetFisheyeDewarpMode(0);
        page->OnConfig();
        QVERIFY(ui->videoratio->isEnabled());
        cell->SetGridData(nullptr);
    }

    // Every picture button of the bottom bar and of the PTZ pad shows a picture.
    void buttonPictures()
    {
        // A button without text whose icon gives no picture would show an empty square.
        const auto noPicture = [](QWidget* root) {
            QStringList out;
            for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
                if (b->text().isEmpty() && !qobject_cast<QTabBar*>(b->parentWidget()) &&
                    b->icon().pixmap(b->iconSize().isEmpty() ? QSize(20, 20) : b->iconSize()).isNull())
                    out << b->objectName();
            out.removeAll(QString());
            return out;
        };
        ShippedPictures pictures;
        QVERIFY(pictures.loaded);
        auto page = openPage(addScreen(QStringLiteral("Main")));
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCOMPARE(BlankButtons(page->Form()->wOperationCtrl), QStringList());
        // While a tour runs the tour buttons show.
        page->SetCruiseButtons(true, true);
        page->Form()->btnStop->show();
        page->Form()->btnResume->show();
        QCOMPARE(BlankButtons(page->Form()->wOperationCtrl), QStringList());
        page->SetCruiseButtons(false, false);
        auto* ptz = page->findChild<PTZWidget*>();
        QVERIFY(ptz);
        QCOMPARE(BlankButtons(ptz), QStringList());
        QCOMPARE(BlankButtons(page->Form()->widget_ptz), QStringList());
        // Hidden ones too: the tour buttons and the face and plate buttons the page may show.
        QCOMPARE(noPicture(page->Form()->wOperationCtrl),
                 (QStringList{"btnFaceSnapshot", "btnFaceSnapshotFile", "btnLprSnapshot"}));
        QCOMPARE(noPicture(ptz->findChild<QWidget*>("m_widgetPTZDir")), QStringList());
        QCOMPARE(noPicture(ptz->findChild<QWidget*>("m_widgetPTZZoom")), QStringList());
        QCOMPARE(noPicture(ptz->findChild<QWidget*>("m_PTZAdvanceFunc")), QStringList());
        // The start button's picture follows its check.
        const QIcon play = page->Form()->btnMonitorPlay->icon();
        QVERIFY(play.pixmap(20, QIcon::Normal, QIcon::Off).toImage() != play.pixmap(20, QIcon::Normal, QIcon::On).toImage());
    }

    void screenshot();
    void ptzPadWhole_data();
    void ptzPadWhole();
};

namespace {

// What of the pad under `root` does not show whole: a control cut by its parent or by the pad,
// a text wider than its control, or a box given less height than its layout needs.
QStringList CutParts(QWidget* root)
{
    QStringList out;
    const QRect area = root->rect();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || w->objectName().isEmpty())
            continue;
        QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        bool cut = !area.contains(r);
        for (QWidget* p = w->parentWidget(); p && p != root && !cut; p = p->parentWidget())
            cut = !QRect(p->mapTo(root, QPoint(0, 0)), p->size()).contains(r);
        if (cut)
            out << w->objectName() + QStringLiteral(" cut");
        if (w->layout() && (w->height() < w->layout()->minimumSize().height() || w->width() < w->layout()->minimumSize().width()))
            out << w->objectName() + QStringLiteral(" squeezed");
        if (w->height() < w->minimumSizeHint().height() && !qobject_cast<QLabel*>(w))
            out << w->objectName() + QStringLiteral(" short");
    }
    return out + TextsWhole::CutTexts(root);
}

} // namespace

void TestLiveSide::ptzPadWhole_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("focusMode");
    QTest::newRow("pad under the trees") << 1 << false;
    QTest::newRow("pad under the trees, focus-mode box") << 1 << true;
    QTest::newRow("pad over the whole side") << 2 << false;
}

// At 1280 x 720 the PTZ pad shows every control and text whole, under the trees and expanded.
void TestLiveSide::ptzPadWhole()
{
    QFETCH(int, state);
    QFETCH(bool, focusMode);
    ShippedEnglish shipped;
    QVERIFY(shipped.loaded);
    ShippedPictures pictures;
    QVERIFY(pictures.loaded);
    auto page = openPage(addScreen(QStringLiteral("Main")));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto* ptz = page->findChild<PTZWidget*>();
    QVERIFY(ptz);
    if (!ptz->isVisible())
        page->on_btnptz();
    if (state == 2)
        page->onPTZUpOrDown();
    // A lens with auto and manual focus adds the focus-mode box under the speed.
    if (focusMode)
        ptz->findChild<QWidget*>(QStringLiteral("widget_AFMF"))->show();
    QTest::qWait(100);
    QVERIFY(ptz->isVisible());
    QCOMPARE(page->Form()->wLeftCtrlBox->isVisible(), state == 1);
    QCOMPARE(page->PreviewData()->GetPtzCollapsed(), state);

    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(ShotPath(QStringLiteral("livepage-ptz-%1%2.png").arg(state).arg(focusMode ? "-af" : ""))));
    VERIFY_TEXTS_WHOLE(page.get());
    // The pad inside the side column, above the page's bottom edge.
    QWidget* side = page->Form()->widget_ptz;
    QVERIFY(QRect(QPoint(0, 0), page->size()).contains(QRect(side->mapTo(page.get(), QPoint(0, 0)), side->size())));
    QVERIFY(QRect(ptz->mapTo(side, QPoint(0, 0)), ptz->size()).bottom() <= side->height());
    QStringList cut = CutParts(side);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    for (const char* name : {"m_widgetPTZDir", "m_widgetPTZZoom", "m_sliderSpeed", "m_labelSpeed", "m_labelSpeedMax"}) {
        auto* w = ptz->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w && w->isVisible(), name);
    }
    if (focusMode)
        QVERIFY(ptz->findChild<QWidget*>(QStringLiteral("m_cbAFMF"))->isVisible());
    for (QPushButton* b : ptz->findChild<QWidget*>(QStringLiteral("m_widgetPTZDir"))->findChildren<QPushButton*>())
        QVERIFY2(b->isVisible() && b->width() >= 24 && b->height() >= 24, qPrintable(b->objectName()));
    qApp->removeTranslator(&shipped.translator);
}

// The page with the settings panel open while a plan runs, at 1280 x 720: every text whole.
void TestLiveSide::screenshot()
{
    // The texts as the operator reads them, not their keys.
    ShippedEnglish shipped;
    QVERIFY(shipped.loaded);
    ShippedPictures pictures;
    QVERIFY(pictures.loaded);
    auto task = Make<IVMSDataCruiseTask>();
    task->SetName(QStringLiteral("Gates"));
    task->SetLayout(4);
    QCOMPARE(DornCreateData(h(), VMSCategory::Cruise, task.Get()), 0);
    auto plan = Make<IVMSDataCruiseSchedule>();
    plan->SetName(QStringLiteral("Day shift"));
    auto item = Make<IVMSDataCruiseScheduleItem>();
    item->SetTaskID(task->GetID());
    item->SetStartTime(CKelTime(QDateTime(QDate(2025, 1, 1), QTime(18, 0))));
    plan->InsertItem(item.Get());
    QCOMPARE(DornCreateData(h(), VMSCategory::Cruise, plan.Get()), 0);

    auto page = openPage(addScreen(QStringLiteral("Main")));
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->OnCbxMonitorPlanLoadItems();
    TreeComboBox* box = page->Form()->cbxMonitorPlan;
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    QVERIFY(model && model->rowCount() == 2 && model->item(0)->rowCount() == 1);
    emit box->Tree()->pressed(model->item(0)->child(0)->index());
    page->Form()->btnMonitorPlay->setChecked(true);
    page->OnBtnMonitorPlayClicked();
    QVERIFY(page->IsCruising());
    QVERIFY(page->PlanClock()->isActive());
    page->OnConfig();
    QVERIFY(page->SettingsHolder()->IsAnchored());
    QTest::qWait(100);

    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    // Saved first, so a failing check below can be looked at.
    QVERIFY(shot.save(ShotPath(QStringLiteral("livepage-settings-plan.png"))));
    VERIFY_TEXTS_WHOLE(page.get());
    QCOMPARE(box->currentText(), QStringLiteral("Day shift"));
    QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(box->currentText()));
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && l->wordWrap() == false)
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()), qPrintable(b->objectName()));
    QCOMPARE(BlankButtons(page->Form()->wOperationCtrl), QStringList());
    // The settings panel sits over the video area, the side panel stays in view.
    QVERIFY(page->Form()->wLeftCtrlBox->isVisible());
    QVERIFY(page->SettingsHolder()->geometry().left() > page->Form()->wLeftCtrlBox->geometry().right());
    page->StopCruise();
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    TestLiveSide test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveside.moc"
