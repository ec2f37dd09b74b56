// The plate library tab of the licence-plate page at 1280 x 720 against the in-process device
// simulator, with the plate dialog and the import dialog over it. Every text on screen is shown
// whole. The pictures go to DORN_SHOT_DIR (or the temporary folder).
#include "core/CVMSApplication.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprPLibModel.h"
#include "smart/anpr/LprPlateDialogs.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/PageLprLibraryMgr.h"

#include "../ShippedStyleSheet.h"
#include "AnprShots.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Gives one library in the JSON shape that the "libraries" array of a simulated device holds.
// Library(2, "Suppliers", {"S7001T", "W4410D"}) becomes {"id": 2, "name": "Suppliers", "plates":
// ["S7001T", "W4410D"]}.
QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

using AnprShots::CutTexts;


} // namespace

class TestAnprLibShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Describes the simulated recorder. The stored device copies its name, port and password from
    // here, so the two descriptions cannot drift apart.
    KelWorldDevice m_nvr;
    QString m_dir;
    std::unique_ptr<ShippedLook> m_look;

    DORN_HANDLE h() const { return m_store->h; }

    // The QVERIFY leaves just this helper: a picture that cannot be saved marks the test as
    // failed, but the calling test goes on with its next step.
    void Shot(QWidget* w, const QString& name) { QVERIFY(AnprShots::Save(w, m_dir, name)); }

private slots:
    void initTestCase()
    {
        m_look = std::make_unique<ShippedLook>();
        QVERIFY(m_look->loaded);
        m_dir = AnprShots::Folder();
        m_store.reset(new DornTestStore("Plate-LibShot-Phrase1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        m_nvr.password = QStringLiteral("lobby-secret-20");
        m_nvr.type = 1;
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Lobby")), KelWorldChannel(QStringLiteral("Entrance"))};
        m_nvr.abilities = {17, 22};
        // The first library has four plates and the second has two. The row count of 4 checked
        // further down therefore also proves that the clicked library was the first one.
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{2}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X", "M1234Q", "H5520K"}),
                                                            Library(2, "Suppliers", {"S7001T", "W4410D"})}}};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_nvr.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_nvr.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_nvr.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        // The page reads its devices from the store later on, so the setup does not end before the
        // stored device has reached the expected state.
        QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
    }

    void cleanupTestCase()
    {
        // The store may be missing when the setup failed early. Otherwise the application gives up
        // its handle before the store behind that handle is destroyed.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void libraryTabAndDialogs()
    {
        PageAnpr anpr(113);
        anpr.resize(1280, 720);
        anpr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anpr));
        PageLprLibraryMgr* page = anpr.Libraries();
        QVERIFY(page);
        // Index 1 is the plate database tab. It is brought to the front before loading, so that
        // the picture of the whole page shows it.
        anpr.Tabs()->setCurrentIndex(1);
        page->LoadDevices();
        auto* combo = page->DeviceCombo();
        combo->setCurrentIndex(combo->findText(m_nvr.name));
        // The page loads in the background. The model indexes below are taken after it is idle,
        // because an index taken earlier could point at rows that are not there yet.
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        const QModelIndex device = page->LibraryModel()->index(0, 0);
        page->OnLibraryClicked(page->LibraryModel()->index(0, 0, device));
        QTRY_VERIFY_WITH_TIMEOUT(!page->Busy(), 30000);
        QCOMPARE(page->PlateModel()->GetRowCount(), 4);
        page->PlateModel()->SetRowChecked(1, true);
        // Puts the pointer on the library's row before the picture is taken. visualRect answers in
        // viewport coordinates, so the move goes to the viewport and not to the tree itself.
        QTest::mouseMove(page->Tree()->viewport(), page->Tree()->visualRect(page->LibraryModel()->index(0, 0, device)).center());
        Shot(&anpr, QStringLiteral("anpr-library.png"));
        // CutTexts lists the texts that do not fit their place, so an empty list passes; otherwise
        // the failure message names them, joined by "; ".
        QVERIFY2(CutTexts(&anpr).isEmpty(), qPrintable(CutTexts(&anpr).join(QStringLiteral("; "))));

        LprCUPlateInLib add(1);
        add.OwnerEdit()->setText(QStringLiteral("Jane Doe"));
        add.PlateEdit()->setText(QStringLiteral("Q1234Z"));
        add.ValidityBox()->setChecked(true);
        add.show();
        QVERIFY(QTest::qWaitForWindowExposed(&add));
        Shot(&add, QStringLiteral("anpr-plate-dialog.png"));
        QVERIFY2(CutTexts(&add).isEmpty(), qPrintable(CutTexts(&add).join(QStringLiteral("; "))));
        add.close();

        LprImportPlate import;
        import.PathEdit()->setText(QDir::homePath() + QStringLiteral("/plates.xlsx"));
        // The detail row is built by hand and handed straight to the dialog. No import runs, and
        // the path above is just text for the edit, so no workbook has to exist there.
        auto refused = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        refused->SetPlate("K9257A");
        refused->SetOwner("Fleet 7");
        refused->SetStartTime("-");
        refused->SetEndTime("-");
        refused->SetResultCode(-10);
        import.OnImportDetail(140, {refused.Get()});
        import.show();
        QVERIFY(QTest::qWaitForWindowExposed(&import));
        Shot(&import, QStringLiteral("anpr-import-dialog.png"));
        QVERIFY2(CutTexts(&import).isEmpty(), qPrintable(CutTexts(&import).join(QStringLiteral("; "))));
        import.close();
    }
};

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept, so the test can also run on a real screen. The
    // variable has to be set before the application is constructed, because Qt picks its platform
    // plugin at that point.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprLibShots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_libshots.moc"
