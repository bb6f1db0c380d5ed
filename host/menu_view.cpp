/*
 * Turns menu-definition text into an indented plain-text picture of the pop-up menu. MenuView
 * first parses the whole text into Menus, because a submenu may be defined after the item that
 * opens it, then renders from the first name in order. Render recurses by submenu name, and its
 * calls share one output string and one set of the menus currently being shown.
 */
#include "host/menu_view.h"

#include <map>
#include <set>
#include <vector>

namespace kemhost {
namespace {

struct MenuItem {
  bool separator = false;
  std::string label;
  std::string submenu;  // the name of the submenu it opens; empty for a command
};

struct Menus {
  std::vector<std::string> order;
  std::map<std::string, std::vector<MenuItem>> items;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // A CR LF pair yields an extra empty line, which Parse skips: "a\r\nb" gives "a", "", "b".
    start = end + 1;
  }
  return lines;
}

Menus Parse(const std::string& text) {
  static const std::string kMenuWord = "Menu: ";
  Menus menus;
  std::vector<MenuItem>* current = nullptr;
  for (const std::string& line : SplitLines(text)) {
    if (line.compare(0, kMenuWord.size(), kMenuWord) == 0) {
      const std::string name = line.substr(kMenuWord.size());
      // A repeated menu name adds its items to the first definition and keeps that one's place in
      // the order.
      if (!menus.items.count(name)) menus.order.push_back(name);
      current = &menus.items[name];
      continue;
    }
    if (!current || line.empty()) continue;
    MenuItem item;
    if (line == "(") {
      item.separator = true;
    } else if (line[0] == '"') {
      const size_t close = line.find('"', 1);
      if (close == std::string::npos) continue;
      item.label = line.substr(1, close - 1);
      const std::string rest = line.substr(close + 1);
      // The ":\" prefix stays in the reference, so it matches only a menu whose name carries it
      // too.
      if (rest.compare(0, 2, ":\\") == 0) item.submenu = rest;
    } else {
      continue;
    }
    current->push_back(item);
  }
  return menus;
}

void Render(const Menus& menus, const std::string& name, int depth, std::set<std::string>* open,
            std::string* out) {
  const std::string indent(static_cast<size_t>(depth) * 4, ' ');
  const auto found = menus.items.find(name);
  if (found == menus.items.end() || found->second.empty()) {
    *out += indent + "(empty)\n";
    return;
  }
  open->insert(name);
  for (const MenuItem& item : found->second) {
    if (item.separator) {
      *out += indent + "----------------\n";
    } else if (!item.submenu.empty()) {
      *out += indent + item.label + " >\n";
      if (!open->count(item.submenu)) Render(menus, item.submenu, depth + 1, open, out);
    } else {
      *out += indent + item.label + "\n";
    }
  }
  // Removed on the way back, so only ancestors block a submenu; two sibling items can both open
  // the same one.
  open->erase(name);
}

}  // namespace

std::string MenuView(const std::string& menuText) {
  const Menus menus = Parse(menuText);
  std::string out;
  if (menus.order.empty()) return out;
  std::set<std::string> open;
  Render(menus, menus.order.front(), 0, &open, &out);
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace kemhost
