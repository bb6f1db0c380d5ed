/*
 * Turns script text into a flat token list in one pass from left to right. The loop looks at the
 * character at `i`, takes a whole token, blank or comment, and moves `i` past it. The tests run in
 * a set order: the comment test has to come before the operator switch, which would take "--" as
 * two minus signs. Two pieces of state run alongside: the current line, stamped on tokens and
 * errors, and the bracket depth, which decides whether a line break ends the statement.
 */
#include "host/lexer.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "host/script_error.h"

namespace kemhost {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The double a float literal stands for. A literal too large for a double,
// or too small to be told from zero at full precision, is a script error
// rather than infinity or a silently different number.
double FloatLiteral(const std::string& digits, int line) {
  const double value = std::strtod(digits.c_str(), nullptr);
  // strtod can give 0 both for "0.000" and for a literal that underflows, so the digits tell them
  // apart: the first passes, the second is refused below.
  const bool nonZero = digits.find_first_of("123456789") != std::string::npos;
  if (std::isinf(value)) throw ScriptError("float " + digits + " is too large for a double", line);
  if (nonZero && value < DBL_MIN) throw ScriptError("float " + digits + " is too small for a double", line);
  return value;
}

}  // namespace

LexResult Lex(const std::string& text, int firstLine) {
  LexResult result;
  std::vector<Token>& tokens = result.tokens;
  int line = firstLine;
  size_t i = 0;
  const size_t n = text.size();

  auto push = [&](TokenType type, std::string t) {
    Token token;
    token.type = type;
    token.text = std::move(t);
    token.line = line;
    tokens.push_back(std::move(token));
  };
  // Blank lines and lines holding only a comment add no token, so kNewline never comes first and
  // never twice in a row.
  auto newline = [&] {
    if (result.openDepth > 0) return;  // the statement goes on
    if (!tokens.empty() && tokens.back().type != TokenType::kNewline) push(TokenType::kNewline, "");
  };

  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      // Called before the line count moves on, so the token carries the line it ends.
      newline();
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // Two minus signs without a space always start a comment, so "5--3" reads as 5. The line break
    // itself is left for the loop, which still ends the statement there.
    if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '"') {
      const size_t start = i + 1;
      size_t end = start;
      while (end < n && text[end] != '"' && text[end] != '\n') ++end;
      // There are no escapes, and a string may not cross a line break even while a bracket is
      // open.
      if (end >= n || text[end] != '"') throw ScriptError("a string is missing its closing quote", line);
      push(TokenType::kString, text.substr(start, end - start));
      i = end + 1;
      continue;
    }
    // ".5" is a number, but in "5." the dot is not taken, and it is then refused as an unexpected
    // character.
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
      size_t end = i;
      while (end < n && IsDigit(text[end])) ++end;
      bool isFloat = false;
      if (end < n && text[end] == '.' && end + 1 < n && IsDigit(text[end + 1])) {
        isFloat = true;
        ++end;
        while (end < n && IsDigit(text[end])) ++end;
      }
      // Without this test "12abc" would split into a number and a name; the message quotes it up
      // to the first wrong character, "12a".
      if (end < n && IsNameChar(text[end])) throw ScriptError("bad number \"" + text.substr(i, end + 1 - i) + "\"", line);
      const std::string digits = text.substr(i, end - i);
      Token token;
      token.line = line;
      token.text = digits;
      if (isFloat) {
        token.type = TokenType::kFloat;
        token.number = FloatLiteral(digits, line);
      } else {
        token.type = TokenType::kInteger;
        int64_t v = 0;
        for (char d : digits) {
          v = v * 10 + (d - '0');
          // Tested after each digit, so `v` stays below 43 thousand million and cannot overflow:
          // 4294967295 passes, 4294967296 is refused.
          if (v > 0xFFFFFFFFLL) throw ScriptError("integer " + digits + " is too large", line);
        }
        token.integer = v;
      }
      tokens.push_back(std::move(token));
      i = end;
      continue;
    }
    if (IsNameStart(c)) {
      size_t end = i;
      while (end < n && IsNameChar(text[end])) ++end;
      push(TokenType::kName, text.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '#') {
      size_t end = i + 1;
      if (end >= n || !IsNameStart(text[end])) throw ScriptError("\"#\" must be followed by a symbol name", line);
      while (end < n && IsNameChar(text[end])) ++end;
      push(TokenType::kSymbol, text.substr(i + 1, end - i - 1));
      i = end;
      continue;
    }
    if (c == '&' && i + 1 < n && text[i + 1] == '&') {
      push(TokenType::kOperator, "&&");
      i += 2;
      continue;
    }
    switch (c) {
      case '(':
      case '[':
        if (result.openDepth++ == 0) result.openLine = line;
        push(TokenType::kOperator, std::string(1, c));
        ++i;
        continue;
      case ')':
      case ']':
        // A stray closing bracket leaves the depth at 0 but still becomes a token.
        if (result.openDepth > 0) --result.openDepth;
        push(TokenType::kOperator, std::string(1, c));
        ++i;
        continue;
      case ',':
      case ':':
      case '=':
      case '+':
      case '-':
      case '&':
        push(TokenType::kOperator, std::string(1, c));
        ++i;
        continue;
      default:
        break;
    }
    throw ScriptError(std::string("unexpected character \"") + c + "\"", line);
  }
  // Skips the depth test of `newline`, so the list ends as promised even with a bracket open or no
  // final line break.
  if (!tokens.empty() && tokens.back().type != TokenType::kNewline) push(TokenType::kNewline, "");
  push(TokenType::kEnd, "");
  return result;
}

}  // namespace kemhost
