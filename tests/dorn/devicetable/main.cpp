/*
 * Sets up an offscreen application with the key translator and short-lived warnings, runs both
 * test objects on it in turn and returns the sum of their failure counts.
 */
#include "DeviceTableTestSupport.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/MessageBox.h>

#include <QtTest>

#include <memory>

int main(int argc, char** argv)
{
    // Qt reads this while the application object is built, so it has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    INFRA::Applicatioin app(argc, argv);
    PlaceholderTranslator translator;
    app.installTranslator(&translator);
    // Warnings close themselves so that the checks can read what they said.
    INFRA::MessageBox::SetAutoCloseMs(50);
    int failures = 0;
    for (auto make : {NewTableModelTest, NewDeviceDialogTest}) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
