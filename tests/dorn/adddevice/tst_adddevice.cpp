// The add and edit device dialog and its pages, against an embedded store in a temporary folder
// with a logged-in administrator.

#include "devices/adddevice/AddDeviceByCloudId.h"
#include "devices/adddevice/AddDeviceByIP.h"
#include "devices/adddevice/AddDeviceBySearch.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "devices/adddevice/AddEventServer.h"
#include "dorn/ShippedStyleSheet.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PasswordEdit.h>
#include <SightInfra/ToastLabel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

namespace {

// The password initTestCase writes as DefaultPassword into the test's custom.ini. The dialog reads
// it from there, so a test that leaves the password field empty compares the resulting device with
// this constant. It must differ from the passwords the tests type ("typed-secret", "s3cret"), or
// such a comparison could not tell a default from typed input.
const char* const kDefaultPassword = "factory-default-for-tests";

// Creates one of the client library's counted objects and hands it back in an owning pointer, so a
// test frees nothing by hand, not even when a failed check returns early.
template <class T>
KelRefPtr<T> make()
{
    // Adopt fits a freshly created object, whose first reference passes to the pointer. An object
    // that a list still holds needs Retain instead, as in storedDevice.
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Finds a widget of the form by object name, at any depth below page. The search filters on T as
// well, so a widget of that name but another class counts as missing too.
template <class T = QWidget>
T* child(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(QLatin1String(name));
    // A missing widget ends the whole test program through qFatal, not just the running test. In
    // return callers use the result without a null check, and a renamed form field shows up with
    // its name in the message.
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Reads a field by object name. It suits line edits and classes derived from QLineEdit; for labels
// and combo boxes the tests call child with the matching type.
QString text(QWidget* page, const char* name)
{
    return child<QLineEdit>(page, name)->text();
}

// Sets a field from code. QLineEdit::setText emits textChanged but not textEdited, so just the
// form's reactions to textChanged can run here. The cloud id page's switch to method 1 on an "um"
// id is driven this way.
void setText(QWidget* page, const char* name, const QString& value)
{
    child<QLineEdit>(page, name)->setText(value);
}

// Picks a protocol as the operator does (the box's activated signal drives the form).
void chooseProtocol(QWidget* page, int position)
{
    // position is the row in the box and not the protocol's value: with RTSP enabled, row 0 gives
    // "vesk", row 1 is ONVIF and row 2 is RTSP, whose item data is 3.
    auto* box = child<QComboBox>(page, "cbxDevicePro");
    box->setCurrentIndex(position);
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a choice
    // made by the user. Without this line the port, the RTSP table and the dialog width would stay
    // those of the previous protocol.
    emit box->activated(position);
}

// Picks a device type by its row, in the same two steps as chooseProtocol. Row 1 gives a recorder
// of type NVR and row 4 a RecordServer. Choosing a type may replace the port (row 4 puts 8431
// there), so a test that needs its own port types it afterwards.
void chooseType(QWidget* page, int position)
{
    auto* box = child<QComboBox>(page, "cbxDeviceType");
    box->setCurrentIndex(position);
    emit box->activated(position);
}

void addRtspRow(QWidget* page, const QString& name, const QString& path)
{
    // The click goes through the page's own slot, which appends the row and creates its cells; the
    // lines below rely on both cells existing. At the limit of 128 rows the click would open a
    // modal warning instead, so rtspRowLimit clicks the button itself.
    QTest::mouseClick(child<QPushButton>(page, "btnAddRtspChn"), Qt::LeftButton);
    auto* table = child<QTableWidget>(page, "tableWidgetRtspChn");
    // The new row is the last one. Column 0 holds the channel name and column 1 the path that is
    // joined to the device's access URL.
    const int row = table->rowCount() - 1;
    table->item(row, 0)->setText(name);
    table->item(row, 1)->setText(path);
}

// Counts the devices in the store. The tests share one store and leave their devices in it, so a
// test takes the count before and after a step and compares the difference, not a fixed total.
unsigned storedDeviceCount(DORN_HANDLE h)
{
    auto list = make<IVMSList>();
    DornBatchGetDev(h, list.Get());
    return unsigned(list->GetCount());
}

// Looks a device up by its exact name and returns the first match, or null when there is none.
// Names therefore have to be distinct across the tests that use it, as the store is not emptied
// between them.
KelRefPtr<IVMSDataDEV> storedDevice(DORN_HANDLE h, const QString& name)
{
    auto list = make<IVMSList>();
    DornBatchGetDev(h, list.Get());
    for (IVMSData* data : list->GetTable()) {
        IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(data);
        // Retain takes a reference of its own, because the list that holds the device goes away
        // when the function returns.
        if (dev && dev->GetName() == name)
            return KelRefPtr<IVMSDataDEV>::Retain(dev);
    }
    return nullptr;
}

// A device found by a LAN search, as the device manager page hands it over.
KelRefPtr<IVMSDataDEV> searchResult(const QString& ip, int port, int type)
{
    // The result carries no name, user or password, as a search cannot know them. The search page
    // proposes the address as the name, and an empty password field leads to the default password,
    // which searchBatch checks.
    auto dev = make<IVMSDataDEV>();
    dev->SetAddress(ip);
    dev->SetIPPort(port);
    dev->SetType(type);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetProtocalVS(QStringLiteral("vesk"));
    dev->SetAddressMode(1);
    dev->SetGUID(ip + QString::number(port));
    return dev;
}

} // namespace

// Drives the dialog through its widgets, found by object name, and checks three results: the
// device FillDevices builds, what the store holds afterwards, and the toast or notice shown. Qt
// Test runs the slots in the order they are declared, after initTestCase has set up one store and
// login for all of them. Stored devices stay for later tests, so each test needs names and
// address-port pairs of its own. Failures are injected with DornTest::FailNext, named after the
// library call that is to fail.
class TestAddDevice : public QObject
{
    Q_OBJECT
private:
    // Holds custom.ini, plain.ini and store.db, and removes them when the test object goes. By
    // then cleanupTestCase has already closed the store.
    QTemporaryDir m_dir;
    // The one store shared by all tests, logged in as its administrator. It is null before
    // initTestCase has created the server and must not be used after cleanupTestCase.
    DORN_HANDLE m_handle = nullptr;

    // A fresh add-by-address dialog in mode 1, shown; the page filled with a valid device.
    // Every form names a port of its own: the store keeps one device per address and port.
    AddDeviceDialog* newAddDialog(const QString& name, int port = 0)
    {
        // Static, so the numbers run on across tests and data rows: the first form without a port
        // gets 38000, the next 38001. Tests that need a known port pass one well above the running
        // numbers, such as 38900 or 38950, and those do not advance the counter.
        static int nextPort = 38000;
        // The second argument is the mode: 1 adds by address, 4 takes search results, 5 adds by
        // cloud id, 6 edits a device, 7 edits a cloud id device and 8 adds an event server. The
        // third is the device or array to work on, null for a new device. A last argument of 1
        // limits mode 6 to the credentials. The caller owns the dialog and holds it in a
        // unique_ptr.
        auto* dialog = new AddDeviceDialog(nullptr, 1, nullptr, 0);
        dialog->show();
        QWidget* page = dialog->CurrentPage();
        setText(page, "m_EdtDevName", name);
        setText(page, "m_EdtDevAddress", QStringLiteral("127.0.0.1"));
        setText(page, "m_EdtDevPort", QString::number(port ? port : nextPort++));
        // A typed password keeps the default password out of these devices, so a test can tell
        // that the stored one came from the form.
        child<QLineEdit>(page, "m_EdtDevPwd")->setText(QStringLiteral("typed-secret"));
        return dialog;
    }

    // Replaces the store's cloud platforms by count configurations on 127.0.0.1:7101, 7102, ...
    // (types 1, 2, 2, ...); -1 puts back the two a new store gets.
    void setCloudPlatforms(int count)
    {
        // The present platforms are read and deleted first, so the count afterwards is exactly the
        // one asked for. A failing QCOMPARE here leaves just this helper; the calling test is
        // marked failed but runs on.
        auto all = make<IVMSList>();
        DornGetVMSObjectAll(m_handle, VMSType::CloudConfig, all.Get());
        // With no platform stored, as after a call with count 0, there is nothing to delete and
        // the call is skipped.
        if (all->GetCount() > 0)
            QCOMPARE(DornDeleteData(m_handle, VMSCategory::Cloud, all.Get()), 0);
        const bool defaults = count < 0;
        // A count of -1 becomes two passes, a count of 0 none, which leaves the store without
        // platforms.
        for (int i = 0; i < (defaults ? 2 : count); ++i) {
            auto config = make<VMSCloudConfig>();
            // The type has to be set before the next line, which looks up the default server, port
            // and scheme by it.
            config->SetType(i == 0 ? 1 : 2);
            const DornCloudDefaults d = DornGetCloudDefaults(config->GetType());
            config->SetServer(defaults ? d.server : QStringLiteral("127.0.0.1"));
            // The port tells the platforms apart: index 0 gets 7101, index 1 gets 7102.
            // cloudIdCloudValue recognises the platform in an access URL by this number.
            config->SetPort(defaults ? d.port : 7101 + i);
            config->SetScheme(defaults ? d.scheme : QStringLiteral("http"));
            QCOMPARE(DornCreateData(m_handle, VMSCategory::Cloud, config.Get()), 0);
        }
    }

private slots:
    // Runs once before the tests. The settings file comes first, since each dialog depends on it;
    // then the store is created, gets its administrator and is logged in to. A failed check here
    // makes Qt Test skip the test functions.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString custom = m_dir.filePath("custom.ini");
        QFile file(custom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first literal is wrapped in a QByteArray so that + joins text; two plain char
        // pointers cannot be added. The [Client] values come back as the defaults of the form, and
        // IsShowRtsp=1 adds the third protocol row, which is missing in rtspOffWithoutSetting.
        file.write(QByteArray("[Client]\nDefaultUser=admin\nDefaultPort=37777\nDefaultPassword=") + kDefaultPassword
                   + "\n[DeviceManager]\nIsShowRtsp=1\n[Feature]\nShowTLS=1\nShowEditEyePwd=1\n");
        // Closing writes the buffered text to disk. The path is handed over afterwards, so a
        // reader finds the complete file.
        file.close();
        // A static setting for all pages built from here on. rtspOffWithoutSetting changes it for
        // one dialog and puts this path back.
        AddDeviceWidgetBase::SetCustomizationFile(custom);
        // Devices come from the world the tests build, not from a file.
        DeviceWorldTest::Clear();

        // The UTF-8 bytes are kept in a variable because constData points into them and has to
        // stay valid during the call.
        const QByteArray path = m_dir.filePath("store.db").toUtf8();
        QCOMPARE(DornCreateServer(path.constData(), &m_handle), 0);
        QCOMPARE(DornCreateFirstAdmin(m_handle, "add-test-only"), 0);
        QCOMPARE(DornUserLogin(m_handle, "admin", "add-test-only", nullptr), 0);
        // The dialogs are constructed without a handle; the application object is where the client
        // code finds the store.
        INFRA::Applicatioin::GetApp()->SetServerHandle(m_handle);
    }

    // The application loses the handle before the server is deleted, so nothing can reach a
    // deleted store through it.
    void cleanupTestCase()
    {
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
        DornDeleteServer(m_handle);
    }

    // Qt Test calls this before each test function and before each data row. An injected failure
    // that was not used up would otherwise hit the next test, and an old notice or toast could
    // satisfy a check that expects a new one.
    void init()
    {
        DornTest::ClearFailures();
        INFRA::NotifierManager::instance()->ResetLast();
        INFRA::ToastLabel::ResetLast();
    }

    // --- The add-by-address form -------------------------------------------------------------

    void defaultCredentials()
    {
        // The dialog is neither shown nor confirmed: FillDevices turns the form into a device
        // without storing it, so the address and port used here stay free for other tests.
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        QCOMPARE(text(page, "m_EdtDevUserName"), QStringLiteral("admin"));
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("37777"));
        // The default password is a setting and never sits in the field in any form.
        auto* pwd = child<INFRA::PasswordEdit>(page, "m_EdtDevPwd");
        // Empty text alone would not be enough, since a placeholder is readable on screen as well;
        // both are checked for the configured password.
        QVERIFY(pwd->text().isEmpty());
        QVERIFY(!pwd->placeholderText().contains(QLatin1String(kDefaultPassword)));
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);

        // Left empty, the stored device gets the default password.
        setText(page, "m_EdtDevName", "Default cam");
        setText(page, "m_EdtDevAddress", "127.0.0.1");
        auto out = make<IVMSArray>();
        // Returns 0 on success and puts the device into the array. Other values are the codes
        // validation lists.
        QCOMPARE(dialog.CurrentPage()->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        QVERIFY(dev);
        QCOMPARE(dev->GetPwd(), QString::fromLatin1(kDefaultPassword));
        QCOMPARE(dev->GetUser(), QStringLiteral("admin"));
    }

    // Each row fills the form with one case. protocol is the row of the protocol box, code is what
    // FillDevices must return, with 0 for an accepted form, and toastField names the field the
    // toast points at. An empty toastField means that no toast may appear, which is also the case
    // for the incomplete RTSP rows.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("mapping");
        QTest::addColumn<QStringList>("mappedPorts"); // http, https, rtsp
        QTest::addColumn<QStringList>("rtspRow");     // name, path; empty: no row
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("toastField");

        // Three entries even when no port is mapped, because validation reads positions 0 to 2
        // without looking at the size.
        const QStringList noPorts{"", "", ""};
        const QStringList noRow;
        QTest::newRow("valid address") << "Lobby" << "127.0.0.1" << "admin" << "37777" << 0 << false << noPorts << noRow
                                       << 0u << "";
        QTest::newRow("valid domain") << "Yard" << "cam.example.test" << "admin" << "8000" << 0 << false << noPorts
                                      << noRow << 0u << "";
        QTest::newRow("name empty") << "" << "127.0.0.1" << "admin" << "37777" << 0 << false << noPorts << noRow
                                    << uint(AddDeviceCode::NameEmpty) << "m_EdtDevName";
        // Blanks and line breaks are stripped before the check, so " \n " counts as an empty name.
        // storedFields shows the same cleaning on an accepted name.
        QTest::newRow("name only blanks and line breaks") << " \n " << "127.0.0.1" << "admin" << "37777" << 0 << false
                                                          << noPorts << noRow << uint(AddDeviceCode::NameEmpty)
                                                          << "m_EdtDevName";
        QTest::newRow("address empty") << "Cam" << "  " << "admin" << "37777" << 0 << false << noPorts << noRow
                                       << uint(AddDeviceCode::AddressEmpty) << "m_EdtDevAddress";
        QTest::newRow("user empty") << "Cam" << "127.0.0.1" << " " << "37777" << 0 << false << noPorts << noRow
                                    << uint(AddDeviceCode::UserEmpty) << "m_EdtDevUserName";
        QTest::newRow("port 0") << "Cam" << "127.0.0.1" << "admin" << "0" << 0 << false << noPorts << noRow
                                << uint(AddDeviceCode::PortEmpty) << "m_EdtDevPort";
        QTest::newRow("port empty") << "Cam" << "127.0.0.1" << "admin" << "" << 0 << false << noPorts << noRow
                                    << uint(AddDeviceCode::PortEmpty) << "m_EdtDevPort";
        // Out of range is reported with the same code as a missing port: an empty text, 0 and
        // 70000 all give PortEmpty.
        QTest::newRow("port above 65535") << "Cam" << "127.0.0.1" << "admin" << "70000" << 0 << false << noPorts
                                          << noRow << uint(AddDeviceCode::PortEmpty) << "m_EdtDevPort";
        QTest::newRow("mapped http empty") << "Cam" << "127.0.0.1" << "admin" << "37777" << 0 << true
                                           << QStringList{"", "443", ""} << noRow
                                           << uint(AddDeviceCode::PortMapHttpEmpty) << "m_EdtHttpPort";
        QTest::newRow("mapped https empty") << "Cam" << "127.0.0.1" << "admin" << "37777" << 0 << true
                                            << QStringList{"80", "0", ""} << noRow
                                            << uint(AddDeviceCode::PortMapHttpsEmpty) << "m_EdtHttpsPort";
        // The mapped RTSP port is empty and still accepted, because the "vesk" protocol needs the
        // HTTP and HTTPS ports alone. The two ONVIF rows below show the reverse: RTSP is required
        // and the other two may be empty.
        QTest::newRow("mapped ports set") << "Cam" << "127.0.0.1" << "admin" << "37777" << 0 << true
                                          << QStringList{"80", "443", ""} << noRow << 0u << "";
        QTest::newRow("onvif mapped rtsp empty") << "Cam" << "127.0.0.1" << "admin" << "80" << 1 << true
                                                 << QStringList{"", "", ""} << noRow
                                                 << uint(AddDeviceCode::PortMapRtspEmpty) << "m_EdtRtspPort";
        QTest::newRow("onvif ignores http mapping") << "Cam" << "127.0.0.1" << "admin" << "80" << 1 << true
                                                    << QStringList{"", "", "554"} << noRow << 0u << "";
        QTest::newRow("rtsp row without url") << "Cam" << "127.0.0.1" << "admin" << "554" << 2 << false << noPorts
                                              << QStringList{"ch1", ""} << uint(AddDeviceCode::RtspChannelEmpty)
                                              << "";
        // Either half of a channel row is enough to refuse the form: the row above lacks the path,
        // this one the name. A table without any row is accepted, as the last case shows.
        QTest::newRow("rtsp row without name") << "Cam" << "127.0.0.1" << "admin" << "554" << 2 << false << noPorts
                                               << QStringList{"", "live/1"} << uint(AddDeviceCode::RtspChannelEmpty)
                                               << "";
        QTest::newRow("rtsp complete row") << "Cam" << "127.0.0.1" << "admin" << "554" << 2 << false << noPorts
                                           << QStringList{"ch1", "live/1"} << 0u << "";
        QTest::newRow("rtsp without rows") << "Cam" << "127.0.0.1" << "admin" << "554" << 2 << false << noPorts
                                           << noRow << 0u << "";
    }

    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, port);
        QFETCH(int, protocol);
        QFETCH(bool, mapping);
        QFETCH(QStringList, mappedPorts);
        QFETCH(QStringList, rtspRow);
        QFETCH(uint, code);
        QFETCH(QString, toastField);

        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        // The protocol comes first because choosing it writes a proposed port into the form, 80
        // for ONVIF and 554 for RTSP. Done later, it would replace the port under test and a case
        // such as "port 0" would pass as valid.
        chooseProtocol(page, protocol);
        setText(page, "m_EdtDevName", name);
        setText(page, "m_EdtDevAddress", address);
        setText(page, "m_EdtDevUserName", user);
        setText(page, "m_EdtDevPort", port);
        // Ticking the box makes the mapped ports count. In the rows with mapping false the three
        // empty ports must not lead to an error.
        child<QCheckBox>(page, "m_ChxPortMapping")->setChecked(mapping);
        setText(page, "m_EdtHttpPort", mappedPorts.at(0));
        setText(page, "m_EdtHttpsPort", mappedPorts.at(1));
        setText(page, "m_EdtRtspPort", mappedPorts.at(2));
        // The rows of the other protocols have no channel, and the button belongs to the RTSP part
        // of the form, so it is clicked just for rows that bring one.
        if (!rtspRow.isEmpty())
            addRtspRow(page, rtspRow.at(0), rtspRow.at(1));

        auto out = make<IVMSArray>();
        QCOMPARE(uint(dialog.CurrentPage()->FillDevices(out.Get())), code);
        // A refused form must leave the array empty, so no half-filled device can reach the store.
        QCOMPARE(out->GetCount(), code == 0 ? 1 : 0);
        // init has reset the toast, so a count of 0 means that this run of FillDevices raised
        // none. With a field expected, the toast's field is compared by object name.
        if (toastField.isEmpty())
            QCOMPARE(INFRA::ToastLabel::PopCount(), 0);
        else
            QCOMPARE(INFRA::ToastLabel::LastField()->objectName(), toastField);
    }

    void storedFields()
    {
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        chooseType(page, 1); // NVR: its channels may go into a group
        setText(page, "m_EdtDevName", " Hall\nway ");
        setText(page, "m_EdtDevAddress", "127.0.\n0.1 ");
        setText(page, "m_EdtDevPort", "37778");
        setText(page, "m_EdtDevUserName", " operator ");
        child<QLineEdit>(page, "m_EdtDevPwd")->setText("s3cret");
        auto out = make<IVMSArray>();
        QCOMPARE(dialog.CurrentPage()->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        QVERIFY(dev);
        QCOMPARE(dev->GetName(), QStringLiteral("Hallway"));
        QCOMPARE(dev->GetAddress(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dev->GetIPPort(), 37778);
        QCOMPARE(dev->GetUser(), QStringLiteral("operator"));
        QCOMPARE(dev->GetPwd(), QStringLiteral("s3cret"));
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::NVR));
        QCOMPARE(dev->GetProtocal(), QStringLiteral("vesk"));
        QCOMPARE(dev->GetProtocalVS(), QStringLiteral("vesk"));
        QCOMPARE(dev->GetAddressMode(), 1);
        // The test does not touch the group box, so this is the form's own starting choice; the
        // test below sets the box explicitly.
        QVERIFY(dev->IsGrouped());
        QVERIFY(!dev->GetGUID().isEmpty());
        // Built from the protocol, the cleaned address and the port. For an RTSP device the
        // channel paths are appended to such a URL, so its closing slash matters.
        QCOMPARE(dev->GetAccessUrl(), QStringLiteral("vesk://127.0.0.1:37778/"));
    }

    // Every device added with "Add to Group" ticked joins the group, cameras too.
    void addToGroupForEveryType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("camera") << int(IVMSDataDEV::IPC) << true << true;
        QTest::newRow("recorder") << int(IVMSDataDEV::NVR) << true << true;
        QTest::newRow("camera, box cleared") << int(IVMSDataDEV::IPC) << false << false;
    }
    void addToGroupForEveryType()
    {
        QFETCH(int, type);
        QFETCH(bool, ticked);
        QFETCH(bool, grouped);
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        // The type value is used as the row here. That holds for the two types in the data, camera
        // at row 0 and recorder at row 1; for another type the row would have to be looked up, as
        // with findData.
        chooseType(page, type);
        child<QCheckBox>(page, "m_ChkSyncGroup")->setChecked(ticked);
        setText(page, "m_EdtDevName", "Gate");
        setText(page, "m_EdtDevAddress", "127.0.0.3");
        child<QLineEdit>(page, "m_EdtDevPwd")->setText("s3cret");
        auto out = make<IVMSArray>();
        QCOMPARE(dialog.CurrentPage()->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        QVERIFY(dev);
        QCOMPARE(dev->GetType(), type);
        QCOMPARE(dev->IsGrouped(), grouped);
    }

    // Follows what a choice of protocol or type changes in the form: the proposed port, the
    // visible rows and the dialog's width. The order matters, because each step starts from the
    // form the step before has left.
    void protocolAndTypeRows()
    {
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        auto* protocols = child<QComboBox>(page, "cbxDevicePro");
        QCOMPARE(protocols->count(), 3);
        // Row and value differ: RTSP sits in row 2 but its data is 3. Code that searches for a
        // protocol has to use the value, as rtspOffWithoutSetting does with findData(3).
        QCOMPARE(protocols->itemData(2).toInt(), 3);

        chooseProtocol(page, 2);
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("554"));
        // The dialog is not shown here, so isVisible would be false for each widget. isHidden
        // tells whether the page itself has hidden the widget.
        QVERIFY(!child(page, "widgetRtsp")->isHidden());
        QCOMPARE(dialog.width(), 986);
        chooseProtocol(page, 1);
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("80"));
        QVERIFY(child(page, "widgetRtsp")->isHidden());
        // The wide form of 986 pixels belongs to the RTSP table; leaving RTSP must bring back 480.
        QCOMPARE(dialog.width(), 480);

        // Suite servers: no credentials rows, yet the hidden default user passes the user check.
        chooseProtocol(page, 0);
        chooseType(page, 4);
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("8431"));
        QVERIFY(child(page, "m_EdtDevUserName")->isHidden());
        QVERIFY(child(page, "m_EdtDevPwd")->isHidden());
        setText(page, "m_EdtDevName", "Recorder");
        setText(page, "m_EdtDevAddress", "127.0.0.1");
        auto out = make<IVMSArray>();
        QCOMPARE(dialog.CurrentPage()->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        // A hidden user field keeps its default "admin", so the check for an empty user does not
        // refuse a server for which no user can be typed.
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::RecordServer));
        QCOMPARE(dev->GetIPPort(), 8431);
        QCOMPARE(dev->GetProtocal(), QStringLiteral("vmsr"));
        QVERIFY(!dev->IsGrouped());
    }

    // Uses a second settings file without a [DeviceManager] section, so that IsShowRtsp is absent
    // and the protocol box has to leave RTSP out.
    void rtspOffWithoutSetting()
    {
        const QString plain = m_dir.filePath("plain.ini");
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Client]\nDefaultUser=admin\n");
        file.close();
        AddDeviceWidgetBase::SetCustomizationFile(plain);
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        // The usual file is put back right after the dialog is constructed and before the first
        // check. A failed check returns from the test at once and would otherwise leave plain.ini
        // in force for the tests that follow.
        AddDeviceWidgetBase::SetCustomizationFile(m_dir.filePath("custom.ini"));
        auto* protocols = child<QComboBox>(dialog.CurrentPage(), "cbxDevicePro");
        QCOMPARE(protocols->count(), 2);
        // The count alone could also be met by dropping another row; searching for the value 3
        // shows that it is RTSP that is gone.
        QCOMPARE(protocols->findData(3), -1);
    }

    // Fills the channel table up to its limit and then tries one row more.
    void rtspRowLimit()
    {
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QWidget* page = dialog.CurrentPage();
        chooseProtocol(page, 2);
        auto* table = child<QTableWidget>(page, "tableWidgetRtspChn");
        for (int i = 0; i < AddDeviceByIP::MaxRtspRows; ++i)
            QTest::mouseClick(child<QPushButton>(page, "btnAddRtspChn"), Qt::LeftButton);
        // The number is written out here, while the loop uses the constant, so a changed
        // MaxRtspRows makes the test fail instead of following it silently.
        QCOMPARE(table->rowCount(), 128);
        // The 129th row is refused with a warning box, which is answered at once.
        QTimer::singleShot(0, [] {
            // The click below does not return while the warning's own event loop runs, so the
            // timer has to be set before it and fires inside that loop. When no box is open the
            // lambda does nothing, and the row count decides the test.
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        QTest::mouseClick(child<QPushButton>(page, "btnAddRtspChn"), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 128);
    }

    // --- RTSP channels -----------------------------------------------------------------------

    void rtspStreamUrls_data()
    {
        // For each base URL the four entries are streams 0 to 3. Streams 0 and 1 both ask for
        // ids=1, stream 2 for ids=2 and stream 3 for ids=3, so the number is the index, but at
        // least 1.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("ids number replaced") << "rtsp://h:554/live&ids=7"
                                             << QStringList{"rtsp://h:554/live&ids=1", "rtsp://h:554/live&ids=1",
                                                            "rtsp://h:554/live&ids=2", "rtsp://h:554/live&ids=3"};
        // The whole number is replaced, not just its first digit: "ids=42" becomes "ids=1", and
        // what follows it, "&x=1", stays in place.
        QTest::newRow("query ids replaced") << "rtsp://h/a?ids=42&x=1"
                                            << QStringList{"rtsp://h/a?ids=1&x=1", "rtsp://h/a?ids=1&x=1",
                                                           "rtsp://h/a?ids=2&x=1", "rtsp://h/a?ids=3&x=1"};
        QTest::newRow("appended") << "rtsp://h/cam" << QStringList{"rtsp://h/cam&ids=1", "rtsp://h/cam&ids=1",
                                                                   "rtsp://h/cam&ids=2", "rtsp://h/cam&ids=3"};
        // The part is inserted before the last "/ap=", so the earlier "/ap=1" in the same URL is
        // left where it is.
        QTest::newRow("before last ap") << "rtsp://h/ap=1/x/ap=2"
                                        << QStringList{"rtsp://h/ap=1/x&ids=1/ap=2", "rtsp://h/ap=1/x&ids=1/ap=2",
                                                       "rtsp://h/ap=1/x&ids=2/ap=2", "rtsp://h/ap=1/x&ids=3/ap=2"};
        QTest::newRow("before last tls") << "rtsp://h/cam/tls=1"
                                         << QStringList{"rtsp://h/cam&ids=1/tls=1", "rtsp://h/cam&ids=1/tls=1",
                                                        "rtsp://h/cam&ids=2/tls=1", "rtsp://h/cam&ids=3/tls=1"};
        // With both endings present the insertion point is the one before "/ap=", which keeps
        // "/ap=1/tls=1" together at the end.
        QTest::newRow("ap wins over tls") << "rtsp://h/c/ap=1/tls=1"
                                          << QStringList{"rtsp://h/c&ids=1/ap=1/tls=1", "rtsp://h/c&ids=1/ap=1/tls=1",
                                                         "rtsp://h/c&ids=2/ap=1/tls=1", "rtsp://h/c&ids=3/ap=1/tls=1"};
    }

    void rtspStreamUrls()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, urls);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(AddDeviceByIP::RtspStreamUrl(base, i), urls.at(i));
    }

    // Turns the rows of the table into channels without storing anything. The device needs just an
    // id and an access URL for that, so it is made by hand.
    void buildRtspChannels()
    {
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        auto* page = qobject_cast<AddDeviceByIP*>(dialog.CurrentPage());
        QVERIFY(page);
        chooseProtocol(page, 2);
        addRtspRow(page, QStringLiteral("Gate"), QStringLiteral(" live/1 "));
        addRtspRow(page, QStringLiteral("Dock"), QStringLiteral("live/2&ids=9"));

        auto dev = make<IVMSDataDEV>();
        dev->SetID(41);
        dev->SetAccessUrl(QStringLiteral("rtsp://127.0.0.1:554/"));
        auto out = make<IVMSList>();
        // The last argument chooses the rows: true takes those added in this dialog, false those
        // that already belong to stored channels. Both rows are new here, so the call with false
        // at the end finds none.
        page->BuildRtspChannels(out.Get(), dev.Get(), true);
        QCOMPARE(out->GetCount(), 2);
        const IVMSDataCHN* first = VMSDataCast<IVMSDataCHN>(out->GetDataByIndex(0));
        const IVMSDataCHN* second = VMSDataCast<IVMSDataCHN>(out->GetDataByIndex(1));
        QCOMPARE(first->GetDeviceId(), 41u);
        // Channel indexes start at 1 and follow the order of the table, while the positions in the
        // output list start at 0.
        QCOMPARE(first->GetChnIndex(), 1);
        QCOMPARE(first->GetChnName(), QStringLiteral("Gate"));
        QCOMPARE(first->GetStreamURLs(),
                 QStringList({"rtsp://127.0.0.1:554/live/1&ids=1", "rtsp://127.0.0.1:554/live/1&ids=1",
                              "rtsp://127.0.0.1:554/live/1&ids=2", "rtsp://127.0.0.1:554/live/1&ids=3"}));
        QCOMPARE(second->GetChnIndex(), 2);
        // The typed "&ids=9" is replaced by the stream's number and does not stay beside it.
        QCOMPARE(second->GetStreamURL(3), QStringLiteral("rtsp://127.0.0.1:554/live/2&ids=3"));

        // Moving a row up gives it the lower channel index.
        child<QTableWidget>(page, "tableWidgetRtspChn")->selectRow(1);
        QTest::mouseClick(child<QPushButton>(page, "btnUpRtspChn"), Qt::LeftButton);
        // The list is used again; clearing it makes sure that position 0 comes from the build
        // after the move.
        out->Clear();
        page->BuildRtspChannels(out.Get(), dev.Get(), true);
        QCOMPARE(VMSDataCast<IVMSDataCHN>(out->GetDataByIndex(0))->GetChnName(), QStringLiteral("Dock"));
        QCOMPARE(VMSDataCast<IVMSDataCHN>(out->GetDataByIndex(0))->GetChnIndex(), 1);
        // The selection moves along with the row, so a second click on the button would act on the
        // same channel.
        QCOMPARE(child<QTableWidget>(page, "tableWidgetRtspChn")->currentRow(), 0);

        // Rows added in this dialog are no existing channels.
        out->Clear();
        page->BuildRtspChannels(out.Get(), dev.Get(), false);
        QCOMPARE(out->GetCount(), 0);
    }

    // Takes one RTSP device through its life: added with two channels, edited with a cancelled and
    // a confirmed change, then a channel removed with a failure in between. Each part builds on
    // the channels the part before has stored.
    void addRtspDeviceStoresChannels()
    {
        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QStringLiteral("Rtsp cam")));
        QWidget* page = dialog->CurrentPage();
        chooseProtocol(page, 2);
        addRtspRow(page, QStringLiteral("Front"), QStringLiteral("front"));
        addRtspRow(page, QStringLiteral("Back"), QStringLiteral("back"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->AddedDeviceIds().size(), 1);
        auto channels = make<IVMSList>();
        // Returns the number of channels, not a result code, so 2 means success with two channels
        // here. DornGetDev and DornCreateData return 0 on success.
        QCOMPARE(DornGetVideoChnList(m_handle, dialog->AddedDeviceIds().first(), channels.Get()), 2);
        QStringList names;
        for (IVMSData* data : channels->GetTable())
            names << VMSDataCast<IVMSDataCHN>(data)->GetChnName();
        // Sorted, so the check does not depend on the order in which the store lists the channels.
        names.sort();
        QCOMPARE(names, QStringList({"Back", "Front"}));

        // Editing shows the stored channels; a renamed row is updated, a new row added, an
        // untouched row left alone.
        auto stored = make<IVMSDataDEV>();
        QCOMPARE(DornGetDev(m_handle, dialog->AddedDeviceIds().first(), stored.Get()), 0);
        QCOMPARE(stored->GetProtocal(), QStringLiteral("rtsp"));
        AddDeviceDialog edit(nullptr, 6, stored.Get(), 0);
        edit.show();
        QWidget* editPage = edit.CurrentPage();
        QCOMPARE(edit.width(), 986);
        auto* table = child<QTableWidget>(editPage, "tableWidgetRtspChn");
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Front"));
        // Just the start is compared, because a stored stream URL has its "&ids=" part after the
        // path.
        QVERIFY(table->item(0, 1)->text().startsWith(QLatin1String("front")));
        // Removing a row deletes its channel only when the edit is confirmed: a cancelled
        // edit keeps it.
        {
            AddDeviceDialog cancelled(nullptr, 6, stored.Get(), 0);
            cancelled.show();
            auto* rows = child<QTableWidget>(cancelled.CurrentPage(), "tableWidgetRtspChn");
            rows->selectRow(0);
            QTest::mouseClick(child<QPushButton>(cancelled.CurrentPage(), "btnDeleteRtspChn"), Qt::LeftButton);
            QCOMPARE(rows->rowCount(), 1);
            cancelled.reject();
            channels->Clear();
            // The row has left the table of the cancelled dialog, yet the store still holds both
            // channels. The dialog named edit, opened before, keeps its two rows and is used next.
            QCOMPARE(DornGetVideoChnList(m_handle, stored->GetID(), channels.Get()), 2);
        }
        // Row 1 is the channel stored as "Back". Row 0, "Front", stays untouched, which the URL
        // check below makes use of.
        table->item(1, 0)->setText(QStringLiteral("Rear"));
        addRtspRow(editPage, QStringLiteral("Side"), QStringLiteral("side"));
        QTest::mouseClick(edit.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        channels->Clear();
        QCOMPARE(DornGetVideoChnList(m_handle, stored->GetID(), channels.Get()), 3);
        // The map sorts by channel index, so its values can be compared in order whatever order
        // the store returns: Front at 1, Rear at 2, Side at 3.
        QMap<int, QString> byIndex;
        for (IVMSData* data : channels->GetTable()) {
            const IVMSDataCHN* chn = VMSDataCast<IVMSDataCHN>(data);
            byIndex.insert(chn->GetChnIndex(), chn->GetChnName());
            // The untouched channel must come through the edit with its stream URL unchanged.
            if (chn->GetChnName() == QLatin1String("Front"))
                QCOMPARE(chn->GetStreamURL(2), QStringLiteral("rtsp://127.0.0.1:554/front&ids=2"));
        }
        QCOMPARE(byIndex.values(), QStringList({"Front", "Rear", "Side"}));

        // A confirmed removal deletes the channel; one the server refuses keeps the dialog
        // open with the failed channel change, and the next confirmation tries again.
        KelRefPtr<IVMSDataDEV> again = make<IVMSDataDEV>();
        // The device is read again, so the next dialog starts from the state after the edit and
        // not from the older copy.
        QCOMPARE(DornGetDev(m_handle, stored->GetID(), again.Get()), 0);
        AddDeviceDialog remove(nullptr, 6, again.Get(), 0);
        remove.show();
        auto* rows = child<QTableWidget>(remove.CurrentPage(), "tableWidgetRtspChn");
        QCOMPARE(rows->rowCount(), 3);
        rows->selectRow(2);
        QTest::mouseClick(child<QPushButton>(remove.CurrentPage(), "btnDeleteRtspChn"), Qt::LeftButton);
        // The injected 0 acts as a refusal for this call, unlike for DornCreateData, where 0 means
        // stored. It is used up by the first confirmation, so the second one reaches the store.
        DornTest::FailNext("DornDeleteChn", 0);
        QTest::mouseClick(remove.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(remove.isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K8614_ModifyChnFailed"));
        QTest::mouseClick(remove.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(remove.result(), int(QDialog::Accepted));
        channels->Clear();
        // Three channels less the removed one. The row was taken out of the table just once, so
        // the dialog must have kept the removal in mind after the failed try.
        QCOMPARE(DornGetVideoChnList(m_handle, stored->GetID(), channels.Get()), 2);
    }

    // --- Storing and failures ----------------------------------------------------------------

    void errorTexts_data()
    {
        // Pairs each code with its text. The expected texts are bare keys because no translation
        // is installed here; screenshot is the one test that loads the English texts, and just
        // while it runs.
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("expected");
        const QPair<uint, const char*> table[] = {
            {0x80010006, "K1001_DevNameEmpty"},    {0x80010007, "K1002_DevAddressEmpty"},
            {0x80010008, "K1003_DevUserEmpty"},    {0x80010009, "K8697_PortEmpty"},
            {0x8001000a, "K6867_DevExist"},        {0x8001000f, "K6868_IPExist"},
            {0x80010010, "K6869_DevNameExist"},    {0x80010011, "K0114_DevCloudExist"},
            {0x80010012, "K10351_Allocatetfailed"}, {0x8001001c, "K10351_Allocatetfailed"},
            {0x80010013, "K8612_RTSPChnParamEmpty"}, {0x80010014, "K8613_AddChnFailed"},
            {0x80010015, "K8614_ModifyChnFailed"}, {0x80010016, "K8694_PortMapHttpEmpty"},
            {0x80010017, "K8695_PortMapHttpsEmpty"}, {0x80010018, "K8696_PortMapRtspEmpty"},
        };
        // The key also serves as the row's name in the test output. One key appears twice, as two
        // allocation codes share a text.
        for (const auto& row : table)
            QTest::newRow(row.second) << row.first << QString::fromLatin1(row.second);
        // Codes without a text of their own read as signed numbers.
        QTest::newRow("no page") << uint(-1) << "K0517_AddFail K0074_ErrorCode = -1";
        // The code is printed as a signed 32-bit number: 0x8001000c is 2147549196, and less
        // 4294967296 that gives -2147418100.
        QTest::newRow("device manager code") << 0x8001000cu << "K0517_AddFail K0074_ErrorCode = -2147418100";
    }

    void errorTexts()
    {
        QFETCH(uint, code);
        QFETCH(QString, expected);
        // Called without a dialog, since the function is static; the notice it leaves in the
        // manager is what the test reads.
        AddDeviceDialog::ShowAddDeviceError(code);
        const INFRA::NotifierManager::Notice notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
        QCOMPARE(notice.text, expected);
        QCOMPARE(notice.kind, 1);
    }

    void staysOpenOnFailure_data()
    {
        QTest::addColumn<int>("injected");
        QTest::addColumn<QString>("expected");
        // The codes have their top bit set and do not fit a positive int, hence the cast; the
        // injected result is an int. The dialog has to recognise them in that negative form.
        QTest::newRow("allocation failure") << int(0x8001001c) << "K10351_Allocatetfailed";
        QTest::newRow("second allocation code") << int(0x80010012) << "K10351_Allocatetfailed";
        QTest::newRow("device exists") << int(0x8001000a) << "K6867_DevExist";
        QTest::newRow("library failure") << int(DornResult::StoreError) << "K0517_AddFail K0074_ErrorCode = -70";
    }

    void staysOpenOnFailure()
    {
        QFETCH(int, injected);
        QFETCH(QString, expected);
        // The second click really stores the device, so each data row needs a name of its own: the
        // row's tag makes it "Open allocation failure", "Open device exists" and so on.
        const QString name = QStringLiteral("Open %1").arg(QTest::currentDataTag());
        // Affects the next DornCreateData call alone. The first click on btnAdd uses it up and the
        // second one goes through to the store.
        DornTest::FailNext("DornCreateData", injected);
        const unsigned before = storedDeviceCount(m_handle);
        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(name));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, expected);
        QCOMPARE(storedDeviceCount(m_handle), before);
        QWidget* page = dialog->CurrentPage();
        QCOMPARE(text(page, "m_EdtDevName"), name);
        QCOMPARE(text(page, "m_EdtDevAddress"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text(page, "m_EdtDevPwd"), QStringLiteral("typed-secret"));
        // A device counts as added once the store has taken it; a refused one must leave no id
        // behind for the code that opened the dialog.
        QVERIFY(dialog->AddedDeviceIds().isEmpty());

        // Nothing was lost: the same form stores on the next try and the dialog closes.
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(storedDeviceCount(m_handle), before + 1);
        auto stored = storedDevice(m_handle, name);
        QVERIFY(stored);
        QCOMPARE(stored->GetPwd(), QStringLiteral("typed-secret"));
    }

    void sameEndpointIsRefused()
    {
        // The port is given explicitly because both dialogs must name the same one; the running
        // numbers of newAddDialog would make them differ.
        std::unique_ptr<AddDeviceDialog> first(newAddDialog(QStringLiteral("Gate"), 38900));
        QTest::mouseClick(first->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(first->result(), int(QDialog::Accepted));
        const unsigned before = storedDeviceCount(m_handle);

        // The same camera again under another name: refused, and the form keeps what was typed.
        std::unique_ptr<AddDeviceDialog> again(newAddDialog(QStringLiteral("Gate again"), 38900));
        QTest::mouseClick(again->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(again->isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6868_IPExist"));
        QCOMPARE(storedDeviceCount(m_handle), before);
        QCOMPARE(text(again->CurrentPage(), "m_EdtDevName"), QStringLiteral("Gate again"));

        // Changing the port alone is enough: the address stays the same, since an endpoint is the
        // pair of address and port.
        setText(again->CurrentPage(), "m_EdtDevPort", QStringLiteral("38901"));
        QTest::mouseClick(again->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!again->isVisible());
        QCOMPARE(storedDeviceCount(m_handle), before + 1);
    }

    // Event servers are added from their own page: the address page does not offer the type,
    // neither in the list nor to the keys.
    void addressPageOffersNoEventServer()
    {
        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QStringLiteral("Typed")));
        auto* types = child<QComboBox>(dialog->CurrentPage(), "cbxDeviceType");
        // The row still exists in the box's model and is merely hidden in its list, so findData
        // finds it and the rows behind it keep their positions.
        const int position = types->findData(int(IVMSDataDEV::EventServer));
        QVERIFY(position > 0);
        QVERIFY(qobject_cast<QListView*>(types->view())->isRowHidden(position));
        types->setFocus();
        // Starts just above the hidden row, so that one press of the Down key would land on it if
        // hiding were all that kept it away. The selection has to jump from position - 1 to
        // position + 1.
        types->setCurrentIndex(position - 1);
        QTest::keyClick(types, Qt::Key_Down);
        QVERIFY(types->currentData().toInt() != int(IVMSDataDEV::EventServer));
        QCOMPARE(types->currentIndex(), position + 1);

        // The event-server page itself still shows it.
        AddDeviceDialog events(nullptr, 8, nullptr, 0);
        auto* eventTypes = child<QComboBox>(events.CurrentPage(), "cbxDeviceType");
        QCOMPARE(eventTypes->currentData().toInt(), int(IVMSDataDEV::EventServer));
        // The same row is visible on this page, so hiding it belongs to the page and not to the
        // list of types they have in common.
        QVERIFY(!qobject_cast<QListView*>(eventTypes->view())->isRowHidden(position));
    }

    // An event server stored before keeps its endpoint until it is removed through the client
    // library; then a camera may have that address and port.
    void removedEventServerFreesItsEndpoint()
    {
        // Stored directly through the library, as the address page offers no event server. It
        // stands for a device that was already there before the dialog opens.
        auto server = make<IVMSDataDEV>();
        server->SetName(QStringLiteral("Old events"));
        server->SetAddress(QStringLiteral("127.0.0.1"));
        server->SetIPPort(38950);
        server->SetType(IVMSDataDEV::EventServer);
        server->SetProtocal(QStringLiteral("vesk"));
        server->SetAddressMode(1);
        QCOMPARE(DornCreateData(m_handle, VMSCategory::Device, server.Get()), 0);

        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QStringLiteral("Camera at 38950"), 38950));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6868_IPExist"));

        // DornCreateData has filled in the id of the object passed to it, so the same object can
        // name the device to delete.
        QCOMPARE(DornDeleteDev(m_handle, server->GetID()), 0);
        // The same dialog with its unchanged form is confirmed again; the endpoint is now free, so
        // the camera is stored.
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        auto camera = storedDevice(m_handle, QStringLiteral("Camera at 38950"));
        QVERIFY(camera);
        QCOMPARE(camera->GetIPPort(), 38950);
        QCOMPARE(camera->GetType(), int(IVMSDataDEV::IPC));
    }

    // A form that fails validation is reported twice: by a toast at the field and by a notice with
    // the same text. Nothing reaches the store, and the dialog stays open for a correction.
    void validationKeepsDialogOpen()
    {
        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QString()));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K1001_DevNameEmpty"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K1001_DevNameEmpty"));
    }

    // btnNext stores the device as btnAdd does but leaves the dialog open and empties the name.
    // The id is still collected, so AddedDeviceIds covers all devices added before the dialog
    // closes.
    void continueAddReadiesNextForm()
    {
        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QStringLiteral("Next one")));
        auto* next = dialog->findChild<QPushButton*>("btnNext");
        QVERIFY(!next->isHidden());
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->AddedDeviceIds().size(), 1);
        QVERIFY(text(dialog->CurrentPage(), "m_EdtDevName").isEmpty());
        QVERIFY(storedDevice(m_handle, QStringLiteral("Next one")));
    }

    void modeRadios()
    {
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        QVERIFY(!dialog.findChild<QWidget*>("m_RdoModeIP")->isHidden());
        QVERIFY(!dialog.findChild<QWidget*>("m_RdoModeCloudId")->isHidden());
        QVERIFY(dialog.findChild<QWidget*>("m_RdoModeCloud")->isHidden());
        QVERIFY(dialog.findChild<QWidget*>("m_RdoModelImport")->isHidden());
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K0438_ManAdd"));
        setText(dialog.CurrentPage(), "m_EdtDevName", "kept");

        // click() toggles the radio button and emits its signals, so the dialog switches its page,
        // title and size as it does for the operator.
        dialog.findChild<QRadioButton*>("m_RdoModeCloudId")->click();
        QCOMPARE(dialog.CurrentMode(), 5);
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K0442_CloudIDAdd"));
        QCOMPARE(dialog.size(), QSize(480, 540));
        dialog.findChild<QRadioButton*>("m_RdoModeIP")->click();
        QCOMPARE(dialog.CurrentMode(), 1);
        // The page left behind keeps its input, so trying the other mode and coming back costs the
        // operator nothing.
        QCOMPARE(text(dialog.CurrentPage(), "m_EdtDevName"), QStringLiteral("kept"));
        QCOMPARE(dialog.size(), QSize(480, 610));

        AddDeviceDialog edit(nullptr, 8, nullptr, 0);
        // Modes with one purpose offer no switch to another and no button to continue. QVERIFY2
        // prints the widget's name, as the loop would otherwise not tell which one was visible.
        for (const char* name : {"m_RdoModeIP", "m_RdoModeCloudId", "m_RdoModeCloud", "m_RdoModelImport", "lblAddModel",
                                 "btnNext"})
            QVERIFY2(edit.findChild<QWidget*>(name)->isHidden(), name);
    }

    void credentialsOnly()
    {
        auto dev = make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("Cell cam"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetPwd(QStringLiteral("old"));
        dev->SetAddressMode(1);
        // The last argument, 1, reduces the edit form to the credentials. The device is not
        // stored: the test looks at the form and does not confirm it.
        AddDeviceDialog dialog(nullptr, 6, dev.Get(), 1);
        QCOMPARE(dialog.height(), 300);
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K4528_BtnEditPort"));
        QWidget* page = dialog.CurrentPage();
        QVERIFY(child(page, "m_EdtDevName")->isHidden());
        // The address stays in view, so the operator sees which device is meant, but cannot be
        // changed. The name is hidden altogether.
        QVERIFY(!child(page, "m_EdtDevAddress")->isEnabled());
        QVERIFY(text(page, "m_EdtDevPwd").isEmpty());
    }

    void editStoresChangedPassword()
    {
        auto dev = make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("Edit me"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(37790);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("wrong-one"));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAddressMode(1);
        dev->SetGrouped(true);
        QCOMPARE(DornCreateData(m_handle, VMSCategory::Device, dev.Get()), 0);

        auto stored = make<IVMSDataDEV>();
        // The dialog gets a copy read back from the store, as the client would, and not the object
        // the test has filled in itself.
        QCOMPARE(DornGetDev(m_handle, dev->GetID(), stored.Get()), 0);
        {
            AddDeviceDialog dialog(nullptr, 6, stored.Get(), 0);
            dialog.show();
            QWidget* page = dialog.CurrentPage();
            QCOMPARE(dialog.GetTitle(), QStringLiteral("K0456_DeviceEdit"));
            QCOMPARE(dialog.findChild<QPushButton*>("btnAdd")->text(), QStringLiteral("K0048_OK"));
            QCOMPARE(text(page, "m_EdtDevName"), QStringLiteral("Edit me"));
            QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("37790"));
            // The stored password is not read back into the form.
            QVERIFY(text(page, "m_EdtDevPwd").isEmpty());
            QVERIFY(!child(page, "cbxDeviceType")->isEnabled());

            // An empty field keeps the stored password.
            setText(page, "m_EdtDevName", "Edited");
            // The password field was left empty. For an edit that means "unchanged", while for a
            // new device it means the configured default.
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        auto after = make<IVMSDataDEV>();
        // Read again from the store, so the checks see what was saved and not what the dialog may
        // have written into its own copy.
        QCOMPARE(DornGetDev(m_handle, dev->GetID(), after.Get()), 0);
        QCOMPARE(after->GetName(), QStringLiteral("Edited"));
        QCOMPARE(after->GetPwd(), QStringLiteral("wrong-one"));
        QVERIFY(after->IsGrouped()); // editing keeps the stored group choice

        {
            AddDeviceDialog dialog(nullptr, 6, after.Get(), 0);
            dialog.show();
            child<QLineEdit>(dialog.CurrentPage(), "m_EdtDevPwd")->setText(QStringLiteral("right-one"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // The reverse of the first edit: the password changes and the name, which was not touched,
        // stays "Edited".
        QCOMPARE(DornGetDev(m_handle, dev->GetID(), after.Get()), 0);
        QCOMPARE(after->GetPwd(), QStringLiteral("right-one"));
        QCOMPARE(after->GetName(), QStringLiteral("Edited"));
    }

    void wrongPasswordThenEdit()
    {
        // A camera of the device world; the operator first types a wrong password.
        KelWorldDevice cam;
        cam.name = QStringLiteral("World cam");
        // The port is asked for at run time, so the camera does not collide with one already in
        // use; the form gets the same number below.
        cam.port = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("right-pass");
        cam.lockAfter = 0;
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);

        std::unique_ptr<AddDeviceDialog> dialog(newAddDialog(QStringLiteral("World cam")));
        // Replaces the port newAddDialog has chosen, so the dialog points at the camera of the
        // device world.
        setText(dialog->CurrentPage(), "m_EdtDevPort", QString::number(cam.port));
        child<QLineEdit>(dialog->CurrentPage(), "m_EdtDevPwd")->setText(QStringLiteral("bad-pass"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        // Adding succeeds although the password is wrong: the device is stored first and the login
        // follows in the background, so its failure appears later as a device state.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // value(0) gives 0 for an empty list, where first() would not be allowed; the next line
        // turns that into a failed check.
        const unsigned id = dialog->AddedDeviceIds().value(0);
        QVERIFY(id != 0);
        // The login runs beside the test, so the state is awaited for at most 20000 ms. Here 29
        // comes with the wrong-password result; after the edit 28 comes with 0.
        QVERIFY(DornTest::WaitDeviceState(m_handle, id, 29, DornResult::WrongPassword, 20000));
        auto stored = make<IVMSDataDEV>();
        QCOMPARE(DornGetDev(m_handle, id, stored.Get()), 0);
        QVERIFY(stored->IsOnline() != 1);

        AddDeviceDialog edit(nullptr, 6, stored.Get(), 0);
        edit.show();
        child<QLineEdit>(edit.CurrentPage(), "m_EdtDevPwd")->setText(QStringLiteral("right-pass"));
        QTest::mouseClick(edit.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        QVERIFY(DornTest::WaitDeviceState(m_handle, id, 28, 0, 20000));
        // The simulated camera is removed again, so it does not answer in later tests. The stored
        // device stays.
        DeviceWorldTest::RemoveDevice(cam.address, cam.port);
    }

    void editFailureStaysOpen()
    {
        auto dev = make<IVMSDataDEV>();
        dev->SetName(QStringLiteral("Edit fail"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(37791);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(m_handle, VMSCategory::Device, dev.Get()), 0);
        AddDeviceDialog dialog(nullptr, 6, dev.Get(), 0);
        dialog.show();
        // An edit is saved through DornUpdateDev, so the failure has to be injected there; one set
        // for DornCreateData would not be met. The code is shown with the same text as when
        // adding.
        DornTest::FailNext("DornUpdateDev", int(0x8001000f));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6868_IPExist"));
    }

    // Loading the TLS box of a stored device must not put the proposed TLS port over the
    // device's own port.
    void editKeepsStoredPort_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("label");
        // Neither port is one the form would propose, so finding it in the field shows that it
        // came from the stored device. The label follows the TLS box.
        QTest::newRow("tls on") << true << 37796 << "K9686_SDKService";
        QTest::newRow("tls off") << false << 37797 << "K0405_PortNum";
    }

    void editKeepsStoredPort()
    {
        QFETCH(bool, tls);
        QFETCH(int, port);
        QFETCH(QString, label);
        auto dev = make<IVMSDataDEV>();
        // The port makes the name different for each row, "Tls 37796" and "Tls 37797", since both
        // devices remain in the store.
        dev->SetName(QStringLiteral("Tls %1").arg(port));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAddressMode(1);
        dev->SetIsTls(tls);
        QCOMPARE(DornCreateData(m_handle, VMSCategory::Device, dev.Get()), 0);

        AddDeviceDialog dialog(nullptr, 6, dev.Get(), 0);
        dialog.show();
        QWidget* page = dialog.CurrentPage();
        QCOMPARE(text(page, "m_EdtDevPort"), QString::number(port));
        QCOMPARE(child<QCheckBox>(page, "m_ChkSSL")->isChecked(), tls);
        QCOMPARE(child<QLabel>(page, "lblDevPort")->text(), label);
        // Confirmed without any change: what was loaded must go back to the store as it was, port
        // and TLS flag alike.
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        auto stored = make<IVMSDataDEV>();
        QCOMPARE(DornGetDev(m_handle, dev->GetID(), stored.Get()), 0);
        QCOMPARE(stored->GetIPPort(), port);
        QCOMPARE(stored->IsTls(), tls);
    }

    // --- Event servers -----------------------------------------------------------------------

    void eventServerDefaults()
    {
        AddDeviceDialog dialog(nullptr, 8, nullptr, 0);
        dialog.show();
        QWidget* page = dialog.CurrentPage();
        // The page is a class of its own but uses the field names of the address page, so the same
        // helpers work on it.
        QVERIFY(qobject_cast<AddEventServer*>(page));
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K5019_EventServer"));
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("8432"));
        QVERIFY(!child(page, "cbxDeviceType")->isEnabled());
        QVERIFY(child(page, "m_EdtDevPwd")->isHidden());
        setText(page, "m_EdtDevName", "Events");
        setText(page, "m_EdtDevAddress", "127.0.0.1");
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        auto stored = storedDevice(m_handle, QStringLiteral("Events"));
        QVERIFY(stored);
        QCOMPARE(stored->GetType(), int(IVMSDataDEV::EventServer));
        QCOMPARE(stored->GetIPPort(), 8432);
        QCOMPARE(stored->GetUser(), QStringLiteral("admin"));
        // The password row is hidden, so the field cannot be filled in and the configured default
        // is stored.
        QCOMPARE(stored->GetPwd(), QString::fromLatin1(kDefaultPassword));
        QCOMPARE(stored->GetProtocal(), QStringLiteral("vesk"));
        QVERIFY(!stored->IsGrouped());

        // The event-server box of the address page lists it.
        AddDeviceDialog add(nullptr, 1, nullptr, 0);
        // This dialog is opened after the server was stored and has to list it. The box keeps the
        // device id as item data, which is how it is found.
        auto* servers = child<QComboBox>(add.CurrentPage(), "cbxEventServer");
        QVERIFY(servers->findData(stored->GetID()) >= 0);
    }

    // --- LAN search results ------------------------------------------------------------------

    void searchSingleFailureKeepsDevice()
    {
        auto devices = make<IVMSArray>();
        // The pointer from searchResult lasts until the end of this statement, so the array has to
        // hold a reference of its own. The dialog then works on the objects in this array.
        devices->Add(searchResult(QStringLiteral("127.0.0.1"), 35001, IVMSDataDEV::EventServer).Get());
        AddDeviceDialog dialog(nullptr, 4, devices.Get(), 0);
        dialog.show();
        auto* page = qobject_cast<AddDeviceBySearch*>(dialog.CurrentPage());
        QVERIFY(page);
        QCOMPARE(dialog.size(), QSize(480, 600));
        QVERIFY(child(page, "m_EdtDevName")->isEnabled());
        QCOMPARE(text(page, "m_EdtDevName"), QStringLiteral("127.0.0.1"));
        QCOMPARE(text(page, "m_EdtDevPort"), QStringLiteral("35001"));
        // Type 51 shows as the first entry; the stored type stays.
        QCOMPARE(child<QComboBox>(page, "cbxDeviceType")->currentIndex(), 0);
        setText(page, "m_EdtDevName", "Found one");

        DornTest::FailNext("DornCreateData", int(0x8001001c));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // A device leaves the pending list once it is stored. After a failure it is still there,
        // together with the name typed for it, so the next click tries the same device again.
        QCOMPARE(page->PendingCount(), 1u);
        QCOMPARE(text(page, "m_EdtDevName"), QStringLiteral("Found one"));

        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(page->PendingCount(), 0u);
        auto stored = storedDevice(m_handle, QStringLiteral("Found one"));
        QVERIFY(stored);
        // The box showed another entry for this type and was not used, so the type of the search
        // result has to win over what the box displays.
        QCOMPARE(stored->GetType(), int(IVMSDataDEV::EventServer));
        QCOMPARE(stored->GetIPPort(), 35001);
    }

    // What the device manager page hands over for a checked search row: the result's own fields,
    // its type and TLS included.
    void searchResultKeepsTypeAndTls_data()
    {
        // typeText is the type as the search reports it, position the row it must select and type
        // the value to be stored. tlsPort 0 means that the device offers no TLS. port is the one
        // expected in the form and in the store.
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("tlsPort");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("port");
        QTest::newRow("nvr") << "NVR" << 0 << 1 << int(IVMSDataDEV::NVR) << false << 35021;
        QTest::newRow("dvr") << "DVR" << 0 << 2 << int(IVMSDataDEV::UVR) << false << 35022;
        QTest::newRow("tls camera") << "IPCamera" << 35443 << 0 << int(IVMSDataDEV::IPC) << true << 35443;
    }

    void searchResultKeepsTypeAndTls()
    {
        QFETCH(QString, typeText);
        QFETCH(int, tlsPort);
        QFETCH(int, port);
        auto srh = make<IVMSDataDEVSrh>();
        srh->SetIP(QStringLiteral("127.0.0.1"), 0, 0);
        // With TLS the plain port is a different one, 35023, so the test can tell which of the two
        // was taken: the form has to show 35443.
        srh->SetPort(tlsPort ? 35023 : port);
        srh->SetTlsPort(tlsPort);
        srh->SetDeviceType(typeText);
        srh->SetDeviceProtocol(QStringLiteral("vesk"));
        // The last two digits of the port end the address: 35021 gives "21" and 35443 gives "43",
        // so each row has a MAC address of its own.
        srh->SetMacAddr(QStringLiteral("02:00:5e:10:00:%1").arg(port % 100));
        auto found = make<IVMSDataDEV>();
        // Turns the search result into a device in the way the device manager page does; the
        // dialog just sees the outcome.
        QCOMPARE(srh->GetData(found.Get()), 0);
        auto devices = make<IVMSArray>();
        devices->Add(found.Get());

        AddDeviceDialog dialog(nullptr, 4, devices.Get(), 0);
        dialog.show();
        QWidget* page = dialog.CurrentPage();
        // QTEST compares the value with the current data row's column of that name, so position,
        // type and tls need no QFETCH.
        QTEST(child<QComboBox>(page, "cbxDeviceType")->currentIndex(), "position");
        QVERIFY(!child(page, "cbxDeviceType")->isEnabled());
        QTEST(child<QCheckBox>(page, "m_ChkSSL")->isChecked(), "tls");
        QCOMPARE(text(page, "m_EdtDevPort"), QString::number(port));
        setText(page, "m_EdtDevName", typeText + QStringLiteral(" found"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());

        auto stored = storedDevice(m_handle, typeText + QStringLiteral(" found"));
        QVERIFY(stored);
        QTEST(stored->GetType(), "type");
        QTEST(stored->IsTls(), "tls");
        QCOMPARE(stored->GetIPPort(), port);
        QCOMPARE(stored->GetMAC(), srh->GetMacAddr());
    }

    // Search results never offer the event-server row: not for the first device shown, nor for
    // the next one after an add, whatever their type and protocol bring up.
    void searchHidesEventServerRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Each row uses two addresses of its own, because the first device of a row is really
        // stored and stays in the store.
        QTest::newRow("camera") << int(IVMSDataDEV::IPC) << "127.0.0.4" << "127.0.0.5";
        QTest::newRow("nvr") << int(IVMSDataDEV::NVR) << "127.0.0.6" << "127.0.0.7";
    }
    void searchHidesEventServerRow()
    {
        QFETCH(int, type);
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto devices = make<IVMSArray>();
        devices->Add(searchResult(first, 35031, type).Get());
        devices->Add(searchResult(second, 35032, type).Get());
        AddDeviceDialog dialog(nullptr, 4, devices.Get(), 0);
        dialog.show();
        auto* page = qobject_cast<AddDeviceBySearch*>(dialog.CurrentPage());
        QVERIFY(page);
        QVERIFY(child(page, "lblEventServer")->isHidden());
        QVERIFY(child(page, "cbxEventServer")->isHidden());
        // The row for the stream protocol stays visible, so the check covers the event-server row
        // alone and not a form that hides everything.
        QVERIFY(!child(page, "cbxStreamPro")->isHidden());

        setText(page, "m_EdtDevUserName", "admin");
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        // Without the batch box one click stores one device and brings up the next. The page fills
        // its fields anew for it, which is the moment the hidden row could come back.
        QCOMPARE(page->PendingCount(), 1u);
        QCOMPARE(text(page, "m_EdtDevAddress"), second);
        QVERIFY(child(page, "lblEventServer")->isHidden());
        QVERIFY(child(page, "cbxEventServer")->isHidden());
    }

    void searchBatch()
    {
        // Three devices at once, first with an empty user, then with one failure, then the
        // remaining one. The pending count goes 3, 1, 0.
        auto devices = make<IVMSArray>();
        for (int port : {35011, 35012, 35013})
            devices->Add(searchResult(QStringLiteral("127.0.0.1"), port, IVMSDataDEV::IPC).Get());
        // Search results named after their address would clash; give each its own address.
        VMSDataCast<IVMSDataDEV>(devices->Get(1))->SetAddress(QStringLiteral("127.0.0.2"));
        VMSDataCast<IVMSDataDEV>(devices->Get(2))->SetAddress(QStringLiteral("127.0.0.3"));
        AddDeviceDialog dialog(nullptr, 4, devices.Get(), 0);
        dialog.show();
        auto* page = qobject_cast<AddDeviceBySearch*>(dialog.CurrentPage());
        // With several devices the name field is locked, and each device is stored under its
        // address, as the lookups below show.
        QVERIFY(!child(page, "m_EdtDevName")->isEnabled());
        QVERIFY(!child(page, "m_ChkBatchAdd")->isHidden());

        // An empty user stops the batch at once with every device still pending.
        setText(page, "m_EdtDevUserName", "");
        // The box makes one click go through all pending devices instead of the one shown.
        child<QCheckBox>(page, "m_ChkBatchAdd")->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(page->PendingCount(), 3u);

        // The device the server refuses stays pending; the others are stored.
        setText(page, "m_EdtDevUserName", "admin");
        DornTest::FailNext("DornCreateData", int(0x8001000a));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(page->PendingCount(), 1u);
        QCOMPARE(text(page, "m_EdtDevAddress"), QStringLiteral("127.0.0.1"));
        QVERIFY(!storedDevice(m_handle, QStringLiteral("127.0.0.1")));
        QVERIFY(storedDevice(m_handle, QStringLiteral("127.0.0.2")));
        QVERIFY(storedDevice(m_handle, QStringLiteral("127.0.0.3")));

        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // The ids of both clicks are collected: two from the batch with the failure and one from
        // the last try.
        QCOMPARE(dialog.AddedDeviceIds().size(), 3);
        auto stored = storedDevice(m_handle, QStringLiteral("127.0.0.1"));
        QVERIFY(stored);
        // No password was typed for the batch, so the devices get the configured default.
        QCOMPARE(stored->GetPwd(), QString::fromLatin1(kDefaultPassword));
    }

    // --- Cloud id ----------------------------------------------------------------------------

    void cloudIdPage()
    {
        // On this page m_EdtDevAddress takes the cloud id and not an address. The test follows how
        // the id picks the add method and what the page then puts into the device.
        AddDeviceDialog dialog(nullptr, 5, nullptr, 0);
        auto* page = qobject_cast<AddDeviceByCloudId*>(dialog.CurrentPage());
        QVERIFY(page);
        auto* method = child<QComboBox>(page, "cbxCloudAddMethod");
        QCOMPARE(method->currentIndex(), 0);
        QVERIFY(child(page, "m_EdtDevUserName")->isHidden());
        // One letter is not enough to decide: "u" leaves method 0, while "um1234" switches to
        // method 1, locks the box and shows the user field.
        setText(page, "m_EdtDevAddress", "u");
        QCOMPARE(method->currentIndex(), 0);
        setText(page, "m_EdtDevAddress", "um1234");
        QCOMPARE(method->currentIndex(), 1);
        QVERIFY(!method->isEnabled());
        QVERIFY(!child(page, "m_EdtDevUserName")->isHidden());

        setText(page, "m_EdtDevName", "Cloud cam");
        child<QLineEdit>(page, "m_EdtDevPwd")->setText("pw");
        auto out = make<IVMSArray>();
        QCOMPARE(page->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        // The typed text goes into the cloud id, while the address is filled with the local one,
        // so it says nothing about where the device is.
        QCOMPARE(dev->GetAddress(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dev->GetCloudID(), QStringLiteral("um1234"));
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::CloudIdDevice));
        QCOMPARE(dev->GetAddressMode(), 5);
        QCOMPARE(dev->GetConnMode(), 2);
        QCOMPARE(dev->GetCloudLoginType(), 5);
        // A new store has its two cloud platforms: an "um" id goes through the first one.
        QCOMPARE(dev->GetCloud(), 20000u);
        // The page empties the password field after a successful fill.
        QVERIFY(text(page, "m_EdtDevPwd").isEmpty());

        setText(page, "m_EdtDevAddress", " ");
        // uint(-1) has no error text of its own, so the toast at the page is what tells the
        // operator the reason. A blank counts as an empty id.
        QCOMPARE(uint(page->FillDevices(out.Get())), uint(-1));
        QCOMPARE(INFRA::ToastLabel::LastText(), QStringLiteral("K7065_CloudIdEmpty"));
    }

    // The cloud value and the access URL follow the add method and the stored cloud platforms;
    // only exactly two platforms set them.
    void cloudIdCloudValue_data()
    {
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("platforms");
        QTest::addColumn<uint>("cloud");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("urlPlatform"); // index of the platform in the URL, -1 no URL
        // An "um" id goes to platform 0 and keeps the typed user. With the same method, the
        // "CID7002" row below has the same cloud value but platform 1 in its URL, so the cloud
        // value alone does not name the platform.
        QTest::newRow("um id: first platform, own password") << "um1234" << 1 << 2 << 20000u << "typed-user" << 0;
        QTest::newRow("code: second platform, app user") << "CID7001" << 0 << 2 << 30000u << "adminapp" << 1;
        QTest::newRow("password: second platform, own password") << "CID7002" << 1 << 2 << 20000u << "typed-user" << 1;
        // The hidden user row keeps the customised default user.
        QTest::newRow("one platform") << "CID7003" << 0 << 1 << 0u << "admin" << -1;
        // Three platforms are treated like one or none: the cloud value is 0 and no URL is built,
        // so the page does not guess which platform is meant.
        QTest::newRow("three platforms") << "CID7004" << 1 << 3 << 0u << "typed-user" << -1;
        QTest::newRow("no platform, um id") << "um7005" << 1 << 0 << 0u << "typed-user" << -1;
    }

    void cloudIdCloudValue()
    {
        QFETCH(QString, cloudId);
        QFETCH(int, method);
        QFETCH(int, platforms);
        QFETCH(uint, cloud);
        QFETCH(QString, user);
        QFETCH(int, urlPlatform);
        // The platforms have to be in place before the dialog is made and the form is read, since
        // both work on the store.
        setCloudPlatforms(platforms);

        AddDeviceDialog dialog(nullptr, 5, nullptr, 0);
        auto* page = qobject_cast<AddDeviceByCloudId*>(dialog.CurrentPage());
        QVERIFY(page);
        child<QComboBox>(page, "cbxCloudAddMethod")->setCurrentIndex(method);
        setText(page, "m_EdtDevAddress", cloudId);
        setText(page, "m_EdtDevName", "Cloud value");
        // With method 0 the user row is hidden, so the operator could not type there. The expected
        // user then comes from the page itself, "adminapp" or the default.
        if (method == 1)
            setText(page, "m_EdtDevUserName", "typed-user");
        child<QLineEdit>(page, "m_EdtDevPwd")->setText("typed-code-secret");
        auto out = make<IVMSArray>();
        QCOMPARE(page->FillDevices(out.Get()), 0);
        const IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(out->Get(0));
        QVERIFY(dev);
        QCOMPARE(dev->GetCloud(), cloud);
        QCOMPARE(dev->GetUser(), user);
        QCOMPARE(dev->GetPwd(), QStringLiteral("typed-code-secret"));
        // The typed secret is the verification code for method 0 and a plain password for method
        // 1, where the code has to stay empty.
        QCOMPARE(dev->GetVerifiCodeValue(), method == 0 ? QStringLiteral("typed-code-secret") : QString());
        if (urlPlatform < 0) {
            QVERIFY(dev->GetAccessUrl().isEmpty());
        } else {
            QCOMPARE(dev->GetAccessUrl(),
                     QStringLiteral("http://127.0.0.1:%1/cloudid/%2?user=adminapp").arg(7101 + urlPlatform).arg(cloudId));
        }
        // URLs tend to end up in logs and lists, so the secret may not be part of one.
        QVERIFY(!dev->GetAccessUrl().contains(QLatin1String("typed-code-secret")));
        // Puts back the two default platforms, so later tests find the store as a new one would
        // be.
        setCloudPlatforms(-1);
    }

    void cloudIdEditKeepsAddress_data()
    {
        QTest::addColumn<uint>("cloud");
        QTest::newRow("own code") << 20000u;
        // Stored before any cloud platform was configured: no cloud value at all.
        QTest::newRow("no cloud value") << 0u;
    }

    void cloudIdEditKeepsAddress()
    {
        QFETCH(uint, cloud);
        auto dev = make<IVMSDataDEV>();
        // The cloud value goes into the name and the id, so the rows do not share a cloud id:
        // "CID20000" and "CID0".
        dev->SetName(QStringLiteral("Cloud %1").arg(cloud));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetCloudID(QStringLiteral("CID%1").arg(cloud));
        dev->SetType(IVMSDataDEV::CloudIdDevice);
        dev->SetAddressMode(5);
        dev->SetCloud(cloud);
        dev->SetVerifiCodeValue(QStringLiteral("old-code"));
        QCOMPARE(DornCreateData(m_handle, VMSCategory::Device, dev.Get()), 0);

        AddDeviceDialog dialog(nullptr, 7, dev.Get(), 0);
        dialog.show();
        QWidget* page = dialog.CurrentPage();
        QVERIFY(qobject_cast<AddDeviceByCloudId*>(page));
        // The field shows the cloud id and not the stored 127.0.0.1. It is locked, as the id
        // identifies the device.
        QCOMPARE(text(page, "m_EdtDevAddress"), dev->GetCloudID());
        QVERIFY(!child(page, "m_EdtDevAddress")->isEnabled());
        QVERIFY(text(page, "m_EdtDevPwd").isEmpty());
        setText(page, "m_EdtDevName", "Renamed cloud");
        child<QLineEdit>(page, "m_EdtDevPwd")->setText(QStringLiteral("new-code"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnAdd"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        auto stored = make<IVMSDataDEV>();
        QCOMPARE(DornGetDev(m_handle, dev->GetID(), stored.Get()), 0);
        QCOMPARE(stored->GetName(), QStringLiteral("Renamed cloud"));
        QCOMPARE(stored->GetType(), int(IVMSDataDEV::CloudIdDevice));
        // The field named after the address holds the cloud id here, so saving must not copy its
        // text into the device's address.
        QCOMPARE(stored->GetAddress(), QStringLiteral("127.0.0.1"));
        QCOMPARE(stored->GetCloudID(), dev->GetCloudID());
        // A cloud value of 0 does not say which method the device was added with; the new secret
        // still has to arrive as its verification code.
        QCOMPARE(stored->GetVerifiCodeValue(), QStringLiteral("new-code"));
    }

    // --- Look --------------------------------------------------------------------------------

    void screenshot()
    {
        // Shows the page as the operator sees it, checks that its texts fit and saves two pictures
        // to the temporary folder. It needs the program folder of the build for the style sheet
        // and the translation.
        const QString sheet = ShippedStyleSheet();
        // Installed before the dialog is built, so the page's texts are set in English from the
        // start. It goes out of scope at the end of the test, and later texts are bare keys again.
        ShippedEnglish english;
        QVERIFY(english.loaded);
        QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
        AddDeviceDialog dialog(nullptr, 1, nullptr, 0);
        // Set on the dialog and not on the application, so other widgets keep their look and
        // nothing has to be restored.
        dialog.setStyleSheet(sheet);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Gives the event loop a moment to finish layout and painting before the picture is taken.
        QTest::qWait(20);
        const QImage image = dialog.grab().toImage();
        const QString path = QDir::temp().filePath(QStringLiteral("adddevice-byip.png"));
        // Also fails on a translation key that is shown as it stands, so a missing English text is
        // found here too.
        VERIFY_TEXTS_WHOLE(&dialog);
        QVERIFY(image.save(path));
        QSet<QRgb> colours;
        // Every third pixel in both directions is enough to tell a painted page from an empty one,
        // at about a ninth of the work.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));

        // The RTSP form is wider and has a table, so its texts are measured a second time, with a
        // filled row in it.
        chooseProtocol(dialog.CurrentPage(), 2);
        addRtspRow(dialog.CurrentPage(), QStringLiteral("Front"), QStringLiteral("live/1"));
        QTest::qWait(20);
        QVERIFY(dialog.grab().toImage().save(QDir::temp().filePath(QStringLiteral("adddevice-rtsp.png"))));
        VERIFY_TEXTS_WHOLE(&dialog);
    }
};

int main(int argc, char** argv)
{
    // Has to be set before the application object is built, because Qt picks its platform plugin
    // there. With "offscreen" the test needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the test object and so destroyed after it; widgets and the notifier need a
    // living application.
    INFRA::Applicatioin app(argc, argv);
    TestAddDevice test;
    // The result of qExec is 0 when all tests pass, so it can serve as the program's exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adddevice.moc"
