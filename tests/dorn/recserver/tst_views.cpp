// Cell texts, bar graphics and the disk state panel of the recording-server tables.
#include "PageRecordServerDiskStatus.h"
#include "VMRCellPainter.h"
#include "VMRTexts.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {

// Draws into a fresh white image and hands it back, so a test can read single pixels. The callback
// gets the whole image as its cell; the default 220 x 24 is the size on which the x and y
// positions below are worked out.
QImage Paint(const std::function<void(QPainter*, const QRect&)>& draw, const QSize& size = QSize(220, 24))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(&painter, image.rect());
    painter.end();
    return image;
}

} // namespace

class TestRecServerViews : public QObject
{
    Q_OBJECT
private slots:
    void fileSizeText_data();
    void fileSizeText();
    void codecText_data();
    void codecText();
    void recordFlagsText_data();
    void recordFlagsText();
    void spaceBar_data();
    void spaceBar();
    void statusBars_data();
    void statusBars();
    void blockUse_data();
    void blockUse();
    void unsplittableTextsLeaveTheCell();
    void diskStatusPanel_data();
    void diskStatusPanel();
};

void TestRecServerViews::fileSizeText_data()
{
    QTest::addColumn<uint>("bytes");
    QTest::addColumn<QString>("text");
    // The number has three decimals and is padded with blanks to seven characters, so 0 becomes
    // two blanks and 0.000B. Longer numbers such as 1023.000 are not cut.
    QTest::newRow("zero") << 0u << "  0.000B";
    QTest::newRow("512") << 512u << "512.000B";
    QTest::newRow("1023") << 1023u << "1023.000B";
    // The unit changes at powers of 1024, but the number is divided by powers of 1000: 1023 is
    // still in bytes, 1024 gives 1024 / 1000 = 1.024KB, and 1048575 stays at 1048.575KB because it
    // is one below 2^20.
    QTest::newRow("1024 is kilo") << 1024u << "  1.024KB";
    QTest::newRow("2048") << 2048u << "  2.048KB";
    QTest::newRow("two digits") << 99999u << " 99.999KB";
    QTest::newRow("under 2^20") << 1048575u << "1048.575KB";
    QTest::newRow("1500000") << 1500000u << "  1.500MB";
    QTest::newRow("2^30") << 1073741824u << "  1.074GB";
    QTest::newRow("largest") << 4294967295u << "  4.295GB";
}

void TestRecServerViews::fileSizeText()
{
    QFETCH(uint, bytes);
    QFETCH(QString, text);
    QCOMPARE(VMRTexts::FileSizeText(bytes), text);
}

void TestRecServerViews::codecText_data()
{
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("text");
    // Video codes 16 to 31 read as H264P and 32 to 47 as H265P, so both edges of each range and
    // the first code past them are tried. Audio 4 and 5 add a suffix after a slash; 0 and 3 add
    // none.
    QTest::newRow("h264") << 1 << 0 << "N/A" << "H264";
    QTest::newRow("h265 pcma") << 2 << 4 << "N/A" << "H265/PCMA";
    QTest::newRow("h264p pcmu") << 20 << 5 << "N/A" << "H264P/PCMU";
    QTest::newRow("h264p low edge") << 16 << 0 << "N/A" << "H264P";
    QTest::newRow("h264p high edge") << 31 << 0 << "N/A" << "H264P";
    QTest::newRow("h265p edges") << 32 << 3 << "N/A" << "H265P";
    QTest::newRow("h265p top") << 47 << 0 << "N/A" << "H265P";
    QTest::newRow("past h265p") << 48 << 0 << "N/A" << "N/A";
    QTest::newRow("unknown file") << 7 << 0 << "N/A" << "N/A";
    QTest::newRow("unknown stream") << 0 << 0 << "--" << "--";
}

void TestRecServerViews::codecText()
{
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(QString, other);
    QFETCH(QString, text);
    QCOMPARE(VMRTexts::CodecText(video, audio, other), text);
}

