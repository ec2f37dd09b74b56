#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <KelBase/CKelString.h>
#include <SightCore/VMSCloudAccount.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QLoggingCategory>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

using DataPtr = KelRefPtr<IVMSData>;

// A data type that counts its destructions, to see when the last reference goes.
#define ProbeData_FIELDS(F) F(QString, Text, "text")

class ProbeData : public IVMSData
{
    VMS_DATA_TYPE(ProbeData, IVMSData, 424242, ProbeData_FIELDS)
public:
    static int destroyed;
    ~ProbeData() override { ++destroyed; }
};
int ProbeData::destroyed = 0;

// Gives every field a value that differs from its default and from the other fields.
class FillVisitor final : public IVMSFieldVisitor
{
public:
    static unsigned H(const char* k) { return qHash(QByteArray(k)) % 100000u + 1u; }
    void Visit(const char* k, bool& v) override { v = true; keys << k; }
    void Visit(const char* k, int& v) override { v = -static_cast<int>(H(k)); keys << k; }
    void Visit(const char* k, unsigned& v) override { v = 0x80000000u + H(k); keys << k; }
    void Visit(const char* k, qint64& v) override { v = (qint64(1) << 53) + H(k); keys << k; }
    void Visit(const char* k, quint64& v) override { v = (quint64(1) << 63) + H(k); keys << k; }
    void Visit(const char* k, double& v) override { v = H(k) + 0.25; keys << k; }
    void Visit(const char* k, QString& v) override { v = QString::fromUtf8(k) + QStringLiteral("-\u00e9"); keys << k; }
    void Visit(const char* k, QByteArray& v) override { v = QByteArray(k) + QByteArray("\0\xff", 2); keys << k; }
    void Visit(const char* k, QList<int>& v) override { v = {int(H(k)), -2}; keys << k; }
    void Visit(const char* k, QList<unsigned>& v) override { v = {0xFFFFFFF0u, H(k)}; keys << k; }
    void Visit(const char* k, QStringList& v) override { v = QStringList{QString::fromUtf8(k), QStringLiteral("b")}; keys << k; }
    void Visit(const char* k, QJsonValue& v) override { v = QJsonObject{{"k", QString::fromUtf8(k)}}; keys << k; }
    QStringList keys;
};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

static int FileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class TestSightCore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // reference counting and containers
    void referenceCounting();
    void duplicateIsIndependent();
    void listHoldsReferences();
    void arrayHoldsReferences();

    // factory, JSON and copy
    void createObject_data();
    void createObject();
    void createObjectUnknownIdGivesNull_data();
    void createObjectUnknownIdGivesNull();
    void registerObjectType();
    void fromJsonKeepsAbsentFields();
    void loadJsonStringRejectsBadText();
    void copyRefusesOtherType();
    void copyTakesEverything();
    void containerJsonRoundTrip_data();
    void containerJsonRoundTrip();
    void containerSkipsUnknownItems();
    void equalsNoStateIgnoresStateFields();
    void exchangeKeepsOtherKeys();

    // typed helpers
    void userAuthority();
    void userPermissionTables();
    void searchResultFillsDevice();
    void searchResultKeepsTypeAndTls_data();
    void searchResultKeepsTypeAndTls();
    void relateDataId_data();
    void relateDataId();

    // debug log
    void logMasksSecrets_data();
    void logMasksSecrets();
    void logKeepsPlainText_data();
    void logKeepsPlainText();
    void logDropsByModuleAndLevel_data();
    void logDropsByModuleAndLevel();
    void logLinesFromManyThreads();
    void qtMessagesReachTheLogWarningsTheTerminal_data();
    void qtMessagesReachTheLogWarningsTheTerminal();
    void logDefaultFile();
    void logFileIsOwnerOnly();

    // cloud client number
    void clientNo();
    void cloudidUrl_data();
    void cloudidUrl();
    void cloudidUrlNeedsDeviceAndServer();
    void cloudServers();
    void cloudIdList();

    // device talk addresses
    void talkUrl_data();
    void talkUrl();

private:
    QTemporaryDir m_dir;
    QString LogPath() const { return m_dir.filePath(QStringLiteral("test.log")); }
};

void TestSightCore::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(LogPath());
    VMSDBG_SetLogFile(LogPath());
    VMSDBG_SetLevelMask(VMSDBG_MODULE_ALL, 7);
    ProbeData::destroyed = 0;
}

void TestSightCore::referenceCounting()
{
    ProbeData* p = ProbeData::CreateObject();
    QCOMPARE(p->GetRef(), 1);
    QCOMPARE(p->AddRef(), 2);
    QCOMPARE(p->GetRef(), 2);
    QCOMPARE(p->Release(), 1);
    QCOMPARE(ProbeData::destroyed, 0);
    QCOMPARE(p->Release(), 0);
    QCOMPARE(ProbeData::destroyed, 1);
}

void TestSightCore::duplicateIsIndependent()
{
    auto* dev = IVMSDataDEV::CreateObject();
    dev->SetID(7);
    dev->SetName("front door");
    dev->AddRef();
    DataPtr copy = DataPtr::Adopt(dev->Duplicate());
    dev->Release();
    QCOMPARE(copy->GetRef(), 1);
    QCOMPARE(dev->GetRef(), 1);
    QVERIFY(copy.Get() != dev);
    QVERIFY(copy->Equals(dev));

    auto* typed = VMSDataCast<IVMSDataDEV>(copy.Get());
    QVERIFY(typed);
    typed->SetName("back door");
    QCOMPARE(dev->GetName(), QStringLiteral("front door"));
    QCOMPARE(typed->GetID(), 7u);
    DataPtr clone = DataPtr::Adopt(dev->Clone());
    QCOMPARE(clone->GetRef(), 1);
    dev->Release();
}

