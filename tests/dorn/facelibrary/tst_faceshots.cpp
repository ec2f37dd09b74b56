// The face page as it looks at 1280 x 720 in English with the shipped style sheet, against the
// device simulator: the library with a list open, the tasks of a channel, the real-time tab and
// the dialogs, every text whole and every picture button drawn. The pictures go to DORN_SHOT_DIR
// (or the test's own temporary folder).
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "smart/FaceTabWidget.h"
#include "smart/face/AddFaceWidget.h"
#include "smart/face/FaceListDialogs.h"
#include "smart/face/FaceRecordFiles.h"
#include "smart/face/FaceListTree.h"
#include "smart/face/FaceListWidget.h"
#include "smart/face/FacePictureViews.h"
#include "smart/face/FaceMonitoringTask.h"
#include "smart/face/FaceTaskDialogs.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DornDeviceTreeView.h"

#include <DevSimFaces.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QResource>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

// Drives a single face page through its tabs and then its dialogs, saving a picture at the stops
// and failing where a text is cut or a picture button is blank. initTestCase puts in the
// resources, the English texts and the style sheet, then starts a simulated recorder and stores a
// device record that points at it. shots() is one long sequence in which later stops use what
// earlier ones loaded, such as the lists handed to the copy dialog. The pages reach the store
// through the handle set in CVMSApplication, which cleanupTestCase takes away before the store
// goes.
class TestFaceShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTranslator m_english;
    // Removed together with the test object, so pictures outlive the run only when DORN_SHOT_DIR
    // names another folder.
    QTemporaryDir m_own;
    QString m_dir;
    KelWorldDevice m_nvr;

    DORN_HANDLE h() const { return m_store->h; }

    // The picture is saved before the text and button checks, so a failed check still leaves an
    // image to look at. A failing QVERIFY returns from this helper alone; shots() then goes on to
    // its next step.
    void Shot(QWidget* w, const QString& name)
    {
        w->show();
        w->raise();
        w->activateWindow();
        // Runs the event loop for 400 ms so that layout, painting and queued updates are done
        // before the grab.
        QTest::qWait(400);
        QImage img = w->grab().toImage();
        // With a real X server the whole primary screen is taken instead of the widget, so
        // whatever else is open shows too. That is why the page sits at 0,0 and the dialogs are
        // hidden after their picture.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QVERIFY(img.save(QDir(m_dir).filePath(name)));
        const QStringList cut = TextsWhole::CutTexts(w);
        QVERIFY2(cut.isEmpty(), qPrintable(name + QStringLiteral(": ") + cut.join(QLatin1String(" | "))));
        const QStringList blank = BlankButtons(w);
        QVERIFY2(blank.isEmpty(), qPrintable(name + QStringLiteral(": ") + blank.join(QLatin1String(", "))));
    }

    // Searches column 0 depth first, a row before its children and its subtree before the next
    // sibling, and gives an invalid index when nothing matches. A label may carry a suffix in
    // brackets: "Staff" finds "Staff" and "Staff(45)" but not "Staffroom".
    static QModelIndex Row(QAbstractItemModel* model, const QString& text, const QModelIndex& parent = QModelIndex())
    {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            if (i.data().toString() == text || i.data().toString().startsWith(text + QLatin1Char('(')))
                return i;
            const QModelIndex child = Row(model, text, i);
            if (child.isValid())
                return child;
        }
        return QModelIndex();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_own.isValid());
        m_dir = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR") : m_own.path();
        QDir().mkpath(m_dir);
        const QDir program(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR"));
        // Resources, translator and style sheet go in before shots() makes its first widget,
        // because a text fetched in a constructor is not translated again by itself.
        QVERIFY(QResource::registerResource(program.filePath(QStringLiteral("vmsres.xdll"))));
        QVERIFY(m_english.load(program.filePath(QStringLiteral("res/translations/sight_en.qm"))));
        QCoreApplication::installTranslator(&m_english);
        qApp->setStyleSheet(ShippedStyleSheet());
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // Nobody is there to click a message box away, so an open one would hold the run.
        INFRA::MessageBox::SetAutoCloseMs(50);
        m_store.reset(new DornTestStore("Face-Shot-Phrase7"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        // The simulator and the device record below must agree on port, user and password, so the
        // record copies port and password from m_nvr.
        m_nvr.port = DeviceWorldTest::FreePort();
        m_nvr.password = QStringLiteral("shots-secret-3");
        m_nvr.type = 1;
        m_nvr.mainWidth = m_nvr.subWidth = 320;
        m_nvr.mainHeight = m_nvr.subHeight = 180;
        m_nvr.abilities = {0, 1, 20, 25, 26, 27};
        for (const char* name : {"Lobby", "Entrance", "Stairs"})
            m_nvr.channels << KelWorldChannel(QString::fromLatin1(name));
        // The mask has one bit per list id: 1 is bit 0, Staff; 3 is bits 0 and 1, Staff and
        // Visitors. The tasks sit under channel 1, Lobby, one enabled and one not, so the task
        // table shows both states of the switch.
        m_nvr.faces = QJsonDocument::fromJson(R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                {"id": 1, "name": "Visitors", "persons": [46, 48], "dynamic": true, "autoImport": true}],
                "tasks": {"1": [{"name": "Staff watch", "threshold": 80, "type": 0, "memo": "Front desk", "enable": true, "mask": 1},
                                {"name": "Visitors", "threshold": 75, "type": 2, "enable": false, "mask": 3}]}})")
                          .object();
        // The simulator has to be listening before the record is stored, so that the first
        // connection attempt can already find it.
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
        // The id is read from the same object that was passed to DornCreateData, so this line must
        // stay after the create.
        QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
    }

    void cleanupTestCase()
    {
        // The store is null when initTestCase stopped before making it. h() dereferences m_store,
        // so the idle wait and the clearing of the application's handle come before the reset.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void shots()
    {
        FaceTabWidget page(110);
        page.resize(1280, 720);
        page.move(0, 0);
        page.show();
        VMSAppEvent ready(VMSAppEventType::CategoryReady);
        ready.SetIds({VMSCategory::Device, VMSCategory::Channel, VMSCategory::Group, 1, 3, 5, 10});
        DornDispatcher::Dispatch(&ready);
        Shot(&page, QStringLiteral("face-realtime.png"));

        page.Tabs()->setCurrentIndex(1);
        FaceListWidget* library = page.Library();
        {
            // QSignalSpy::wait counts signals that arrive while it waits, not earlier ones. The
            // spy is therefore made before the trigger, and the step relies on DeviceLoaded coming
            // through the event loop after OnDataInitEvent has returned.
            QSignalSpy loaded(library, &FaceListWidget::DeviceLoaded);
            VMSAppEvent init(VMSAppEventType::CategoryReady);
            init.SetId(VMSCategory::Device);
            library->OnDataInitEvent(&init);
            QVERIFY(loaded.wait(20000));
        }
        {
            QSignalSpy done(library, &FaceListWidget::QueryDone);
            library->OnTreeItemDoubleClicked(Row(library->TreeModel(), QStringLiteral("Staff")));
            QVERIFY(done.wait(20000));
        }
        // Rows count from 0, so this ticks the second and fourth. The slot is then called by hand
        // to bring the page in line with the ticks.
        library->TableModel()->SetRowChecked(1, true);
        library->TableModel()->SetRowChecked(3, true);
        library->OnsigItemCheckStateChange();
        Shot(&page, QStringLiteral("face-library.png"));
        library->on_toolButton_pic_clicked();
        Shot(&page, QStringLiteral("face-library-tiles.png"));
        // Goes back from the tiles to the list view before the page changes tabs.
        library->on_toolButton_list_clicked();

        page.Tabs()->setCurrentIndex(2);
        FaceMonitoringTask* tasks = page.Tasks();
        QAbstractItemModel* tree = tasks->DeviceTree()->GetTreeView()->model();
        // The tree fills in the background. expandAll works on the rows present, so it has to wait
        // until the channel is there.
        QTRY_VERIFY_WITH_TIMEOUT(Row(tree, QStringLiteral("Lobby")).isValid(), 20000);
        tasks->DeviceTree()->GetTreeView()->expandAll();
        {
            QSignalSpy done(tasks, &FaceMonitoringTask::LoadFinished);
            tasks->on_treeViewDoubleClicked(Row(tree, QStringLiteral("Lobby")));
            QVERIFY(done.wait(20000));
        }
        Shot(&page, QStringLiteral("face-tasks.png"));

        AddFaceTask taskDialog(0, &page);
        // The last argument is a mask of list ids: 0x1 ticks Staff (id 0) and leaves Visitors (id
        // 1) unticked.
        taskDialog.SetFaceLists(QStringLiteral("NVR-Lobby"), {{0, QStringLiteral("Staff")}, {1, QStringLiteral("Visitors")}}, 0x1);
        taskDialog.findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"))->setText(QStringLiteral("Lobby watch"));
        taskDialog.findChild<QSlider*>(QStringLiteral("sliderThreshold"))->setValue(73);
        Shot(&taskDialog, QStringLiteral("face-task-dialog.png"));
        taskDialog.hide();

        AddFaceList listDialog(0, &page);
        listDialog.findChild<QLineEdit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Guests"));
        Shot(&listDialog, QStringLiteral("face-list-dialog.png"));
        listDialog.hide();

        QTemporaryDir files;
        const QByteArray jpeg = DevSimFaces::FaceJpeg(DevSimFaces::Person{12, QStringLiteral("P"), 1, 30, 2});
        QFile pictureFile(files.filePath(QStringLiteral("Lukas.jpg")));
        QVERIFY(pictureFile.open(QIODevice::WriteOnly));
        pictureFile.write(jpeg);
        pictureFile.close();
        AddFaceWidget pictureDialog(&page, 1);
        // Three states: -1 while no answer has come, 0 for a refused picture, 1 for an accepted
        // one. The lambda writes to this local by reference, so the wait below must end before the
        // function is left.
        int taken = -1;
        pictureDialog.TakePictureFile(pictureFile.fileName(), [&taken](bool ok) { taken = ok ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(taken >= 0, 20000);
        QCOMPARE(taken, 1);
        pictureDialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Lukas Berg"));
        pictureDialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_city"))->setText(QStringLiteral("North"));
        Shot(&pictureDialog, QStringLiteral("face-picture-dialog.png"));
        pictureDialog.hide();

        // The Image folder stays empty, so both CSV rows name a picture that does not exist. The
        // header line comes from FaceRecordFile, which keeps the file in step with the program's
        // own columns.
        QDir(files.path()).mkpath(QStringLiteral("Image"));
        QFile csv(files.filePath(QStringLiteral("FacePicutre.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() +
                  "\nMissing,Male,,,,,ID Card,1,./Image/missing.jpg\nPng,Female,,,,,Passport,2,./Image/p.png\n");
        csv.close();
        ImportFaceWidget importDialog(nullptr, 0, &page);
        QSignalSpy imported(&importDialog, &ImportFaceWidget::ImportFinished);
        importDialog.SetPath(csv.fileName());
        importDialog.on_btnImport_clicked();
        QVERIFY(imported.wait(20000));
        Shot(&importDialog, QStringLiteral("face-import-dialog.png"));
        importDialog.hide();

        FaceCopyto copyDialog(&page);
        // Lists() was filled when the library tab loaded its device, so this dialog depends on
        // that earlier step.
        copyDialog.AddDevice(QStringLiteral("NVR-Lobby"), 1, library->Lists());
        Shot(&copyDialog, QStringLiteral("face-copy-dialog.png"));
        copyDialog.hide();
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin in the application's constructor, so the default must be set
    // before it. Starting with xcb instead makes Shot take the real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Declared after the application and so destroyed before it, which lets the installed
    // translator in m_english take itself out of a living application.
    TestFaceShots test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_faceshots.moc"
