/*
 * Holds one unowned agent pointer for the module, null until one is installed.
 */
#include "platform/desktop_agent.h"

namespace platform {
namespace {
IKemDesktopAgent* gAgent = nullptr;
}

void SetDesktopAgent(IKemDesktopAgent* agent) { gAgent = agent; }
IKemDesktopAgent* DesktopAgent() { return gAgent; }

}  // namespace platform
