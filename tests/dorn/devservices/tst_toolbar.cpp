// The device manager's tool bar at the default window size, with the shipped style and the
// English texts: every action shows its picture and whole text, the totals whole.
#include "DevServicesTests.h"

#include "core/PageCommonSettings.h"
#include "devices/DevManagerForm.h"
#include "devices/DevToolBarFit.h"
#include "dorn/ShippedStyleSheet.h"

#include <SightInfra/AutoFitButton.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

namespace {

// A button is readable when it shows its whole text.
bool Readable(const autoFitPushButton* b, QString* why)
{
    const QString full = b->fullText();
    if (full.isEmpty()) {
        *why = b->objectName() + QStringLiteral(" has no text");
        return false;
    }
    if (b->text() == full && b->width() >= b->fontMetrics().horizontalAdvance(full))
        return true;
    *why = QStringLiteral("%1 shows \"%2\" of \"%3\" at %4 px").arg(b->objectName(), b->text(), full).arg(b->width());
    return false;
}

// Does the picture of a button carry something drawn (not a blank square)?
bool HasPicture(const autoFitPushButton* b)
{
    const QImage image = b->icon().pixmap(b->iconSize()).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class TestToolBar : public QObject
{
    Q_OBJECT

    QTranslator m_english;

    QList<autoFitPushButton*> shownButtons(DevManagerForm* form)
    {
        QList<autoFitPushButton*> out;
        for (auto* b : form->findChild<QWidget*>(QStringLiteral("wgtDevMgr"))->findChildren<autoFitPushButton*>())
            if (b->isVisible())
                out << b;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_english.load(QStringLiteral("sight_en"),
                               QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations"))));
        qApp->installTranslator(&m_english);
        const QString sheet = ShippedStyleSheet();
        QVERIFY2(!sheet.isEmpty(), "no shipped style sheet in the program folder");
        qApp->setStyleSheet(sheet);
    }

    void cleanupTestCase()
    {
        qApp->setStyleSheet(QString());
        qApp->removeTranslator(&m_english);
    }

    void everyActionReadable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("manualDisconnect");
        QTest::newRow("1280x720") << QSize(1280, 720) << true;
        QTest::newRow("1280x720 without connect buttons") << QSize(1280, 720) << false;
        QTest::newRow("1024x600") << QSize(1024, 600) << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    }

    void everyActionReadable()
    {
        QFETCH(QSize, size);
        QFETCH(bool, manualDisconnect);
        PageCommonSettings page(1, nullptr);
        auto* form = qobject_cast<DevManagerForm*>(page.GetDevManagerForm());
        QVERIFY(form);
        form->findChild<QWidget*>(QStringLiteral("m_BtnDisc"))->setVisible(manualDisconnect);
        form->findChild<QWidget*>(QStringLiteral("m_BtnRecn"))->setVisible(manualDisconnect);
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();

        const QList<autoFitPushButton*> buttons = shownButtons(form);
        QCOMPARE(buttons.size(), manualDisconnect ? 12 : 10);
        for (autoFitPushButton* b : buttons) {
            QString why;
            QVERIFY2(Readable(b, &why), qPrintable(why));
            QVERIFY2(HasPicture(b), qPrintable(b->objectName()));
            // Nothing lies outside the row or over a neighbour.
            QVERIFY(b->geometry().right() < b->parentWidget()->width());
            QVERIFY(b->geometry().bottom() < b->parentWidget()->height());
        }
        // In reading order: along a line, and a further line below the one before.
        for (int i = 1; i < buttons.size(); ++i) {
            const QRect before = buttons[i - 1]->geometry(), now = buttons[i]->geometry();
            QVERIFY2(now.top() == before.top() ? before.right() < now.left() : before.bottom() < now.top(),
                     qPrintable(buttons[i]->objectName()));
        }

        auto* label = form->findChild<QLabel*>(QStringLiteral("lblSelTotal"));
        QCOMPARE(label->text(), QStringLiteral("Shown 0 of 0"));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(QString::number(label->width())));
        auto* filter = form->findChild<QLineEdit*>(QStringLiteral("edtDevFilter"));
        QVERIFY(label->geometry().right() < filter->geometry().left());
        QVERIFY(filter->width() >= DevToolBarFit::FilterMinWidth);
        QVERIFY(label->geometry().left() > buttons.first()->parentWidget()->geometry().right());
        // The totals and the filter beside the first line of buttons.
        const QWidget* row = label->parentWidget();
        const int firstLine = buttons.first()->mapTo(row, buttons.first()->rect().center()).y();
        QVERIFY2(qAbs(label->geometry().center().y() - firstLine) <= 2, qPrintable(QString::number(label->geometry().center().y())));
        QVERIFY2(qAbs(filter->geometry().center().y() - firstLine) <= 2, qPrintable(QString::number(filter->geometry().center().y())));
        QVERIFY(row->geometry().bottom() < form->findChild<QWidget*>(QStringLiteral("m_TblDevTable"))->geometry().top());

        const QString out = qEnvironmentVariable("DORN_SHOT_DIR");
        if (!out.isEmpty())
            page.grab().save(QDir(out).filePath(QStringLiteral("devtoolbar-%1x%2%3.png")
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(manualDisconnect ? "" : "-noconnect")));
    }

    // A row too narrow for the buttons wraps them onto a second line, a wide one holds them on
    // one; the totals stay whole as they grow.
    void narrowRowWrapsTheButtons()
    {
        PageCommonSettings page(1, nullptr);
        auto* form = qobject_cast<DevManagerForm*>(page.GetDevManagerForm());
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
        auto* fit = form->findChild<QWidget*>(QStringLiteral("wgtDevMgr"))->findChild<DevToolBarFit*>();
        QVERIFY(fit);
        QTRY_COMPARE(fit->Lines(), 2);
        page.resize(2400, 900);
        QTRY_COMPARE(fit->Lines(), 1);
        for (autoFitPushButton* b : shownButtons(form))
            QCOMPARE(b->text(), b->fullText());
        auto* label = form->findChild<QLabel*>(QStringLiteral("lblSelTotal"));
        label->setText(QStringLiteral("Shown 1000 of 1000"));
        page.resize(1280, 720);
        QTRY_VERIFY(fit->Lines() > 1);
        QTRY_VERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
        for (autoFitPushButton* b : shownButtons(form))
            QCOMPARE(b->text(), b->fullText());
    }
};

int RunToolBarTests(int argc, char** argv)
{
    TestToolBar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toolbar.moc"
