#include "vaultkeep/core/type_utils.h"

namespace vk {
namespace {

constexpr uint32_t kTextBuffer = 2048;

}  // namespace

TString TTypeUtils::TextOf(const KemValue& value) const {
  char buffer[kTextBuffer];
  buffer[0] = '\0';
  if (IKemTypeServices* t = types()) {
    if (t->ValueToString(&value, buffer, sizeof buffer) != kKemOk) buffer[0] = '\0';
  }
  buffer[sizeof buffer - 1] = '\0';
  return TString(buffer);
}

KemSymbol TTypeUtils::SymbolOf(const char* text) const {
  KemSymbol symbol = 0;
  if (IKemTypeServices* t = types()) t->StringToSymbol(LowerCase(text).Text(), &symbol);
  return symbol;
}

void TTypeUtils::Release(KemValue* value) const {
  if (IKemTypeServices* t = types()) t->ValueRelease(value);
}

TString TTypeUtils::ActiveMoviePath() const {
  IKemPlayerServices* player = interfaces_ ? interfaces_->player : nullptr;
  IKemMovie* movie = nullptr;
  if (!player || player->GetActiveMovie(&movie) != kKemOk || !movie) return TString();
  KemValue path{};
  TString text;
  if (movie->GetProperty(SymbolOf("pathName"), &path) == kKemOk) {
    text = TextOf(path);
    Release(&path);
  }
  movie->Release();
  return text;
}

}  // namespace vk
