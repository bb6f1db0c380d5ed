// The play menu: the menu-definition text, in the host's menu syntax, from
// which the machine's movies draw the pop-up menu that starts a saved
// title. The main menu "#PlayMenu" lists one submenu per category, "Show
// All" and "Recent", and the fixed interface commands; then each category's
// submenu lists its titles, "Show All" every title once, and "Recent" the
// favorites in slot order. A title item is its name in double quotes
// followed by the Verbol list that starts it:
//   "Maze"[#mPlayMovie, #MediaPlaybackObj, [#categoryname: "Games",
//   #moviename: "Maze", #piconmember: 0, #piconpathname: "content\..."]]
// (one line), with five blanks before the list in "Recent". Every line
// ends with a carriage return alone.
//
// Names go into the text as they are: no name of a category that holds
// titles, nor of a title, can hold a double quote or a line break, since
// the machine sanitises the names it gives folders and the file system
// refuses those characters in every path.
#ifndef VAULTKEEP_DATABASE_PLAY_MENU_H
#define VAULTKEEP_DATABASE_PLAY_MENU_H

#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/machine_database.h"

namespace vk {

// The play menu of the database's categories, titles and favorites, read
// through its queries; `siteName` labels the home command. Categories and
// titles come in alphabetical order without regard to case (not in the
// user's positions); a title name in several categories is listed under
// "Show All" once, for the last of them. False, with *menu unchanged, when
// memory runs out.
bool BuildPlayMenu(TMachineDatabase& database, const TString& siteName, TString* menu);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_PLAY_MENU_H
