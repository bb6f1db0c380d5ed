#include "vaultkeep/script/zx_command.h"

#include <memory>

#include "platform/clock.h"
#include "platform/internet.h"
#include "queue/message_queue.h"
#include "vaultkeep/core/type_utils.h"
#include "vaultkeep/database/title_core.h"
#include "vaultkeep/desktop/browser_launcher.h"
#include "vaultkeep/desktop/volume_control.h"
#include "vaultkeep/guide/guide_values.h"
#include "vaultkeep/guide/remote_texts.h"
#include "vaultkeep/saving/title_update.h"
#include "vaultkeep/script/callbacks.h"
#include "vaultkeep/script/guide_host.h"
#include "vaultkeep/script/module_state.h"
#include "vaultkeep/script/movie_statements.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// What a command works with: the call record (for its result), the
// conversions and the argument map.
struct CommandCall {
  KemCallRecord* call;
  const TTypeUtils& utils;
  const TDataValueMap& args;
};

using Command = void (*)(const CommandCall& c);

// "GetMonitorBoundsList" reports at most this many monitors.
constexpr int32_t kMonitorSlots = 8;
// "throttlecredits" slows calls that come less than this many seconds
// after the last one...
constexpr int64_t kThrottleSpacingSeconds = 5;
// ...by sleeping this many milliseconds less the seconds that passed.
constexpr int64_t kThrottleSleepMs = 5;

// Opens the address in a new window of the user's browser.
void BetterGoToNetPage(const CommandCall& c) { LaunchBrowser(c.args.GetValue("url").TextValue(), false); }

void IsGuidePending(const CommandCall& c) { c.utils.MakeIntegerValue(PeekGuidePending(Module().queue), &c.call->result); }

// The first resize of a session is swallowed (the title's own first
// layout); later ones reach the sprites under the name as the script
// wrote it.
void Resize(const CommandCall& c) {
  TSession* session = CurrentSession();
  if (!session || !session->TestAndSetFirstUse()) return;
  SendSpriteMessage(c.args.GetValue("zxcommand").TextValue().Text());
}

// Online when the host says so, else when a connection attempt succeeds;
// a connection confirmed for the guide answers the reminder.
void ConfirmConnection(const CommandCall& c) {
  const bool online = HostIsOnline() || platform::AttemptInternetConnection();
  uintptr_t word = 0;
  if (online && c.args.Lookup("guide", &word)) ReminderOpenedGuide();
  c.utils.MakeIntegerValue(online ? 1 : 0, &c.call->result);
}

// The advertisement sprite's address: the guide's ad address with the
// playing title's ad tag and address, or offline the machine's own page.
void SetAdUrl(const CommandCall& c) {
  const int32_t sprite = c.args.GetValue("spritenum").NumberValue();
  TString address;
  if (HostIsOnline()) GetAdUrl(&address);
  const TSession* session = CurrentSession();
  const TTitleCore* title = session ? session->Title() : nullptr;
  if (address.Length() > 0 && title) {
    char separator = '?';
    TString tag = title->GetRemoteAttribute(TString("kpadtag"));
    if (tag.Length() > 0) {
      EscapeUrlText(&tag);
      address.Append(separator).Append(TString("kpadtag=")).Append(tag);
      separator = '&';
    }
    TString first;
    if (title->GetFirstUrl(&first)) {
      EscapeUrlText(&first);
      address.Append(separator).Append(TString("contenturl=")).Append(first);
    }
  }
  if (address.Length() == 0) {
    address = Module().rootFolder;
    address.Append(TString("support\\zkpmedia\\offlinead.html"));
  }
  // The address stands inside the statement's quoted literal: nothing in
  // it may end the literal.
  TString statement("(sprite ");
  statement.Append(TString(sprite)).Append(TString(").url=\"")).Append(LiteralSafe(address)).Append('"');
  RunStatement(ActiveMovieIndex(), statement);
}

// The title update of the current session; neither gives a result.
void BeginUpdate(const CommandCall&) {
  if (TSession* session = CurrentSession()) BeginTitleUpdate(*session);
}

void EndUpdate(const CommandCall& c) {
  if (TSession* session = CurrentSession()) EndTitleUpdate(*session, c.args.GetValue("newroot").TextValue());
}

void Eject(const CommandCall&) { mq::TMessageQueue::PostText(mq::kMachineQueueName, mq::kEject, ""); }

