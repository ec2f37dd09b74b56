#include <QtTest>
class TestLivePanel : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};
QTEST_MAIN(TestLivePanel)
#include "tst_livepanel.moc"
