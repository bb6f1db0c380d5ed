// Statements the machine runs in the host's movies through their "do"
// handler: the sprite messages its movies' sprites listen for, and texts
// placed inside a statement's quoted literals.
#ifndef VAULTKEEP_SCRIPT_MOVIE_STATEMENTS_H
#define VAULTKEEP_SCRIPT_MOVIE_STATEMENTS_H

#include <cstdint>

#include "vaultkeep/core/tstring.h"

namespace vk {

// `text` made fit to stand between the double quotes of a Verbol literal:
// every double quote becomes %22, carriage return %0D and line feed %0A, so
// that no text (an address, a name) can end the literal or the statement.
TString LiteralSafe(const TString& text);

// Runs `statement` in movie `movieIndex` (from 1) through its "do" handler.
// False, with nothing run, when the player has no such movie (or it closed).
bool RunStatement(int32_t movieIndex, const TString& statement);

// The sprite message `message`: "sendAllSprites #zontrix_" + the message,
// run in movie 1. The message goes through LiteralSafe.
void SendSpriteMessage(const char* message);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_MOVIE_STATEMENTS_H
