// The compact form of object lists on the server connection: every kind of field comes back as
// it went, and input this build does not read is refused with its reason, never misread.
#include "DornWireArgs.h"
#include "DornWireBinary.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

KelRefPtr<IVMSList> SampleList()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetID(7);
    dev->SetName(QStringLiteral("Gate \u00e9\u6c49 \U0001F600"));
    dev->SetAddress(QStringLiteral("127.0.0.5"));
    dev->SetIPPort(37777);
    dev->SetPwd(QStringLiteral("device-secret"));
    dev->SetEnabled(true);
    list->Add(dev.Get());
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    chn->SetID(11);
    chn->SetDeviceId(7);
    chn->SetChnIndex(-3);
    chn->SetChnName(QString()); // null text stays null
    list->Add(chn.Get());
    // A type that keeps data beyond its fields goes inside as JSON.
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetID(3);
    group->SetName(QStringLiteral("Hall"));
    list->Add(group.Get());
    auto evt = KelRefPtr<IVMSDataEVT>::Adopt(IVMSDataEVT::CreateObject());
    evt->SetDevice(7);
    evt->SetType(29);
    evt->SetCode(-1);
    evt->SetForInit(true);
    list->Add(evt.Get());
    return list;
}

QByteArray Packed(const IVMSData* list)
{
    return QByteArray::fromBase64(DornWire::PutObject(list).toObject().value(QStringLiteral("b")).toString().toLatin1());
}

QString UnpackError(const QByteArray& bytes)
{
    QVector<KelRefPtr<IVMSData>> items;
    QString why;
    const bool ok = DornWire::UnpackItems(bytes, &items, &why, [](const QByteArray& text) {
        return DornWire::MakeObject(QJsonDocument::fromJson(text).object());
    });
    return ok ? QString() : why;
}

} // namespace

class TestDornWire : public QObject
{
    Q_OBJECT

private slots:
    void listComesBackAsItWent()
    {
        const KelRefPtr<IVMSList> list = SampleList();
        const QJsonValue wire = DornWire::PutObject(list.Get());
        QVERIFY(wire.toObject().contains(QStringLiteral("b")));
        KelRefPtr<IVMSData> back = DornWire::MakeObject(wire);
        QVERIFY(back);
        auto* got = dynamic_cast<IVMSList*>(back.Get());
        QVERIFY(got);
        QCOMPARE(got->GetCount(), list->GetCount());
        for (int i = 0; i < list->GetCount(); ++i) {
            QVERIFY2(got->GetDataByIndex(i)->Equals(list->GetDataByIndex(i)), qPrintable(QString::number(i)));
            QCOMPARE(got->GetDataByIndex(i)->GetID(), list->GetDataByIndex(i)->GetID());
        }
        QVERIFY(static_cast<IVMSDataCHN*>(got->GetDataByIndex(1))->GetChnName().isNull());

        // A list the caller holds keeps its elements, filled pairwise; the rest is appended.
        auto mine = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto first = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        mine->Add(first.Get());
        QVERIFY(DornWire::FillObject(mine.Get(), wire));
        QCOMPARE(mine->GetCount(), list->GetCount());
        QCOMPARE(mine->GetDataByIndex(0), static_cast<IVMSData*>(first.Get()));
        QCOMPARE(first->GetName(), static_cast<IVMSDataDEV*>(list->GetDataByIndex(0))->GetName());
        QVERIFY(!first->IsDirty());

        // The JSON element form of earlier peers is read as well.
        QJsonArray items;
        items.append(QJsonObject{{QStringLiteral("t"), VMSType::Device}, {QStringLiteral("i"), 9},
                                 {QStringLiteral("j"), list->GetDataByIndex(0)->ToJson()}});
        KelRefPtr<IVMSData> old = DornWire::MakeObject(
            QJsonObject{{QStringLiteral("t"), VMSType::List}, {QStringLiteral("i"), 0}, {QStringLiteral("items"), items}});
        QVERIFY(old);
        QCOMPARE(static_cast<IVMSList*>(old.Get())->GetCount(), 1);
        QCOMPARE(static_cast<IVMSList*>(old.Get())->GetDataByIndex(0)->GetID(), 9u);
    }

