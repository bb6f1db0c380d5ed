// Verbol host scripts as tokens. One statement per line; a line break
// inside an open bracket or parenthesis is no line break, so a statement
// continues on the next lines while one is open. "--" starts a comment
// outside strings.
#ifndef HOST_LEXER_H
#define HOST_LEXER_H

#include <cstdint>
#include <string>
#include <vector>

namespace kemhost {

enum class TokenType { kEnd, kNewline, kInteger, kFloat, kString, kSymbol, kName, kOperator };

struct Token {
  TokenType type = TokenType::kEnd;
  std::string text;     // a name or symbol as written, a string's contents, an operator
  int64_t integer = 0;  // digits of an integer literal (no sign)
  double number = 0;
  int line = 0;
};

struct LexResult {
  std::vector<Token> tokens;  // ends with kNewline (when not empty) and kEnd
  int openDepth = 0;          // brackets and parentheses still open at the end
  int openLine = 0;           // where the outermost of them was opened
};

// Splits `text` (lines counted from `firstLine`). Throws ScriptError for a
// character that starts no token or a string without its closing quote. A
// bracket left open is reported in the result, not thrown, so the REPL can
// read on.
LexResult Lex(const std::string& text, int firstLine = 1);

}  // namespace kemhost

#endif  // HOST_LEXER_H