void TestSightCore::listHoldsReferences()
{
    auto* a = ProbeData::CreateObject();
    auto* b = ProbeData::CreateObject();
    a->SetID(1);
    b->SetID(2);
    IVMSList* list = IVMSList::CreateObject();
    QCOMPARE(list->GetRef(), 1);
    QCOMPARE(list->Add(a), 1);
    QCOMPARE(list->Add(b, false, false), 2);
    QCOMPARE(list->Add(nullptr), -1);
    QCOMPARE(a->GetRef(), 2);
    QCOMPARE(list->GetDataByIndex(1), static_cast<IVMSData*>(b));
    QCOMPARE(list->GetData(2), static_cast<IVMSData*>(b));
    QCOMPARE(list->GetData(2, VMSType::Device), static_cast<IVMSData*>(nullptr));
    QCOMPARE(list->GetDataByIndex(2), static_cast<IVMSData*>(nullptr));
    QCOMPARE(b->GetRef(), 2); // the accessors lend

    QCOMPARE(list->Del(a), 0);
    QCOMPARE(a->GetRef(), 1);
    QCOMPARE(list->Del(a), -1);

    IVMSArray* array = IVMSArray::CreateObject();
    QCOMPARE(list->Get(*array), 1);
    QCOMPARE(b->GetRef(), 3);
    array->Release();
    QCOMPARE(b->GetRef(), 2);

    // The duplicate holds copies, not the same elements.
    DataPtr dup = DataPtr::Adopt(list->Duplicate());
    QCOMPARE(b->GetRef(), 2);
    QVERIFY(dup->Equals(list));

    b->Release(); // the list now holds the only reference
    QCOMPARE(ProbeData::destroyed, 0);
    list->Release();
    QCOMPARE(ProbeData::destroyed, 1);
    dup.Reset();
    QCOMPARE(ProbeData::destroyed, 2);
    a->Release();
    QCOMPARE(ProbeData::destroyed, 3);
}

void TestSightCore::arrayHoldsReferences()
{
    auto* a = ProbeData::CreateObject();
    auto* b = ProbeData::CreateObject();
    IVMSArray* array = IVMSArray::CreateObject();
    array->Add(a);
    QCOMPARE(a->GetRef(), 2);
    QCOMPARE(array->Set(0, b), 0);
    QCOMPARE(a->GetRef(), 1);
    QCOMPARE(b->GetRef(), 2);
    QCOMPARE(array->Set(1, a), -1);
    QCOMPARE(array->Replace(b, a), 0);
    QCOMPARE(b->GetRef(), 1);
    QCOMPARE(a->GetRef(), 2);
    QCOMPARE(array->Replace(b, a), -1);

    IVMSList* list = IVMSList::CreateObject();
    QCOMPARE(array->Get(list, false), 1);
    QCOMPARE(a->GetRef(), 3);
    QCOMPARE(array->Get(nullptr), -1);
    list->Release();

    QCOMPARE(array->Delete(a), 0);
    QCOMPARE(a->GetRef(), 1);
    array->Add(a);
    array->Add(b);
    a->Release();
    b->Release();
    array->Clear();
    QCOMPARE(ProbeData::destroyed, 2);
    QCOMPARE(array->GetCount(), 0);
    array->Release();
}

void TestSightCore::createObject_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("device") << int(VMSType::Device);
    QTest::newRow("device event") << int(VMSType::DeviceEvent);
    QTest::newRow("cloud configuration") << int(VMSType::CloudConfig);
    QTest::newRow("search result") << int(VMSType::DeviceSearch);
    QTest::newRow("user") << int(VMSType::User);
    QTest::newRow("channel") << int(VMSType::Channel);
    QTest::newRow("alarm input") << int(VMSType::AlarmIn);
    QTest::newRow("audio channel") << int(VMSType::IpsChannel);
    QTest::newRow("preview screen") << int(VMSType::PreviewScreen);
    QTest::newRow("event") << int(VMSType::Event);
    QTest::newRow("list") << int(VMSType::List);
    QTest::newRow("array") << int(VMSType::Array);
}

// Every type comes from the factory with its own id, keys that do not collide, and survives
// a JSON round trip with every field set (large unsigned and 64-bit values included).
void TestSightCore::createObject()
{
    QFETCH(int, type);
    DataPtr obj = DataPtr::Adopt(VMSCreateObject(type));
    QVERIFY(obj);
    QCOMPARE(obj->GetObjectID(), type);
    QCOMPARE(obj->GetCategory(), type >> 8);
    QCOMPARE(obj->GetRef(), 1);

    FillVisitor fill;
    obj->VisitFields(fill);
    QCOMPARE(QSet<QString>(fill.keys.begin(), fill.keys.end()).size(), fill.keys.size());
    QVERIFY(!obj->Equals(DataPtr::Adopt(VMSCreateObject(type)).Get()));

    const std::string json = obj->ToJsonString();
    DataPtr back = DataPtr::Adopt(VMSCreateObject(type));
    QCOMPARE(back->LoadJsonString(json), 0);
    QVERIFY(back->Equals(obj.Get()));
    QCOMPARE(back->ToJsonString(), json);

    back->Clear();
    if (type == VMSType::List || type == VMSType::Array) {
        // Emptying a container keeps its id.
        QVERIFY(back->ToJson().value("items").toArray().isEmpty());
        QCOMPARE(back->GetID(), obj->GetID());
    } else {
        QVERIFY(back->Equals(DataPtr::Adopt(VMSCreateObject(type)).Get()));
    }
}

void TestSightCore::createObjectUnknownIdGivesNull_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("unused id") << 12345;
    QTest::newRow("category alone") << int(VMSCategory::Device);
}

void TestSightCore::createObjectUnknownIdGivesNull()
{
    QFETCH(int, type);
    QCOMPARE(VMSCreateObject(type), static_cast<IVMSData*>(nullptr));
}

