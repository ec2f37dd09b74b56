/*
 * Checks the device table model, the search result model and the filter that sorts and pages a
 * device model. Tests build rows from JSON maps, hand them over in a list and read the model
 * through Qt's data, header and signal interface. The models hold their own references to the
 * rows, so the list may vanish right after construction. The last two tests push changes into the
 * source model and watch them come out of the filter; they switch the process-wide locale for that
 * and end by setting the C locale.
 */
#include "DeviceTableTestSupport.h"

#include "devices/DeviceDataModel.h"
#include "devices/SearchDataModel.h"

#include <SightInfra/VMSPagedFilterModel.h>

#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QSignalSpy>
#include <memory>
#include <QtTest>

namespace {

// Adopt takes over the reference from CreateObject without adding one, so the list goes away with
// the last pointer to it. Tests often pass the result as a temporary, which works because a model
// depends on the rows and not on the list.
KelRefPtr<IVMSList> ListOf(const QList<IVMSData*>& rows)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* d : rows)
        list->Add(d);
    return list;
}

// The search counterpart of MakeDevice. The field names differ between the two: the address is
// "ip" here and "addr" there.
KelRefPtr<IVMSDataDEVSrh> MakeFound(const QVariantMap& fields)
{
    auto found = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    found->FromJson(QJsonObject::fromVariantMap(fields));
    return found;
}

// Baseline device: added by address, in state 1, with a cloudid and a cloudidex that differ so
// that a test can tell which one a cell shows. It has no version, loginerr or manualdisc; tests
// add those through With or the code lambda.
const QVariantMap kDirect{{"id", 1}, {"name", QStringLiteral("Lobby camera")}, {"addrmode", 1},
                          {"type", 0}, {"model", "IPC-2000"}, {"addr", "127.0.0.1"}, {"port", 37777},
                          {"cloudid", "C100"}, {"cloudidex", "X100"}, {"mac", "00:11:22:33:44:55"},
                          {"online", 1}, {"cloudlogin", 0}};

// base is a copy, so kDirect itself stays unchanged. A key that exists is replaced and a new one
// is added: With(kDirect, {{"online", 0}}) is the same device, offline.
QVariantMap With(QVariantMap base, const QVariantMap& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

// The name column of the rows a filter model shows, in the order it shows them.
QStringList Shown(const QAbstractItemModel& model, int column = DeviceDataModel::ColName)
{
    QStringList names;
    // For a filter model rowCount() covers the rows of the current page, so the result is what a
    // view would list.
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.index(r, column).data().toString();
    return names;
}

// Calling this again with the same id gives a second object that stands for the same device, which
// is how the tests express a rename.
KelRefPtr<IVMSDataDEV> Named(unsigned id, const QString& name, const QString& address)
{
    return MakeDevice({{"id", id}, {"name", name}, {"addr", address}, {"port", 37777}});
}

// The device page's table: a text filter on the name and an order by name or address.
struct DeviceTable
{
    explicit DeviceTable(IVMSList* rows) : model(rows)
    {
        filter.setSourceModel(&model);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        // Page 1 with INT_MAX rows amounts to no paging; pagedSortedTable narrows it later.
        filter.SetPageInfo(1, INT_MAX);
        // row is a row of the source model, so the name is read there and not through the filter.
        // An empty text lets each row pass. The function captures this, so the struct must stay
        // where it was built.
        filter.setFilterFunc([this](int row, const QModelIndex&) {
            return text.isEmpty() || model.index(row, DeviceDataModel::ColName).data().toString().contains(text, Qt::CaseInsensitive);
        });
        filter.setIpColumn(DeviceDataModel::ColAddress);
        filter.setDevNameColumn(DeviceDataModel::ColName);
    }
    void Type(const QString& t)
    {
        text = t;
        // The filter cannot notice that text has changed, so it has to be told to run the function
        // again.
        filter.invalidate();
    }
    // Declared before filter and therefore destroyed after it, so the filter's source exists for
    // as long as the filter does.
    DeviceDataModel model;
    VMSPagedFilterModel filter;
    QString text;
};

} // namespace

