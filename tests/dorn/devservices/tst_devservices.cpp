#include "AllModules.h"
#include "core/CVMSApplication.h"

#include <QtTest>

class TestToolBar;
int RunToolBarTests(int argc, char** argv);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    CVMSApplication application(argc, argv);
    return RunToolBarTests(argc, argv);
}
