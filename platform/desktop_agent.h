// The seam between the platform layer and the person at the machine: when
// a desktop agent is installed, message boxes, dialogs and the clock go to
// it instead of the system.
#ifndef PLATFORM_DESKTOP_AGENT_H
#define PLATFORM_DESKTOP_AGENT_H

#include "frame/kem_desktop_agent.h"

namespace platform {

// Installs the agent for this module (null removes it). The agent is not
// reference-counted here: whoever installs it keeps it alive until it is
// removed.
void SetDesktopAgent(IKemDesktopAgent* agent);
IKemDesktopAgent* DesktopAgent();

}  // namespace platform

#endif  // PLATFORM_DESKTOP_AGENT_H
