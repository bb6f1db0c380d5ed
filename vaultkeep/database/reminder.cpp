/*
 * Launches the reminder program from the machine folder and lets it run on its own, reporting only
 * whether the start succeeded.
 */
#include "vaultkeep/database/reminder.h"

#include <string>
#include <vector>

#include "platform/process.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/desktop/reg_store.h"

namespace vk {

bool StartReminder() {
  TString folder;
  if (!GetMachineFolder(&folder)) return false;
  const TString program = folder + TString("ZxReminder.exe");
  bool isFolder = false;
  if (!PathExists(program, &isFolder) || isFolder) return false;
  platform::ProcessHandle process = 0;
  if (!platform::StartProcess(program.Text(), std::vector<std::string>{"go"}, platform::ProcessOptions(), &process)) {
    return false;
  }
  // Only the handle is given up here; the started program goes on running.
  platform::CloseProcess(process);
  return true;
}

}  // namespace vk