void TestSightCore::registerObjectType()
{
    QCOMPARE(VMSRegisterObjectType(VMSType::Device, [] { return static_cast<IVMSData*>(ProbeData::CreateObject()); }), -1);
    QCOMPARE(VMSRegisterObjectType(ProbeData::TypeId, nullptr), -1);
    QCOMPARE(VMSRegisterObjectType(ProbeData::TypeId, [] { return static_cast<IVMSData*>(ProbeData::CreateObject()); }), 0);
    DataPtr p = DataPtr::Adopt(VMSCreateObject(ProbeData::TypeId));
    QVERIFY(VMSDataCast<ProbeData>(p.Get()));
    DataPtr dev = DataPtr::Adopt(VMSCreateObject(VMSType::Device));
    QVERIFY(VMSDataCast<IVMSDataDEV>(dev.Get()));
}

void TestSightCore::fromJsonKeepsAbsentFields()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetID(3);
    dev->SetName("gate");
    dev->SetAddress("127.0.0.1");
    dev->SetIPPort(8000);
    dev->SetAblity(quint64(1) << 40);
    QCOMPARE(dev->FromJson(QJsonObject{{"name", "yard"}, {"port", 9000}}), 0);
    QCOMPARE(dev->GetName(), QStringLiteral("yard"));
    QCOMPARE(dev->GetIPPort(), 9000);
    QCOMPARE(dev->GetAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dev->GetID(), 3u);
    QVERIFY(dev->IsSupport(40));
    QVERIFY(!dev->IsSupport(39));

    QCOMPARE(dev->LoadJsonString(R"({"addr":"::1"})"), 0);
    QCOMPARE(dev->GetName(), QStringLiteral("yard"));
    QCOMPARE(dev->GetAddress(), QStringLiteral("::1"));
}

void TestSightCore::loadJsonStringRejectsBadText()
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetChnName("cam");
    QCOMPARE(chn->LoadJsonString("not json"), -1);
    QCOMPARE(chn->LoadJsonString("[1,2]"), -1);
    QCOMPARE(chn->GetChnName(), QStringLiteral("cam"));

    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    list->Add(chn.Get());
    QCOMPARE(list->LoadJsonString("{broken"), -1);
    QCOMPARE(list->GetCount(), 1);
}

void TestSightCore::copyRefusesOtherType()
{
    auto usr = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    usr->SetName("operator");
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName("camera");
    QVERIFY(!usr->IsCompatible(dev.Get()));
    QCOMPARE(usr->Copy(dev.Get()), -1);
    QCOMPARE(usr->Copy(nullptr), -1);
    QCOMPARE(usr->CopyFrom(dev.Get()), -1);
    QCOMPARE(dev->CopyTo(usr.Get()), -1);
    QCOMPARE(usr->GetName(), QStringLiteral("operator"));

    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    array->Add(dev.Get());
    QCOMPARE(list->Copy(array.Get()), -1);
    QCOMPARE(array->Copy(list.Get()), -1);
    QCOMPARE(array->GetCount(), 1);
}

void TestSightCore::copyTakesEverything()
{
    auto src = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    src->SetID(12);
    src->SetName("admin");
    src->SetType(IVMSDataUSR::Administrator);
    src->SetAuthority(UA_Playback, true);
    src->SetDevAuthority(UA_DeviceManager, 44, true);
    src->SetGroupAuthority(UA_PtzControl, GroupItemId{1, 2, 0}, true);
    src->SetFlags(0x5);
    src->SetDirty(true);

    auto dst = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    dst->SetPwd("left over");
    QCOMPARE(dst->Copy(src.Get(), IVMSData::DataOperationAll), 0);
    QVERIFY(dst->Equals(src.Get()));
    QVERIFY(dst->GetPwd().isEmpty()); // a copy replaces, it does not merge
    QCOMPARE(dst->GetID(), 12u);
    QCOMPARE(dst->GetFlags(), 0x5u);
    QVERIFY(dst->IsDirty());
    QVERIFY(dst->HaveAuthority(UA_Playback));
    QList<unsigned> devs;
    QCOMPARE(dst->GetDevAuthority(UA_DeviceManager, devs), 1);
    QCOMPARE(devs, QList<unsigned>{44});
    QVERIFY(dst->EqualsByKey(src.Get()));
    QCOMPARE(dst->Copy(dst.Get()), 0);
}

void TestSightCore::containerJsonRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("list") << int(VMSType::List);
    QTest::newRow("array") << int(VMSType::Array);
}

// A container of different kinds, a nested container among them, comes back whole.
void TestSightCore::containerJsonRoundTrip()
{
    QFETCH(int, type);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetID(1);
    dev->SetName("nvr");
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetID(2);
    chn->SetDeviceId(1);
    chn->SetStreamURLs({"rtsp://127.0.0.1/main", "rtsp://127.0.0.1/sub"});
    auto usr = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    usr->SetName("guard");
    usr->SetAuthority(UA_MainView, true);
    auto inner = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    auto ips = KelRefPtr<IVMSDataIPS>::Adopt(IVMSDataIPS::CreateObject());
    ips->SetSupports(3);
    inner->Add(ips.Get());

    DataPtr box = DataPtr::Adopt(VMSCreateObject(type));
    auto add = [&](IVMSData* d) {
        if (auto* l = VMSDataCast<IVMSList>(box.Get()))
            l->Add(d);
        else
            VMSDataCast<IVMSArray>(box.Get())->Add(d);
    };
    add(dev.Get());
    add(chn.Get());
    add(usr.Get());
    add(inner.Get());

    DataPtr back = DataPtr::Adopt(VMSCreateObject(type));
    QCOMPARE(back->LoadJsonString(box->ToJsonString()), 0);
    QVERIFY(back->Equals(box.Get()));
    const QVector<IVMSData*> items = type == VMSType::List ? VMSDataCast<IVMSList>(back.Get())->GetTable()
                                                            : VMSDataCast<IVMSArray>(back.Get())->GetTable();
    QCOMPARE(items.size(), 4);
    QVERIFY(items.at(0)->Equals(dev.Get()));
    QVERIFY(items.at(1)->Equals(chn.Get()));
    QVERIFY(items.at(2)->Equals(usr.Get()));
    auto* innerBack = VMSDataCast<IVMSArray>(items.at(3));
    QVERIFY(innerBack);
    QCOMPARE(innerBack->GetCount(), 1);
    auto* ipsBack = VMSDataCast<IVMSDataIPS>(innerBack->Get(0));
    QVERIFY(ipsBack);
    QVERIFY(ipsBack->IsSupport(0) && ipsBack->IsSupport(1));
    for (IVMSData* d : items)
        QCOMPARE(d->GetRef(), 1); // held by the container alone

    // Loading again replaces the contents.
    QCOMPARE(back->LoadJsonString(box->ToJsonString()), 0);
    QCOMPARE(type == VMSType::List ? VMSDataCast<IVMSList>(back.Get())->GetCount()
                                   : VMSDataCast<IVMSArray>(back.Get())->GetCount(), 4);
}

