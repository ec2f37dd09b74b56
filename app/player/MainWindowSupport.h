#pragma once
// What the main window's sources share: the player's settings and controller, the current list's
// name, and a record time as a date and time.

#include "PlayControler.h"
#include "PlayerConfig.h"

#include <KelBase/CKelTime.h>

#include <QByteArray>
#include <QDateTime>

namespace PlayerSupport {

inline CPlayerConfig* Config()
{
    return CPlayerConfig::GetInstance();
}

inline CPlayControler* Controler()
{
    return CPlayControler::GetInstance();
}

inline QByteArray ListName()
{
    return Config()->CurrentListName.toUtf8();
}

inline QDateTime DateTimeOf(const CKelTime& t)
{
    return t.IsEmpty() ? QDateTime() : t.ToQDateTime();
}

} // namespace PlayerSupport
