#ifndef KEMHOST_MENU_VIEW_H_
#define KEMHOST_MENU_VIEW_H_

#include <string>

namespace kemhost {

// Renders a menu-definition text in the host's menu syntax ("Menu: name"
// lines, items '"Label"' followed by a submenu reference ":\Name" or a
// command list, "(" for a separator; lines end with CR or LF) as a person
// sees the pop-up menu: one item per line, each submenu's items indented
// beneath it, separators as a rule, an empty submenu as "(empty)". The
// first menu of the text is the one shown; a submenu that refers back to
// one being shown is not opened again.
std::string MenuView(const std::string& menuText);

}  // namespace kemhost

#endif  // KEMHOST_MENU_VIEW_H_