class TableModelTest : public QObject
{
    Q_OBJECT
private slots:
    void deviceHeaders();
    void deviceColumns_data();
    void deviceColumns();
    void deviceTypeTexts_data();
    void deviceTypeTexts();
    void upgradeColumn();
    void onlineCounter();
    void deviceToolTips_data();
    void deviceToolTips();
    void searchColumns_data();
    void searchColumns();
    void referencesHeldAndReleased();
    void checkStatesAndSorting();
    void insertUpdateDelete();
    void filteredSortedTableFollowsChanges();
    void pagedSortedTable();
};

void TableModelTest::deviceHeaders()
{
    // A null list is allowed and means that there is no row array: no rows, and GetRawData() is
    // null. That is also why column 9 shows its bare title; with a list it would carry a count.
    DeviceDataModel model(nullptr, nullptr);
    QCOMPARE(model.columnCount(), 13);
    QVERIFY(model.headerLabels().isEmpty());
    const QStringList expected{"", "K0400_DeviceName", "K0401_AddressMode", "K0402_DeviceType",
                               "K0425_DevMode", "K0403_IPAddress", "K0405_PortNum", "K0426_DevID",
                               "K0448_MacAddr", "K0407_OnlineStat", "K0474_Operation", "K0486_DevColRom", ""};
    // The position in this list is the column number. The ColName style constants and the plain
    // numbers in the other tests depend on it, so inserting a column shifts them all.
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), expected[c]);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.GetRawData());

    SearchDataModel search(nullptr, nullptr);
    QCOMPARE(search.columnCount(), 12);
    QVERIFY(search.headerLabels().isEmpty());
    // The search table has its own order, so column numbers cannot be carried over: 5 is the
    // address in the device table and the model in this one.
    const QStringList searchExpected{"", "K0403_IPAddress", "K0405_PortNum", "K9686_SDKService",
                                     "K0402_DeviceType", "K0425_DevMode", "K0426_DevID", "K0448_MacAddr",
                                     "K0457_AddStatus", "K0474_Operation", "K0427_DevVer", ""};
    for (int c = 0; c < searchExpected.size(); ++c)
        QCOMPARE(search.headerData(c, Qt::Horizontal).toString(), searchExpected[c]);
}

void TableModelTest::deviceColumns_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");

    // An invalid expected value means that the model gives no display data at all, which is not
    // the same as an empty text.
    QTest::newRow("check column empty") << kDirect << 0 << QVariant();
    QTest::newRow("name") << kDirect << 1 << QVariant("Lobby camera");
    QTest::newRow("name utf8") << With(kDirect, {{"name", QStringLiteral("Caméra Ост")}}) << 1
                               << QVariant(QStringLiteral("Caméra Ост"));
    QTest::newRow("mode by address") << kDirect << 2 << QVariant("K0408_AddIPDomain");
    QTest::newRow("mode cloud account") << With(kDirect, {{"addrmode", 3}}) << 2 << QVariant("K0409_AddCloud");
    QTest::newRow("mode cloud id") << With(kDirect, {{"addrmode", 5}}) << 2 << QVariant("K0442_CloudIDAdd");
    QTest::newRow("type") << kDirect << 3 << QVariant("K0503_DevTypeIPC");
    QTest::newRow("model") << kDirect << 4 << QVariant("IPC-2000");
    QTest::newRow("address") << kDirect << 5 << QVariant("127.0.0.1");
    QTest::newRow("port") << kDirect << 6 << QVariant("37777");
    QTest::newRow("device id") << kDirect << 7 << QVariant("C100");
    QTest::newRow("mac") << kDirect << 8 << QVariant("00:11:22:33:44:55");
    // The state comes back as the raw number, so 0 and 2 remain distinct although the filter
    // dialog treats both as offline.
    QTest::newRow("online") << kDirect << 9 << QVariant(1);
    QTest::newRow("offline") << With(kDirect, {{"online", 0}}) << 9 << QVariant(0);
    QTest::newRow("second offline") << With(kDirect, {{"online", 2}}) << 9 << QVariant(2);
    QTest::newRow("operation empty") << kDirect << 10 << QVariant();
    QTest::newRow("last empty") << kDirect << 12 << QVariant();

    // In mode 5 the value of cloudlogin decides. With 1 the address and port read N/A and the id
    // is cloudid, C100. With 4 the real address and port are shown and the id comes from
    // cloudidex, X100.
    const QVariantMap cloudId = With(kDirect, {{"addrmode", 5}, {"cloudlogin", 1}});
    QTest::newRow("cloud id hides address") << cloudId << 5 << QVariant("N/A");
    QTest::newRow("cloud id hides port") << cloudId << 6 << QVariant("N/A");
    QTest::newRow("cloud id shows cloud id") << cloudId << 7 << QVariant("C100");
    const QVariantMap direct = With(kDirect, {{"addrmode", 5}, {"cloudlogin", 4}});
    QTest::newRow("cloud login 4 keeps address") << direct << 5 << QVariant("127.0.0.1");
    QTest::newRow("cloud login 4 keeps port") << direct << 6 << QVariant("37777");
    QTest::newRow("cloud login 4 extended id") << direct << 7 << QVariant("X100");
}