void TestSightCore::containerSkipsUnknownItems()
{
    const QJsonObject doc{{"objtype", int(VMSType::List)},
                          {"items", QJsonArray{QJsonObject{{"objtype", 99999}, {"id", 1}},
                                               QJsonObject{{"id", 2}},
                                               QJsonObject{{"objtype", int(VMSType::Channel)}, {"id", 3}}}}};
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(list->LoadJsonString(QJsonDocument(doc).toJson().toStdString()), 0);
    QCOMPARE(list->GetCount(), 1);
    QCOMPARE(list->GetDataByIndex(0)->GetID(), 3u);
    QCOMPARE(list->GetDataByIndex(0)->GetObjectID(), int(VMSType::Channel));
}

void TestSightCore::equalsNoStateIgnoresStateFields()
{
    auto a = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    a->SetName("cam");
    auto b = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(a->Duplicate()));
    b->SetOnline(1);
    b->SetLoginErrorCode(5);
    QVERIFY(!a->Equals(b.Get()));
    QVERIFY(a->EqualsNoState(b.Get()));
    b->SetName("other");
    QVERIFY(!a->EqualsNoState(b.Get()));

    auto c1 = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    auto c2 = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    c2->SetChnStatus(2);
    QVERIFY(c1->EqualsNoState(c2.Get()));
    QVERIFY(!c1->EqualsNoState(a.Get()));
}

void TestSightCore::exchangeKeepsOtherKeys()
{
    auto scr = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    scr->SetScreenNo(2);
    QJsonObject node{{"other", "kept"}};
    QCOMPARE(scr->Exchange(node, true), 0);
    QCOMPARE(node.value("other").toString(), QStringLiteral("kept"));
    QCOMPARE(node.value("screenno").toInt(), 2);
    node.insert("screenname", "left");
    auto back = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
    QCOMPARE(back->Exchange(node, false), 0);
    QCOMPARE(back->GetScreenNo(), 2);
    QCOMPARE(back->GetScreenName(), QStringLiteral("left"));
}

void TestSightCore::userAuthority()
{
    auto usr = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    QVERIFY(!usr->HaveAuthority(UA_AlarmCenter));
    usr->SetAuthority(UA_AlarmCenter, true);
    usr->SetAuthority(UA_AlarmCenter, true);
    usr->SetAuthority(UA_LocalRecord, true);
    QCOMPARE(usr->GetAuthority().count(UA_AlarmCenter), 1);
    QVERIFY(usr->HaveAuthority(UA_LocalRecord));
    usr->SetAuthority(UA_AlarmCenter, false);
    QVERIFY(!usr->HaveAuthority(UA_AlarmCenter));
    QVERIFY(usr->HaveAuthority(UA_LocalRecord));
    usr->SetAuthority(UA_AlarmCenter, false); // withdrawing twice is harmless

    auto other = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    other->SetName("keeps name");
    other->SetAuthority(UA_EMap, true);
    other->CopyAuthority(usr.Get());
    QVERIFY(!other->HaveAuthority(UA_EMap));
    QVERIFY(other->HaveAuthority(UA_LocalRecord));
    QCOMPARE(other->GetName(), QStringLiteral("keeps name"));
    other->CopyAuthority(nullptr);
    QVERIFY(other->HaveAuthority(UA_LocalRecord));
}

void TestSightCore::userPermissionTables()
{
    auto usr = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    usr->SetDevAuthority(UA_DeviceManager, 5, true);
    usr->SetDevAuthority(UA_DeviceManager, 5, true);
    usr->SetDevAuthority(UA_DeviceManager, 0xFFFFFFFEu, true);
    usr->SetDevAuthority(UA_RemoteConfig, 5, true);
    QList<unsigned> devs{99};
    QCOMPARE(usr->GetDevAuthority(UA_DeviceManager, devs), 2);
    QCOMPARE(devs, (QList<unsigned>{5, 0xFFFFFFFEu}));
    QCOMPARE(usr->GetDevAuthority(UA_Playback, devs), 0);
    QVERIFY(devs.isEmpty());
    usr->SetDevAuthority(UA_DeviceManager, 5, false);
    usr->GetDevAuthority(UA_DeviceManager, devs);
    QCOMPARE(devs, QList<unsigned>{0xFFFFFFFEu});

    const GroupItemId video{7, 70, 0};
    const GroupItemId alarm{7, 71, 1};
    usr->SetGroupAuthority(UA_Playback, video, true);
    usr->SetGroupAuthority(UA_Playback, alarm, true);
    usr->SetGroupAuthority(UA_Playback, video, true);
    usr->SetGroupAuthority(UA_PtzControl, video, true);
    usr->SetGroupAuthority(UA_PtzControl, video, false);
    QList<GroupItemId> items;
    QCOMPARE(usr->GetGroupAuthority(UA_Playback, items), 2);
    QCOMPARE(items, (QList<GroupItemId>{video, alarm}));
    QCOMPARE(usr->GetGroupAuthority(UA_PtzControl, items), 0);

    const QMap<int, QList<unsigned>> devMap = usr->GetDevAuthorityMap();
    QCOMPARE(devMap.keys(), (QList<int>{UA_DeviceManager, UA_RemoteConfig}));
    const QMap<int, QList<GroupItemId>> grpMap = usr->GetGroupAuthorityMap();
    QCOMPARE(grpMap.keys(), QList<int>{UA_Playback}); // an emptied right leaves the table

    // The tables travel with the user.
    auto back = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    QCOMPARE(back->LoadJsonString(usr->ToJsonString()), 0);
    QCOMPARE(back->GetGroupAuthorityMap().value(UA_Playback), (QList<GroupItemId>{video, alarm}));
    DataPtr dup = DataPtr::Adopt(usr->Duplicate());
    QCOMPARE(VMSDataCast<IVMSDataUSR>(dup.Get())->GetDevAuthorityMap(), devMap);
}

