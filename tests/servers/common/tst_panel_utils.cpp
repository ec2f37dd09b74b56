/*
 * Tests the helpers the panel programs share, from run time texts and style sheets to file names,
 * autostart, addresses and languages. initTestCase builds a temporary program folder with settings
 * and translation files, and the other tests read from it. Their order matters: translators and
 * the once-only language start-up belong to the whole process, so tests that expect the bare key
 * K6590_Day must run before German is loaded. A test that rewrites custom.ini has to restore it
 * for those after it.
 */
#include "PanelUtils.h"

#include <SightInfra/VMSUtility.h>
#include <test/SightInfraTest.h>

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHostAddress>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// QVERIFY returns from the function it stands in, which is why this helper returns void. After a
// failed open the failure is recorded, but the caller carries on.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Opens the settings anew on each call, so it sees what PanelUtils has stored in the meantime.
QString StoredLanguage()
{
    QSettings settings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("skin/language")).toString();
}

// The settings object is destroyed on return, which writes the value out before PanelUtils looks
// for it.
void StoreLanguage(const QString& key)
{
    QSettings settings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("skin/language"), key);
}

// Receives the language box's changes.
class ChangeCounter : public QObject
{
    Q_OBJECT
public:
    QStringList seen;
public slots:
    // The slot is connected by its text, SLOT(OnChanged(QString)). Renaming it or changing its
    // parameter would still compile there, and the connection would fail only at run time.
    void OnChanged(QString text) { seen.append(text); }
};

} // namespace

