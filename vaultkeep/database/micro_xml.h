// The tag reader: a small event-driven parser for the machine's tag files,
// a restricted XML of nested elements without attributes, declarations,
// comments or character references. It reads the input in one pass and
// builds no tree; names and texts reach the target as pointer and length
// (not terminated), pointing into the input or into a decoding buffer that
// stays valid only until the callback returns.
//
// Grammar, as the reader applies it:
// - Leading white space (tab, line feed, carriage return, blank) is
//   skipped, then content: texts and elements one after another, so a
//   document may hold several top-level elements (and top-level texts).
// - A text runs up to the next "<" or the end. "&amp;", "&gt;", "&lt;",
//   "&quot;" and "&apos;" decode to their character; any other "&" stays.
//   With skipWhiteSpace on, a text that is empty or only white space is not
//   reported.
// - A tag runs from "<" to the next ">". White space after "<" and before
//   ">" is dropped; "<>" is an error; "/" first makes a closing tag; a
//   trailing "/" makes an opening tag an empty element and a closing tag an
//   error. The name is the tag text up to its first white space; the rest
//   (attributes) is ignored. An opening tag needs a name; a closing tag
//   with an empty name ("</>") closes whatever element is open.
// - An element closes with a closing tag of the same name, byte for byte,
//   or an empty one. A wrong or missing closing tag is an error, unless
//   tolerateWrongClose is on: then the element counts as closed and the
//   tag is left for the enclosing element.
// - A closing tag where no element is open ends the parse quietly.
// - An element nested more than kMaxDepth deep is an error. The reader
//   keeps its open elements on a heap stack, never on the machine stack, so
//   any input is safe.
// - An error calls the target's ParseError once and ends the parse;
//   whatever the target received before it stays.
#ifndef VAULTKEEP_DATABASE_MICRO_XML_H
#define VAULTKEEP_DATABASE_MICRO_XML_H

#include <cstdint>
#include <string>
#include <vector>

namespace vk {

// The receiver of the parse events.
class TMicroXmlParserTarget {
 public:
  virtual void StartElement(const char* name, int32_t length) = 0;
  // `name` is the opening tag's name.
  virtual void EndElement(const char* name, int32_t length) = 0;
  // The decoded text (may hold NUL bytes copied from the input).
  virtual void Characters(const char* text, int32_t length) = 0;
  virtual void ParseError() = 0;

 protected:
  ~TMicroXmlParserTarget() = default;
};

// The parser engine. One object may run many parses one after another;
// its buffers are reused.
class TMicroXmlParser {
 public:
  // The cursor stack's size: the deepest nesting the reader accepts.
  static constexpr int32_t kMaxDepth = 25000;

  explicit TMicroXmlParser(TMicroXmlParserTarget* target, bool skipWhiteSpace = true,
                           bool tolerateWrongClose = false);
  TMicroXmlParser(const TMicroXmlParser&) = delete;
  TMicroXmlParser& operator=(const TMicroXmlParser&) = delete;

  // Parses `length` bytes at `input` (null or a negative length count as
  // empty). True when the parse ended without an error.
  bool Parse(const char* input, int32_t length);

 private:
  // What reading a tag found.
  enum class TagKind { kNone, kOpen, kEmpty, kClose, kError };
  struct Tag {
    int32_t name;        // offset of the name in the input
    int32_t nameLength;
  };
  struct OpenElement {
    int32_t name;
    int32_t nameLength;
  };

  void SkipWhiteSpace();
  void ReadText();
  TagKind ReadTag(Tag* tag);
  bool ClosesElement(const Tag& tag, const OpenElement& element) const;
  void Fail();

  TMicroXmlParserTarget* target_;
  bool skipWhiteSpace_;
  bool tolerateWrongClose_;
  bool running_;
  bool failed_;
  // The cursor: input, its length, the current offset.
  const char* input_;
  int32_t length_;
  int32_t offset_;
  // The open elements, innermost last (at most kMaxDepth): the first ones
  // in the parser itself, the deeper ones on the heap.
  class OpenStack {
   public:
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const OpenElement& back() const { return size_ <= kInline ? inline_[size_ - 1] : more_[size_ - 1 - kInline]; }
    void push_back(const OpenElement& element) {
      if (size_ < kInline) {
        inline_[size_] = element;
      } else {
        more_.push_back(element);
      }
      ++size_;
    }
    void pop_back() {
      --size_;
      if (size_ >= kInline) more_.pop_back();
    }
    void clear() {
      size_ = 0;
      more_.clear();
    }

   private:
    static constexpr size_t kInline = 16;
    OpenElement inline_[kInline];
    std::vector<OpenElement> more_;
    size_t size_ = 0;
  };
  OpenStack open_;
  // Where texts holding entities are decoded.
  std::string decoded_;
};

// Parses with a fresh engine: skipWhiteSpace on, tolerateWrongClose off,
// as every reader of the machine's files does. True without an error.
bool ParseMicroXml(const char* input, int32_t length, TMicroXmlParserTarget* target);

// Whether `c` is one of the four white-space characters of tag files: tab,
// line feed, carriage return, blank.
inline bool IsTagSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_MICRO_XML_H
