// The screen manager over a list of screens the test gives: numbers kept from the settings
// file, the lowest free number for a new screen, and the file left holding the present screens.

#include "IVMSScreenManager.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// "maker|model|name" texts as screens side by side, 1920 wide each.
QList<IVMSScreenManager::ScreenFacts> Facts(const QStringList& screens)
{
    // Screens are laid out from left to right in list order, so the second starts at x = 1920 and
    // two make a virtual desktop 3840 wide. value() gives an empty text for a missing part.
    QList<IVMSScreenManager::ScreenFacts> out;
    int x = 0;
    for (const QString& s : screens) {
        const QStringList p = s.split(QLatin1Char('|'));
        IVMSScreenManager::ScreenFacts f;
        f.manufacturer = p.value(0);
        f.model = p.value(1);
        f.name = p.value(2);
        f.size = QSize(1920, 1080);
        f.depth = 24;
        f.refreshRate = 59.94;
        f.physicalSize = QSizeF(527.7, 296.4);
        f.geometry = QRect(x, 0, 1920, 1080);
        f.virtualGeometry = QRect(0, 0, 1920 * screens.size(), 1080);
        x += 1920;
        out << f;
    }
    return out;
}

// Reads the "screen" group back through a fresh QSettings as sorted "key=value" texts, so
// comparisons do not depend on key order.
QStringList Group(const QString& file)
{
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("screen"));
    QStringList out;
    for (const QString& k : s.childKeys())
        out << k + QLatin1Char('=') + s.value(k).toString();
    out.sort();
    return out;
}

} // namespace

// Feeds the manager made-up screens through a function, so the results do not depend on the
// monitors attached. numbers() covers how numbers are given and stored, lookups() how a screen is
// found afterwards.
class TestPlayerScreens : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("screens");
        // Checked against both ListScreens() and the sorted file, so each expected list must be in
        // identifier order, not number order.
        QTest::addColumn<QStringList>("numbers"); // identifier=number, and the file afterwards
        // B comes first in the list, yet A gets 1: new numbers go out in identifier order.
        QTest::newRow("first run") << QStringList{} << QStringList{"B|M2|HDMI-1", "A|M1|DP-1"}
                                   << QStringList{"A-M1-DP-1=1", "B-M2-HDMI-1=2"};
        // B keeps 2 although 1 is free, and the absent screen's entry leaves the file.
        QTest::newRow("screen 1 unplugged") << QStringList{"A-M1-DP-1=1", "B-M2-HDMI-1=2"} << QStringList{"B|M2|HDMI-1"}
                                            << QStringList{"B-M2-HDMI-1=2"};
        QTest::newRow("new beside 1 and 3") << QStringList{"A-M1-DP-1=1", "C-M3-DP-2=3"}
                                            << QStringList{"C|M3|DP-2", "B|M2|HDMI-1", "A|M1|DP-1"}
                                            << QStringList{"A-M1-DP-1=1", "B-M2-HDMI-1=2", "C-M3-DP-2=3"};
        QTest::newRow("stored numbers kept") << QStringList{"A-M1-DP-1=5"} << QStringList{"A|M1|DP-1", "B|M2|HDMI-1"}
                                             << QStringList{"A-M1-DP-1=5", "B-M2-HDMI-1=1"};
        // An empty maker becomes "*" and an empty name is dropped along with its dash. Two screens
        // with the same identifier count as one.
        QTest::newRow("no name, no maker") << QStringList{} << QStringList{"|M1|", "|M1|"} << QStringList{"*-M1=1"};
        // "abc" counts as no number. B's stored 1 is respected first, so A gets 2 despite sorting
        // ahead.
        QTest::newRow("not a number") << QStringList{"A-M1-DP-1=abc", "B-M2-HDMI-1=1"} << QStringList{"A|M1|DP-1", "B|M2|HDMI-1"}
                                      << QStringList{"A-M1-DP-1=2", "B-M2-HDMI-1=1"};
    }
    void numbers()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, screens);
        QFETCH(QStringList, numbers);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("config.ini"));
        {
            // The block ends before the manager is built, so the settings are already written to
            // the file. App/App lies outside the group and must survive the rewrite.
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QStringLiteral("App/App"), QStringLiteral("kept"));
            s.beginGroup(QStringLiteral("screen"));
            for (const QString& kv : stored)
                s.setValue(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        }
        IVMSScreenManager m(file, [&] { return Facts(screens); });
        // The spy is attached before the refresh, which must signal exactly once.
        QSignalSpy changed(&m, &IVMSScreenManager::OnScreensChanged);
        QCOMPARE(m.RefreshScreens(), numbers.size());
        QCOMPARE(changed.count(), 1);
        std::vector<VMSScreen> list;
        QCOMPARE(m.ListScreens(list), numbers.size());
        QStringList got;
        for (const VMSScreen& r : list)
            got << r.name + QLatin1Char('=') + QString::number(r.number);
        QCOMPARE(got, numbers);
        QCOMPARE(Group(file), numbers);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("App/App")).toString(), QStringLiteral("kept"));
        // A second run reads the same numbers back.
        IVMSScreenManager again(file, [&] { return Facts(screens); });
        again.RefreshScreens();
        QCOMPARE(Group(file), numbers);
    }

    void lookups()
    {
        QTemporaryDir dir;
        IVMSScreenManager m(dir.filePath(QStringLiteral("config.ini")), [] { return Facts({"A|M1|DP-1", "B|M2|HDMI-1"}); });
        m.RefreshScreens();
        // The pointer is compared with ScreenOf() further down, so no refresh may come in between.
        const VMSScreen* b = m.ScreenOfNumber(2);
        QVERIFY(b);
        QCOMPARE(b->name, QStringLiteral("B-M2-HDMI-1"));
        QCOMPARE(b->geometry, QRect(1920, 0, 1920, 1080));
        // 59.94 and 527.7 are cut, not rounded, to 59 and 527.
        QCOMPARE(b->refreshRate, 59);
        QCOMPARE(b->physicalWidth, 527);
        QCOMPARE(m.Screen(QStringLiteral("A-M1-DP-1"))->number, 1);
        QVERIFY(!m.Screen(QStringLiteral("C")));
        QVERIFY(!m.ScreenOfNumber(3));
        QCOMPARE(m.VirtualGeometry(), QRect(0, 0, 3840, 1080));
        QWidget w;
        // The widget is never shown; its geometry is enough. It spans x 2500 to 2899, wholly
        // inside the second screen, while 5000 lies past the desktop's 3840 and gives null.
        w.setGeometry(2500, 300, 400, 300);
        QCOMPARE(m.ScreenOf(&w), b);
        w.setGeometry(5000, 300, 400, 300);
        QVERIFY(!m.ScreenOf(&w));
    }
};

QTEST_MAIN(TestPlayerScreens)
#include "tst_player_screens.moc"
