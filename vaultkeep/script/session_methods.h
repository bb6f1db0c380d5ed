// The playback session methods: BeginSession ties the calling movie to a
// saved title, SetTempoScaleFactor and Transport drive its playback, and
// EndSession records the play in the player's statistics.
#ifndef VAULTKEEP_SCRIPT_SESSION_METHODS_H
#define VAULTKEEP_SCRIPT_SESSION_METHODS_H

#include "vaultkeep/script/dispatch.h"

namespace vk {

class TSession;

// Argument: a property list naming the title (categoryname, moviename).
// Result: the session id (the calling movie's index) when the database
// finds the title; nothing otherwise.
void BeginSession(KemCallRecord* call, VaultkeepInstance* instance);
// Arguments: session id, speed factor. The session's movie plays at tempo
// scale 256 / factor; the sprites hear "ChangeTempo", with or without a
// session.
void SetTempoScaleFactor(KemCallRecord* call, VaultkeepInstance* instance);
// Arguments: session id, state, transition. Result: the state the
// transition leads to (#playing, #paused, #rewound), with or without a
// session; nothing for another transition.
void Transport(KemCallRecord* call, VaultkeepInstance* instance);
// Argument: session id. Counts the play, records the session's address
// and length among the first 25 plays, and ends the session.
void EndSession(KemCallRecord* call, VaultkeepInstance* instance);

// The statistics of one ended play under the player's key: "statistics"
// "zontrixtotalplays" + 1, "zontrixaverageplays" the new total divided by
// `titleCount` ("%.2f", "0.00" without titles), and the first free
// "zontrixmovies" "movie1".."movie25" gets "url" and "duration". A value
// that cannot be read is left as it was.
void RecordPlayStatistics(const TSession& session, int32_t titleCount);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_SESSION_METHODS_H
