#include "PlayerStartup.h"

#include <SightCore/VMSDebug.h>

#include <QApplication>
#include <QTextCodec>

int main(int argc, char** argv)
{
    // Every conversion between text and the locale's 8-bit form, file names included, is UTF-8.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QApplication app(argc, argv);
    // Debug lines go to the program's own debug log; the terminal (the client's, when the client
    // started the program) shows warnings and errors, the debug lines too with DORN_TERMINAL_DEBUG.
    VMSDBG_InstallMessageHandler(qEnvironmentVariableIsSet("DORN_TERMINAL_DEBUG"));
    return RunPlayer(argc, argv);
}
