#include "vaultkeep/core/data_value.h"

namespace {

// Shared by every number value, so making one allocates nothing.
TStaticString<sizeof(TDataValue::kNumberMarker)> g_numberMarker(TDataValue::kNumberMarker);

}  // namespace

TDataValue::TDataValue() : text_(g_numberMarker), number_(0) {}

TDataValue TDataValue::Number(int32_t number) { return TDataValue(TString(g_numberMarker), number); }