class TestPanelUtils : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        const QString folder = m_program.path();
        PanelUtils::SetProgramFolder(folder);
        PanelUtils::SetProgramSettings(QStringLiteral("SightServer.ini"));
        // Relative paths now resolve inside the temporary folder too.
        QVERIFY(QDir::setCurrent(folder));
        WriteFile(folder + "/custom.ini", "[UxColor]\nUX_FONT=#AABBCC\nUX_Back=#102030\n"
                                          "[Basic]\nSightServer=Our Server\nPublicAddress=127.0.0.1\n");
        SightInfraTest::SetCustomizationFile(folder + "/custom.ini");
        // Each entry maps a key to a shown name. Deutsch and Deutsch2 share one name on purpose,
        // and Klingon is listed but gets no translation file. The text is written as UTF-8 because
        // of the ç.
        WriteFile(folder + "/Languages/languages.ini",
                  QStringLiteral("[Languages]\nEnglish=English\nDeutsch=Deutsch\nDeutsch2=Deutsch\n"
                                 "Francais=Français\nKlingon=Klingon\n").toUtf8());
        QVERIFY(QFile::copy(PANEL_QM_DIR "/panel_lang.qm", folder + "/Languages/Deutsch.qm"));
        QVERIFY(QDir().mkpath(folder + "/Languages/more"));
        // Placed one folder deeper, so the search for languages has to go into subfolders to find
        // it.
        QVERIFY(QFile::copy(PANEL_QM_DIR "/panel_lang.qm", folder + "/Languages/more/Deutsch2.qm"));
        // This file exists but holds no translations, a different case from a missing file.
        QVERIFY(QFile::copy(PANEL_QM_DIR "/panel_empty.qm", folder + "/Languages/Francais.qm"));
        // No English.qm: the keys themselves show in English.
    }

    void formatRunTime_data()
    {
        QTest::addColumn<quint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << "00:00:00";
        QTest::newRow("under a second") << quint64(999) << "00:00:00";
        // Milliseconds are cut off, not rounded: 86399999 ms is 86399 whole seconds, or 23:59:59.
        QTest::newRow("one ms short of a day") << quint64(86399999) << "23:59:59";
        // The day part appears only when the day count is not zero. Its word is still the bare
        // key, because no translator is installed yet.
        QTest::newRow("one day") << quint64(86400000) << "1 K6590_Day 00:00:00";
        QTest::newRow("1d 1h 1m 1s") << quint64(86400000 + 3600000 + 60000 + 1000) << "1 K6590_Day 01:01:01";
        QTest::newRow("five days and 3 s") << quint64(5) * 86400000 + 3000 << "5 K6590_Day 00:00:03";
        QTest::newRow("hours past ten") << quint64(13 * 3600000 + 7 * 60000 + 42 * 1000) << "13:07:42";
        // The day count is a 32-bit number: 2^32 days read as none.
        QTest::newRow("2^32 days") << (quint64(1) << 32) * 86400000ULL + 61000 << "00:01:01";
    }
    void formatRunTime()
    {
        QFETCH(quint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PanelUtils::FormatRunTime(ms), text);
    }

    void styleSheetPlaceholders_data()
    {
        QTest::addColumn<QString>("defaultQss");
        QTest::addColumn<QString>("pictureQss");
        QTest::addColumn<QString>("sheet");
        // The hash signs on both sides belong to the placeholder and go with it. The colour comes
        // out in lower case although custom.ini has #AABBCC.
        QTest::newRow("replaced in default.qss") << "a{color:#UX_FONT#;}" << "" << "a{color:#aabbcc;}";
        QTest::newRow("every occurrence") << "#UX_FONT# #UX_Back# #UX_FONT#" << "" << "#aabbcc #102030 #aabbcc";
        QTest::newRow("case-sensitive") << "#ux_font#" << "" << "#ux_font#";
        QTest::newRow("unknown name stays") << "#UX_None#" << "" << "#UX_None#";
        // Only the first sheet has its placeholders replaced; the second is added afterwards as it
        // is.
        QTest::newRow("picture.qss unchanged, appended") << "x{}" << "b{color:#UX_FONT#;}" << "x{}b{color:#UX_FONT#;}";
    }
    void styleSheetPlaceholders()
    {
        QFETCH(QString, defaultQss);
        QFETCH(QString, pictureQss);
        QFETCH(QString, sheet);
        QCOMPARE(PanelUtils::BuildStyleSheet(defaultQss, pictureQss), sheet);
    }

    void customSettings()
    {
        QCOMPARE(PanelUtils::CustomDisplayName("SightServer"), QString("Our Server"));
        // custom.ini has no entry for SightEvents, so the given name comes back. In the same way,
        // the missing ShowPlate yields the default passed in.
        QCOMPARE(PanelUtils::CustomDisplayName("SightEvents"), QString("SightEvents"));
        QCOMPARE(PanelUtils::ReadCustomSetting("Basic/ShowPlate", "1").toString(), QString("1"));
        QCOMPARE(PanelUtils::AppDirPath(), m_program.path() + "/");
    }

    void saveFileName()
    {
        const QDateTime when(QDate(2026, 12, 27), QTime(14, 5, 9));
        // The time follows as year, month, day, hour, minute and second without separators, padded
        // with zeros, so 14:05:09 gives 140509.
        QCOMPARE(PanelUtils::SaveFileName("K4551_TbClient", when), QString("K4551_TbClient 20261227140509"));
        QCOMPARE(PanelUtils::SaveFileName("", when), QString(" 20261227140509"));
    }

    void askSaveFileName_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("accepted") << true;
    }
    void askSaveFileName()
    {
        QFETCH(bool, accept);
        QString proposed;
        QStringList filters;
        // Has to be queued before AskSaveFileName is called, since that call blocks until the
        // dialog closes. The timer then fires inside the dialog's own event loop. A QVERIFY in
        // here leaves only the lambda.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                // If the active modal widget is not the file dialog, the search goes through all
                // top-level widgets.
                const auto all = QApplication::topLevelWidgets();
                for (QWidget* w : all)
                    if (auto* d = qobject_cast<QFileDialog*>(w))
                        dialog = d;
            }
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            filters = dialog->nameFilters();
            proposed = dialog->selectedFiles().value(0);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            if (accept)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                dialog->reject();
        });
        const QString path = PanelUtils::AskSaveFileName("*.xlsx", "K4551_TbClient");
        QVERIFY(QRegularExpression("^K4551_TbClient \\d{14}\\.xlsx$").match(QFileInfo(proposed).fileName()).hasMatch());
        QVERIFY(filters.contains("*.xlsx"));
        if (accept) {
            QCOMPARE(path, proposed);
        } else {
            // Cancelling gives a null string, not just an empty one.
            QVERIFY(path.isNull());
        }
    }

    void autoRun()
    {
        PanelUtils::SetAutoRun(true);
        QVERIFY(PanelUtils::IsAutoRun());
        QVERIFY(QFile::exists(VMSUtility::AutoRunEntryPath()));
        // Switching it off must remove the entry file, and it also leaves no autostart entry
        // behind after the test.
        PanelUtils::SetAutoRun(false);
        QVERIFY(!PanelUtils::IsAutoRun());
        QVERIFY(!QFile::exists(VMSUtility::AutoRunEntryPath()));
    }

    void localAddress()
    {
        // The route to a loopback target leaves from loopback; nothing is sent.
        QCOMPARE(PanelUtils::GetLocalIPAddress(), QString("127.0.0.1"));
        const QString first = PanelUtils::FirstIPv4Address();
        QHostAddress address(first);
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        QVERIFY(!address.isLoopback() || first == "127.0.0.1");
        QVERIFY(first != "0.0.0.0");
        // A target that is no IPv4 address falls back to the interface list.
        WriteFile(m_program.path() + "/custom.ini", "[Basic]\nPublicAddress=no.such.host\n");
        // The changed file takes effect at the next call, so the target address is not remembered
        // from the first one.
        QCOMPARE(PanelUtils::GetLocalIPAddress(), first);
        // Puts back the full contents from initTestCase, because the file was replaced as a whole.
        WriteFile(m_program.path() + "/custom.ini", "[UxColor]\nUX_FONT=#AABBCC\nUX_Back=#102030\n"
                                                    "[Basic]\nSightServer=Our Server\nPublicAddress=127.0.0.1\n");
    }

    // The first language start-up: a stored key without a file starts in English (the keys,
    // since no English file ships here) and the stored key stays.
    void initLanguageFallsBack()
    {
        StoreLanguage("Klingon");
        PanelUtils::InitLanguage();
        QCOMPARE(StoredLanguage(), QString("Klingon"));
        QCOMPARE(QObject::tr("K6590_Day"), QString("K6590_Day"));
        // Only the first call does anything.
        StoreLanguage("Deutsch");
        // Deutsch does have a translation file, so the key staying untranslated shows that the
        // second call loaded nothing.
        PanelUtils::InitLanguage();
        QCOMPARE(QObject::tr("K6590_Day"), QString("K6590_Day"));
    }

    void languageBox()
    {
        // The stored value is a key, while the box lists shown names; Deutsch2 appears there as
        // "Deutsch".
        StoreLanguage("Deutsch2");
        QComboBox box;
        ChangeCounter counter;
        PanelUtils::ReadLanguageSettings(&box, &counter, SLOT(OnChanged(QString)));
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items.append(box.itemText(i));
        // Sorted so that the check does not depend on the order in which the files are found.
        items.sort();
        // Two files with the same shown name give it twice; the list file and English (no
        // file) add nothing; Klingon has no file.
        QCOMPARE(items, (QStringList{"Deutsch", "Deutsch", "Français"}));
        QCOMPARE(box.currentText(), QString("Deutsch"));
        // The later equal item is current.
        int later = -1;
        for (int i = 0; i < box.count(); ++i)
            if (box.itemText(i) == "Deutsch")
                later = i;
        QCOMPARE(box.currentIndex(), later);
        // Filling the box and selecting the stored language must not count as a change by the
        // user. Only the selection below reaches the slot, with the shown name as its text.
        QVERIFY(counter.seen.isEmpty());
        box.setCurrentIndex(box.findText(QString::fromUtf8("Français")));
        QCOMPARE(counter.seen, QStringList{QString::fromUtf8("Français")});
    }

    void changeLanguage_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty translation falls back") << QString::fromUtf8("Français") << "English";
        QTest::newRow("unknown name falls back") << "Elvish" << "English";
        QTest::newRow("translated") << "Deutsch" << "Deutsch";
    }
    void changeLanguage()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        // A value that no row expects, so the check on the stored key proves that ChangeLanguage
        // wrote it.
        StoreLanguage("Klingon");
        // Takes the shown name but returns and stores the key. For an empty or unknown language
        // that key is English.
        QCOMPARE(PanelUtils::ChangeLanguage(shown), stored);
        QCOMPARE(StoredLanguage(), stored);
    }

    // Last: a translator stays installed for the rest of the process.
    void dayWordTranslated()
    {
        // LoadLanguage takes keys, not shown names. It refuses both a missing file and one without
        // translations.
        QVERIFY(!PanelUtils::LoadLanguage("Klingon"));
        QVERIFY(!PanelUtils::LoadLanguage("Francais"));
        QVERIFY(PanelUtils::LoadLanguage("Deutsch"));
        QCOMPARE(PanelUtils::FormatRunTime(86400000ULL * 2 + 1000), QString("2 Tag(e) 00:00:01"));
    }
};

// The language box and the file dialog are widgets, so the tests need a full application object.
QTEST_MAIN(TestPanelUtils)
#include "tst_panel_utils.moc"