void TableModelTest::deviceColumns()
{
    QFETCH(QVariantMap, fields);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    auto dev = MakeDevice(fields);
    auto list = ListOf({dev.Get()});
    DeviceDataModel model(list.Get(), nullptr);
    const QVariant value = model.data(model.index(0, column));
    // Compared first because toString() of an invalid value is an empty string, so a missing value
    // could pass for an empty one.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.type() == QVariant::Int)
        QCOMPARE(value.toInt(), expected.toInt());
    else
        QCOMPARE(value.toString(), expected.toString());
    // The base's data and the cell operation agree.
    QCOMPARE(model.GetColumnData(dev.Get(), column), value);
}

void TableModelTest::deviceTypeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The known numbers have a gap: 0 to 5, then 50 and 51. Others, such as 7 and 500, get the
    // unknown text instead of an empty cell.
    QTest::newRow("IPC") << 0 << "K0503_DevTypeIPC";
    QTest::newRow("NVR") << 1 << "K0504_DevTypeNVR";
    QTest::newRow("UVR") << 2 << "K0505_DevTypeUVR";
    QTest::newRow("IoT") << 3 << "K8741_DeviceTypeIOT";
    QTest::newRow("IPS") << 4 << "IPS";
    QTest::newRow("decoder") << 5 << "Decoder";
    QTest::newRow("recording server") << 50 << "K0506_DevTypeOrvo";
    QTest::newRow("event server") << 51 << "K0506_DevTypeBrisk";
    QTest::newRow("type 7 unknown") << 7 << "K0508_DevTypeUNK";
    QTest::newRow("cloud-id device unknown") << 500 << "K0508_DevTypeUNK";
}

void TableModelTest::deviceTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    auto dev = MakeDevice(With(kDirect, {{"type", type}}));
    DeviceDataModel model(ListOf({dev.Get()}).Get(), nullptr);
    QCOMPARE(model.data(model.index(0, DeviceDataModel::ColType)).toString(), text);
}

void TableModelTest::upgradeColumn()
{
    auto dev = MakeDevice(With(kDirect, {{"upgstate", 3}, {"upgpercent", 45}, {"version", "V2.1"}}));
    DeviceDataModel model(ListOf({dev.Get()}).Get(), nullptr);
    // Column 11 gives a JSON object instead of a text, so state, percent and version are read
    // together in one call.
    const QJsonObject upgrade = model.data(model.index(0, 11)).toJsonObject();
    QCOMPARE(upgrade.value("state").toInt(), 3);
    QCOMPARE(upgrade.value("percent").toInt(), 45);
    QCOMPARE(upgrade.value("version").toString(), QStringLiteral("V2.1"));
}

void TableModelTest::onlineCounter()
{
    DeviceDataModel model(nullptr, nullptr);
    // No row array: the bare text, in any orientation and role.
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat"));
    QCOMPARE(model.headerData(9, Qt::Vertical, Qt::ToolTipRole).toString(), QStringLiteral("K0407_OnlineStat"));

    QList<KelRefPtr<IVMSDataDEV>> devices;
    // Three of these five states are not 0, hence the count of 3 below: state 2 counts along with
    // state 1.
    const int states[] = {1, 0, 2, 1, 0};
    for (int i = 0; i < 5; ++i)
        devices.append(MakeDevice(With(kDirect, {{"id", i + 1}, {"online", states[i]}})));
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (auto& d : devices)
        list->Add(d.Get());
    model.SetupModelData(list.Get());
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat(3)"));
    // The header draws it like its neighbours: the count is no alignment, font or size.
    for (int role : {int(Qt::TextAlignmentRole), int(Qt::FontRole), int(Qt::SizeHintRole)})
        QCOMPARE(model.headerData(9, Qt::Horizontal, role), model.headerData(8, Qt::Horizontal, role));

    // An empty list differs from no list: the title now carries a count of 0, where the bare text
    // stood at the start.
    model.SetupModelData(ListOf({}).Get());
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat(0)"));
    // Other sections come from the header map.
    QCOMPARE(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("K0448_MacAddr"));
}

