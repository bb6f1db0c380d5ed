// The world statements and the functions of the world and of the module
// loader that scripts call: files, the registry, movies, the clock, the
// person's answers, and looking inside modules for tests of the frame.
#ifndef HOST_HOST_FUNCTIONS_H
#define HOST_HOST_FUNCTIONS_H

#include <string>
#include <vector>

#include "host/host.h"

namespace kemhost {

// Carries out the world statement `name` (lower case, as the parser gives
// it: "movie", "close movie", "answer messagebox", ...) with its evaluated
// arguments. Throws ScriptError.
void RunWorldStatement(Host& host, const std::string& name, std::vector<Value>& args, bool relative);

// Calls the world or loader function `lowerName`; false when there is none
// of that name. Throws ScriptError.
bool CallHostFunction(Host& host, const std::string& lowerName, std::vector<Value>& args, Value* result);

// "an integer", "a string", ... for messages.
std::string KindName(const Value& value);

}  // namespace kemhost

#endif  // HOST_HOST_FUNCTIONS_H
