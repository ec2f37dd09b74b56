#pragma once

#include <QCoreApplication>
#include <QString>

// The player program as the client's tools start it: a running player is brought to the front,
// otherwise it is started from the working folder (the program folder).
class PlayerLauncher
{
    Q_DECLARE_TR_FUNCTIONS(PlayerLauncher)
public:
    enum Result {
        Missing,     // the program file is not there; the failure toast was shown
        Raised,      // a running player answered and came to the front; nothing was started
        Started,     // no player answered; a new one was started
        StartFailed, // no player answered and the start failed
    };

    static Result Open();
};
