/*
 * Runs the three test objects in turn under one QApplication and returns their summed failures, so
 * zero means success.
 */
#include "ClipTestSupport.h"

#include <QApplication>
#include <QtTest>

#include <memory>

int main(int argc, char** argv)
{
    // Has to precede QApplication, whose constructor reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failures = 0;
    for (auto make : {NewPlayListTest, NewPlayerTest, NewSelectionTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
