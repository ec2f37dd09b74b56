// A window to look at the people counting page: two counting cameras of a simulated recorder
// (the default world's counting profile) in one group, the first one ticked and a daily report
// of today searched. Not a test. Usage: peoplecount_harness   (close the window to end)
#include "../ShippedStyleSheet.h"
#include "core/CVMSApplication.h"
#include "smart/PagePeopleCounting.h"

#include <DevSimCounting.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QComboBox>
#include <SightInfra/DateEdit2.h>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>

// Builds the scene in dependency order: test store, simulated recorder, device record, channels,
// group, and then the page that shows them. A failed step with a check returns 1 before the report
// is requested; otherwise the result is that of the event loop.
int main(int argc, char** argv)
{
    CVMSApplication app(argc, argv);
    QTranslator translator;
    // A translation that fails to load is not an error; the texts then stay untranslated.
    if (translator.load(QStringLiteral(DORN_PROGRAM_DIR "/res/translations/sight_en.qm")))
        app.installTranslator(&translator);
    qputenv("DORN_TEST_PROGRAM_DIR", DORN_PROGRAM_DIR);
    app.setStyleSheet(ShippedStyleSheet());
    DornTestStore store("people-harness-store-1");
    if (!store.ok())
        return 1;
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    CVMSApplication::GetInstance()->SetCurrentUser(store.user.Get());
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);

    KelWorldDevice nvr;
    nvr.name = QStringLiteral("NVR-Lobby");
    nvr.type = 1;
    nvr.password = QStringLiteral("harness-nvr-1");
    for (const char* name : {"Entrance", "Parking"}) {
        KelWorldChannel c{QString::fromLatin1(name)};
        c.abilities = {DevSimCounting::Ability};
        nvr.channels << c;
    }
    // The port is read from nvr only after this call; main() does not set one itself.
    if (DeviceWorldTest::AddDevice(nvr) != 0)
        return 1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(nvr.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(nvr.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(nvr.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    // The wait starts only if the record was created, since || stops at the first failure.
    if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0 ||
        !DornTest::WaitDeviceState(store.h, dev->GetID(), 28, 0, 20000))
        return 1;
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The group needs both cameras, so this polls for up to ten seconds, running the event loop
    // meanwhile, until the list holds at least two.
    if (!QTest::qWaitFor([&] { return DornGetVideoChnList(store.h, dev->GetID(), channels.Get()) >= 2; }, 10000))
        return 1;
    DornGetDev(store.h, dev->GetID(), dev.Get());
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Lobby"));
    group->InsertList(dev.Get(), channels.Get());
    DornAddGroup(store.h, group.Get());

    PagePeopleCounting page(117);
    page.resize(1280, 720);
    page.show();
    // Called once the page exists. The tree fills while qWaitFor() runs the event loop, and its
    // rows are needed below.
    CVMSApplication::GetInstance()->LoadMeta();
    if (!QTest::qWaitFor([&] { return page.Tree()->itemModel()->rowCount() > 0; }, 10000))
        return 1;
    QStandardItemModel* model = page.Tree()->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        page.Tree()->expand(model->item(r)->index());
        // The row count is checked because child(0) of an empty group would be null. The tick has
        // to precede the click on btnCount.
        if (model->item(r)->text() == QLatin1String("Lobby") && model->item(r)->rowCount() > 0)
            model->item(r)->child(0)->setCheckState(Qt::Checked);
    }
    // PEOPLE_HARNESS_REPORT=4 shows a custom range of 32 days instead.
    if (qEnvironmentVariableIntValue("PEOPLE_HARNESS_REPORT") == 4) {
        page.findChild<QComboBox*>(QStringLiteral("cbreporttype"))->setCurrentIndex(4);
        // Both ends count: on 1 June the range starts on 1 May, and 31 days of May plus today make
        // 32.
        page.findChild<INFRA::DateEdit2*>(QStringLiteral("dateEdit1"))->SetRange(QDate::currentDate().addDays(-31), QDate::currentDate());
    }
    page.findChild<QPushButton*>(QStringLiteral("btnCount"))->click();
    const int rc = app.exec();
    // The application must let go of the handle before store, a local of main(), is destroyed on
    // return.
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return rc;
}
