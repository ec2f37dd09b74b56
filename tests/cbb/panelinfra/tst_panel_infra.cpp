/*
 * Qt Test cases for VMSUtility's string sealing and local-character copying, and for WardenLink's
 * list of registered programs. Sealing depends on a key file on disk that the cases share, so
 * unsealableSecrets removes it to show that a text sealed earlier no longer opens. The WardenLink
 * case adds and removes programs by pid and reads the result back through the static Registered().
 */
#include <SightInfra/VMSUtility.h>
#include <SightInfra/WardenLink.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestPanelInfra : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void sealedSecrets_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("password") << "Admin#2026";
        QTest::newRow("empty") << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd");
    }
    void sealedSecrets()
    {
        QFETCH(QString, plain);
        QString sealed;
        QVERIFY(VMSUtility::EncryptStringEx(plain, sealed));
        QVERIFY(sealed.startsWith("{kse1}"));
        // Every string contains the empty one, so the "empty" row has to skip this check.
        QVERIFY(plain.isEmpty() || !sealed.contains(plain));
        // Preset so that the "empty" row shows the output was really overwritten.
        QString opened = "junk";
        QVERIFY(VMSUtility::DecryptStringEx(sealed, opened));
        QCOMPARE(opened, plain);
        const QFileInfo key(VMSUtility::CipherKeyFile());
        QVERIFY(key.exists());
        QCOMPARE(int(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)), 0);
    }

    void unsealableSecrets()
    {
        QString sealed;
        QVERIFY(VMSUtility::EncryptStringEx("secret", sealed));
        QString opened = "junk";
        QVERIFY(VMSUtility::DecryptStringEx(QString(), opened));
        QVERIFY(opened.isEmpty());
        // Damage, a plain stored text, and a text sealed under another installation's key.
        QString damaged = sealed;
        // A character inside the sealed bytes (the last ones may carry only padding bits).
        const int at = 6 + 20;
        // Swapping between A and B changes the character whatever it was.
        damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
        for (const QString& bad : {damaged, QString("secret"), QString("{kse1}AAAA")}) {
            // Set again each round: a refusal must clear the output, not leave old text in it.
            opened = "junk";
            QVERIFY(!VMSUtility::DecryptStringEx(bad, opened));
            QVERIFY(opened.isEmpty());
        }
        QFile key(VMSUtility::CipherKeyFile());
        QVERIFY(key.remove());
        QString other;
        QVERIFY(VMSUtility::EncryptStringEx("x", other)); // a new key
        QVERIFY(!VMSUtility::DecryptStringEx(sealed, opened));
    }

    void localChars()
    {
        char buffer[8];
        // Filler, so that buffer[7] is zero only if the call wrote the terminator.
        memset(buffer, 'x', sizeof buffer);
        // Ten characters are cut to 7, and the terminator takes the eighth byte.
        QCOMPARE(VMSUtility::getLocalChar("abcdefghij", buffer, 7), 7);
        QCOMPARE(QByteArray(buffer), QByteArray("abcdefg"));
        QCOMPARE(VMSUtility::getLocalChar("", buffer, 7), 0);
        QCOMPARE(buffer[0], '\0');
        QCOMPARE(VMSUtility::getLocalChar("a", nullptr, 7), 0);
    }

    void wardenList()
    {
        WardenLink link;
        QVERIFY(link.Init("/opt/sight/SightServer", 4242));
        QVERIFY(link.Init("/opt/sight/SightRecorder", 17));
        QList<WardenLink::Entry> list = WardenLink::Registered();
        QCOMPARE(list.size(), 2);
        // Pid 17 was registered second but is listed first, so callers can't rely on registration
        // order.
        QCOMPARE(list.at(0).pid, qint64(17));
        QCOMPARE(list.at(1).program, QString("/opt/sight/SightServer"));
        QVERIFY(link.TearDown(4242));
        // Removing a pid that is already gone still succeeds.
        QVERIFY(link.TearDown(4242));
        list = WardenLink::Registered();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).program, QString("/opt/sight/SightRecorder"));
        QVERIFY(!link.Init("x", 0));
    }
};

QTEST_MAIN(TestPanelInfra)
#include "tst_panel_infra.moc"
