/*
 * Collects each log entry in memory in a TMachineLogFile and appends it to the file from the
 * destructor, so a log function's output goes out in one piece when it returns. The entries share
 * one counter: call and callback lines reset it and argument lines advance it, so a method must
 * log its call line before its arguments. Each object looks up the machine folder for itself, and
 * without one its writers do nothing.
 */
#include "vaultkeep/script/machine_log.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/files.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {
namespace {

constexpr uint64_t kRestartSize = 131072;

// Numbers the argument lines of the current call.
int32_t gArgumentCounter = 0;

// Counts up before returning, so the first argument after a reset is 1. Callers use it as an
// argument to Format, so it advances even when the log is off.
long NextArgument() { return static_cast<long>(++gArgumentCounter); }

void WriteCallLine(const char* kind, const char* name) {
  // Every call line starts the numbering again, written or not.
  gArgumentCounter = 0;
  TMachineLogFile log;
  if (!log.IsOn()) return;
  log.Write("---------------------------------------\n");
  char when[128] = "";
  const std::time_t now = std::time(nullptr);
  // localtime may return null; the date line is then left empty and the call line is still
  // written.
  if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%c", local);
  log.Format("%s\n%s> %s\n", when, kind, name);
}

}  // namespace

TMachineLogFile::TMachineLogFile() {
  TString root;
  if (!GetMachineFolder(&root)) return;
  // No separator is added, so the folder text has to end in one for the file to land inside it.
  path_ = root + TString("MachineLog.txt");
  on_ = true;
}

TMachineLogFile::~TMachineLogFile() {
  if (on_) platform::AppendTextFile(path_.Text(), text_.data(), text_.size(), kRestartSize);
}

void TMachineLogFile::Write(const char* text) {
  if (on_) text_ += text;
}

// Tries a 256-byte buffer first. 255 characters still fit, since vsnprintf needs one byte for the
// closing null; from 256 on the text is formatted a second time straight into text_. A negative
// length, which is a formatting error, adds nothing.
void TMachineLogFile::Format(const char* format, ...) {
  if (!on_) return;
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  char small[256];
  const int length = std::vsnprintf(small, sizeof small, format, args);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    text_.append(small, static_cast<size_t>(length));
  } else if (length > 0) {
    const size_t at = text_.size();
    // One extra byte takes the closing null and is cut off again below: 300 characters grow the
    // text by 301, then shrink it back by 1.
    text_.resize(at + static_cast<size_t>(length) + 1);
    std::vsnprintf(&text_[at], static_cast<size_t>(length) + 1, format, again);
    text_.resize(at + static_cast<size_t>(length));
  }
  va_end(again);
  va_end(args);
}

void TMachineLogFile::WriteMap(const TDataValueMap& map) {
  if (!on_) return;
  text_ += "{ ";
  // The map's words are pointers to values; a null one is written as a default TDataValue.
  map.ForEachEntry([this](const TString& key, uintptr_t word) {
    const auto* value = reinterpret_cast<const TDataValue*>(word);
    WriteEntry(key, value ? *value : TDataValue());
  });
  text_ += '}';
}

void TMachineLogFile::WriteMap(const TString* names, const TDataValue* values, int32_t count) {
  if (!on_) return;
  // A row of a few entries is measured first and copied in at once.
  constexpr int32_t kMeasured = 16;
  if (count > kMeasured) {
    text_ += "{ ";
    for (int32_t i = 0; i < count; ++i) WriteEntry(names[i], values[i]);
    text_ += '}';
    return;
  }
  // text points either at the value's own text or at digits in this same piece, so a piece must
  // stay where it is until the second loop has copied it.
  struct Piece {
    const char* text;
    size_t length;
    char digits[16];
  };
  Piece shown[kMeasured];
  // The total must match the copies below exactly, because put checks no bounds. One entry "id"
  // with the number 7 gives 3 + 2 + 1 + 5 = 11, the length of "{ [id: 7] }"; a count of 0 gives 3,
  // for "{ }".
  size_t total = 3;  // "{ " and "}"
  for (int32_t i = 0; i < count; ++i) {
    Piece& piece = shown[i];
    if (values[i].IsNumber()) {
      // to_chars writes no closing null, so the length comes from the end pointer it returns.
      piece.length = static_cast<size_t>(
          std::to_chars(piece.digits, piece.digits + sizeof piece.digits, values[i].NumberValue()).ptr - piece.digits);
      piece.text = piece.digits;
    } else {
      piece.text = values[i].TextValue().Text();
      piece.length = static_cast<size_t>(values[i].TextValue().Length());
    }
    total += static_cast<size_t>(names[i].Length()) + piece.length + 5;  // "[", ": ", "] "
  }
  const size_t start = text_.size();
  text_.resize(start + total);
  // Stays valid because text_ does not grow again before the last put.
  char* at = &text_[start];
  const auto put = [&at](const char* text, size_t length) {
    std::memcpy(at, text, length);
    at += length;
  };
  put("{ ", 2);
  for (int32_t i = 0; i < count; ++i) {
    put("[", 1);
    put(names[i].Text(), static_cast<size_t>(names[i].Length()));
    put(": ", 2);
    put(shown[i].text, shown[i].length);
    put("] ", 2);
  }
  put("}", 1);
}