void TestSightCore::searchResultFillsDevice()
{
    auto srh = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    srh->SetIP("127.0.0.1", 0, 0);
    srh->SetIP("127.0.0.9", 1, 0); // a result has one address
    srh->SetPort(34567);
    srh->SetMacAddr("00:11:22:33:44:55");
    srh->SetDeviceProtocol("onvif");
    srh->SetCloudId("CID1");
    srh->SetGUID("G-1");
    srh->SetDeviceMode("M100");
    srh->SetSrhUsr("admin");
    srh->SetSrhPwd("from-search");
    srh->SetGateway("127.0.0.254", 0, 0);
    srh->SetSubMask("255.0.0.0", 0);
    srh->setMajorDNS("127.0.0.53", 0, 0);
    QCOMPARE(srh->GetIP(0), QStringLiteral("127.0.0.1"));
    QVERIFY(srh->GetIP(1).isEmpty());
    QCOMPARE(srh->GetPort(0), 34567);
    QCOMPARE(srh->GetPort(1), 0);
    QCOMPARE(srh->GetGateway(0), QStringLiteral("127.0.0.254"));
    QCOMPARE(srh->GetSubMask(), QStringLiteral("255.0.0.0"));
    QCOMPARE(srh->GetMajorDNS(0), QStringLiteral("127.0.0.53"));

    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetID(9);
    dev->SetName("kept");
    QCOMPARE(srh->GetData(dev.Get()), 0);
    QCOMPARE(srh->GetData(nullptr), -1);
    QCOMPARE(dev->GetAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dev->GetIPPort(), 34567);
    QCOMPARE(dev->GetMAC(), QStringLiteral("00:11:22:33:44:55"));
    QCOMPARE(dev->GetProtocal(), QStringLiteral("onvif"));
    QCOMPARE(dev->GetCloudID(), QStringLiteral("CID1"));
    QCOMPARE(dev->GetGUID(), QStringLiteral("G-1"));
    QCOMPARE(dev->GetModel(), QStringLiteral("M100"));
    QCOMPARE(dev->GetUser(), QStringLiteral("admin"));
    QCOMPARE(dev->GetPwd(), QStringLiteral("from-search"));
    QCOMPARE(dev->GetID(), 9u);
    QCOMPARE(dev->GetName(), QStringLiteral("kept"));
    // Found on the network, so reached by its address (an export keeps it an address device).
    QCOMPARE(dev->GetAddressMode(), 1);
}

void TestSightCore::relateDataId_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("channel") << int(VMSType::Channel);
    QTest::newRow("alarm input") << int(VMSType::AlarmIn);
    QTest::newRow("audio channel") << int(VMSType::IpsChannel);
}

void TestSightCore::relateDataId()
{
    QFETCH(int, type);
    DataPtr obj = DataPtr::Adopt(VMSCreateObject(type));
    QVERIFY(obj);
    QCOMPARE(obj->FromJson(QJsonObject{{"id", 5}, {"devid", 77}}), 0);
    QCOMPARE(obj->GetRelateDataID(VMSType::Device), 77u);
    QCOMPARE(obj->GetRelateDataID(VMSType::Group), 0u);
}

void TestSightCore::logMasksSecrets_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("kept");
    QTest::newRow("key=value") << "login user=admin pwd=hunter2 port=80" << "hunter2" << "port=80";
    QTest::newRow("query string") << "GET /cgi?user=admin&password=hunter2&ch=1" << "hunter2" << "ch=1";
    QTest::newRow("passwd quoted") << R"(passwd = "two words" next)" << "two words" << "next";
    QTest::newRow("key: value") << "Password: hunter2, retry" << "hunter2" << "retry";
    QTest::newRow("token") << "access_token: eyJabc.def" << "eyJabc.def" << "access_token";
    QTest::newRow("secret") << "client secret=S3CR3T;" << "S3CR3T" << "client";
    QTest::newRow("JSON") << R"({"name":"door","pwd":"hun\"ter2","port":80})" << "hun" << R"("port":80)";
    QTest::newRow("JSON spaced") << R"({"Password" : "hunter2"})" << "hunter2" << "Password";
    QTest::newRow("JSON number") << R"({"pwd":123456,"id":3})" << "123456" << R"("id":3)";
    QTest::newRow("JSON in a string") << R"(msg="{\"oldpwd\":\"hunter2\"}")" << "hunter2" << "oldpwd";
    QTest::newRow("URL") << "open rtsp://admin:hunter2@127.0.0.1:554/ch1 now" << "hunter2"
                         << "rtsp://admin:*****@127.0.0.1:554/ch1 now";
    QTest::newRow("URL with @ in password") << "http://admin:p@ss@127.0.0.1/x" << "p@ss" << "127.0.0.1/x";
    QTest::newRow("stream key") << "push streamkey=live_abc123" << "live_abc123" << "push";
    QTest::newRow("pass") << "pass=hunter2 user=x" << "hunter2" << "user=x";
    QTest::newRow("cloud account") << R"({"account":"acc","accountpwd":"Cloud-Pw-1","port":7200})" << "Cloud-Pw-1"
                                   << R"("port":7200)";
    QTest::newRow("access URL in JSON") << R"({"accessurl":"http://127.0.0.1:7200/cloudid/CID9?user=u","id":4})"
                                        << "CID9" << R"("id":4)";
    QTest::newRow("access URL") << "access_url=http://127.0.0.1:7100/cloudid/CID8 next" << "CID8" << "next";
}

