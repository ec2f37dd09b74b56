// The device manager's services: the tool bar, arm and disarm, the status overview and the web
// login.
#include "DevServicesTests.h"

#include "AllModules.h"
#include "core/CVMSApplication.h"

#include <QtTest>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    int failed = 0;
    failed += RunToolBarTests(argc, argv);
    failed += RunArmingTests(argc, argv);
    failed += RunStatusTests(argc, argv);
    failed += RunWebLoginTests(argc, argv);
    failed += RunTunnelTests(argc, argv);
    failed += RunCbbServicesTests(argc, argv);
    return failed;
}
