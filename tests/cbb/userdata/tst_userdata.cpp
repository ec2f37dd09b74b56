// Per-user protection of stored secrets: the key file, the text form, and texts that must not open.

#include <Platform/Platform.h>

#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestUserData : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip()
    {
        const QByteArray secret("p@ss:w/rd&<>");
        const QString text = Platform::ProtectUserData(secret);
        QVERIFY(Platform::IsProtectedUserData(text));
        QVERIFY(!text.contains(QLatin1String("p@ss")));
        // No character that would end a URL's user information or need escaping in XML.
        for (QChar c : text.mid(int(strlen(Platform::ProtectedDataMarker))))
            QVERIFY2(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'), qPrintable(text));
        QByteArray out;
        QVERIFY(Platform::UnprotectUserData(text, &out));
        QCOMPARE(out, secret);
        QVERIFY(Platform::ProtectUserData(secret) != text); // a fresh nonce every time
        const QFileInfo key(Platform::UserDataKeyFile());
        QCOMPARE(key.size(), qint64(32));
        // Masks out the group and other bits, which must all be clear; the owner's own bits are
        // not looked at.
        QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("clear") << "secret";
        QTest::newRow("marker only") << QString::fromLatin1(Platform::ProtectedDataMarker);
        // '!' is in neither the plain nor the URL form of the base64 alphabet.
        QTest::newRow("not base64") << QString::fromLatin1(Platform::ProtectedDataMarker) + QStringLiteral("!!!!");
    }
    void refused()
    {
        QFETCH(QString, text);
        // Filled beforehand, so that an empty result shows the refusal cleared it.
        QByteArray out("x");
        QVERIFY(!Platform::UnprotectUserData(text, &out));
        QVERIFY(out.isEmpty());
    }

    void tamperedAndOtherKey()
    {
        QString text = Platform::ProtectUserData("pw");
        QByteArray out;
        QString flipped = text;
        const int last = flipped.size() - 1;
        // A becomes B and anything else becomes A, so the character differs yet stays within the
        // base64 alphabet.
        flipped[last] = flipped[last] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!Platform::UnprotectUserData(flipped, &out));
        // Another user: another key file.
        QVERIFY(QFile::remove(Platform::UserDataKeyFile()));
        // Called only to have a new key file made; its result is not needed. The text from above
        // was protected under the removed key, so it must not open any more, and neither would
        // anything else stored under that key.
        Platform::ProtectUserData("new key");
        QVERIFY(!Platform::UnprotectUserData(text, &out));
    }
};

QTEST_MAIN(TestUserData)
#include "tst_userdata.moc"
