// The base library's XML reader in its raw mode (texts as they stand, a bare "&" read), next to
// the strict mode its other callers keep, and the text list.

#include <KelBase/CKelList.h>
#include <KelBase/CKelXmlNode.h>

#include <QtTest>

#include <memory>

class TestXmlRaw : public QObject
{
    Q_OBJECT

private slots:
    void raw_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QByteArray>("text"); // of the first child of the root
        QTest::newRow("entities stay") << QByteArray("<a><b>x &amp; &lt;y&gt;</b></a>") << true << QByteArray("x &amp; &lt;y&gt;");
        QTest::newRow("bare ampersand") << QByteArray("<a><b>/a&b/</b></a>") << true << QByteArray("/a&b/");
        QTest::newRow("declaration, comment, attributes")
            << QByteArray("<?xml version=\"1.0\" ?>\r\n<!-- c --><a k=\"1>2\"><b t='x'>v</b><e/></a>") << true << QByteArray("v");
        QTest::newRow("cdata") << QByteArray("<a><b><![CDATA[<raw>]]></b></a>") << true << QByteArray("<raw>");
        QTest::newRow("crossed tags") << QByteArray("<a><b></a></b>") << false << QByteArray();
        QTest::newRow("unclosed") << QByteArray("<a><b>x</b>") << false << QByteArray();
        QTest::newRow("two roots") << QByteArray("<a/><b/>") << false << QByteArray();
        QTest::newRow("empty") << QByteArray("") << false << QByteArray();
        QTest::newRow("text outside") << QByteArray("x<a/>") << false << QByteArray();
    }
    void raw()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, parsed);
        QFETCH(QByteArray, text);
        std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(xml.constData(), xml.size(), CKelXmlNode::Raw));
        QCOMPARE(bool(root), parsed);
        if (root) {
            QVERIFY(root->GetName().IsEqual("a"));
            QCOMPARE(root->GetFirstChild()->GetText().ToByteArray(), text);
        }
    }

    void strictModeIsUnchanged()
    {
        const QByteArray decoded("<a><b>x &amp; y</b></a>");
        std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml(decoded.constData()));
        QVERIFY(root);
        QCOMPARE(root->GetFirstChild()->GetText().ToByteArray(), QByteArray("x & y"));
        QVERIFY(!CKelXmlNode::ParseXml("<a><b>/a&b/</b></a>"));
    }

    void siblingsInOrder()
    {
        std::unique_ptr<CKelXmlNode> root(CKelXmlNode::ParseXml("<r><x>1</x><y>2</y><x>3</x></r>", 0, CKelXmlNode::Raw));
        QVERIFY(root);
        QByteArray walk;
        for (const CKelXmlNode* c = root->GetFirstChild(); c; c = root->GetNextChild(c))
            walk += c->GetName().ToByteArray() + c->GetText().ToByteArray();
        QCOMPARE(walk, QByteArray("x1y2x3"));
    }

    void textList()
    {
        CKelList list(10);
        QVERIFY(list.IsEmpty());
        QVERIFY(!list.Add(static_cast<const char*>(nullptr)));
        for (int i = 0; i < 25; ++i)
            QVERIFY(list.Add(QByteArray::number(i).constData()));
        QCOMPARE(list.GetCount(), 25);
        QCOMPARE(QByteArray(list.GetAt(24)), QByteArray("24"));
        QVERIFY(!list.GetAt(25));
        int n = 0;
        for (const char* s = list.First(); s; s = list.Next(s))
            QCOMPARE(QByteArray(s), QByteArray::number(n++));
        QCOMPARE(n, 25);
        list.RemoveAll();
        QVERIFY(!list.First());
    }
};

QTEST_MAIN(TestXmlRaw)
#include "tst_xmlraw.moc"
