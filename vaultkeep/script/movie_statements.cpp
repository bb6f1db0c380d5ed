/*
 * Builds statement text and runs it through a movie's "do" handler. SendSpriteMessage escapes its
 * message, joins it to a fixed prefix and passes the result to RunStatement, which looks the movie
 * up again on each call and keeps no pointer to it.
 */
#include "vaultkeep/script/movie_statements.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

TString LiteralSafe(const TString& text) {
  TString safe;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '"') {
      safe.Append(TString("%22"));
    } else if (c == '\r') {
      safe.Append(TString("%0D"));
    } else if (c == '\n') {
      safe.Append(TString("%0A"));
    } else {
      // A percent sign passes unchanged, so a text that already holds %22 looks the same
      // afterwards as one that held a quote.
      safe.Append(c);
    }
  }
  return safe;
}

bool RunStatement(int32_t movieIndex, const TString& statement) {
  TKemInterfaces* interfaces = Module().interfaces;
  if (!interfaces || !interfaces->player) return false;
  IKemMovie* movie = nullptr;
  if (interfaces->player->GetMovieAt(movieIndex, &movie) != kKemOk || !movie) return false;
  TTypeUtils types(interfaces);
  KemValue text{};
  types.MakeTextValue(statement.Text(), &text);
  // The handler's own status is dropped: true means the call was made, not that the statement
  // succeeded.
  movie->CallHandler(types.SymbolOf("do"), 1, &text, nullptr);
  types.Release(&text);
  movie->Release();
  return true;
}

void SendSpriteMessage(const char* message) {
  TString statement("sendAllSprites #zontrix_");
  statement.Append(LiteralSafe(TString(message)));
  RunStatement(1, statement);
}

}  // namespace vk
