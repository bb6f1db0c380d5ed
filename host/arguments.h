// The arguments of kemhost's statements and functions: counting them and
// taking each as the kind it must be, with the script error that names the
// statement or function, the argument and the kind it got.
#ifndef HOST_ARGUMENTS_H
#define HOST_ARGUMENTS_H

#include <string>
#include <vector>

#include "host/values.h"

namespace kemhost {

using Args = std::vector<Value>;

// "an integer", "a string", ... for messages.
std::string KindName(const Value& value);

// A script error unless there are exactly `count` arguments:
// "<what> takes 2 arguments, not 1".
void NeedCount(const Args& args, size_t count, const std::string& what);

// Argument i (from 0) as the kind it must be; a script error when it is
// missing or of another kind: "<what> needs a string as argument 1, not
// an integer".
const Value& KindArg(const Args& args, size_t i, Kind kind, const char* kindName, const std::string& what);
const std::string& StringArg(const Args& args, size_t i, const std::string& what);
int32_t IntegerArg(const Args& args, size_t i, const std::string& what);
KemRect RectArg(const Args& args, size_t i, const std::string& what);
// An id written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
KemGuid GuidArg(const Args& args, size_t i, const std::string& what);

// The bare word at argument i (the parser gives it as a symbol), lower
// case; "" when the argument is missing or something else.
std::string WordArg(const Args& args, size_t i);

}  // namespace kemhost

#endif  // HOST_ARGUMENTS_H
