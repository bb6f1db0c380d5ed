// The method table text the scripting class registers as "msgTable".
#ifndef KEPLEX_METHOD_TABLE_H
#define KEPLEX_METHOD_TABLE_H

namespace keplex {

extern const char kMethodTable[];

}  // namespace keplex

#endif  // KEPLEX_METHOD_TABLE_H