void TestRecServerViews::recordFlagsText_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("text");
    // Several bits can be set, yet one name is shown: bit 0x01 comes before 0x02, and 0x02 before
    // 0x10. 0x13 has all three and reads as schedule; 0x12 lacks 0x01 and reads as event.
    QTest::newRow("schedule wins") << 0x13u << "K3732_ScheduleRecord";
    QTest::newRow("event over manual") << 0x12u << "K3733_EventRecord";
    QTest::newRow("manual") << 0x10u << "K3731_ManualRecord";
    // Without one of the three known bits the value is printed in decimal, 0x40 as 64.
    QTest::newRow("unknown bit as number") << 0x40u << "64";
    QTest::newRow("none") << 0u << "0";
}

void TestRecServerViews::recordFlagsText()
{
    QFETCH(uint, flags);
    QFETCH(QString, text);
    QCOMPARE(VMRTexts::RecordFlagsText(flags), text);
}

void TestRecServerViews::spaceBar_data()
{
    // The inner rectangle of a 220 x 24 cell starts at x 5 and is 210 wide.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<QColor>("colour");
    // A total of 0 is a case of its own, since no share can be worked out from it.
    QTest::newRow("unformatted is dark") << "0/0" << 100 << QColor(75, 75, 75);
    QTest::newRow("over two thirds is red") << "700/1000" << 10 << QColor(Qt::red);
    QTest::newRow("two thirds is still green") << "666/1000" << 10 << QColor(53, 183, 74);
    // Half of 210 is 105, so the fill ends near x 110 and x 170 shows the grey rest.
    QTest::newRow("bar ends at its share") << "500/1000" << 170 << QColor(Qt::gray);
    QTest::newRow("full") << "10/10" << 212 << QColor(Qt::red);
    QTest::newRow("margin stays blank") << "500/1000" << 2 << QColor(Qt::white);
}

void TestRecServerViews::spaceBar()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(QColor, colour);
    const QImage image = Paint([&](QPainter* p, const QRect& r) { QVERIFY(VMRCellPainter::PaintSpaceBar(p, r, text)); });
    // Row 3 lies inside the bar but above the text.
    QCOMPARE(image.pixelColor(x, 3), colour);
}

void TestRecServerViews::statusBars_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("label");
    // kind 0: disk state, 1: disk-status space bar, 2: record state
    QTest::newRow("state unformatted") << 0 << "0" << QColor(75, 75, 75) << "K3710_UnFormat";
    // The states are bit sums: 2 alone is idle, 18 is 16 + 2 for writing, 10 is 8 + 2 for reading
    // and 26 is 16 + 8 + 2 for both. 0 lacks the 2 and counts as unformatted.
    QTest::newRow("state idle") << 0 << "2" << QColor(Qt::gray) << "K3709_Idle";
    QTest::newRow("state writing") << 0 << "18" << QColor(53, 183, 74) << "K3781_OnWrite";
    QTest::newRow("state reading") << 0 << "10" << QColor(53, 183, 74) << "K3708_OnRead";
    QTest::newRow("state both") << 0 << "26" << QColor(53, 183, 74) << "K3717_OnRW";
    QTest::newRow("status space empty disk") << 1 << "0/0" << QColor(75, 75, 75) << "";
    QTest::newRow("status space used") << 1 << "900/1000" << QColor(Qt::red) << "";
    QTest::newRow("recording") << 2 << "1" << QColor(53, 183, 74) << "K3707_OnRecord";
    QTest::newRow("idle") << 2 << "0" << QColor(Qt::gray) << "K3709_Idle";
}

void TestRecServerViews::statusBars()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QString, label);
    const QImage image = Paint([&](QPainter* p, const QRect& r) {
        if (kind == 0)
            VMRCellPainter::PaintDiskState(p, r, text.toInt());
        else if (kind == 1)
            QVERIFY(VMRCellPainter::PaintStatusSpaceBar(p, r, text));
        else
            VMRCellPainter::PaintRecordState(p, r, text.toInt());
    });
    // These bars start 5 pixels down and end 15 pixels short of the right edge.
    QCOMPARE(image.pixelColor(10, 6), colour);
    QCOMPARE(image.pixelColor(10, 2), QColor(Qt::white));
    // The image is 220 wide, so the bar ends at x 205 and x 210 must still be background.
    QCOMPARE(image.pixelColor(210, 12), QColor(Qt::white));
    if (kind == 0)
        QCOMPARE(VMRCellPainter::DiskStateText(text.toInt()), label);
}

