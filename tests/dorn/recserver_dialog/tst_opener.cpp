// The device manager opens the recording-server dialog from a recording server's configuration
// action.
#include "RecTestSupport.h"

#include "core/VMSAppEvent.h"
#include "devices/DevManagerForm.h"
#include "devices/DeviceDataModel.h"
#include "record/PageRecordServerConfig.h"
#include "RecordServerPages.h"

#include <SightInfra/VMSDataModel.h>

#include <QListWidget>
#include <QTableView>
#include <QtTest>

using namespace RecTest;

// Runs the path from a device row to the recording-server dialog: the action is triggered on the
// device form, and a callback reads the dialog and closes it. No shipped texts are loaded here.
class TestRecServerOpener : public QObject
{
    Q_OBJECT
private slots:
    void configurationActionOpensTheDialog()
    {
        World world;
        QVERIFY(world.Start());
        DevManagerForm page;
        page.resize(1100, 700);
        VMSAppEvent init(VMSAppEventType::AllInitialised);
        page.OnDataInitEvent(&init);
        page.SetInitialised(true);
        DeviceDataModel* model = page.GetDeviceModel();
        // The row is looked up by the server's id and checked before use, as a negative result
        // would be no valid row.
        const int row = model->FindDataByID(world.server->GetID());
        QVERIFY(row >= 0);
        auto* dev = VMSDataCast<IVMSDataDEV>(model->GetRowData(row));
        dev->SetManualDisc(false);
        dev->SetOnline(1);
        page.show();

        // These start values match none of the expected results, so the comparisons fail if the
        // dialog never opens.
        QString title;
        int pageShown = -1;
        int disks = -1;
        QString second;
        // Registered before the action is triggered. The values are compared right after that
        // call, so the callback must have run by then; it copies what it needs and then rejects
        // the dialog.
        OnNextWindow<PageRecordServerConfig>([&](PageRecordServerConfig* dialog) {
            title = dialog->GetTitle();
            pageShown = dialog->findChild<QListWidget*>(QStringLiteral("m_listWidget"))->currentRow();
            VMSDataModel* diskModel = dialog->Pages().Model(RecordServerPages::DiskTable);
            disks = diskModel->rowCount();
            // Row 1 is the second disk; its fourth column is expected to read 0/0.
            second = diskModel->index(1, 3).data().toString();
            dialog->reject();
        });
        auto* table = page.findChild<QTableView*>(QStringLiteral("m_TblDevTable"));
        QVERIFY(table);
        page.OnsigActionTriggered(table, table->model()->index(0, 0), 2);
        // The title holds the text key itself, where the look test with its shipped texts reads
        // Recording Server.
        QCOMPARE(title, QStringLiteral("K3737_RecordServer : 127.0.0.1"));
        QCOMPARE(pageShown, 0);
        QCOMPARE(disks, 2);
        QCOMPARE(second, QStringLiteral("0/0"));
    }
};

// Gives out the test object without a parent; the caller has to delete it.
QObject* NewOpenerTest()
{
    return new TestRecServerOpener;
}

#include "tst_opener.moc"