// The layout here must stay the same as in the measured path of WriteMap, or rows of more than 16
// entries would look different from shorter ones.
void TMachineLogFile::WriteEntry(const TString& key, const TDataValue& value) {
  text_ += '[';
  text_.append(key.Text(), static_cast<size_t>(key.Length()));
  text_ += ": ";
  if (value.IsNumber()) {
    char digits[16];
    const std::to_chars_result made = std::to_chars(digits, digits + sizeof digits, value.NumberValue());
    text_.append(digits, static_cast<size_t>(made.ptr - digits));
  } else {
    const TString& text = value.TextValue();
    text_.append(text.Text(), static_cast<size_t>(text.Length()));
  }
  text_ += "] ";
}

void TMachineLogFile::WriteMapList(const TMap& maps) {
  maps.ForEachEntry([this](const TString&, uintptr_t word) {
    const auto* map = reinterpret_cast<const TDataValueMap*>(word);
    if (!map) return;
    Write("    ");
    WriteMap(*map);
    Write("\n");
  });
}

void LogOpen() {
  TMachineLogFile log;
  log.Write("=====================================================================\n");
}

void LogCall(const char* name) { WriteCallLine("call", name); }
void LogCallback(const char* name) { WriteCallLine("callback", name); }

void LogStringArgument(const char* text) {
  TMachineLogFile log;
  log.Format("argument %ld> string: %s\n", NextArgument(), text);
}

void LogIntegerArgument(int32_t n) {
  TMachineLogFile log;
  log.Format("argument %ld> integer: %ld\n", NextArgument(), static_cast<long>(n));
}

// Null entries are skipped but the braces are still written: "a" and "b" give "{ a b }", an empty
// group "{ }".
void LogStringListArgument(const TPtrGroup<TString>& names) {
  TMachineLogFile log;
  log.Format("argument %ld> string_list: ", NextArgument());
  log.Write("{ ");
  for (int32_t i = 0; i < names.Count(); ++i) {
    if (const TString* name = names.At(i)) log.Format("%s ", name->Text());
  }
  log.Write("}\n");
}

void LogMapArgument(const TDataValueMap& map) {
  TMachineLogFile log;
  log.Format("argument %ld> data_map: ", NextArgument());
  log.WriteMap(map);
  log.Write("\n");
}

void LogMapListArgument(const TMap& maps) {
  TMachineLogFile log;
  log.Format("argument %ld> data_map: ", NextArgument());
  log.WriteMapList(maps);
  log.Write("\n");
}

void TMachineLogFile::WriteMapList(const TResults& results) {
  if (!on_) return;
  // Room for rows of four short entries, so the text grows seldom.
  text_.reserve(text_.size() + static_cast<size_t>(results.Count()) * 96);
  results.ForEachRow([this](const TString* names, const TDataValue* values, int32_t count) {
    text_ += "    ";
    WriteMap(names, values, count);
    text_ += '\n';
  });
}

// Each row ends its own line, so the last line break leaves an empty line after the list.
void LogMapListResult(const TResults& results) {
  TMachineLogFile log;
  log.Write("result> data_map_list:\n");
  log.WriteMapList(results);
  log.Write("\n");
}

void LogMapListResult(const TMap& maps) {
  TMachineLogFile log;
  log.Write("result> data_map_list:\n");
  log.WriteMapList(maps);
  log.Write("\n");
}

// The text goes to "%s", so it must not be null; its length is not limited, thanks to the second
// pass in Format.
void LogComment(const char* text) {
  TMachineLogFile log;
  log.Format("comment> %s\n", text);
}

void LogPathResolve(const char* text) {
  TMachineLogFile log;
  log.Format("path_resolve> %s\n", text);
}

}  // namespace vk