void TestSightCore::logKeepsPlainText_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("word containing pass") << "compass=north bypass: on";
    QTest::newRow("translation key") << "key=K2356_Fail";
    QTest::newRow("colon text") << "Test passed: 5 items";
    QTest::newRow("URL without credentials") << "http://127.0.0.1:80/path@x?a=b";
    QTest::newRow("JSON without secrets") << R"({"name":"door","user":"admin"})";
}

void TestSightCore::logKeepsPlainText()
{
    QFETCH(QString, line);
    QCOMPARE(VMSDBG_MaskSecrets(line), line);
}

void TestSightCore::logMasksSecrets()
{
    QFETCH(QString, line);
    QFETCH(QString, secret);
    QFETCH(QString, kept);
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "main", "%s", line.toUtf8().constData());
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "main", "%s", QStringLiteral("tag-free second line").toUtf8().constData());
    const QString text = QString::fromUtf8(ReadFile(LogPath()));
    QVERIFY2(!text.contains(secret), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("*****")), qPrintable(text));
    QVERIFY2(text.contains(kept), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("tag-free second line")));
    QCOMPARE(QString::fromStdString(VMSDBG_MaskSecrets(line.toStdString())).contains(secret), false);
}

void TestSightCore::logDropsByModuleAndLevel_data()
{
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<int>("maxLevel");
    QTest::addColumn<unsigned>("module");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("written");
    QTest::newRow("all modules, level in range") << 0x7fffu << 7 << 0x7fffu << 7 << true;
    QTest::newRow("level above") << 0x7fffu << 2 << 0x7fffu << 3 << false;
    QTest::newRow("level equal") << 0x7fffu << 2 << 0x7fffu << 2 << true;
    QTest::newRow("module outside mask") << 0x0001u << 7 << 0x0002u << 1 << false;
    QTest::newRow("module inside mask") << 0x0003u << 7 << 0x0002u << 1 << true;
    QTest::newRow("empty mask") << 0x0u << 7 << 0x7fffu << 0 << false;
}

void TestSightCore::logDropsByModuleAndLevel()
{
    QFETCH(unsigned, mask);
    QFETCH(int, maxLevel);
    QFETCH(unsigned, module);
    QFETCH(int, level);
    QFETCH(bool, written);
    VMSDBG_SetLevelMask(mask, maxLevel);
    QCOMPARE(VMSDBG_IsEnabled(module, level), written);
    VMSDBG_Printf_f(module, level, "page", "marker %d", 4711);
    QCOMPARE(ReadFile(LogPath()).contains("marker 4711"), written);
}

namespace {
QStringList g_terminal;
void TerminalStandIn(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_terminal << message;
}
Q_LOGGING_CATEGORY(lcLogTest, "dorn.logtest")
} // namespace

void TestSightCore::qtMessagesReachTheLogWarningsTheTerminal_data()
{
    QTest::addColumn<bool>("showDebug");
    QTest::newRow("terminal quiet") << false;
    QTest::newRow("developer's run") << true;
}

void TestSightCore::qtMessagesReachTheLogWarningsTheTerminal()
{
    QFETCH(bool, showDebug);
    g_terminal.clear();
    const QtMessageHandler testHandler = qInstallMessageHandler(TerminalStandIn);
    VMSDBG_InstallMessageHandler(showDebug);
    qCDebug(lcLogTest, "category debug %d", 1);
    qDebug("plain debug");
    qCInfo(lcLogTest) << "category info";
    qCWarning(lcLogTest) << "category warning";
    qInstallMessageHandler(testHandler);

    const QString log = QString::fromUtf8(ReadFile(LogPath()));
    for (const char* line : {"category debug 1", "plain debug", "category info", "category warning"})
        QVERIFY2(log.contains(QLatin1String(line)), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("[dorn.logtest] category debug 1")), qPrintable(log));
    const QStringList expected = showDebug ? QStringList{"category debug 1", "plain debug", "category info", "category warning"}
                                           : QStringList{"category warning"};
    QCOMPARE(g_terminal, expected);
}

void TestSightCore::logLinesFromManyThreads()
{
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < kLines; ++i)
                VMSDBG_Printf_f(0x10, 2, "worker", "thread %d line %d\n", t, i);
        }));
        threads.back()->start();
    }
    for (auto& th : threads)
        QVERIFY(th->wait(60000));

    const QList<QByteArray> lines = ReadFile(LogPath()).split('\n');
    const QRegularExpression shape(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\d+\\] \\[0010\\] \\[2\\] \\[worker\\] thread (\\d) line (\\d+)$"));
    QSet<QString> seen;
    QSet<QString> threadIds;
    for (const QByteArray& raw : lines) {
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        const QRegularExpressionMatch m = shape.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        seen.insert(m.captured(1) + QLatin1Char('/') + m.captured(2));
        threadIds.insert(line.section(QLatin1Char(' '), 2, 2));
    }
    QCOMPARE(seen.size(), kThreads * kLines);
    QCOMPARE(threadIds.size(), kThreads);
}

void TestSightCore::logDefaultFile()
{
    VMSDBG_SetLogFile(nullptr);
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/log/vms_debug.log");
    QCOMPARE(VMSDBG_GetLogFile(), expected);
    QFile::remove(expected);
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "main", "default file line");
    QVERIFY(ReadFile(expected).contains("default file line"));
    QCOMPARE(FileMode(expected), 0600);
    QCOMPARE(FileMode(QFileInfo(expected).absolutePath()), 0700);
    VMSDBG_SetLogFile(QString());
    QCOMPARE(VMSDBG_GetLogFile(), expected);
}

