/*
 * Runs three test objects one after another under a single offscreen QApplication and ORs their
 * failure counts, so the result is zero only when all of them passed.
 */
#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

QObject* NewTimelineTest();
QObject* NewSeekThreadTest();
QObject* NewRecordFilesTest();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::unique_ptr<QObject>> tests;
    tests.emplace_back(NewTimelineTest());
    tests.emplace_back(NewSeekThreadTest());
    tests.emplace_back(NewRecordFilesTest());
    int failed = 0;
    for (auto& test : tests)
        failed |= QTest::qExec(test.get(), argc, argv);
    return failed;
}
