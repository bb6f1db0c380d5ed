#include "vaultkeep/database/file_utils.h"

namespace vk {

TString ParentFolder(const TString& path) {
  const char* text = path.Text();
  int32_t end = path.Length();
  if (end > 0 && text[end - 1] == '\\') --end;
  while (end > 0 && text[end - 1] != '\\') --end;
  return path.Substring(0, end);
}

}  // namespace vk
