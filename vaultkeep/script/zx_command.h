// ZxCommand (method 10): the machine's general-purpose entry. Its argument
// is a property list whose "zxcommand" names the command (without regard
// to case) and whose other properties are the command's parameters. The
// commands are tried in a fixed order, so exactly the matching one runs; a
// name that matches none does nothing. It writes no call line.
#ifndef VAULTKEEP_SCRIPT_ZX_COMMAND_H
#define VAULTKEEP_SCRIPT_ZX_COMMAND_H

#include "vaultkeep/script/dispatch.h"

namespace mq {
class TMessageQueue;
}

namespace vk {


// 0, or kKemNotImplemented (the result untouched) for a command whose work
// is not built.
KemResult ZxCommand(KemCallRecord* call, VaultkeepInstance* instance);

// The answer of "IsGuidePending": when a message waits in the machine's
// queue, the oldest is taken and posted again to "zontrixqueue" (so it
// moves to the back), and the answer is 1 when it was a guide message
// (code 2). 0 without a queue or a message.
int32_t PeekGuidePending(mq::TMessageQueue* queue);

}  // namespace vk

#endif  // VAULTKEEP_SCRIPT_ZX_COMMAND_H
