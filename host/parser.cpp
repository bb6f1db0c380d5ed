/*
 * Turns a script's tokens into a tree of statements and expressions by recursive descent. ParseAll
 * takes one statement per line; ParseStatement picks its form from the first word, then hands the
 * values to the expression methods, which call one another from the loosest binding to the
 * tightest: joins, sums, signs, single values. All of them share one position in the token list,
 * and each leaves it just after what it consumed. The first mistake throws a ScriptError with its
 * line and ends the parse.
 */
#include "host/parser.h"

#include "host/script_error.h"
#include "host/statements.h"

namespace kemhost {
namespace {

std::string Describe(const Token& t) {
  switch (t.type) {
    case TokenType::kEnd:
      return "the end of the script";
    case TokenType::kNewline:
      return "the end of the line";
    case TokenType::kString:
      return "\"" + t.text + "\"";
    case TokenType::kSymbol:
      return "#" + t.text;
    default:
      return "\"" + t.text + "\"";
  }
}

class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  Program ParseAll() {
    Program program;
    // The list must end with a kEnd token: Peek repeats the last token and Next stops on it, so
    // nothing else would end this loop.
    while (Peek().type != TokenType::kEnd) {
      if (Peek().type == TokenType::kNewline) {
        ++pos_;
        continue;
      }
      program.push_back(ParseStatement());
      const Token& end = Peek();
      // A statement stops where its own grammar does. Anything left on the line, such as an
      // argument beyond a command's maximum, is reported here.
      if (end.type != TokenType::kNewline && end.type != TokenType::kEnd) {
        throw ScriptError("unexpected " + Describe(end), end.line);
      }
    }
    return program;
  }