    // Put under a sink, a list names its block; read with that block it comes back whole, and
    // a list naming a block its message does not carry is no object.
    void listGoesAsABlock()
    {
        const KelRefPtr<IVMSList> list = SampleList();
        QVector<QByteArray> blocks{QByteArray("earlier")};
        QJsonValue wire;
        {
            const DornWire::BlockSink sink(&blocks);
            wire = DornWire::PutObject(list.Get());
        }
        QCOMPARE(wire.toObject().value(QStringLiteral("k")).toInt(-1), 1);
        QVERIFY(!wire.toObject().contains(QStringLiteral("b")));
        QCOMPARE(blocks.size(), 2);
        // Without a sink the same list goes inside its JSON again.
        QVERIFY(DornWire::PutObject(list.Get()).toObject().contains(QStringLiteral("b")));
        {
            const DornWire::BlockSource source(&blocks);
            KelRefPtr<IVMSData> back = DornWire::MakeObject(wire);
            QVERIFY(back);
            auto* got = static_cast<IVMSList*>(back.Get());
            QCOMPARE(got->GetCount(), list->GetCount());
            for (int i = 0; i < list->GetCount(); ++i)
                QVERIFY2(got->GetDataByIndex(i)->Equals(list->GetDataByIndex(i)), qPrintable(QString::number(i)));
        }
        const QVector<QByteArray> fewer{blocks.at(0)};
        for (const QVector<QByteArray>* from : {static_cast<const QVector<QByteArray>*>(nullptr), &fewer}) {
            std::unique_ptr<DornWire::BlockSource> source(from ? new DornWire::BlockSource(from) : nullptr);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("names a block its message does not carry"));
            QVERIFY(!DornWire::MakeObject(wire));
        }
    }

    void unreadableInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = Packed(SampleList().Get());
        QTest::newRow("empty") << QByteArray() << "not a list of this protocol";
        QTest::newRow("other magic") << QByteArray("JSON").append(good.mid(4)) << "not a list of this protocol";
        QByteArray later = good;
        later[3] = 2;
        QTest::newRow("later version") << later << "list form version 2, this build reads version 1";
        QTest::newRow("cut short") << good.left(good.size() - 3) << "is cut short";
        QTest::newRow("bytes after the end") << good + QByteArray("x") << "bytes follow the last element";
        QByteArray huge = good.left(4);
        huge += QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("count beyond the bytes") << huge << "the element count exceeds the list";
        // The device's field digest follows its type (4) and kind (1) after the count.
        QByteArray digest = good;
        digest[4 + 4 + 4 + 1] = char(digest[4 + 4 + 4 + 1] ^ 0x55);
        QTest::newRow("other fields") << digest << QString("the fields of type %1 differ").arg(VMSType::Device);
        QByteArray kind = good;
        kind[4 + 4 + 4] = 9;
        QTest::newRow("unknown kind") << kind << "has the unknown kind 9";
        QByteArray type = good;
        qToLittleEndian<qint32>(123456, type.data() + 8);
        QTest::newRow("unknown type") << type << "does not send as fields (123456)";
        // A text whose length runs past the end: a cloud configuration's id and type, then
        // the length of its server's name.
        auto one = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        one->Add(KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject()).Get());
        QByteArray text = Packed(one.Get()).left(4 + 4 + 4 + 1 + 4 + 4 + 4);
        text += QByteArray("\xff\xff\xff\x0f", 4);
        QTest::newRow("text beyond the bytes") << text << "is cut short";
    }
    void unreadableInputIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString why = UnpackError(bytes);
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // A reply whose list cannot be read fails the object and leaves the caller's list empty.
    void unreadableListIsNoObject()
    {
        QJsonObject wire = DornWire::PutObject(SampleList().Get()).toObject();
        wire.insert(QStringLiteral("b"), QString::fromLatin1(QByteArray("DWB\x07").toBase64()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a list from the connection was refused"));
        QVERIFY(!DornWire::MakeObject(wire));
        auto mine = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("version 7"));
        QVERIFY(!DornWire::FillObject(mine.Get(), wire));
        QCOMPARE(mine->GetCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDornWire)
#include "tst_DornWire.moc"
