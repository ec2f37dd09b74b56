/*
 * Checks that text is shortened to a UTF-8 byte limit without splitting a character. The table
 * rows go through Cut directly and then through the validator, which must reach the same text by
 * rewriting its input and still answer Acceptable. A last test puts the validator in a line edit,
 * where inserted text and typed keys take that path.
 */
#include <SightInfra/Utf8ByteLenValidator.h>

#include <QLineEdit>
#include <QtTest>

class TestUtf8Validator : public QObject
{
    Q_OBJECT

private slots:
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII under") << "Fleet 7" << 32 << "Fleet 7";
        QTest::newRow("ASCII at the limit") << QString(32, 'a') << 32 << QString(32, 'a');
        QTest::newRow("ASCII over") << QString(33, 'a') << 32 << QString(32, 'a');
        // 10 characters of 3 bytes are 30; the 11th would end at byte 33.
        QTest::newRow("three-byte characters") << QString::fromUtf8("张三李四王五赵六孙七周八") << 32 << QString::fromUtf8("张三李四王五赵六孙七");
        // Five characters of 2 bytes are 10; the fifth would end at byte 10, past 9, so four stay
        // and the result is 8 bytes long.
        QTest::newRow("two-byte characters") << QString::fromUtf8("ééééé") << 9 << QString::fromUtf8("éééé");
        QTest::newRow("four-byte character across the limit") << QString::fromUtf8("ab😀") << 5 << "ab";
        QTest::newRow("four-byte character that fits") << QString::fromUtf8("ab😀") << 6 << QString::fromUtf8("ab😀");
        QTest::newRow("no room") << "x" << 0 << "";
    }
    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        const QByteArray bytes = Utf8ByteLenValidator::Cut(text, limit);
        QVERIFY(bytes.size() <= limit);
        QCOMPARE(QString::fromUtf8(bytes), expected);
        Utf8ByteLenValidator validator(limit);
        QString input = text;
        // The cursor starts at the old end, so once the text is shortened it must be pulled back
        // inside it.
        int pos = input.size();
        QCOMPARE(validator.validate(input, pos), QValidator::Acceptable);
        QCOMPARE(input, expected);
        QVERIFY(pos <= input.size());
    }

    // In a line edit: a pasted long owner is cut, and typing at the limit adds nothing.
    void lineEdit()
    {
        QLineEdit edit;
        edit.setValidator(new Utf8ByteLenValidator(32, &edit));
        // 9 bytes of Chinese and 40 of ASCII make 49, so 23 of the 40 letters fit.
        edit.insert(QString::fromUtf8("管理员") + QString(40, 'x'));
        QCOMPARE(edit.text().toUtf8().size(), 32);
        QVERIFY(edit.text().startsWith(QString::fromUtf8("管理员")));
        QTest::keyClicks(&edit, "yz");
        QCOMPARE(edit.text().toUtf8().size(), 32);
        QVERIFY(edit.hasAcceptableInput());
    }
};

QTEST_MAIN(TestUtf8Validator)
#include "tst_utf8validator.moc"
