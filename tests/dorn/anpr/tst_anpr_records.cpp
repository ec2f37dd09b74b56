// The rows of the licence-plate pages: result texts, list verdict texts, the copy of import
// rows, the picture buffers of plate records and the library tree's links.
#include "smart/anpr/LprData.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>

#include <QtTest>

#include <cstdlib>
#include <cstring>

namespace {

char* Text(const char* s)
{
    char* p = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(p, s);
    return p;
}

} // namespace

class TestAnprRecords : public QObject
{
    Q_OBJECT

private slots:
    void resultText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("-14") << -14 << "K9746_ANPR_exceedslimit";
        QTest::newRow("-13") << -13 << "K9745_ANPR_validityperiod";
        QTest::newRow("-2") << -2 << "K9745_ANPR_validityperiod";
        QTest::newRow("-11") << -11 << "K9613_ANPR_SpecialCharactersnote";
        QTest::newRow("-10") << -10 << "K9611_ANPR_alreadyexistnote";
        QTest::newRow("-1") << -1 << "K9612_ANPR_NoPlateNo.note";
        QTest::newRow("-3 other") << -3 << "-3";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("-12 between") << -12 << "-12";
    }
    void resultText()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(PlateResultText(code), text);
        auto imp = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        imp->SetResultCode(code);
        QCOMPARE(imp->ResultText().ToQString(), text);
    }

    void listTypeText_data()
    {
        QTest::addColumn<QString>("listType");
        QTest::addColumn<QString>("text");
        QTest::newRow("Allow list") << "Allow list" << "Allowlist";
        QTest::newRow("SUCCESS") << "SUCCESS" << "Successful Recognition";
        QTest::newRow("strange") << "strange" << "Strange Plate";
        QTest::newRow("blocklist") << "blocklist" << "Blocklist";
        // The first word in the fixed order wins, not the first in the text.
        QTest::newRow("block then success") << "block_success" << "Successful Recognition";
        QTest::newRow("none") << "Visitor" << "Visitor";
        QTest::newRow("empty") << "" << "";
    }
    void listTypeText()
    {
        QFETCH(QString, listType);
        QFETCH(QString, text);
        auto ptr = KelRefPtr<IVMSDataPTR>::Adopt(IVMSDataPTR::CreateObject());
        ptr->SetListType(listType.toUtf8().constData());
        QCOMPARE(ptr->ListTypeText(), text);
    }

    void dashRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dash") << QByteArray("-") << "--";
        QTest::newRow("empty") << QByteArray() << "--";
        QTest::newRow("two dashes") << QByteArray("--") << "--";
        QTest::newRow("time") << QByteArray("2024-01-02 00:00:00") << "2024-01-02 00:00:00";
    }
    void dashRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        auto imp = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        imp->SetStartTime(text.constData());
        imp->SetEndTime(text.constData());
        QCOMPARE(PlateDashText(imp->GetStartTime()), shown);
        QCOMPARE(PlateDashText(imp->GetEndTime()), shown);
    }

    // A copy takes the row's texts and result but keeps the target's own verdicts.
    void importCopyKeepsTargetChecks()
    {
        auto src = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        src->SetPlate("AB123");
        src->SetOwner("Öz Kaya");
        src->SetStartTime("-");
        src->SetEndTime("2025-01-01 00:00:00");
        src->SetResultCode(-10);
        src->SetHasValidity(false);
        src->SetCheckCode(-11);
        src->SetID(7);
        auto dst = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        dst->SetCheckCode(3);
        QCOMPARE(dst->Copy(src.Get(), 3), 0);
        QCOMPARE(dst->GetPlate().ToQString(), QStringLiteral("AB123"));
        QCOMPARE(dst->GetOwner().ToQString(), QStringLiteral("Öz Kaya"));
        QCOMPARE(dst->GetStartTime().ToQString(), QStringLiteral("-"));
        QCOMPARE(dst->GetEndTime().ToQString(), QStringLiteral("2025-01-01 00:00:00"));
        QCOMPARE(dst->GetResultCode(), -10);
        QCOMPARE(dst->GetHasValidity(), true);
        QCOMPARE(dst->GetCheckCode(), 3);
        QCOMPARE(dst->GetID(), 7u);
    }

    // Pictures are owned once: cleared twice, replaced, or dropped with the row (run under
    // AddressSanitizer this catches a double free or a leak).
    void recordPictures()
    {
        auto ptr = KelRefPtr<IVMSDataPTR>::Adopt(IVMSDataPTR::CreateObject());
        ptr->SetChannelName("Gate");
        ptr->SetCaptureTime("2024-01-02 03:04:05");
        ptr->SetPlate("AB123");
        ptr->SetExtraText("blue");
        ptr->SetListType("allowlist");
        ptr->SetPictures(Text("AAAA"), nullptr, Text("BBBB"));
        QCOMPARE(QByteArray(ptr->GetPicture(0)), QByteArray("AAAA"));
        QVERIFY(!ptr->GetPicture(1));
        QCOMPARE(QByteArray(ptr->GetPicture(2)), QByteArray("BBBB"));
        // Replacing frees what was held; handing the same buffer again keeps it.
        char* same = const_cast<char*>(ptr->GetPicture(2));
        ptr->SetPictures(Text("CCCC"), Text("DDDD"), same);
        QCOMPARE(QByteArray(ptr->GetPicture(0)), QByteArray("CCCC"));
        QCOMPARE(QByteArray(ptr->GetPicture(2)), QByteArray("BBBB"));
        ptr->Clear();
        ptr->Clear();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!ptr->GetPicture(i));
        QVERIFY(ptr->GetChannelName().IsEmpty());
        QVERIFY(ptr->GetPlate().IsEmpty());
        QVERIFY(ptr->GetExtraText().IsEmpty());
        QVERIFY(ptr->GetCaptureTime().IsEmpty());
        QCOMPARE(ptr->GetListType().ToQString(), QStringLiteral("allowlist"));
        ptr->SetPictures(Text("EEEE"), nullptr, nullptr);
    }

    void libraryTree()
    {
        auto root = KelRefPtr<IVMSDataPLIB>::Adopt(IVMSDataPLIB::CreateObject());
        QCOMPARE(root->IndexInParent(), -1);
        QCOMPARE(root->GetLibraryId(), -1);
        IVMSDataPLIB* added[3] = {};
        for (int i = 0; i < 3; ++i) {
            added[i] = IVMSDataPLIB::CreateObject();
            added[i]->SetLibraryId(i);
            root->AddChild(added[i]);
            added[i]->Release();
        }
        QCOMPARE(root->ChildCount(), 3);
        QCOMPARE(added[2]->IndexInParent(), 2);
        QCOMPARE(added[2]->GetParent(), root.Get());
        QCOMPARE(root->ChildAt(1), added[1]);
        QVERIFY(!root->ChildAt(3));
        QVERIFY(!root->ChildAt(-1));
        // A node kept beyond its removal no longer names the tree.
        auto kept = KelRefPtr<IVMSDataPLIB>::Retain(added[1]);
        root->RemoveChild(added[1]);
        QCOMPARE(root->ChildCount(), 2);
        QCOMPARE(kept->IndexInParent(), -1);
        QCOMPARE(added[2]->IndexInParent(), 1);
        // A node that is not a child is left alone.
        root->RemoveChild(kept.Get());
        QCOMPARE(root->ChildCount(), 2);
    }

    void plateStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("active") << QByteArray("active") << "K9602_ANPR_Active";
        QTest::newRow("expired") << QByteArray("expired") << "K9603_ANPR_Expired";
        QTest::newRow("other") << QByteArray("pending") << "K9601_ANPR_ToBeActivated";
        QTest::newRow("empty") << QByteArray() << "K9601_ANPR_ToBeActivated";
    }
    void plateStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, text);
        auto vlm = KelRefPtr<IVMSDataVLM>::Adopt(IVMSDataVLM::CreateObject());
        vlm->SetStatus(status.constData());
        QCOMPARE(vlm->StatusText(), text);
    }
};

QTEST_MAIN(TestAnprRecords)
#include "tst_anpr_records.moc"
