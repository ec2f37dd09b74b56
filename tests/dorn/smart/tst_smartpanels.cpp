// The tile panel and its human-body and vehicle detail views: tile sizes and counts for a
// screen, the column and strip arrangements, what tiles show of each result kind, and the
// detail dialogs' picture placement, box and attribute rows.

#include "smart/FaceComparePanel.h"
#include "smart/ShapeDisplay.h"
#include "smart/SmartDetails.h"
#include "smart/SmartInfo.h"
#include "smart/SmartPanel.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QtTest>

namespace {

// The image is filled because QImage leaves new pixels uninitialised. JPEG is lossy even at
// quality 95, so tests on the result compare colours by threshold, not by exact value.
QByteArray Jpeg(int w, int h, QColor colour = Qt::darkCyan)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 95);
    return bytes;
}

// The caller holds the reference that comes with the new packet and must Release() it. The bytes
// are not checked, so a test can also wrap data that is no picture.
CPacket* Picture(const QByteArray& jpeg)
{
    auto* p = new CPacket;
    p->SetData(jpeg);
    return p;
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own widgets, so none depends on another.
class TestSmartPanels : public QObject
{
    Q_OBJECT

private slots:
    void columnTiles()
    {
        SmartPanel panel;
        // The sizes expected below follow from the width 250: (250 - 10) / 2 = 120 for two tiles
        // with a 10 pixel gap, and 120 / 0.875 = 137 plus a 40 pixel band = 177. A 1080 high
        // screen takes 6 such rows, hence 12 tiles.
        panel.SetOption(0, 250, 0, 0.875);
        QCOMPARE(panel.EnsureViews(1080), 12);
        QCOMPARE(panel.TileWidth(), 120);
        QCOMPARE(panel.TileHeight(), 177);
        panel.resize(250, 1770); // high enough for 10, the count stays
        QCOMPARE(panel.Capacity(), 12);
    }

    // A resize before the options makes no tiles or rows of no size.
    void resizeBeforeOptions()
    {
        // Showing the panel and running the event loop delivers the resize while the tile size is
        // still unset. The options must come before EnsureViews(), which then makes the full count
        // as if the early resize had not happened.
        SmartPanel panel;
        panel.resize(250, 900);
        panel.show();
        QCoreApplication::processEvents();
        QCOMPARE(panel.Capacity(), 0);
        panel.SetOption(0, 250, 0, 0.875);
        QCOMPARE(panel.EnsureViews(1080), 12);
        QCOMPARE(panel.View(0)->width() > 0 || panel.TileWidth() == 120, true);
        FaceComparePanel compare;
        compare.resize(250, 900);
        compare.show();
        QCoreApplication::processEvents();
        QCOMPARE(compare.RowCount(), 0);
        compare.SetPanelWidth(250);
        QCOMPARE(compare.EnsureRows(1080), 5);
        QCOMPARE(compare.RowCount(), 5);
    }

    void columnGaps()
    {
        SmartPanel panel;
        panel.SetOption(0, 250, 0, 0.875);
        panel.EnsureViews(1080);
        panel.setGeometry(0, 0, 250, 900);
        panel.show();
        panel.Arrange();
        // Five rows use 885 of the 900 pixels. The other 15 go into the four gaps as 4, 4, 4 and
        // 3, so the last row starts at 723 and ends on the bottom pixel, 899.
        const int tops[] = {0, 181, 362, 543, 723};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(panel.View(2 * k)->geometry(), QRect(0, tops[k], 120, 177));
            QCOMPARE(panel.View(2 * k + 1)->geometry(), QRect(130, tops[k], 120, 177));
            QVERIFY(panel.View(2 * k)->isVisible());
        }
        QCOMPARE(panel.View(9)->geometry().bottom(), 899);
        QVERIFY(!panel.View(10)->isVisible());
        // One tile high: the first row stays where it was, the rest is hidden.
        panel.resize(250, 200);
        panel.Arrange();
        QCOMPARE(panel.View(1)->geometry(), QRect(130, 0, 120, 177));
        QVERIFY(!panel.View(2)->isVisible());
    }

    void strip_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tileWidth");
        QTest::addColumn<int>("tiles");
        // In a strip the height is given and the width follows: (180 - 40) * 0.875 = 122.5, cut to
        // 122, and 1920 / 122 gives 15 tiles. Heights of 40 and 20 leave zero or less for the
        // picture, so the count must be 0 even though the width can turn negative.
        QTest::newRow("180") << 180 << 122 << 15;
        QTest::newRow("band only") << 40 << 0 << 0;
        QTest::newRow("below band") << 20 << -17 << 0;
    }

    void strip()
    {
        QFETCH(int, height);
        QFETCH(int, tileWidth);
        QFETCH(int, tiles);
        SmartPanel panel;
        panel.SetOption(1, height, 0, 0.875);
        QCOMPARE(panel.EnsureViews(1920), tiles);
        QCOMPARE(panel.TileWidth(), tileWidth);
        panel.setGeometry(0, 0, 1000, qMax(1, height));
        panel.show();
        panel.Arrange(); // no division by zero without tiles
        if (!tiles)
            return;
        int last = -1;
        for (int j = 0; j < tiles; ++j)
            if (panel.View(j)->isVisible())
                last = j;
        QCOMPARE(last, 7); // 1000 / 122 = 8, remainder 24 >= 8
        // Eight tiles take 976 pixels and the remaining 24 are spread over the seven gaps, so the
        // last tile ends flush with the panel edge.
        QCOMPARE(panel.View(last)->geometry().right(), 999);
        QCOMPARE(panel.View(0)->geometry(), QRect(0, 0, 122, 180));
    }

    void tileShowsResult()
    {
        SmartPanel panel;
        panel.SetOption(0, 250, 0, 0.875);
        // A height of 400 gives two rows, so views 0 to 3 exist. View 3 is used further down as
        // the tile that no longer fits.
        panel.EnsureViews(400);
        panel.setGeometry(0, 0, 250, 400);
        panel.show();
        panel.Arrange();
        QVERIFY(panel.View(0)->isVisible());
        // A face without a second picture shows its crop.
        CPacket* crop = Picture(Jpeg(40, 40, Qt::red));
        tag_KelSMART_FRAME_FACEOBJ obj{};
        obj.head.presence = 0x02;
        obj.head.value = 0x02;
        auto* face = new INimboSmartFace(crop, nullptr, nullptr, nullptr, nullptr, &obj, nullptr, QRect(1, 2, 3, 4));
        face->SetType(0);
        face->SetChannelLabel(QStringLiteral("Door_Gate"));
        face->SetDeviceUrl(QString(300, QLatin1Char('u')));
        panel.SetItem(0, face);
        QCoreApplication::processEvents();
        SmartView* v = panel.View(0);
        QVERIFY(v->HasItem());
        const QImage shown = v->Picture()->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(!shown.isNull());
        // The centre pixel is sampled so that scaling or borders at the edge of the picture do not
        // matter.
        QVERIFY(qRed(shown.pixel(shown.width() / 2, shown.height() / 2)) > 200);
        QCOMPARE(v->FaceDetail()->gender, 1);
        QCOMPARE(v->FaceDetail()->deviceUrl[0], '\0'); // 256 bytes or more: left empty
        QCOMPARE(v->ChannelLabel()->toolTip(), QStringLiteral("Door_Gate"));
        // A tile that does not fit takes nothing.
        panel.resize(250, 200);
        panel.Arrange();
        SmartView* hidden = panel.View(3);
        QVERIFY(!hidden->isVisible());
        panel.SetItem(3, face);
        // Events are run before the negative checks too, otherwise a delivery that was merely late
        // would pass as one that was refused.
        QCoreApplication::processEvents();
        QVERIFY(!hidden->HasItem());
        QVERIFY(!hidden->FaceDetail());
        // The face is released before the count is read, so the two references left are the test's
        // own and the one in tile 0's detail.
        face->Release();
        QCOMPARE(crop->GetRef(), 2); // the tile's detail keeps one
        crop->Release();
    }

    void plateListNames_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("names");
        QTest::newRow("12 names, 8 read") << 12 << "L0,L1,L2,L3,L4,L5,L6,L7";
        QTest::newRow("none") << 0 << "";
        QTest::newRow("two") << 2 << "L0,L1";
    }

    void plateListNames()
    {
        QFETCH(int, count);
        QFETCH(QString, names);
        tag_KelSMART_FRAME_LPROBJ rec{};
        rec.listCount = uint8_t(count);
        // All eight slots are filled whatever the count is, so the shorter rows prove that
        // listCount ends the list and not an empty name. A count of 12 must stop at the eighth
        // slot.
        for (int i = 0; i < 8; ++i)
            KelSmartRecord::SetText(rec.listNames[i], 32, QStringLiteral("L%1").arg(i));
        QCOMPARE(SmartView::ListNames(rec), names);
    }

    void doubleClickBeforeAResult()
    {
        SmartPanel panel;
        panel.SetOption(0, 250, 2, 0.875);
        panel.EnsureViews(400);
        // The tile has had no SetItem(), so there is no detail to show and the handler has to
        // return early.
        panel.View(0)->OnDoubleClicked(); // nothing opens (a modal dialog would block here)
        QVERIFY(panel.View(0)->findChildren<QDialog*>().isEmpty());
    }

    // --- detail views ----------------------------------------------------------------------------

    void ageBands_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("rowShown");
        // The pairs 12/13 and 55/56 sit on either side of a band limit, so a shift by one year in
        // either fails. The expected texts are the bare keys because the test installs no
        // translator.
        QTest::newRow("12") << 12 << "K6836_Child" << true;
        QTest::newRow("13") << 13 << "K6837_Juvenile" << true;
        QTest::newRow("40") << 40 << "K6838_Youth" << true;
        QTest::newRow("55") << 55 << "K6839_MiddleAge" << true;
        QTest::newRow("56") << 56 << "K6840_Elderly" << true;
        QTest::newRow("absent") << -1 << "K3564_Unknown" << false;
    }

    void ageBands()
    {
        QFETCH(int, age);
        QFETCH(QString, key);
        QFETCH(bool, rowShown);
        HumanBodyDisplay d;
        SmartHumanDetail detail;
        detail.age = age;
        d.ShowDetail(&detail);
        QCOMPARE(d.Value("labelAgeData")->text(), key);
        // isHidden() reads the label's own flag, so the check holds whether or not the dialog is
        // on screen.
        QCOMPARE(!d.Value("labelAge")->isHidden(), rowShown);
    }

    void genderRow_data()
    {
        QTest::addColumn<int>("gender");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("male") << 0 << "K6833_Male" << true;
        QTest::newRow("female") << 1 << "K6834_Female" << true;
        QTest::newRow("absent") << -1 << "K6835_Uncertain" << false;
        // A code outside 0 and 1 is treated like an absent one: the text falls back to uncertain
        // and the row is hidden.
        QTest::newRow("2") << 2 << "K6835_Uncertain" << false;
    }

    void genderRow()
    {
        QFETCH(int, gender);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        HumanBodyDisplay d;
        SmartHumanDetail detail;
        detail.gender = gender;
        d.ShowDetail(&detail);
        QCOMPARE(d.Value("labelSexData")->text(), text);
        QCOMPARE(!d.Value("labelSex")->isHidden(), shown);
        QVERIFY(d.Value("labelUpColor")->isHidden()); // colour codes absent
        QCOMPARE(d.size(), QSize(670, 320));          // no scene picture
        QVERIFY(d.BigPictureArea()->isHidden());
    }

    void sceneAndBox()
    {
        VehicleShapeDisplay d;
        SmartVehicleDetail detail;
        CPacket* scene = Picture(Jpeg(1920, 1080));
        detail.scenePicture.Reset(scene);
        // Box coordinates run on a grid of 8192 steps, independent of the picture size. This box
        // covers the right half at full height.
        detail.objectBox = QRect(QPoint(4096, 0), QPoint(8191, 8191));
        d.ShowDetail(&detail);
        QCOMPARE(d.size(), QSize(670, 640));
        // The width 515 sets the scale: 515 * 1080 / 1920 = 289.7, cut to 289.
        QCOMPARE(d.BigPicture()->geometry(), QRect(43, 6, 515, 289));
        // 4096 * 515 / 8192 = 257.5 is cut to 257. The far edge 8191 gives 8191 * 289 / 8192 =
        // 288.96, so the height is 288 and not 289.
        QCOMPARE(ShapeDisplayBase::ScaledBox(detail.objectBox, 515, 289), QRect(257, 0, 257, 288));
        const QImage shown = d.BigPicture()->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(shown.size(), QSize(515, 289));
        // Column 257 is the left edge of the box. The dark cyan scene has green at only about 128,
        // so a value over 200 can only come from the drawn box.
        const QRgb edge = shown.pixel(257, 100);
        QVERIFY(qGreen(edge) > 200 && qRed(edge) < 80);
        scene->Release();
    }

    void sceneWithoutHeight()
    {
        VehicleShapeDisplay d;
        SmartVehicleDetail detail;
        // These bytes do not decode, so there is no height to derive a scale from, and the picture
        // label must end up at the plain rectangle below.
        CPacket* scene = Picture(QByteArray("not a picture"));
        detail.scenePicture.Reset(scene);
        d.ShowDetail(&detail);
        QCOMPARE(d.BigPicture()->geometry(), QRect(120, 70, 61, 101));
        scene->Release();
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSmartPanels)
#include "tst_smartpanels.moc"