void TableModelTest::deviceToolTips_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");

    // These rows pick the groups below: A is address mode 1, B is mode 5 in state 2, C is mode 3
    // offline. The same code can read differently in each. 4 gives the cloud account text in A and
    // C but an empty one in B, and -29 is a wrong password in A yet a general failure in C.
    const QVariantMap offlineByAddress = With(kDirect, {{"online", 0}});
    const QVariantMap connecting = With(kDirect, {{"online", 2}, {"addrmode", 5}});
    const QVariantMap offlineCloud = With(kDirect, {{"online", 0}, {"addrmode", 3}});
    // m is a copy, so one base row can be combined with many codes.
    auto code = [](QVariantMap m, int c) { m["loginerr"] = c; return m; };

    // State 1 gives no tip even when an error code is stored.
    QTest::newRow("online: none") << code(kDirect, -29) << 9 << QVariant();
    QTest::newRow("other column: none") << offlineByAddress << 1 << QVariant();
    // The disconnected flag is looked at before the code, so the next two rows give the same text
    // in spite of different modes, states and codes.
    QTest::newRow("disconnected wins over any code")
        << With(code(offlineByAddress, -29), {{"manualdisc", true}}) << 9 << QVariant("K6557_Disconnect");
    QTest::newRow("disconnected second state")
        << With(code(connecting, 6), {{"manualdisc", true}}) << 9 << QVariant("K6557_Disconnect");

    QTest::newRow("A 4") << code(offlineByAddress, 4) << 9 << QVariant("K9085_OffLineTipCloudAccount");
    // The bracket shows which value filled the placeholder. Code 8 takes the cloud id, C100, even
    // for a device added by address; the other filled texts of group A take the address.
    QTest::newRow("A 8 without account") << code(offlineByAddress, 8) << 9
                                         << QVariant("K8624_TipConnectDeviceFailed[C100]");
    QTest::newRow("A -35") << code(offlineByAddress, -35) << 9 << QVariant("K8578_Unactive");
    QTest::newRow("A -32") << code(offlineByAddress, -32) << 9 << QVariant("K8623_TipDeviceLocked[127.0.0.1]");
    QTest::newRow("A -30") << code(offlineByAddress, -30) << 9 << QVariant("K8621_TipUsernameWrong[127.0.0.1]");
    QTest::newRow("A -29") << code(offlineByAddress, -29) << 9 << QVariant("K8622_TipPasswordWrong[127.0.0.1]");
    QTest::newRow("A other") << code(offlineByAddress, 99) << 9
                             << QVariant("K8624_TipConnectDeviceFailed[127.0.0.1]");
    QTest::newRow("A applies to state 2 too") << code(With(kDirect, {{"online", 2}}), 2) << 9
                                              << QVariant("K8624_TipConnectDeviceFailed[127.0.0.1]");

    QTest::newRow("B 1") << code(connecting, 1) << 9 << QVariant("K8624_TipConnectDeviceFailed[C100]");
    QTest::newRow("B 2") << code(connecting, 2) << 9 << QVariant("K9019_VerificationCodeIncorrectTip");
    QTest::newRow("B 3") << code(connecting, 3) << 9 << QVariant("K9018_VerificationCodeModifiedTip");
    QTest::newRow("B 5") << code(connecting, 5) << 9 << QVariant("C100 K6285_Connecting");
    // Codes 6 and 7 fill in the device name, while code 1 of the same group fills in the cloud id.
    QTest::newRow("B 6") << code(connecting, 6) << 9 << QVariant("K8623_TipDeviceLocked[Lobby camera]");
    QTest::newRow("B 7") << code(connecting, 7) << 9 << QVariant("K8620_NotifyPasswordWrong[Lobby camera]");
    QTest::newRow("B -2") << code(connecting, -2) << 9 << QVariant("K0463_TimeoutErr");
    QTest::newRow("B -35") << code(connecting, -35) << 9 << QVariant("K8578_Unactive");
    // This text is valid but empty, unlike the invalid value of an online device. The validity
    // check in deviceToolTips tells the two apart.
    QTest::newRow("B other: empty text") << code(connecting, 4) << 9 << QVariant(QString(""));

    QTest::newRow("C 4") << code(offlineCloud, 4) << 9 << QVariant("K9085_OffLineTipCloudAccount");
    QTest::newRow("C 8 without account") << code(offlineCloud, 8) << 9
                                         << QVariant("K8624_TipConnectDeviceFailed[C100]");
    QTest::newRow("C -35") << code(offlineCloud, -35) << 9 << QVariant("K8578_Unactive");
    QTest::newRow("C other") << code(offlineCloud, -29) << 9 << QVariant("K8624_TipConnectDeviceFailed[C100]");

    // Column 11 has a tip of its own, the version, and shows it for an online device too. Without
    // a version there is no tip.
    QTest::newRow("upgrade version") << With(kDirect, {{"version", "V3.0"}}) << 11 << QVariant("V3.0");
    QTest::newRow("upgrade no version") << kDirect << 11 << QVariant();
}

