// The frameless dialog frame and the icon font helper.

#include "support/ProgramDir.h"
#include "CustomFrame.h"
#include "IconHelper.h"

#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QSignalSpy>
#include <QtTest>

class TestPlayerFrame : public QObject
{
    Q_OBJECT

private slots:
    // The mode decides what the close button does: 0 rejects, 1 only hides, 2 goes through a close
    // event and 3 leaves the frame open.
    void closeModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("reject") << 0;
        QTest::newRow("hide") << 1;
        QTest::newRow("close") << 2;
        QTest::newRow("nothing") << 3;
    }
    void closeModes()
    {
        QFETCH(int, mode);
        CustomFrame f;
        f.SetCloseMode(mode);
        // 7 is neither Accepted nor Rejected, so finding Rejected later proves that the button set
        // it.
        f.setResult(7);
        f.show();
        QSignalSpy rejected(&f, &QDialog::rejected);
        int closeEvents = 0;
        // Counts the close events sent to the frame. Returning false passes them on, so the dialog
        // still handles them as usual.
        struct Counter : QObject
        {
            int* n;
            explicit Counter(int* c) : n(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Close)
                    ++*n;
                return false;
            }
        } counter(&closeEvents);
        f.installEventFilter(&counter);
        f.CloseButton()->click();
        QCOMPARE(closeEvents, mode == 2 ? 1 : 0);
        // A dialog's close event ends it as rejected too.
        QCOMPARE(rejected.count(), mode == 0 || mode == 2 ? 1 : 0);
        QCOMPARE(f.isVisible(), mode == 3);
        if (mode == 0)
            QCOMPARE(f.result(), int(QDialog::Rejected));
        // A frame that was only hidden must be able to come back.
        if (mode == 1) {
            f.show();
            QVERIFY(f.isVisible());
        }
    }

    void titleBar()
    {
        CustomFrame f;
        f.resize(400, 300);
        f.show();
        QCOMPARE(f.TitleBar()->size(), QSize(400, 28));
        // The bar first spans the frame's 400 pixels; setting 250 changes its width and leaves the
        // height at 28.
        f.SetTitleBarWidth(250);
        QCOMPARE(f.TitleBar()->size(), QSize(250, 28));
        f.setWindowTitle(QStringLiteral("Frame"));
        QCOMPARE(f.TitleLabel()->text(), QStringLiteral("Frame"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Frame"));
        // A private use code point, which needs the icon font to show as a symbol.
        QCOMPARE(f.CloseButton()->text(), QString(QChar(0xF00D)));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    }

    void iconHelper()
    {
        QCOMPARE(Player::IconHelper::Instance(), Player::IconHelper::Instance());
        QLabel label;
        Player::IconHelper::Instance()->SetIcon(&label, QChar(0xF04B), 14);
        QCOMPARE(label.text(), QString(QChar(0xF04B)));
        QCOMPARE(label.font().pointSize(), 14);
    }

    // The pack the build makes holds the icon font where the player reads it.
    void iconFontInThePack()
    {
        const QString pack = QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll"));
        // Without the system's font package this test is skipped, not failed.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf")))
            QSKIP("the icon font package is not installed");
        // The pack has to be registered before QFileInfo can see what it holds, and is
        // unregistered afterwards because the registration is process-wide.
        QVERIFY(QResource::registerResource(pack));
        QVERIFY(QFileInfo::exists(QLatin1String(Player::IconHelper::FontPath)));
        QResource::unregisterResource(pack);
    }
};

QTEST_MAIN(TestPlayerFrame)
#include "tst_player_frame.moc"