void TestSightCore::logFileIsOwnerOnly()
{
    // A folder the log makes is the owner's only; an existing one keeps its mode.
    const QString fresh = m_dir.filePath(QStringLiteral("new/logs/run.log"));
    VMSDBG_SetLogFile(fresh);
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "main", "line one");
    QVERIFY(ReadFile(fresh).contains("line one"));
    QCOMPARE(FileMode(fresh), 0600);
    QCOMPARE(FileMode(QFileInfo(fresh).absolutePath()), 0700);
    const int dirMode = FileMode(m_dir.path());

    // A file an older run left readable by everyone is made the owner's only.
    const QString old = m_dir.filePath(QStringLiteral("old.log"));
    QFile f(old);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(::chmod(QFile::encodeName(old).constData(), 0644) == 0);
    VMSDBG_SetLogFile(old);
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "main", "line two");
    QVERIFY(ReadFile(old).contains("line two"));
    QCOMPARE(FileMode(old), 0600);
    QCOMPARE(FileMode(m_dir.path()), dirMode);
}

void TestSightCore::clientNo()
{
    VMSCloudAccount::SetClientNo("client-\xc3\xa9-01");
    QCOMPARE(VMSCloudAccount::GetClientNo(), std::string("client-\xc3\xa9-01"));
    VMSCloudAccount::SetClientNo(nullptr);
    QCOMPARE(VMSCloudAccount::GetClientNo(), std::string());

    // Readers on other threads see one whole value or the other, never a mix.
    const std::string a(64, 'a');
    const std::string b(200, 'b');
    QAtomicInt bad = 0;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        for (int i = 0; i < 20000; ++i) {
            const std::string v = VMSCloudAccount::GetClientNo();
            if (!v.empty() && v != a && v != b)
                bad.ref();
        }
    }));
    reader->start();
    for (int i = 0; i < 20000; ++i)
        VMSCloudAccount::SetClientNo((i % 2 ? a : b).c_str());
    QVERIFY(reader->wait(60000));
    QCOMPARE(bad.loadRelaxed(), 0);
}

namespace {

KelRefPtr<VMSCloudConfig> MakeCloudConfig(int type, const QString& server, int port, const QString& scheme)
{
    auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
    config->SetType(type);
    config->SetServer(server);
    config->SetPort(port);
    config->SetScheme(scheme);
    config->SetAccount(QStringLiteral("platform-user"));
    config->SetAccountPwd(QStringLiteral("platform-secret"));
    return config;
}

} // namespace

void TestSightCore::cloudidUrl_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("cloudId");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "127.0.0.1" << 7100 << "http" << "CID42" << "adminapp"
                           << "http://127.0.0.1:7100/cloudid/CID42?user=adminapp";
    QTest::newRow("no scheme, no user") << "127.0.0.1" << 7200 << "" << "um9" << ""
                                        << "http://127.0.0.1:7200/cloudid/um9";
    QTest::newRow("scheme case, no port") << "localhost" << 0 << "HTTPS" << "C1" << "u"
                                          << "https://localhost/cloudid/C1?user=u";
    QTest::newRow("ipv6 server") << "::1" << 7100 << "http" << "C2" << "a" << "http://[::1]:7100/cloudid/C2?user=a";
    // Ids and names cannot break out of their part of the URL.
    QTest::newRow("encoded") << "127.0.0.1" << 7100 << "http" << "a/b?c" << "x&y=z"
                             << "http://127.0.0.1:7100/cloudid/a%2Fb%3Fc?user=x%26y%3Dz";
}

void TestSightCore::cloudidUrl()
{
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, scheme);
    QFETCH(QString, cloudId);
    QFETCH(QString, user);
    QFETCH(QString, url);
    auto config = MakeCloudConfig(1, server, port, scheme);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetCloudID(cloudId);
    dev->SetPwd(QStringLiteral("device-secret"));
    const QByteArray userName = user.toUtf8();

    CKelString member;
    QVERIFY(config->GetCloudidUrl(dev.Get(), member, userName.constData()));
    QCOMPARE(member.ToQString(), url);
    CKelString free;
    QVERIFY(VMSCloudConfig::GetCloudidUrl(config.Get(), dev.Get(), free, userName.constData()));
    QCOMPARE(free.ToQString(), url);
    // Never a password, neither the device's nor the platform account's.
    QVERIFY(!member.ToQString().contains(QLatin1String("secret")));
}

void TestSightCore::cloudidUrlNeedsDeviceAndServer()
{
    auto config = MakeCloudConfig(2, QStringLiteral("127.0.0.1"), 7200, QStringLiteral("http"));
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    CKelString url("stale");
    QVERIFY(!config->GetCloudidUrl(dev.Get(), url, "u")); // no cloud id
    QVERIFY(url.IsEmpty());
    dev->SetCloudID(QStringLiteral("CID1"));
    url = CKelString("stale");
    QVERIFY(!config->GetCloudidUrl(nullptr, url, "u"));
    QVERIFY(url.IsEmpty());
    url = CKelString("stale");
    QVERIFY(!VMSCloudConfig::GetCloudidUrl(nullptr, dev.Get(), url, "u"));
    QVERIFY(url.IsEmpty());
    config->SetServer(QStringLiteral("  "));
    url = CKelString("stale");
    QVERIFY(!config->GetCloudidUrl(dev.Get(), url, nullptr));
    QVERIFY(url.IsEmpty());

    // The configuration is an object of the cloud category with its fields in its JSON.
    auto stored = MakeCloudConfig(2, QStringLiteral("127.0.0.1"), 7200, QStringLiteral("http"));
    QCOMPARE(stored->GetCategory(), int(VMSCategory::Cloud));
    auto back = KelRefPtr<IVMSData>::Adopt(VMSCreateObject(VMSType::CloudConfig));
    QCOMPARE(back->FromJson(stored->ToJson()), 0);
    QVERIFY(back->Equals(stored.Get()));
}