void TableModelTest::deviceToolTips()
{
    QFETCH(QVariantMap, fields);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    auto dev = MakeDevice(fields);
    DeviceDataModel model(ListOf({dev.Get()}).Get(), nullptr);
    const QModelIndex index = model.index(0, column);
    const QVariant tip = model.GetToolTip(index);
    QCOMPARE(tip.isValid(), expected.isValid());
    QCOMPARE(tip.toString(), expected.toString());
    // A view asks for the tip by role, so that path must give the same text as the direct call.
    QCOMPARE(model.data(index, Qt::ToolTipRole).toString(), expected.toString());
}

void TableModelTest::searchColumns_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");

    const QVariantMap found{{"ip", "127.0.0.2"}, {"port", 37777}, {"tlsport", 37778}, {"devtype", "IPC"},
                            {"model", "IPC-2000"}, {"cloudid", "C200"}, {"mac", "00:aa:bb:cc:dd:ee"},
                            {"devid", 0}, {"version", "V1.0"}};
    QTest::newRow("check empty") << found << 0 << QVariant();
    QTest::newRow("ip") << found << 1 << QVariant("127.0.0.2");
    // Ports are ints in this model, whereas the device model gives its port as text.
    QTest::newRow("port") << found << 2 << QVariant(37777);
    QTest::newRow("tls port") << found << 3 << QVariant(37778);
    QTest::newRow("type") << found << 4 << QVariant("IPC");
    // An empty type or model is shown as two dashes, so the cell does not look unloaded.
    QTest::newRow("no type") << With(found, {{"devtype", ""}}) << 4 << QVariant("--");
    QTest::newRow("model") << found << 5 << QVariant("IPC-2000");
    QTest::newRow("no model") << With(found, {{"model", ""}}) << 5 << QVariant("--");
    QTest::newRow("cloud id") << found << 6 << QVariant("C200");
    QTest::newRow("mac") << found << 7 << QVariant("00:aa:bb:cc:dd:ee");
    // The cell turns devid into a bool: 0 means not added, and an id such as 12 means that the
    // device is already in the system.
    QTest::newRow("not added") << found << 8 << QVariant(false);
    QTest::newRow("already added") << With(found, {{"devid", 12}}) << 8 << QVariant(true);
    QTest::newRow("operation empty") << found << 9 << QVariant();
    QTest::newRow("version") << found << 10 << QVariant("V1.0");
    QTest::newRow("last empty") << found << 11 << QVariant();
}

void TableModelTest::searchColumns()
{
    QFETCH(QVariantMap, fields);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    auto found = MakeFound(fields);
    SearchDataModel model(ListOf({found.Get()}).Get(), nullptr);
    const QVariant value = model.data(model.index(0, column));
    QCOMPARE(value.isValid(), expected.isValid());
    // QVariant can treat values of different types as equal, for instance a number and its text,
    // so the type is checked separately.
    QCOMPARE(value.type(), expected.type());
    QCOMPARE(value, expected);
}

