// kemhost's functions, from one table: the list and text functions of the
// language, the world's functions and the loader's functions for tests of
// the frame. Each has its name, how many arguments it takes and its
// handler; a name in this table is looked up before the modules' handlers.
#ifndef HOST_FUNCTIONS_H
#define HOST_FUNCTIONS_H

#include <string>

#include "host/arguments.h"

namespace kemhost {

struct Host;

struct FunctionForm {
  const char* name;  // lower case
  int minArgs;
  int maxArgs;        // -1: any number
  const char* usage;  // the message for a wrong number of arguments; null: "<name> takes N arguments, not M"
  // True for a function of values alone: it reads no world, touches no file,
  // registry key, process or module and does not wait.
  bool valuesOnly;
  // Gives the function's value for its evaluated arguments. Throws
  // ScriptError.
  Value (*call)(Host& host, const std::string& name, Args& args);
};

// The function named `lowerName`, or null.
const FunctionForm* FindFunction(const std::string& lowerName);

// Calls `form` after checking the number of arguments.
Value CallFunction(const FunctionForm& form, Host& host, Args& args);

}  // namespace kemhost

#endif  // HOST_FUNCTIONS_H
