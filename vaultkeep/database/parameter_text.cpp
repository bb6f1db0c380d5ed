/*
 * Walks one pointer forward through the text, and every failed check returns before the value is
 * written.
 */
#include "vaultkeep/database/parameter_text.h"

#include <cstring>

namespace vk {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool GetParameter(const TString& text, const TString& name, TString* value) {
  if (name.Length() == 0) return false;
  const char* start = text.Text();
  const char* at = FindNoCase(start, name.Text());
  if (!at) return false;
  if (at != start && !IsSpace(at[-1])) return false;
  // A longer name fails below: looking for "id" in "idx='5'" leaves p at "x", not "=".
  const char* p = at + name.Length();
  while (IsSpace(*p)) ++p;
  if (*p != '=') return false;
  ++p;
  while (IsSpace(*p)) ++p;
  if (*p != '\'') return false;
  ++p;
  const char* close = std::strchr(p, '\'');
  if (!close) return false;
  // Two adjacent quotes give an empty value and still true.
  value->Assign(p, static_cast<int32_t>(close - p));
  return true;
}

}  // namespace vk
