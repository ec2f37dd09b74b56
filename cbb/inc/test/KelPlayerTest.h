#pragma once

// Test-only entry of the media engine's players and play tasks: a log of the calls made, chosen
// failures, calls held inside the engine, and notices sent as a player's thread sends them.
// Product code never calls these.

#include <KelCore/KelMedia.h>

#include <QStringList>

class CKelFileDesc;

namespace KelPlayerTest {

// From now on the player and task calls are written to the log (emptied here), in call order,
// as "Name" or "Name argument": OpenFile <the list's URIs, separated by blanks>, SeekTime <ms since epoch> (an empty time: SeekTime 0),
// SetSpeed <code>, SetPlayBackMode <mode>, Listen <on>, TaskSetSpeed <code>, TaskSync <on>,
// TaskSetPlayBackMode <mode>, TaskSeekTime <ms>. Calls that one call makes on others (a task's
// speed on each player) are written too. Time queries are not written.
void StartLog();
void StopLog();
QStringList Calls();
// The next call of that name (as in the log) answers code and does nothing else (0: it
// answers success without acting).
void FailNext(const char* call, int code);
// While held, calls of that name wait inside the engine before they act; Held counts the
// calls that wait now.
void Hold(const char* call, bool hold);
int Held();
// Ends every log, failure and hold (the held clock too).
void Reset();
// While held, the clocks that pace the players and tasks of this process stand still; each
// AdvanceClock moves them on by that many milliseconds of wall time at once. A player then
// shows a picture when the held clock has reached its time, and holds it otherwise, however
// busy the machine is. Releasing it lets them go on with the system's clock.
void HoldClock(bool held);
void AdvanceClock(int ms);
// Sends a stream notice to the player's stream callbacks from a thread of its own (as the
// engine's threads do), and returns when they have returned: the message's URL is url, its
// param0 desc (may be null). -4 for an unknown player.
int Notify(KEL_PLAYER player, unsigned code, const char* url, const CKelFileDesc* desc);
// The same for the draw callback (p1 the player, p2 and p3 null).
int NotifyDraw(KEL_PLAYER player, unsigned code);
// Frame notices' packets that a receiver still holds: made by a player for its stream callbacks
// and not yet released by every one of them.
int LiveFramePackets();
// Returns when every player deleted so far is torn down (its decoder and source freed, which
// follows the delete on a thread of the engine's). Calls named "Teardown" held with Hold wait
// there, before the player is freed.
void FinishTeardowns();

} // namespace KelPlayerTest