void TableModelTest::referencesHeldAndReleased()
{
    // Each device starts with the one reference of its pointer in this test, and a model that
    // holds it adds another. In the steps below 2 therefore means held and 1 released; a different
    // number would mean a leaked or doubled release.
    auto a = MakeDevice(With(kDirect, {{"id", 1}}));
    auto b = MakeDevice(With(kDirect, {{"id", 2}}));
    auto c = MakeDevice(With(kDirect, {{"id", 3}}));
    {
        auto model = std::make_unique<DeviceDataModel>(ListOf({a.Get(), b.Get()}).Get(), nullptr);
        // The list is gone; the model holds its own references.
        QCOMPARE(a->GetRef(), 2);
        QCOMPARE(b->GetRef(), 2);
        QCOMPARE(model->GetRowData(0), a.Get());

        model->OnInsert(c.Get());
        QCOMPARE(c->GetRef(), 2);
        model->OnDelete(b.Get());
        QCOMPARE(b->GetRef(), 1);
        // a and c remain. b has left the model but lives on through the test's pointer, so the
        // next step can put it back.
        QCOMPARE(model->rowCount(), 2);

        // Replacing the rows releases the old ones.
        model->SetupModelData(ListOf({b.Get()}).Get());
        QCOMPARE(a->GetRef(), 1);
        QCOMPARE(c->GetRef(), 1);
        QCOMPARE(b->GetRef(), 2);

        // Clear(true) drops the row array along with the references, which leaves the model as if
        // it had been built with a null list.
        model->Clear(true);
        QCOMPARE(b->GetRef(), 1);
        QVERIFY(!model->GetRawData());

        model->SetupModelData(ListOf({a.Get(), c.Get()}).Get());
        // Sorting keeps exactly one reference per row.
        model->sort(DeviceDataModel::ColName, Qt::DescendingOrder);
        QCOMPARE(a->GetRef(), 2);
        QCOMPARE(c->GetRef(), 2);
    }
    // The model's destruction releases its rows.
    QCOMPARE(a->GetRef(), 1);
    QCOMPARE(c->GetRef(), 1);
}

void TableModelTest::checkStatesAndSorting()
{
    // Insertion order, name order and the text order of the ports all differ, so a sort that did
    // nothing or used the wrong column would be noticed.
    auto a = MakeDevice(With(kDirect, {{"id", 1}, {"name", "Bravo"}, {"port", 9000}}));
    auto b = MakeDevice(With(kDirect, {{"id", 2}, {"name", "Alpha"}, {"port", 80}}));
    auto c = MakeDevice(With(kDirect, {{"id", 3}, {"name", "Charlie"}, {"port", 443}}));
    DeviceDataModel model(ListOf({a.Get(), b.Get(), c.Get()}).Get(), nullptr);
    QSignalSpy spy(&model, &VMSDataModel::SignalItemCheckStateChange);

    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    // The check belongs to the whole row but is reached through column 0; the same request on
    // column 1 is refused below. One accepted change sends one signal.
    QVERIFY(model.setData(model.index(0, 0), true, VMSDataModel::CheckRole));
    QCOMPARE(spy.count(), 1);
    QVERIFY(model.IsRowChecked(0));
    QCOMPARE(model.data(model.index(0, 0), VMSDataModel::CheckRole).toBool(), true);
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!model.setData(model.index(0, 1), true, VMSDataModel::CheckRole));

    // The check follows its row through sorting.
    model.sort(DeviceDataModel::ColName, Qt::AscendingOrder);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Alpha"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("Charlie"));
    // Bravo was row 0 when it was checked and is row 1 now, after Alpha.
    QVERIFY(model.IsRowChecked(1));
    QCOMPARE(model.GetCheckedData(), QList<IVMSData*>{a.Get()});

    // Port texts sort by their text, online states (ints) by number.
    model.sort(DeviceDataModel::ColPort, Qt::AscendingOrder);
    // As text "443" comes before "80" and "9000", because 4 sorts before 8. By value 80 would be
    // first.
    QCOMPARE(model.data(model.index(0, 6)).toString(), QStringLiteral("443"));

    model.SetAllItemCheckState(true);
    QCOMPARE(model.GetDetailCheckedCount(), 3);
    model.SetAllItemCheckState(false);
    QCOMPARE(model.GetDetailCheckedCount(), 0);
    // Lookups by id do not depend on the current order. FindDataByID gives a row number, or -1 for
    // an unknown id, and GetUserData gives the id of the row back, here through column 4.
    QCOMPARE(model.GetRowDataByID(2), static_cast<IVMSData*>(b.Get()));
    QCOMPARE(model.FindDataByID(99), -1);
    QCOMPARE(model.GetUserData(model.index(model.FindDataByID(3), 4)).toUInt(), 3u);
}

