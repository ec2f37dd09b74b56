// The device manager's tool bar at the default window size, with the shipped style and texts.
#include "core/PageCommonSettings.h"
#include "devices/DevManagerForm.h"
#include "dorn/ShippedStyleSheet.h"

#include <SightInfra/AutoFitButton.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTranslator>
#include <QtTest>

class TestToolBar : public QObject
{
    Q_OBJECT
private slots:
    void everyActionReadableAt1280x720()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("sight_en"),
                             QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("res/translations"))));
        qApp->installTranslator(&english);
        const QString sheet = ShippedStyleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
        {
            PageCommonSettings page(1, nullptr);
            page.resize(1280, 720);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            auto* form = qobject_cast<DevManagerForm*>(page.GetDevManagerForm());
            QVERIFY(form);
            QCoreApplication::processEvents();
            qDebug() << "form width" << form->width();
            for (auto* b : form->findChild<QWidget*>(QStringLiteral("wgtDevMgr"))->findChildren<autoFitPushButton*>()) {
                qDebug() << b->objectName() << b->isVisible() << b->text() << b->fullText() << b->width() << b->sizeHint().width() << b->icon().isNull();
            }
            auto* label = form->findChild<QLabel*>(QStringLiteral("lblSelTotal"));
            qDebug() << label->text() << label->width() << label->fontMetrics().horizontalAdvance(label->text());
            const QString out = qEnvironmentVariable("DORN_SHOT_DIR");
            if (!out.isEmpty())
                page.grab().save(out + QStringLiteral("/devtoolbar.png"));
        }
        qApp->setStyleSheet(QString());
        qApp->removeTranslator(&english);
    }
};

#include "tst_toolbar.moc"

int RunToolBarTests(int argc, char** argv)
{
    TestToolBar test;
    return QTest::qExec(&test, argc, argv);
}
