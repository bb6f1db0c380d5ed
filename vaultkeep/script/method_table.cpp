#include "vaultkeep/script/method_table.h"

namespace vk {

// Byte for byte what the host parses: note the two double blanks, after
// "parentHandler" and after "SessionID,", and the final line feed.
const char kMethodTable[] =
    "modlet Vaultkeep\n"
    "new object me\n"
    "-- Template handlers --\n"
    "* globalHandler -- prints global handler message\n"
    "+ parentHandler  object modletRef -- prints parent handler message\n"
    "childHandler object me -- prints child handler message\n"
    "-- General Zontrix Functions --\n"
    "* StartupZontrix\n"
    "* GetUsableDesktopRect\n"
    "* SetCurrentViviruzayToZontrixRoot\n"
    "* RegisterCallback symbol name, object scriptObject, symbol handler\n"
    "* UnregisterCallback symbol name\n"
    "* ColdSave string info\n"
    "* ZxCommand object info\n"
    "-- Data Access Functions --\n"
    "* RescanDisk\n"
    "* GetInfo symbol table, object LofSymbols, object wherePL, symbol orderedBy\n"
    "* GetInfoMenuDB\n"
    "* SetInfo symbol table, object whatPL, object wherePL\n"
    "* InsertInfo symbol table, object infoPL\n"
    "* DeleteInfo symbol table, object wherePL\n"
    "-- Playback Session Functions --\n"
    "* BeginSession object whatMovieLofPL\n"
    "* SetTempoScaleFactor integer SessionID,  float scaleFactor\n"
    "* Transport integer SessionID, symbol state, symbol transition\n"
    "* SaveSession integer SessionID\n"
    "* EndSession integer SessionID\n"
    "-- URL Functions --\n"
    "* GoPageURL object whatMovieLofPL\n"
    "* GoSendURL object whatMovieLofPL\n"
    "* GoSearchURL string searchTerm\n"
    "* GoHomeURL\n"
    "-- For Save App --\n"
    "* GetSaveMovieInfo\n"
    "* GetDownloadList string stagingDir\n"
    "* CompleteSaveMachine string stagingDir, string title, string category\n"
    "* CompleteSaveFail string stagingDir\n"
    "* GiveUpSomeCpuTime integer sleepTicks\n"
    "* GetUiLanguage\n";

}  // namespace vk
