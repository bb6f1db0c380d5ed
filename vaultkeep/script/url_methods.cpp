#include "vaultkeep/script/url_methods.h"

#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/guide/remote_texts.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/module_state.h"

namespace vk {

void GetUiLanguage(KemCallRecord* call, VaultkeepInstance*) {
  LogCall("GetUiLanguage");
  TString language;
  GetUiLanguage(&language);
  TTypeUtils(Module().interfaces).MakeTextValue(language.Text(), &call->result);
}

}  // namespace vk
