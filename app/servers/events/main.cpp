#include "EventsStartup.h"

#include <QApplication>
#include <QTextCodec>

int main(int argc, char** argv)
{
    // Every conversion between text and the locale's 8-bit form, file names included, is UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QApplication app(argc, argv);
    return RunSightEvents(argc, argv);
}
