/*
 * Finds the player program in the working folder, then tries to raise a running one before
 * starting another. The order matters: the file check comes first, so a missing file gives Missing
 * even while a player is running.
 */
#include "core/PlayerLauncher.h"

#include <Platform/Platform.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Customization.h>
#include <SightInfra/NotifierManager.h>

#include <QDir>
#include <QFileInfo>

PlayerLauncher::Result PlayerLauncher::Open()
{
    const INFRA::Customization custom;
    const QString program = QDir::current().absoluteFilePath(custom.GetPlayerName() + QStringLiteral(".exe"));
    // Either form of the name is enough: the one Platform::ExeName makes of the path, or the path
    // with ".exe" as built above.
    if (!QFileInfo::exists(Platform::ExeName(program)) && !QFileInfo::exists(program)) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0087_CanNotFindThePlayer"), 1,
                                                   QStringLiteral("#"));
        return Missing;
    }
    // The player listens for raise requests under its window title; an answer means it runs.
    if (Platform::RequestRaise(custom.GetPlayerTitle()))
        return Raised;
    if (!Platform::StartDetached(program, {}, QDir::currentPath())) {
        VMSDBG_Printf_f(0x7fff, 1, "PlayerLauncher::Open", "cannot start the player");
        return StartFailed;
    }
    return Started;
}