void TableModelTest::insertUpdateDelete()
{
    DeviceDataModel model(nullptr, nullptr);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    auto a = MakeDevice(With(kDirect, {{"id", 7}, {"online", 0}}));
    // OnInsert returns the new row, or -1 for null. The model was built without a list, yet after
    // the first insert its header carries a count, so inserting also sets up the row array.
    QCOMPARE(model.OnInsert(a.Get()), 0);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.OnInsert(nullptr), -1);
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat(0)"));

    // A copy of the same device with new contents: copied into the held object.
    auto update = MakeDevice(With(kDirect, {{"id", 7}, {"online", 1}, {"name", "Renamed"}}));
    // The row is found by id: update is another object but shares id 7 with a. Copying keeps a in
    // its row, so pointers to it remain usable and see the new name.
    QCOMPARE(model.OnUpdate(update.Get(), update.Get(), true), 0);
    QCOMPARE(model.GetRowData(0), static_cast<IVMSData*>(a.Get()));
    QCOMPARE(a->GetName(), QStringLiteral("Renamed"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K0407_OnlineStat(1)"));

    // Without copying, the new object takes the row.
    auto other = MakeDevice(With(kDirect, {{"id", 7}, {"name", "Other"}}));
    // The row changes hands: the model releases its reference to a and takes one to other.
    // Pointers to a no longer lead to what the table shows.
    QCOMPARE(model.OnUpdate(a.Get(), other.Get(), false), 0);
    QCOMPARE(model.GetRowData(0), static_cast<IVMSData*>(other.Get()));
    QCOMPARE(a->GetRef(), 1);
    QCOMPARE(other->GetRef(), 2);

    auto stranger = MakeDevice(With(kDirect, {{"id", 8}}));
    // An id without a row gives -1 for update and delete alike, and the single removal counted
    // below shows that the failed delete sent no signal.
    QCOMPARE(model.OnUpdate(stranger.Get(), stranger.Get(), true), -1);
    QCOMPARE(model.OnDelete(stranger.Get()), -1);
    // Deletes by row number this time. The only row goes, so the same call on the empty model
    // returns -1.
    QCOMPARE(model.OnDelete(0), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.OnDelete(0), -1);
}

// Gives main the test without its class. The caller owns the object and has to delete it.
QObject* NewTableModelTest()
{
    return new TableModelTest();
}

#include "tst_tablemodels.moc"

void TableModelTest::filteredSortedTableFollowsChanges()
{
    // Names and addresses are chosen so that text order and number order differ: as text "Cam 10"
    // comes before "Cam 2". Door does not pass the filter at first.
    QList<KelRefPtr<IVMSDataDEV>> devices{Named(1, "Cam 10", "127.0.0.10"), Named(2, "cam 9", "127.0.0.9"),
                                          Named(3, "Cam 2", "127.0.0.2"), Named(4, "Door", "127.0.0.4")};
    QList<IVMSData*> rows;
    for (const auto& d : devices)
        rows << d.Get();
    // Numbers sort by value in a real language (the C locale compares plain text).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DeviceTable table(ListOf(rows).Get());
    // Sorting is requested once. The changes that follow have to find their places without another
    // call.
    table.filter.sort(DeviceDataModel::ColName);
    table.Type("cam");
    // Numbers in their natural order, case aside.
    QCOMPARE(Shown(table.filter), (QStringList{"Cam 2", "cam 9", "Cam 10"}));

    KelRefPtr<IVMSDataDEV> added = Named(5, "CAM 1", "127.0.0.1");
    // From this point until the address sort the test changes just the source model; the filter
    // has to follow its signals. The checks retry while events run, as the reaction need not be
    // immediate.
    table.model.OnInsert(added.Get());
    QTRY_COMPARE(Shown(table.filter), (QStringList{"CAM 1", "Cam 2", "cam 9", "Cam 10"}));

    // Renamed into the filter, to another place in the order, and out of the filter.
    KelRefPtr<IVMSDataDEV> door = Named(4, "Cam 3", "127.0.0.4");
    // Id 4 was the hidden Door. As "Cam 3" it passes the filter and lands between 2 and 9.
    table.model.OnUpdate(devices[3].Get(), door.Get());
    QTRY_COMPARE(Shown(table.filter), (QStringList{"CAM 1", "Cam 2", "Cam 3", "cam 9", "Cam 10"}));
    KelRefPtr<IVMSDataDEV> moved = Named(1, "cam 0", "127.0.0.10");
    // Id 1 moves from the last place, as "Cam 10", to the first, as "cam 0".
    table.model.OnUpdate(devices[0].Get(), moved.Get());
    QTRY_COMPARE(Shown(table.filter), (QStringList{"cam 0", "CAM 1", "Cam 2", "Cam 3", "cam 9"}));
    KelRefPtr<IVMSDataDEV> gone = Named(2, "Gate", "127.0.0.9");
    // "Gate" no longer contains "cam", so the row leaves the filter but stays in the source model.
    // It shows up again once the text is cleared.
    table.model.OnUpdate(devices[1].Get(), gone.Get());
    QTRY_COMPARE(Shown(table.filter), (QStringList{"cam 0", "CAM 1", "Cam 2", "Cam 3"}));

    table.model.OnDelete(added.Get());
    QTRY_COMPARE(Shown(table.filter), (QStringList{"cam 0", "Cam 2", "Cam 3"}));

    // Addresses by number, descending; then every row again.
    table.filter.sort(DeviceDataModel::ColAddress, Qt::DescendingOrder);
    table.Type(QString());
    QCOMPARE(Shown(table.filter, DeviceDataModel::ColAddress),
             (QStringList{"127.0.0.10", "127.0.0.9", "127.0.0.4", "127.0.0.2"}));
    QCOMPARE(Shown(table.filter), (QStringList{"cam 0", "Gate", "Cam 3", "Cam 2"}));
    // The default locale is shared by the whole process, so the C locale is set for whatever runs
    // next.
    QLocale::setDefault(QLocale::c());
}

void TableModelTest::pagedSortedTable()
{
    QList<KelRefPtr<IVMSDataDEV>> devices;
    QList<IVMSData*> rows;
    for (int i : {7, 12, 3, 1, 10}) {
        // rows points at the devices and not at the smart pointers, so its entries stay valid
        // while the devices list grows.
        devices << Named(unsigned(i), QStringLiteral("dev %1").arg(i), QStringLiteral("127.0.0.%1").arg(i));
        rows << devices.last().Get();
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DeviceTable table(ListOf(rows).Get());
    // Pages of two rows: which rows a page holds follows the order.
    table.filter.SetPageInfo(1, 2);
    // In order the five rows are 1, 3, 7, 10, 12, which makes the pages {1, 3}, {7, 10} and {12}.
    // As plain text "dev 10" would follow "dev 1" at once.
    table.filter.sort(DeviceDataModel::ColName);
    QCOMPARE(Shown(table.filter), (QStringList{"dev 1", "dev 3"}));
    table.filter.SetPageInfo(3, 2);
    // No sort follows this change of page, so the filter is told to work out its rows again.
    table.filter.invalidate();
    QCOMPARE(Shown(table.filter), QStringList{"dev 12"});
    // A rename moves a row to another page.
    KelRefPtr<IVMSDataDEV> renamed = Named(12, "dev 2", "127.0.0.12");
    // Id 12 becomes "dev 2" and the order is now 1, 2, 3, 7, 10. Page 3 therefore holds "dev 10"
    // and page 1 holds "dev 1" and "dev 2": rows that were not touched change pages as well.
    table.model.OnUpdate(devices[1].Get(), renamed.Get());
    QTRY_COMPARE(Shown(table.filter), QStringList{"dev 10"});
    table.filter.SetPageInfo(1, 2);
    table.filter.invalidate();
    QCOMPARE(Shown(table.filter), (QStringList{"dev 1", "dev 2"}));
    QLocale::setDefault(QLocale::c());
}
