// The method table text the scripting class registers as "msgTable".
#ifndef IMBRIX_METHOD_TABLE_H
#define IMBRIX_METHOD_TABLE_H

namespace imbrix {

extern const char kMethodTable[];

}  // namespace imbrix

#endif  // IMBRIX_METHOD_TABLE_H
