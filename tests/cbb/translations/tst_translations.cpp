/*
 * Checks that the compiled English file holds a readable text for a sample of keys, and that the
 * program's loading functions install and drop it properly. The path is found once, before the
 * tests, and shared by them through m_qm. The text checks load the file into a translator of their
 * own and ask it directly, while the loading checks go through VMSUtility and look at what the
 * application then translates. That installed translator is state of the whole process, so it is
 * dropped again after each test.
 */
#include <SightInfra/VMSUtility.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

// The English texts the build compiles into the program folder, and their loading.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keysHaveEnglishTexts_data();
    void keysHaveEnglishTexts();
    void plainTextsStay();

    void loadedFileTranslatesTheApplication();
    void englishWithoutFileShowsKeys();
    void unknownLanguageFails();

private:
    QString m_qm;
};

// Matches a text that is still a key, such as K0082_CtrlPanel. Keys with five digits, such as
// K10554_NoPicture, do not match; the underscore check in keysHaveEnglishTexts covers them.
static const QRegularExpression& KeyPattern()
{
    static const QRegularExpression re(QStringLiteral("^K[0-9]{4}_"));
    return re;
}

void TestTranslations::initTestCase()
{
    const QString dir = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
    // A failure in initTestCase keeps QTest from running the tests at all, so a missing variable
    // or file is reported once here and not as a failure of every key.
    QVERIFY2(!dir.isEmpty(), "DORN_TEST_PROGRAM_DIR is not set");
    m_qm = dir + QStringLiteral("/res/translations/sight_en.qm");
    QVERIFY2(QFileInfo::exists(m_qm), qPrintable(m_qm + " was not built"));
}

// QTest runs this after each data row as well, not just after each test function.
void TestTranslations::cleanup()
{
    // Leave no translator installed for the next case.
    QVERIFY(VMSUtility::initLanguage(QStringLiteral("English")));
}

void TestTranslations::keysHaveEnglishTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fillsValue"); // the code puts a value into %1

    QTest::newRow("main running") << "main" << "K6859_Runnig" << false;
    QTest::newRow("main launch") << "main" << "K2505_LaunchMain" << false;
    QTest::newRow("control panel") << "PageControlPanel" << "K0082_CtrlPanel" << false;
    QTest::newRow("no permission") << "PageControlPanel" << "K4755_ErrNoPri" << false;
    QTest::newRow("loading, via helper") << "PageControlPanel" << "K8045_AIDetectModel" << false;
    QTest::newRow("device manager") << "PageCommonSettings" << "K0022_DeviceManager" << false;
    QTest::newRow("settings tab, via helper") << "PageCommonSettings" << "K0031_LogSearch" << false;
    QTest::newRow("help button, via helper") << "PageHelpCenter" << "K6824_DeviceWizard" << false;
    QTest::newRow("weekday table") << "VMSBuiltinTables" << "K3748_Sunday" << false;
    // The context is the class name with its namespace; the same key under plain PageMainWindow
    // would be another entry.
    QTest::newRow("namespaced class") << "INFRA::PageMainWindow" << "K0097_ModifyPassword" << false;
    QTest::newRow("form text") << "ModifyPassword" << "K0003_ConfirmPassword" << false;
    QTest::newRow("fail") << "BindScreenWidget" << "K2356_Fail" << false;
    QTest::newRow("device locked") << "DeviceDataModel" << "K8623_TipDeviceLocked" << true;
    QTest::newRow("page items") << "PageNavigatorCtl" << "K4105_PgItems" << true;
    QTest::newRow("device result") << "QObject" << "K1005_DevOffline" << false;
    // Keys the code hands over through helpers and tables: lupdate does not see these calls, so
    // each needs its entry under the context the helper translates in.
    QTest::newRow("live cell status, via helper") << "PreviewCell" << "K1008_NoStream" << false;
    QTest::newRow("tool bar tip, via helper") << "PreviewToolBar" << "K8668_LocalRecordOn" << false;
    QTest::newRow("media notice, via helper") << "MediaHelper" << "K9534_InstantPlayback_failed" << true;
    QTest::newRow("picture cell, via helper") << "PictureCell" << "K10554_NoPicture" << true;
    QTest::newRow("cell menu, via helper") << "VideoMenuCtrl" << "K0841_CloseWindow" << false;
    QTest::newRow("packing outcome, other context") << "DownloadRecManager"
                                                    << "K11991_EncryptRecording_EncryptedRecordingZIPCreated" << true;
    QTest::newRow("player tip, from a table") << "PlayerWidget" << "K3530_Pause" << false;
    QTest::newRow("row action tip, via helper") << "QObject" << "K4777_DiskFormat" << false;
    QTest::newRow("arm outcome, by condition") << "QObject" << "K10370_ArmFail" << true;
    QTest::newRow("password strength, via helper") << "DevicesStatusDlg" << "K0037_Middle" << false;
    QTest::newRow("storage sizes") << "DevicesStatusDlg" << "K10474_NormalFreeTotal" << true;
}

