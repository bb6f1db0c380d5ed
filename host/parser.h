// Verbol host scripts as statements and expressions.
//
//   statement  := name "=" expr | "put" expr | "check" expr "=" expr | "events"
//               | command | expr
//   command    := a world statement: its keyword, then its arguments side by
//                 side (`file "path" "text"`, `close movie 1`, `clock +60`)
// Brackets, parentheses, call argument lists, signs and module words nest
// at most kMaxNesting deep.
//
//   expr       := sum (("&" | "&&") sum)*
//   sum        := unary (("+" | "-") unary)*
//   unary      := ("-" | "+") unary | primary
//   primary    := integer | float | string | symbol | "(" expr ")"
//               | "[" "]" | "[" ":" "]" | "[" expr ("," expr)* "]"
//               | "[" expr ":" expr ("," expr ":" expr)* "]"
//               | "modlet" primary | name | name "(" [expr ("," expr)*] ")"
#ifndef HOST_PARSER_H
#define HOST_PARSER_H

#include <memory>
#include <string>
#include <vector>

#include "host/lexer.h"
#include "host/values.h"

namespace kemhost {

// How deep expressions may nest.
constexpr int kMaxNesting = 200;

struct Expr {
  enum class Type { kLiteral, kName, kCall, kList, kPropList, kOperators, kNegate, kModlet };
  Type type = Type::kLiteral;
  int line = 0;
  Value literal;            // kLiteral
  std::string name;         // kName, kCall: as written
  std::vector<std::string> ops;             // kOperators: "&", "&&", "+", "-" between the operands,
                                            // applied left to right; one fewer than the operands
  std::vector<std::unique_ptr<Expr>> args;  // call arguments, list items, property list names and
                                            // values alternating, the operands
};

struct StatementForm;

struct Stmt {
  enum class Type { kAssign, kPut, kSay, kCheck, kEvents, kExpr, kCommand };
  Type type = Type::kExpr;
  int line = 0;
  std::string name;       // kAssign: the variable; kCommand: the keyword (with its second word,
                          // "close movie"), lower case
  const StatementForm* form = nullptr;  // kCommand: its form and handler
  bool relative = false;  // kCommand "clock" / "tick": written with "+"
  std::vector<std::unique_ptr<Expr>> args;
};

using Program = std::vector<std::unique_ptr<Stmt>>;

// Parses tokens into statements; throws ScriptError at the first syntax
// error.
Program Parse(const std::vector<Token>& tokens);

}  // namespace kemhost

#endif  // HOST_PARSER_H
