// Parameter texts: name='value' pairs separated by white space, as a
// title's remote attributes are kept in its parameter "kpremote".
#ifndef VAULTKEEP_DATABASE_PARAMETER_TEXT_H
#define VAULTKEEP_DATABASE_PARAMETER_TEXT_H

#include "vaultkeep/core/tstring.h"

namespace vk {

// The value of `name` in `text`: the first occurrence of the name, in any
// case, must stand at the start of the text or after white space (a later
// occurrence is not tried); then, white space allowed around it, an "=",
// then a single quote; the value runs to the next single quote, which must
// exist. False, with *value untouched, when any of that is missing.
bool GetParameter(const TString& text, const TString& name, TString* value);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_PARAMETER_TEXT_H
