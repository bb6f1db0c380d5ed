#include "vaultkeep/database/micro_xml.h"

#include <cstring>

namespace vk {

namespace {

// The five entities a text may hold, without their leading "&".
struct Entity {
  const char* name;
  int32_t length;
  char value;
};
constexpr Entity kEntities[] = {
    {"amp;", 4, '&'}, {"gt;", 3, '>'}, {"lt;", 3, '<'}, {"quot;", 5, '"'}, {"apos;", 5, '\''},
};

// How many bytes a search looks at one by one before the library's search
// takes over: most runs between two marks of a tag file are short.
constexpr int32_t kNearBytes = 16;

// The offset of the first `c` in [from, end), or `end`.
int32_t FindByte(const char* input, int32_t from, int32_t end, char c) {
  const int32_t near = end - from > kNearBytes ? from + kNearBytes : end;
  for (int32_t at = from; at < near; ++at) {
    if (input[at] == c) return at;
  }
  if (near >= end) return end;
  const void* hit = std::memchr(input + near, c, static_cast<size_t>(end - near));
  return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - input) : end;
}

bool AllTagSpace(const char* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (!IsTagSpace(text[i])) return false;
  }
  return true;
}

}  // namespace

TMicroXmlParser::TMicroXmlParser(TMicroXmlParserTarget* target, bool skipWhiteSpace,
                                 bool tolerateWrongClose)
    : target_(target),
      skipWhiteSpace_(skipWhiteSpace),
      tolerateWrongClose_(tolerateWrongClose),
      running_(false),
      failed_(false),
      input_(nullptr),
      length_(0),
      offset_(0) {}

bool TMicroXmlParser::Parse(const char* input, int32_t length) {
  input_ = input ? input : "";
  length_ = input && length > 0 ? length : 0;
  offset_ = 0;
  running_ = true;
  failed_ = false;
  open_.clear();

  SkipWhiteSpace();
  // The content loop of every open element, run as one loop: the innermost
  // open element's content is being read; a closing tag (or the end) closes
  // it and the loop goes on with its parent's content.
  while (running_) {
    ReadText();
    int32_t tagStart = offset_;
    Tag tag;
    TagKind kind = ReadTag(&tag);
    if (kind == TagKind::kError) {
      Fail();
      break;
    }
    if (kind == TagKind::kNone || kind == TagKind::kClose) {
      if (open_.empty()) {
        // Nothing open: the top-level content ends here.
        offset_ = tagStart;
        break;
      }
      OpenElement element = open_.back();
      if (kind == TagKind::kNone || !ClosesElement(tag, element)) {
        if (!tolerateWrongClose_) {
          Fail();
          break;
        }
        // Counts as closed; the tag is left for the parent.
        offset_ = tagStart;
      }
      open_.pop_back();
      target_->EndElement(input_ + element.name, element.nameLength);
      continue;
    }
    if (static_cast<int32_t>(open_.size()) >= kMaxDepth) {
      Fail();
      break;
    }
    target_->StartElement(input_ + tag.name, tag.nameLength);
    if (kind == TagKind::kEmpty) {
      target_->EndElement(input_ + tag.name, tag.nameLength);
    } else {
      open_.push_back(OpenElement{tag.name, tag.nameLength});
    }
  }
  running_ = false;
  return !failed_;
}

void TMicroXmlParser::SkipWhiteSpace() {
  while (offset_ < length_ && IsTagSpace(input_[offset_])) ++offset_;
}

void TMicroXmlParser::ReadText() {
  int32_t start = offset_;
  int32_t end = FindByte(input_, start, length_, '<');
  offset_ = end;
  const char* raw = input_ + start;
  int32_t rawLength = end - start;
  if (skipWhiteSpace_ && AllTagSpace(raw, rawLength)) return;

  int32_t amp = FindByte(input_, start, end, '&');
  if (amp == end) {
    target_->Characters(raw, rawLength);
    return;
  }
  decoded_.clear();
  int32_t from = start;
  while (amp < end) {
    decoded_.append(input_ + from, static_cast<size_t>(amp - from));
    int32_t after = amp + 1;
    char value = '&';
    for (const Entity& entity : kEntities) {
      if (end - after >= entity.length && std::memcmp(input_ + after, entity.name, entity.length) == 0) {
        value = entity.value;
        after += entity.length;
        break;
      }
    }
    decoded_.push_back(value);
    from = after;
    amp = FindByte(input_, from, end, '&');
  }
  decoded_.append(input_ + from, static_cast<size_t>(end - from));
  target_->Characters(decoded_.data(), static_cast<int32_t>(decoded_.size()));
}

TMicroXmlParser::TagKind TMicroXmlParser::ReadTag(Tag* tag) {
  int32_t p = offset_;
  if (p >= length_ || input_[p] != '<') return TagKind::kNone;
  ++p;
  while (p < length_ && IsTagSpace(input_[p])) ++p;
  if (p >= length_) return TagKind::kError;  // the input ends inside the tag
  if (input_[p] == '>') return TagKind::kError;  // "<>"
  bool closing = input_[p] == '/';
  if (closing) ++p;
  int32_t start = p;
  int32_t end = FindByte(input_, start, length_, '>');
  if (end == length_) return TagKind::kError;  // no ">"
  offset_ = end + 1;

  while (end > start && IsTagSpace(input_[end - 1])) --end;
  bool empty = false;
  if (end > start && input_[end - 1] == '/') {
    if (closing) return TagKind::kError;
    empty = true;
    --end;
  }
  int32_t nameEnd = start;
  while (nameEnd < end && !IsTagSpace(input_[nameEnd])) ++nameEnd;
  tag->name = start;
  tag->nameLength = nameEnd - start;
  if (closing) return TagKind::kClose;
  if (tag->nameLength == 0) return TagKind::kError;
  return empty ? TagKind::kEmpty : TagKind::kOpen;
}

bool TMicroXmlParser::ClosesElement(const Tag& tag, const OpenElement& element) const {
  if (tag.nameLength == 0) return true;
  return tag.nameLength == element.nameLength &&
         std::memcmp(input_ + tag.name, input_ + element.name, static_cast<size_t>(tag.nameLength)) == 0;
}

void TMicroXmlParser::Fail() {
  running_ = false;
  failed_ = true;
  target_->ParseError();
}

bool ParseMicroXml(const char* input, int32_t length, TMicroXmlParserTarget* target) {
  TMicroXmlParser parser(target);
  return parser.Parse(input, length);
}

}  // namespace vk
