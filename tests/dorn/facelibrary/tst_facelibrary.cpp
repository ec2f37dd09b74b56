// The face library's list tree, its hover buttons and tick tree, and the list and copy dialogs.
#include "smart/face/FaceListDialogs.h"
#include "smart/face/FaceListTree.h"
#include "smart/face/AddFaceWidget.h"
#include "smart/face/FaceTaskDialogs.h"
#include "smart/face/FaceRecordFiles.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

FACE_LIST_INFO List(uint32_t id, const char* name, uint32_t count, bool dynamic = false, bool autoImport = false)
{
    FACE_LIST_INFO l;
    l.id = id;
    l.name = name;
    l.count = count;
    l.dynamic = dynamic;
    l.autoImport = autoImport;
    l.maximum = 1000;
    return l;
}

QStringList Icons(const QVector<ActionInfo>* actions)
{
    QStringList out;
    if (actions)
        for (const ActionInfo& a : *actions)
            out << a.icon.section(QLatin1Char('/'), -2);
    return out;
}

} // namespace

class FaceLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows show "Name(count)" with the id, kind and auto import roles.
    void treeModelRows()
    {
        FaceListTreeModel model;
        model.AddList(List(3, "Early", 1)); // no device node yet: nothing
        QCOMPARE(model.rowCount(), 0);
        model.SetDevice(QStringLiteral("NVR-Lobby"), {List(0, "Staff", 12), List(1, "Visitors", 3, true, true)});
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex device = model.index(0, 0);
        QCOMPARE(device.data().toString(), QStringLiteral("NVR-Lobby"));
        QCOMPARE(model.rowCount(device), 2);
        const QModelIndex staff = model.index(0, 0, device), visitors = model.index(1, 0, device);
        QCOMPARE(staff.data().toString(), QStringLiteral("Staff(12)"));
        QCOMPARE(staff.data(257).toUInt(), 0u);
        QCOMPARE(staff.data(258).toInt(), 2);
        QCOMPARE(staff.data(259).toBool(), false);
        QCOMPARE(visitors.data().toString(), QStringLiteral("Visitors(3)"));
        QCOMPARE(visitors.data(257).toUInt(), 1u);
        QCOMPARE(visitors.data(258).toInt(), 1);
        QCOMPARE(visitors.data(259).toBool(), true);
        QCOMPARE(model.CurrentListId(), -1);
        QCOMPARE(model.CurrentDeviceId(), -1);
    }

    // Get, update and remove by id; an id not stored leaves the caller's record, still updates
    // its row, and removing an id without a row only drops the stored copy.
    void treeModelChanges()
    {
        FaceListTreeModel model;
        model.SetDevice(QStringLiteral("NVR"), {List(0, "Staff", 12), List(1, "Visitors", 3, true)});
        const QModelIndex device = model.index(0, 0);
        FACE_LIST_INFO out = List(9, "untouched", 0);
        model.GetList(5, &out);
        QCOMPARE(out.name, std::string("untouched"));
        model.GetList(0, &out);
        QCOMPARE(out.name, std::string("Staff"));

        model.UpdateList(0, List(0, "Staff A", 13));
        QCOMPARE(model.index(0, 0, device).data().toString(), QStringLiteral("Staff A(13)"));
        model.GetList(0, &out);
        QCOMPARE(out.count, 13u);

        model.RemoveList(0);
        QCOMPARE(model.rowCount(device), 1);
        out = List(9, "untouched", 0);
        model.GetList(0, &out);
        QCOMPARE(out.name, std::string("untouched"));

        // Two rows of one id: the stored copy is replaced; removing takes the first row, and the
        // second, now without a stored copy, still takes an update.
        model.AddList(List(4, "Late", 2));
        model.AddList(List(4, "Late again", 5));
        model.GetList(4, &out);
        QCOMPARE(out.name, std::string("Late again"));
        model.RemoveList(4);
        QCOMPARE(model.rowCount(device), 2);
        QCOMPARE(model.index(1, 0, device).data().toString(), QStringLiteral("Late again(5)"));
        model.UpdateList(4, List(4, "Renamed", 6, true));
        QCOMPARE(model.index(1, 0, device).data().toString(), QStringLiteral("Renamed(6)"));
        QCOMPARE(model.index(1, 0, device).data(258).toInt(), 1);
        out = List(9, "untouched", 0);
        model.GetList(4, &out);
        QCOMPARE(out.name, std::string("untouched"));
        model.RemoveList(7); // no row: nothing
        QCOMPARE(model.rowCount(device), 2);
    }

    // Buttons only under the mouse; add on the device, delete and modify on a list, the third
    // button on the dynamic list shows its auto import.
    void treeButtons_data()
    {
        QTest::addColumn<int>("row"); // -1 the device node
        QTest::addColumn<bool>("hover");
        QTest::addColumn<QStringList>("icons");
        const QStringList list{QStringLiteral("anpr/delete.png"), QStringLiteral("anpr/edit.png")};
        QTest::newRow("device, no hover") << -1 << false << QStringList();
        QTest::newRow("device") << -1 << true << QStringList{QStringLiteral("face/plus.png")};
        QTest::newRow("ordinary, no hover") << 0 << false << QStringList();
        QTest::newRow("ordinary") << 0 << true << list;
        QTest::newRow("dynamic, auto import off") << 1 << true << (list + QStringList{QStringLiteral("face/pic.png")});
        QTest::newRow("dynamic, auto import on") << 2 << true << (list + QStringList{QStringLiteral("face/pic_hover.png")});
    }
    void treeButtons()
    {
        QFETCH(int, row);
        QFETCH(bool, hover);
        QFETCH(QStringList, icons);
        FaceListTreeModel model;
        model.SetDevice(QStringLiteral("NVR"), {List(0, "Staff", 1), List(1, "Visitors", 1, true, false)});
        model.AddList(List(2, "Other", 1, true, true));
        TreeItemDelegate delegate;
        QStyleOptionViewItem option;
        option.state = hover ? QStyle::State_MouseOver | QStyle::State_Enabled : QStyle::State_Enabled;
        const QModelIndex device = model.index(0, 0);
        const QModelIndex index = row < 0 ? device : model.index(row, 0, device);
        QCOMPARE(Icons(delegate.GetIndexAction(option, index)), icons);
    }

    // A double click inside the row opens it; outside it, or any other event, does not.
    void treeDoubleClick_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("signals_");
        QTest::newRow("inside") << QPoint(10, 5) << int(QEvent::MouseButtonDblClick) << 1;
        QTest::newRow("outside") << QPoint(10, 50) << int(QEvent::MouseButtonDblClick) << 0;
        QTest::newRow("single press") << QPoint(10, 5) << int(QEvent::MouseButtonPress) << 0;
    }
    void treeDoubleClick()
    {
        QFETCH(QPoint, at);
        QFETCH(int, type);
        QFETCH(int, signals_);
        FaceListTreeModel model;
        model.SetDevice(QStringLiteral("NVR"), {List(0, "Staff", 1)});
        TreeItemDelegate delegate;
        QSignalSpy spy(&delegate, &TreeItemDelegate::itemDoubleClicked);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        const QModelIndex index = model.index(0, 0, model.index(0, 0));
        QMouseEvent event(QEvent::Type(type), at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        delegate.editorEvent(&event, &model, option, index);
        QCOMPARE(spy.count(), signals_);
        if (signals_)
            QCOMPARE(spy.at(0).at(0).toModelIndex(), index);
    }

    // Ticks follow each other between a device and its lists.
    void tickTree()
    {
        FaceListTree tree;
        QTreeWidgetItem* device = tree.AddDeviceFaceLists(QStringLiteral("NVR"), 7, {List(4, "A", 0), List(2, "B", 0)});
        QTreeWidgetItem* empty = tree.AddDeviceLists(QStringLiteral("IPC"), 9, {});
        QCOMPARE(device->childCount(), 2);
        QCOMPARE(device->child(0)->data(0, Qt::UserRole + 1).toUInt(), 4u); // vector order
        std::map<int, std::vector<uint32_t>> checked;
        checked[1] = {1};
        tree.GetCheckedLists(&checked);
        QVERIFY(checked.empty());

        device->child(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(device->checkState(0), Qt::PartiallyChecked);
        device->child(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(device->checkState(0), Qt::Checked);
        device->setCheckState(0, Qt::Unchecked);
        QCOMPARE(device->child(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(device->child(1)->checkState(0), Qt::Unchecked);
        device->setCheckState(0, Qt::Checked);
        QCOMPARE(device->child(1)->checkState(0), Qt::Checked);
        device->child(0)->setCheckState(0, Qt::Unchecked);
        device->setCheckState(0, Qt::PartiallyChecked); // changes no list
        QCOMPARE(device->child(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(device->child(1)->checkState(0), Qt::Checked);

        empty->setCheckState(0, Qt::Checked);
        tree.GetCheckedLists(&checked);
        QCOMPARE(int(checked.size()), 2);
        QCOMPARE(checked[7], std::vector<uint32_t>{2});
        QVERIFY(checked[9].empty());
    }

    // Lists of a map come in ascending id order.
    void tickTreeMapOrder()
    {
        FaceListTree tree;
        QTreeWidgetItem* device = tree.AddDeviceLists(QStringLiteral("NVR"), 1, {{5, QStringLiteral("E")}, {2, QStringLiteral("B")}});
        QCOMPARE(device->child(0)->text(0), QStringLiteral("B"));
        QCOMPARE(device->child(1)->data(0, Qt::UserRole + 1).toUInt(), 5u);
        QCOMPARE(device->checkState(0), Qt::Unchecked);
    }

    // What the list dialog shows in each mode and what it writes back.
    void listDialogModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("countShown");
        QTest::addColumn<bool>("dynamicShown");
        QTest::addColumn<bool>("dynamicEnabled");
        QTest::newRow("add") << 0 << false << true << true;
        QTest::newRow("add beside a dynamic list") << 1 << false << true << false;
        QTest::newRow("change") << 2 << true << false << false;
    }
    void listDialogModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, countShown);
        QFETCH(bool, dynamicShown);
        QFETCH(bool, dynamicEnabled);
        AddFaceList dialog(mode);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditMaxCount"))->isVisible(), countShown);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbxFullStorage"))->isVisible(), countShown);
        QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("cbxIsAutoImportEnable"))->isVisible(), countShown);
        auto* dynamic = dialog.findChild<QCheckBox*>(QStringLiteral("cbxIsDynamic"));
        QCOMPARE(dynamic->isVisible(), dynamicShown);
        QCOMPARE(dynamic->isEnabled(), dynamicEnabled);
        QCOMPARE(dialog.GetTitle(), mode == 2 ? QStringLiteral("K6970_ModifyFaceDB") : QStringLiteral("K6972_AddFaceDB"));
        QVERIFY(dialog.minimumSize() == QSize(500, 250));
    }

    // Adding writes the name and dynamic flag; changing keeps the record's flags and reads a
    // count that is no number as 0.
    void listDialogRecord_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("dynamic");
        QTest::newRow("add") << false << QStringLiteral("") << 0 << true;
        QTest::newRow("change, number") << true << QStringLiteral("250") << 250 << false;
        QTest::newRow("change, no number") << true << QStringLiteral("12a") << 0 << false;
    }
    void listDialogRecord()
    {
        QFETCH(bool, filled);
        QFETCH(QString, count);
        QFETCH(int, maximum);
        QFETCH(bool, dynamic);
        AddFaceList dialog(filled ? 2 : 0);
        FACE_LIST_INFO record = List(3, "Staff", 45, false, true);
        record.fullPolicy = 1;
        if (filled) {
            dialog.SetFaceListInfo(record);
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditName"))->text(), QStringLiteral("Staff"));
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditMaxCount"))->text(), QStringLiteral("1000"));
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cbxFullStorage"))->currentIndex(), 1);
        } else {
            record = FACE_LIST_INFO();
        }
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Gäste"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEditMaxCount"))->setText(count);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbxIsDynamic"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("cbxIsAutoImportEnable"))->setChecked(false);
        dialog.GetFaceListInfo(&record);
        QCOMPARE(record.name, std::string("G\xC3\xA4ste"));
        QCOMPARE(record.maximum, maximum);
        QCOMPARE(record.dynamic, dynamic);
        QCOMPARE(record.autoImport, filled); // the filled record's flag stays
        QCOMPARE(record.fullPolicy, filled ? 1 : 0);
    }

    // Tab walks a dialog's fields in the order the form shows them, top to bottom and left to
    // right, then its confirm and cancel buttons, and comes round to the first field again.
    void tabOrder_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QStringList>("order");
        const QStringList buttons{QStringLiteral("btnDefaultConfirm"), QStringLiteral("btnDefaultCancel")};
        QTest::newRow("add list") << 0 << QStringList{"lineEditName", "cbxIsDynamic"} + buttons;
        QTest::newRow("change list") << 2 << QStringList{"lineEditName", "lineEditMaxCount", "cbxFullStorage", "cbxIsAutoImportEnable"} + buttons;
        QTest::newRow("add list, dynamic taken") << 1 << QStringList{"lineEditName"} + buttons;
        const QStringList person{"lineEdit_name", "comboBox_gender", "dateEdit_birthday", "lineEdit_notionality", "lineEdit_province",
                                 "lineEdit_city", "comboBox_IDtype", "lineEdit_IDNo"};
        QTest::newRow("add picture") << 21 << QStringList{"btnSelectImg"} + person + QStringList{"btnOk", "btnCancel"};
        QTest::newRow("change picture") << 22 << person + QStringList{"btnOk", "btnCancel"};
        QTest::newRow("task") << 10 << QStringList{"ckBoxEnable", "lineEditTaskName", "cbType", "sliderThreshold", "spinBoxThreshold", "lineEditRemark", "treeWidget"} + buttons;
    }

    void tabOrder()
    {
        QFETCH(int, dialog);
        QFETCH(QStringList, order);
        std::unique_ptr<INFRA::FrameLessDialog> d;
        if (dialog < 10)
            d.reset(new AddFaceList(dialog));
        else if (dialog == 10)
            d.reset(new AddFaceTask(0));
        else
            d.reset(new AddFaceWidget(nullptr, dialog - 20));
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QWidget* first = d->findChild<QWidget*>(order.first());
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QStringList seen;
        // A date edit takes Tab through its year, month and day first: one field for each run.
        for (int i = 0; i < 4 * order.size() && seen.size() <= order.size(); ++i) {
            QWidget* now = QApplication::focusWidget();
            // A spin box's focus sits in its line edit.
            while (now && now->objectName().isEmpty() && now->parentWidget())
                now = now->parentWidget();
            const QString name = now ? now->objectName() : QStringLiteral("(none)");
            if (seen.isEmpty() || seen.last() != name)
                seen << name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, order + QStringList{order.first()});
    }

    // The copy dialog offers every list of the device, the source too; nothing ticked gives an
    // empty map.
    void copyDialog()
    {
        FaceCopyto dialog;
        dialog.AddDevice(QStringLiteral("NVR"), 11, {List(0, "Staff", 45), List(1, "Visitors", 3, true)});
        std::map<int, std::vector<uint32_t>> checked;
        dialog.GetCheckedFaceLists(&checked);
        QVERIFY(checked.empty());
        QTreeWidgetItem* device = dialog.Tree()->topLevelItem(0);
        QVERIFY(device->isExpanded());
        QCOMPARE(device->child(0)->text(0), QStringLiteral("Staff"));
        device->child(1)->setCheckState(0, Qt::Checked);
        dialog.GetCheckedFaceLists(&checked);
        QCOMPARE(checked[11], std::vector<uint32_t>{1});
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K4717_WeekCopyTo"));
    }

    // A face picture's size, sent with it to the device, is the image reader's for every JPEG
    // the import reads: the header read without the reader gives the same size whenever it gives
    // one, and gives one for the pictures cameras and the export write. Checked against the
    // reader for each picture cut short anywhere in its header and for each header byte changed.
    void jpegSizeIsTheReadersSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("gray");
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<QString>("comment");
        QTest::newRow("colour") << QSize(64, 48) << false << false << QString();
        QTest::newRow("grey") << QSize(33, 17) << true << false << QString();
        QTest::newRow("progressive") << QSize(40, 40) << false << true << QString();
        QTest::newRow("with a comment, odd size") << QSize(1001, 7) << false << false << QStringLiteral("camera 3");
    }
    void jpegSizeIsTheReadersSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, gray);
        QFETCH(bool, progressive);
        QFETCH(QString, comment);
        // The reader's decoder tells of each broken header.
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtWarningMsg)
                previous(type, context, text);
        });
        struct Restore
        {
            ~Restore() { qInstallMessageHandler(previous); }
        } restore;
        QImage image(size, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, gray ? uint(x * 7 + y * 3) & 255 : qRgb(x * 5, y * 9, (x ^ y) * 3));
        QByteArray jpeg;
        {
            QBuffer out(&jpeg);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QImageWriter writer(&out, "jpg");
            writer.setProgressiveScanWrite(progressive);
            if (!comment.isEmpty())
                writer.setText(QStringLiteral("Description"), comment);
            QVERIFY(writer.write(image));
        }
        auto reader = [](const QByteArray& bytes) {
            QBuffer in;
            in.setData(bytes);
            in.open(QIODevice::ReadOnly);
            return QImageReader(&in, "jpg").size();
        };
        QCOMPARE(reader(jpeg), size);
        QCOMPARE(FaceRecordFile::PlainJpegHeaderSize(jpeg), size);
        QCOMPARE(FaceRecordFile::JpegSize(jpeg), size);
        // The header: up to the end of the first scan's segment.
        const int sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(sos > 0);
        const int headerEnd = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
        int plain = 0;
        auto check = [&](const QByteArray& bytes, const QString& what) {
            const QSize expected = reader(bytes);
            const QSize own = FaceRecordFile::PlainJpegHeaderSize(bytes);
            plain += own.isValid() ? 1 : 0;
            if (own.isValid() && own != expected)
                return QStringLiteral("%1: %2x%3, the reader %4x%5").arg(what).arg(own.width()).arg(own.height()).arg(expected.width()).arg(expected.height());
            if (FaceRecordFile::JpegSize(bytes) != expected)
                return QStringLiteral("%1: not the reader's").arg(what);
            return QString();
        };
        for (int cut = 0; cut <= headerEnd + 4; ++cut) {
            const QString fault = check(jpeg.left(cut), QStringLiteral("cut at %1").arg(cut));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        for (int at = 0; at < headerEnd; ++at) {
            const uchar was = uchar(jpeg[at]);
            for (const uchar to : {uchar(0x00), uchar(0xFF), uchar(was ^ 0x01), uchar(was ^ 0x02), uchar(was ^ 0x10), uchar(was ^ 0x80),
                                   uchar(was + 1), uchar(was - 1)}) {
                if (to == was)
                    continue;
                QByteArray changed = jpeg;
                changed[at] = char(to);
                const QString fault = check(changed, QStringLiteral("byte %1 %2 -> %3").arg(at).arg(was, 2, 16).arg(to, 2, 16));
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
        }
        // Most changes (of the pictures' contents) leave a header read here.
        QVERIFY2(plain > headerEnd, qPrintable(QString::number(plain)));
    }
};

QTEST_MAIN(FaceLibraryTest)
#include "tst_facelibrary.moc"