void GetMonitorBoundsList(const CommandCall& c) {
  platform::ScreenRect rects[kMonitorSlots];
  if (const TVolumeControl* volume = Module().volumeControl) volume->GetMonitorBounds(rects, kMonitorSlots);
  IKemListServices* lists = Module().interfaces ? Module().interfaces->lists : nullptr;
  if (!lists || lists->NewList(&c.call->result) != kKemOk) return;
  for (const platform::ScreenRect& r : rects) {
    // In 64 bits, so that no pair of edges can overflow into a zero area.
    const int64_t area = (static_cast<int64_t>(r.right) - r.left) * (static_cast<int64_t>(r.bottom) - r.top);
    if (area == 0) continue;
    KemValue rect{};
    c.utils.MakeRect(r.left, r.top, r.right, r.bottom, &rect);
    lists->Append(&c.call->result, &rect);
    c.utils.Release(&rect);
  }
}

// Keeps the credits' calls apart: a call less than 5 seconds after the
// last one sleeps 5 - d milliseconds. A clock that went back counts as no
// time passed, so the sleep stays within 5 milliseconds.
void ThrottleCredits(const CommandCall&) {
  ModuleState& module = Module();
  const int64_t now = platform::CalendarTime();
  int64_t passed = now - module.lastThrottleTime;
  if (passed < 0) passed = 0;
  if (passed < kThrottleSpacingSeconds) platform::SleepMilliseconds(static_cast<uint32_t>(kThrottleSleepMs - passed));
  module.lastThrottleTime = now;
}

void SetWaveVolume(const CommandCall& c) {
  TVolumeControl* volume = Module().volumeControl;
  if (!volume) return;
  volume->PrepareVolume();
  int32_t level = c.args.GetValue("volume").NumberValue();
  if (level < 0) level = 0;
  if (level > static_cast<int32_t>(TVolumeControl::kFullVolume)) level = static_cast<int32_t>(TVolumeControl::kFullVolume);
  Module().rememberedLevel = static_cast<uint32_t>(level);
  volume->SetVolume(volume->Speaker(), static_cast<uint32_t>(level));
}

void GetWaveVolume(const CommandCall& c) {
  const TVolumeControl* volume = Module().volumeControl;
  const uint32_t level = volume ? volume->GetVolume(volume->Speaker()) : 0;
  c.utils.MakeIntegerValue(static_cast<int32_t>(level), &c.call->result);
}

// The commands in the order they are tried; a null command's work is not
// built.
struct CommandEntry {
  const char* name;
  Command run;
};

const CommandEntry kCommands[] = {
    {"BetterGoToNetPage", &BetterGoToNetPage},
    {"IsGuidePending", &IsGuidePending},
    {"resize", &Resize},
    {"beginupdate", &BeginUpdate},
    {"endupdate", &EndUpdate},
    {"confirmconnection", &ConfirmConnection},
    {"eject", &Eject},
    {"GetMonitorBoundsList", &GetMonitorBoundsList},
    {"throttlecredits", &ThrottleCredits},
    {"setadurl", &SetAdUrl},
    {"setwavevolume", &SetWaveVolume},
    {"getwavevolume", &GetWaveVolume},
};

}  // namespace

int32_t PeekGuidePending(mq::TMessageQueue* queue) {
  if (!queue || !queue->AnyMessageWaiting()) return 0;
  unsigned char data[mq::kMessageSize];
  uint32_t code = 0;
  uint32_t length = 0;
  if (!queue->Receive(&code, data, &length)) return 0;
  mq::TMessageQueue::Post(mq::kMachineQueueName, code, data, length);
  return code == mq::kShowGuide ? 1 : 0;
}

KemResult ZxCommand(KemCallRecord* call, VaultkeepInstance*) {
  TTypeUtils utils(Module().interfaces);
  std::unique_ptr<TDataValueMap> args(utils.ArgMap(*call, 1));
  const TDataValue name = args->GetValue("zxcommand");
  for (const CommandEntry& command : kCommands) {
    if (CompareNoCase(name.TextValue().Text(), command.name) != 0) continue;
    if (!command.run) return kKemNotImplemented;
    command.run(CommandCall{call, utils, *args});
    return kKemOk;
  }
  return kKemOk;
}

}  // namespace vk