void TestRecServerViews::blockUse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("x");
    QTest::addColumn<QColor>("colour");
    // Inner width 200 from x 5: 128 clusters fill 100 pixels.
    QTest::newRow("half used block") << "16/128" << "50%" << 50 << QColor(53, 183, 74);
    // The fill runs from x 5 to 105, so x 50 is inside it and x 150 is past it.
    QTest::newRow("half ends at half") << "16/128" << "50%" << 150 << QColor(Qt::gray);
    // State 0 makes the bar dark although clusters are given, but the percentage still comes from
    // the clusters alone: 128 of 256 is 50%.
    QTest::newRow("not in use is dark") << "0/128" << "50%" << 50 << QColor(75, 75, 75);
    QTest::newRow("in use, nothing written") << "16/0" << "0%" << 10 << QColor(Qt::gray);
    QTest::newRow("full") << "16/256" << "100%" << 200 << QColor(53, 183, 74);
    // 1 of 256 is 0.4%, shown as 0%, and fills less than one pixel of 200.
    QTest::newRow("one cluster") << "16/1" << "0%" << 60 << QColor(Qt::gray);
}

void TestRecServerViews::blockUse()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, x);
    QFETCH(QColor, colour);
    const QImage image = Paint([&](QPainter* p, const QRect& r) { QVERIFY(VMRCellPainter::PaintBlockUse(p, r, text)); });
    QCOMPARE(image.pixelColor(x, 7), colour);
    long long state = 0;
    long long clusters = 0;
    // SplitPair returns both halves through its references. Only the second goes into the
    // percentage; the first, the state, decides whether the bar is dark.
    QVERIFY(VMRCellPainter::SplitPair(text, state, clusters));
    QCOMPARE(VMRCellPainter::BlockUseText(clusters), shown);
}

void TestRecServerViews::unsplittableTextsLeaveTheCell()
{
    // Nothing at all, no slash, an empty half on either side, and halves that are not numbers:
    // each must be refused by all three painters, which read the same kind of text.
    for (const QString& text : {QString(), QStringLiteral("12"), QStringLiteral("/5"), QStringLiteral("5/"),
                                QStringLiteral("a/b")}) {
        const QImage image = Paint([&](QPainter* p, const QRect& r) {
            QVERIFY(!VMRCellPainter::PaintSpaceBar(p, r, text));
            QVERIFY(!VMRCellPainter::PaintStatusSpaceBar(p, r, text));
            QVERIFY(!VMRCellPainter::PaintBlockUse(p, r, text));
        });
        // All three painters share one image, so a single read shows whether one of them drew
        // before it refused.
        QCOMPARE(image.pixelColor(50, 10), QColor(Qt::white));
    }
}

void TestRecServerViews::diskStatusPanel_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<uint>("state");
    QTest::addColumn<QList<int>>("ones");
    // 0x16 is 16 + 4 + 2, so bits 1, 2 and 4 read 1 and the other labels 0.
    QTest::newRow("format, ready, write") << true << 0x16u << QList<int>{1, 2, 4};
    QTest::newRow("never set") << false << 0u << QList<int>{};
    QTest::newRow("bit 8 not shown") << true << 0x101u << QList<int>{0};
    QTest::newRow("high bits not shown") << true << 0xFFFFE000u << QList<int>{};
    QTest::newRow("every shown bit") << true << 0x1FFFu << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
}

void TestRecServerViews::diskStatusPanel()
{
    QFETCH(bool, set);
    QFETCH(uint, state);
    QFETCH(QList<int>, ones);
    PageRecordServerDiskStatus panel;
    // A new panel holds 256, which is bit 8. As that bit has no label, a panel that was never set
    // shows only zeros.
    QCOMPARE(panel.GetState(), 256u);
    QCOMPARE(panel.GetTitle(), QStringLiteral("K3713_DiskStatus"));
    if (set)
        panel.SetState(state);
    panel.ShowState();
    int shown = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // Bits without a row give null. Walking all 32 and counting the others proves that exactly
        // twelve labels exist, for bits 0 to 12 without 8.
        QLabel* label = panel.ValueLabel(bit);
        if (!label)
            continue;
        ++shown;
        QCOMPARE(label->text(), ones.contains(bit) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QCOMPARE(shown, 12);
    // The name beside each value label is the panel's, in its row.
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("K3777_FormatState"));
    QVERIFY(panel.width() <= 450);
}

QTEST_MAIN(TestRecServerViews)
#include "tst_views.moc"
