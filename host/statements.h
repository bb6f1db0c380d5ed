// kemhost's world statements, from one table: each statement's keyword, the
// word that must follow it, how many arguments it takes, the bare words it
// reads as symbols, and the handler that carries it out. The parser reads
// a statement's form from here and the interpreter runs its handler.
#ifndef HOST_STATEMENTS_H
#define HOST_STATEMENTS_H

#include <string>

#include "host/arguments.h"

namespace kemhost {

struct Host;

struct StatementForm {
  const char* keyword;     // lower case
  const char* secondWord;  // the word that must follow the keyword ("close movie"), or null
  int minArgs;
  int maxArgs;
  bool plus;               // "+" may stand before the first argument (`clock +60`)
  const char* bareWords;   // words that stand bare among the arguments, blank-separated, lower case
  // Carries the statement out with its evaluated arguments; `name` is the
  // statement as messages give it ("close movie"). Throws ScriptError.
  void (*run)(Host& host, const std::string& name, const Args& args, bool relative);
};

// The form of the statement that starts with `lowerKeyword`, or null.
const StatementForm* FindStatement(const std::string& lowerKeyword);

// True when `lowerWord` stands bare among the arguments of `form`.
bool IsBareWord(const StatementForm& form, const std::string& lowerWord);

}  // namespace kemhost

#endif  // HOST_STATEMENTS_H