void TestTranslations::keysHaveEnglishTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(bool, fillsValue);

    // This translator is not installed, so the answer comes from the file alone. It returns an
    // empty string for an unknown key, where QCoreApplication::translate would hand back the key
    // itself and hide the gap.
    QTranslator translator;
    QVERIFY(translator.load(m_qm));
    const QString text = translator.translate(context.toUtf8().constData(), key.toUtf8().constData());
    QVERIFY2(!text.isEmpty(), qPrintable(context + "/" + key + " has no text"));
    QVERIFY2(!KeyPattern().match(text).hasMatch(), qPrintable(key + " -> " + text));
    // The sampled texts are plain English, so an underscore means that part of a key got through.
    QVERIFY(!text.contains(QLatin1Char('_')));
    // Checked both ways: without %1 the value would be lost, and with an unexpected %1 the user
    // would see the bare mark.
    QCOMPARE(text.contains(QLatin1String("%1")), fillsValue);
}

void TestTranslations::plainTextsStay()
{
    // Texts written in English in the code translate to themselves, placeholders included.
    QTranslator translator;
    QVERIFY(translator.load(m_qm));
    // Equality needs a real entry in the file, since a translator without one gives an empty
    // string, not the source text.
    QCOMPARE(translator.translate("CLoginDlg", "Login failed (%1)."), QStringLiteral("Login failed (%1)."));
    QCOMPARE(translator.translate("VMSBuiltinTables", "RTP/TCP"), QStringLiteral("RTP/TCP"));
    QCOMPARE(translator.translate("DevicesStatusDlg", "Disk %1: %2\n"), QStringLiteral("Disk %1: %2\n"));
}

void TestTranslations::loadedFileTranslatesTheApplication()
{
    QVERIFY(VMSUtility::InitLanguageByFile(m_qm));
    QCOMPARE(QCoreApplication::translate("PageControlPanel", "K0082_CtrlPanel"), QStringLiteral("Control Panel"));
    // Loading again replaces the translator rather than stacking a second one.
    QVERIFY(VMSUtility::InitLanguageByFile(m_qm));
    QCOMPARE(QCoreApplication::translate("main", "K6859_Runnig"), QStringLiteral("is already running"));
}

void TestTranslations::englishWithoutFileShowsKeys()
{
    // The test program's folder has no res/translations: English still succeeds, and drops the
    // texts loaded before rather than keeping another file's.
    QVERIFY(VMSUtility::InitLanguageByFile(m_qm));
    QVERIFY(VMSUtility::initLanguage(QStringLiteral("English")));
    // With no translator holding the key, Qt returns the source text, so seeing the key proves the
    // earlier file is gone.
    QCOMPARE(QCoreApplication::translate("PageControlPanel", "K0082_CtrlPanel"), QStringLiteral("K0082_CtrlPanel"));
    QVERIFY(VMSUtility::initLanguage(QString()));
}

void TestTranslations::unknownLanguageFails()
{
    QVERIFY(!VMSUtility::initLanguage(QStringLiteral("Klingon")));
    // A path that does not exist is refused too; the suffix keeps it apart from the real file next
    // to it.
    QVERIFY(!VMSUtility::InitLanguageByFile(m_qm + QStringLiteral(".missing")));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
