// The world statements and functions that make and read the cast's members:
// bitmaps of a solid colour, a gradient or a BMP file, fields and text
// members with their text, palette members, cast libraries, and the
// properties, pixels and palette colours a script checks.
#ifndef HOST_CAST_SCRIPT_H
#define HOST_CAST_SCRIPT_H

#include <string>

#include "host/arguments.h"

namespace kemhost {

struct Host;

// Statements (the table in statements.cpp names their forms).
void CastLibStatement(Host& host, const std::string& name, const Args& args, bool);
void BitmapStatement(Host& host, const std::string& name, const Args& args, bool);
void PixelStatement(Host& host, const std::string& name, const Args& args, bool);
void FieldStatement(Host& host, const std::string& name, const Args& args, bool);
void TextMemberStatement(Host& host, const std::string& name, const Args& args, bool);
void PaletteStatement(Host& host, const std::string& name, const Args& args, bool);
void SetMemberStatement(Host& host, const std::string& name, const Args& args, bool);
void EraseStatement(Host& host, const std::string& name, const Args& args, bool);
void MediaFaultStatement(Host& host, const std::string& name, const Args& args, bool);

// Functions (the table in functions.cpp).
Value MemberFunction(Host& host, const std::string& name, Args& args);
Value CastLibFunction(Host& host, const std::string& name, Args& args);
Value MemberPropFunction(Host& host, const std::string& name, Args& args);
Value CastLibPropFunction(Host& host, const std::string& name, Args& args);
Value PixelFunction(Host& host, const std::string& name, Args& args);
Value PaletteColorFunction(Host& host, const std::string& name, Args& args);
Value FileBytesFunction(Host& host, const std::string& name, Args& args);

}  // namespace kemhost

#endif  // HOST_CAST_SCRIPT_H