void TestSightCore::cloudServers()
{
    VMSCloudAccount::UninServer();
    auto idPlatform = MakeCloudConfig(1, QStringLiteral("127.0.0.1"), 7100, QStringLiteral("http"));
    auto accountPlatform = MakeCloudConfig(2, QStringLiteral("127.0.0.1"), 7200, QStringLiteral("http"));
    QCOMPARE(VMSCloudAccount::InitServer(1, nullptr), -1);
    QCOMPARE(VMSCloudAccount::InitServer(2, idPlatform.Get()), -1); // not that platform's configuration
    QVERIFY(VMSCloudAccount::RunningServers().isEmpty());
    QCOMPARE(VMSCloudAccount::InitServer(2, accountPlatform.Get()), 0);
    QCOMPARE(VMSCloudAccount::InitServer(1, idPlatform.Get()), 0);
    QCOMPARE(VMSCloudAccount::RunningServers(), (QList<int>{1, 2}));

    // The service keeps its own copy.
    accountPlatform->SetPort(1);
    auto running = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudAccount::ServerConfig(2));
    QVERIFY(running);
    QCOMPARE(running->GetPort(), 7200);
    VMSCloudAccount::UninServer();
    QVERIFY(VMSCloudAccount::RunningServers().isEmpty());
    QVERIFY(!VMSCloudAccount::ServerConfig(2));
}

void TestSightCore::cloudIdList()
{
    VMSCloudAccountNimbo::ClearCloudidList();
    QCOMPARE(VMSCloudAccountNimbo::CloudidAddList("CID1"), 0);
    QCOMPARE(VMSCloudAccountNimbo::CloudidAddList(QStringLiteral(" CID1 ")), 1);
    QCOMPARE(VMSCloudAccountNimbo::CloudidAddList(""), -1);
    QCOMPARE(VMSCloudAccountNimbo::CloudidAddList(static_cast<const char*>(nullptr)), -1);
    const int queries = VMSCloudAccountNimbo::QueryCount();
    QCOMPARE(VMSCloudAccountNimbo::QueryCloudidList(), 1);
    QCOMPARE(VMSCloudAccountNimbo::QueryCount(), queries + 1);

    // Device tables on several threads add their ids at once: none is lost or doubled.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < 500; ++i)
                VMSCloudAccountNimbo::CloudidAddList(QStringLiteral("C%1").arg((i * 4 + t) % 1000));
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    const QStringList ids = VMSCloudAccountNimbo::CloudidList();
    QCOMPARE(ids.size(), 1001);
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 1001);
    VMSCloudAccountNimbo::ClearCloudidList();
    QVERIFY(VMSCloudAccountNimbo::CloudidList().isEmpty());
}

QTEST_GUILESS_MAIN(TestSightCore)
void TestSightCore::searchResultKeepsTypeAndTls_data()
{
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<int>("tlsPort");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<int>("port");
    QTest::newRow("nvr") << "NVR" << 0 << int(IVMSDataDEV::NVR) << false << 34567;
    QTest::newRow("dvr") << "DVR" << 0 << int(IVMSDataDEV::UVR) << false << 34567;
    QTest::newRow("decoder") << "Decoder" << 0 << int(IVMSDataDEV::Decoder) << false << 34567;
    QTest::newRow("tls camera") << "IPCamera" << 8443 << int(IVMSDataDEV::IPC) << true << 8443;
    QTest::newRow("unknown text") << "--" << 0 << int(IVMSDataDEV::IPC) << false << 34567;
}

void TestSightCore::searchResultKeepsTypeAndTls()
{
    QFETCH(QString, typeText);
    QFETCH(int, tlsPort);
    auto srh = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
    srh->SetIP("127.0.0.1", 0, 0);
    srh->SetPort(34567);
    srh->SetTlsPort(tlsPort);
    srh->SetDeviceType(typeText);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetType(IVMSDataDEV::NVR); // whatever the object held before
    QCOMPARE(srh->GetData(dev.Get()), 0);
    QTEST(dev->GetType(), "type");
    QTEST(dev->IsTls(), "tls");
    QTEST(dev->GetIPPort(), "port");
    if (typeText != QLatin1String("--"))
        QCOMPARE(IVMSDataDEVSrh::DeviceTypeText(dev->GetType()), typeText);
}


void TestSightCore::talkUrl_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("accessUrl");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("url");
    QTest::newRow("device") << "vesk" << "" << 0 << "vesk://127.0.0.1:37777/mode=talk&idc=0";
    QTest::newRow("channel 3") << "" << "" << 3 << "vesk://127.0.0.1:37777/mode=talk&idc=3";
    QTest::newRow("access URL without slash") << "vesk" << "vesk://10.0.0.9:8000" << 2 << "vesk://10.0.0.9:8000/mode=talk&idc=2";
    // No account of a hand-typed address reaches the talk address.
    QTest::newRow("account in the access URL") << "vesk" << "vesk://admin:secret@10.0.0.9:8000/" << 1
                                               << "vesk://10.0.0.9:8000/mode=talk&idc=1";
    QTest::newRow("another protocol") << "onvif" << "" << 1 << "";
    QTest::newRow("negative channel") << "vesk" << "" << -1 << "";
}

void TestSightCore::talkUrl()
{
    QFETCH(QString, protocol);
    QFETCH(QString, accessUrl);
    QFETCH(int, channel);
    QFETCH(QString, url);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(37777);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QStringLiteral("talk-secret"));
    dev->SetProtocal(protocol);
    if (!accessUrl.isEmpty())
        dev->SetAccessUrl(accessUrl);
    CKelString out(QStringLiteral("stale"));
    QCOMPARE(dev->GetTalkURL(out, channel), !url.isEmpty());
    QCOMPARE(out.ToQString(), url);
}

#include "tst_sightcore.moc"