 private:
  const Token& Peek(size_t ahead = 0) const {
    const size_t at = pos_ + ahead;
    // Looking past the end gives the last token, so IsOp("=", 1) needs no bounds test of its own.
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  const Token& Next() {
    // Returns the token it steps over. The reference stays valid after the step because the list
    // does not change during the parse.
    const Token& t = Peek();
    if (pos_ < tokens_.size() - 1) ++pos_;
    return t;
  }
  bool IsOp(const char* op, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    // The type is compared too, so a string whose text is "+" is not taken for the operator.
    return t.type == TokenType::kOperator && t.text == op;
  }
  void Expect(const char* op) {
    if (!IsOp(op)) throw ScriptError(std::string("expected \"") + op + "\" but found " + Describe(Peek()), Peek().line);
    Next();
  }
  bool AtLineEnd() const { return Peek().type == TokenType::kNewline || Peek().type == TokenType::kEnd; }

  std::unique_ptr<Stmt> ParseStatement() {
    auto stmt = std::make_unique<Stmt>();
    const Token& first = Peek();
    stmt->line = first.line;
    if (first.type == TokenType::kName) {
      const std::string lower = Lower(first.text);
      // Assignment is tried before the keywords, so a variable may bear a keyword's name: `put =
      // 3` assigns to "put". The name keeps the case it was written in.
      if (IsOp("=", 1)) {
        Next();
        Next();
        stmt->type = Stmt::Type::kAssign;
        stmt->name = first.text;
        stmt->args.push_back(ParseExpr());
        return stmt;
      }
      if (lower == "put" || lower == "say") {
        Next();
        stmt->type = lower == "put" ? Stmt::Type::kPut : Stmt::Type::kSay;
        stmt->args.push_back(ParseExpr());
        return stmt;
      }
      if (lower == "check") {
        Next();
        stmt->type = Stmt::Type::kCheck;
        // "=" is no operator within expressions, so the first one ends in front of it: `check a +
        // 1 = 3` compares `a + 1` with 3.
        stmt->args.push_back(ParseExpr());
        Expect("=");
        stmt->args.push_back(ParseExpr());
        return stmt;
      }
      // Followed by a parenthesis, the word is an ordinary call and falls through to the
      // expression at the end.
      if (lower == "events" && !IsOp("(", 1)) {
        Next();
        stmt->type = Stmt::Type::kEvents;
        return stmt;
      }
      if (const StatementForm* form = FindStatement(lower)) {
        Next();
        ParseCommand(*form, stmt.get());
        return stmt;
      }
    }
    stmt->type = Stmt::Type::kExpr;
    stmt->args.push_back(ParseExpr());
    return stmt;
  }

  void ParseCommand(const StatementForm& form, Stmt* stmt) {
    stmt->type = Stmt::Type::kCommand;
    stmt->form = &form;
    stmt->name = form.keyword;
    if (form.secondWord) {
      const Token& word = Peek();
      if (word.type != TokenType::kName || Lower(word.text) != form.secondWord) {
        throw ScriptError(std::string("expected \"") + form.keyword + " " + form.secondWord + "\"", word.line);
      }
      Next();
      stmt->name += std::string(" ") + form.secondWord;
    }
    // In forms that allow it, a leading "+" marks the command as relative and is not a sign of the
    // first argument.
    if (form.plus && IsOp("+")) {
      Next();
      stmt->relative = true;
    }
    int count = 0;
    while (!AtLineEnd() && count < form.maxArgs) {
      const Token& word = Peek();
      // A bare word the form knows becomes a lower-case symbol without needing "#". With "(" after
      // it, it is parsed as a call instead.
      if (word.type == TokenType::kName && !IsOp("(", 1) && IsBareWord(form, Lower(word.text))) {
        stmt->args.push_back(Literal(Value::SymbolNamed(Lower(word.text)), Next().line));
      } else {
        // The comma between arguments is optional, but an expression takes all it can: `1 2` is
        // two arguments, while `1 -2` is one, a subtraction.
        stmt->args.push_back(ParseExpr());
      }
      ++count;
      if (IsOp(",")) Next();
    }
    if (count < form.minArgs) {
      throw ScriptError("\"" + stmt->name + "\" needs " + std::to_string(form.minArgs) +
                            (form.minArgs == 1 ? " argument" : " arguments"),
                        stmt->line);
    }
  }

  std::unique_ptr<Expr> ParseExpr() {
    // "&" and "&&" bind loosest and share one level, so `"a" & 1 + 2` joins "a" to the sum of 1
    // and 2.
    return ParseChain([this] { return IsOp("&") || IsOp("&&"); }, [this] { return ParseSum(); });
  }

  std::unique_ptr<Expr> ParseSum() {
    return ParseChain([this] { return IsOp("+") || IsOp("-"); }, [this] { return ParseUnary(); });
  }

  // Operands joined by operators of one precedence, kept flat (one node,
  // its operands in order) however many there are: a long sum is a long
  // list, not a tree as deep as the sum is long.
  template <typename IsOperator, typename ParseOperand>
  std::unique_ptr<Expr> ParseChain(IsOperator isOperator, ParseOperand parseOperand) {
    auto first = parseOperand();
    // A lone operand is returned as it is, with no operator node around it.
    if (!isOperator()) return first;
    auto node = std::make_unique<Expr>();
    node->type = Expr::Type::kOperators;
    node->line = Peek().line;
    node->args.push_back(std::move(first));
    while (isOperator()) {
      // ops[i] stands between args[i] and args[i + 1], so there is always one operand more than
      // operators: `1 - 2 + 3` gives the operands 1, 2, 3 and the operators "-", "+".
      node->ops.push_back(Next().text);
      node->args.push_back(parseOperand());
    }
    return node;
  }

  std::unique_ptr<Expr> ParseUnary() {
    if (IsOp("+")) {
      // Signs recurse without any bracket, so a long run of them has to count as nesting too. A
      // plus leaves no node in the tree.
      const Nesting nesting(this);
      Next();
      return ParseUnary();
    }
    if (IsOp("-")) {
      const Nesting nesting(this);
      const int line = Next().line;
      // A minus before a number literal is part of it, so the most negative
      // integer can be written.
      if (Peek().type == TokenType::kInteger) {
        const Token& t = Next();
        // The limit is one higher than for a positive literal: 2147483648 is accepted here and
        // negated before it is narrowed to 32 bits.
        if (t.integer > 2147483648LL) throw ScriptError("integer -" + t.text + " is too large", t.line);
        return Literal(Value::Integer(static_cast<int32_t>(-t.integer)), line);
      }
      if (Peek().type == TokenType::kFloat) return Literal(Value::Float(-Next().number), line);
      auto node = std::make_unique<Expr>();
      node->type = Expr::Type::kNegate;
      node->line = line;
      // The sign applies to the next operand alone: `-a + b` negates a, then adds b. `--5` becomes
      // a negation around the literal -5.
      node->args.push_back(ParseUnary());
      return node;
    }
    return ParsePrimary();
  }

  static std::unique_ptr<Expr> Literal(Value v, int line) {
    auto node = std::make_unique<Expr>();
    node->type = Expr::Type::kLiteral;
    node->line = line;
    node->literal = std::move(v);
    return node;
  }

  std::unique_ptr<Expr> ParsePrimary() {
    const Token& t = Peek();
    switch (t.type) {
      case TokenType::kInteger:
        Next();
        // A literal without a minus directly before it ends at 2147483647.
        if (t.integer > 2147483647LL) throw ScriptError("integer " + t.text + " is too large", t.line);
        return Literal(Value::Integer(static_cast<int32_t>(t.integer)), t.line);
      case TokenType::kFloat:
        Next();
        return Literal(Value::Float(t.number), t.line);
      case TokenType::kString:
        Next();
        return Literal(Value::String(t.text), t.line);
      case TokenType::kSymbol:
        Next();
        return Literal(Value::SymbolNamed(t.text), t.line);
      case TokenType::kName:
        return ParseName();
      case TokenType::kOperator:
        if (t.text == "(") {
          const Nesting nesting(this);
          Next();
          // Parentheses add no node; they only restart at the loosest level, and the inner tree is
          // returned as it is.
          auto inner = ParseExpr();
          Expect(")");
          return inner;
        }
        if (t.text == "[") {
          const Nesting nesting(this);
          return ParseList();
        }
        break;
      default:
        break;
    }
    throw ScriptError("expected a value but found " + Describe(t), t.line);
  }

  std::unique_ptr<Expr> ParseName() {
    const Token& t = Next();
    auto node = std::make_unique<Expr>();
    node->line = t.line;
    node->name = t.text;
    // `modlet` takes a single value as its operand, so in `modlet "a" & "b"` the join lies outside
    // it. Followed by "(" it is a plain call.
    if (Lower(t.text) == "modlet" && !IsOp("(")) {
      const Nesting nesting(this);
      node->type = Expr::Type::kModlet;
      node->args.push_back(ParsePrimary());
      return node;
    }
    if (!IsOp("(")) {
      node->type = Expr::Type::kName;
      return node;
    }
    const Nesting nesting(this);
    Next();
    node->type = Expr::Type::kCall;
    if (!IsOp(")")) {
      for (;;) {
        // After a comma another value must follow, so `f(1,)` fails at the closing parenthesis,
        // while `f()` is a call without arguments.
        node->args.push_back(ParseExpr());
        if (IsOp(",")) {
          Next();
          continue;
        }
        break;
      }
    }
    Expect(")");
    return node;
  }

  std::unique_ptr<Expr> ParseList() {
    auto node = std::make_unique<Expr>();
    node->line = Next().line;
    node->type = Expr::Type::kList;
    if (IsOp("]")) {
      Next();
      return node;
    }
    // `[:]` is the empty property list, told apart from the empty list `[]`.
    if (IsOp(":")) {
      Next();
      Expect("]");
      node->type = Expr::Type::kPropList;
      return node;
    }
    auto first = ParseExpr();
    // The first item settles the kind for the whole list. Properties are stored flat, name then
    // value, so `[#a: 1, #b: 2]` has four args and their number is always even.
    const bool props = IsOp(":");
    if (props) node->type = Expr::Type::kPropList;
    node->args.push_back(std::move(first));
    if (props) {
      Next();
      node->args.push_back(ParseExpr());
    }
    while (IsOp(",")) {
      Next();
      node->args.push_back(ParseExpr());
      if (props) {
        Expect(":");
        node->args.push_back(ParseExpr());
      } else if (IsOp(":")) {
        throw ScriptError("a list cannot mix items and properties", Peek().line);
      }
    }
    Expect("]");
    return node;
  }

  // One level of nesting (a bracket, a parenthesis, a call's argument list,
  // a sign, a module word) for as long as it lives; deeper than
  // kMaxNesting is a script error, so no script can exhaust the stack of
  // the parser, of evaluation or of freeing the tree.
  class Nesting {
   public:
    explicit Nesting(Parser* parser) : parser_(parser) {
      // Exactly kMaxNesting levels are allowed. When this throws, the destructor does not run and
      // depth_ stays raised, which does no harm because the error leaves Parse and the parser goes
      // with it.
      if (++parser_->depth_ > kMaxNesting) {
        throw ScriptError("expressions nest more than " + std::to_string(kMaxNesting) + " deep", parser_->Peek().line);
      }
    }
    ~Nesting() { --parser_->depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser* parser_;
  };

  // Held by reference, so the list must outlive the parser.
  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
  // The number of Nesting objects alive now; siblings do not add up, so a long list of short calls
  // stays shallow.
  int depth_ = 0;
};

}  // namespace

Program Parse(const std::vector<Token>& tokens) {
  // Peek and Next both rely on a last token, so an empty list must not reach the parser.
  if (tokens.empty()) return Program();
  return Parser(tokens).ParseAll();
}

}  // namespace kemhost
