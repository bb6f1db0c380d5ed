// The system's mixer: mixer device 0, opened with a hidden window of the
// class "ZXVOLUME" as its notification target. The window turns the
// mixer's control-change message into the change function.
#include "platform/mixer_system.h"

#include <new>

#include "platform/win32/win32_api.h"

#include <mmsystem.h>

namespace platform {

// One opened mixer with its notification window. The window keeps the address of this object, so
// it must neither move nor be freed while the window exists. Either handle can be null: without a
// window there are no change notices, and without a mixer the lookups and value calls return
// false.
struct SystemMixer {
  MixerChangeFunction onChange = nullptr;
  void* context = nullptr;
  HWND window = nullptr;
  HMIXER mixer = nullptr;
};

namespace {

constexpr char kWindowClass[] = "ZXVOLUME";
constexpr UINT kControlChangeMessage = 0x3D1;  // MM_MIXM_CONTROL_CHANGE

LRESULT CALLBACK VolumeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kControlChangeMessage) {
    // The pointer is null until OpenDevice stores it, so a message that comes earlier does
    // nothing. The change function learns only that something changed, not which control, and runs
    // on the thread that created the window, when that thread dispatches its messages.
    const auto* mixer = reinterpret_cast<const SystemMixer*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (mixer && mixer->onChange) mixer->onChange(mixer->context);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// Finds the module that contains this code from the address of one of its functions, which works
// in a library as well as in a program. The reference count is left alone, so there is nothing to
// release.
HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&VolumeWindowProc), &module);
  return module;
}

// The window class lives while a window of it does: the first open
// registers it and the last close unregisters it, so that no window
// procedure of this module stays registered once the module is unloaded
// (Windows does not unregister a library's classes for it). A class left
// registered by an earlier load at the same address is the same class.
int gClassUsers = 0;
// Kept apart from the count, because registering can fail while the user is still counted; a later
// open then tries again.
bool gClassRegistered = false;

void RegisterWindowClass(HINSTANCE instance) {
  // The count goes up even if registering fails, so that each CloseSystemMixer has one open to
  // balance.
  ++gClassUsers;
  if (gClassRegistered) return;
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &VolumeWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOWFRAME + 1));
  windowClass.lpszClassName = kWindowClass;
  gClassRegistered = ::RegisterClassA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void UnregisterWindowClass() {
  // With two mixers open, the first close takes the count from 2 to 1 and stops here; the second
  // takes it to 0 and goes on. The test for zero comes first so that the count cannot turn
  // negative.
  if (gClassUsers == 0 || --gClassUsers > 0 || !gClassRegistered) return;
  ::UnregisterClassA(kWindowClass, ThisModule());
  gClassRegistered = false;
}

void OpenDevice(SystemMixer* mixer) {
  HINSTANCE instance = ThisModule();
  RegisterWindowClass(instance);
  // The window is made before the mixer is opened, because its handle is the callback target that
  // mixerOpen needs.
  mixer->window = ::CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  if (mixer->window) ::SetWindowLongPtrA(mixer->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(mixer));
  HMIXER opened = nullptr;
  const DWORD_PTR target = reinterpret_cast<DWORD_PTR>(mixer->window);
  // If the window could not be made, the mixer is opened without a callback: values can still be
  // read and set, but no changes are announced.
  if (::mixerOpen(&opened, 0, target, 0, mixer->window ? CALLBACK_WINDOW : 0) == MMSYSERR_NOERROR) {
    mixer->mixer = opened;
  }
}

// The mixer calls take either a device number or a handle in this one type; MIXER_OBJECTF_HMIXER
// at the call tells them that it is a handle.
HMIXEROBJ MixerObject(const SystemMixer* mixer) { return reinterpret_cast<HMIXEROBJ>(mixer->mixer); }

// The first destination line of component type speakers.
bool FindSpeakerLine(const SystemMixer* mixer, MIXERLINEA* line) {
  MIXERCAPSA caps{};
  if (::mixerGetDevCapsA(reinterpret_cast<UINT_PTR>(mixer->mixer), &caps, sizeof caps) != MMSYSERR_NOERROR) {
    return false;
  }
  for (DWORD d = 0; d < caps.cDestinations; ++d) {
    MIXERLINEA found{};
    found.cbStruct = sizeof found;
    found.dwDestination = d;
    if (::mixerGetLineInfoA(MixerObject(mixer), &found, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) !=
        MMSYSERR_NOERROR) {
      // A line that cannot be queried does not end the search; the next destination may still be
      // the speakers.
      continue;
    }
    if (found.dwComponentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) {
      *line = found;
      return true;
    }
  }
  return false;
}

// The line's one control of that type.
MixerControl FindControl(const SystemMixer* mixer, DWORD lineId, DWORD type) {
  MIXERCONTROLA control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLSA query{};
  query.cbStruct = sizeof query;
  query.dwLineID = lineId;
  query.dwControlType = type;
  // The query has room for exactly one control, and the mixer writes it through pamxctrl, so
  // control has to live until the call returns.
  query.cControls = 1;
  query.cbmxctrl = sizeof control;
  query.pamxctrl = &control;
  MixerControl found;
  if (::mixerGetLineControlsA(MixerObject(mixer), &query, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
      MMSYSERR_NOERROR) {
    found.id = control.dwControlID;
    found.found = true;
  }
  return found;
}

void FindLineControls(const SystemMixer* mixer, DWORD lineId, MixerLineControls* controls) {
  // Both entries are always overwritten. A line may lack either control, so each one's found flag
  // has to be checked on its own.
  controls->volume = FindControl(mixer, lineId, MIXERCONTROL_CONTROLTYPE_VOLUME);
  controls->mute = FindControl(mixer, lineId, MIXERCONTROL_CONTROLTYPE_MUTE);
}

// One channel, four bytes of value.
MIXERCONTROLDETAILS OneChannel(const MixerControl& control, DWORD* value) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = control.id;
  // A single channel stands for the whole line, so setting a value applies it to all channels
  // alike. Volume and mute values both take four bytes per channel, which is why one helper serves
  // both.
  details.cChannels = 1;
  details.cMultipleItems = 0;
  details.cbDetails = sizeof *value;
  // The structure only points at the caller's value, which must stay alive until the mixer call is
  // done.
  details.paDetails = value;
  return details;
}

}  // namespace

// Returns null only when memory runs out. If the device cannot be opened the object is still
// returned, so ask SystemMixerIsOpen before relying on it, and pass it to CloseSystemMixer either
// way.
SystemMixer* OpenSystemMixer(MixerChangeFunction onChange, void* context) {
  SystemMixer* mixer = new (std::nothrow) SystemMixer;
  if (!mixer) return nullptr;
  mixer->onChange = onChange;
  mixer->context = context;
  OpenDevice(mixer);
  return mixer;
}

void CloseSystemMixer(SystemMixer* mixer) {
  if (!mixer) return;
  // The order counts: the mixer is closed before its target window goes, the window is destroyed
  // before its class is unregistered, as Windows refuses that while a window exists, and the
  // object is freed last because the window points to it. Windows lets only the thread that
  // created a window destroy it, so close on the opening thread.
  if (mixer->mixer) ::mixerClose(mixer->mixer);
  if (mixer->window) ::DestroyWindow(mixer->window);
  UnregisterWindowClass();
  delete mixer;
}

bool SystemMixerIsOpen(const SystemMixer* mixer) { return mixer->mixer != nullptr; }

bool FindSystemSpeakerControls(const SystemMixer* mixer, MixerLineControls* controls) {
  MIXERLINEA speaker{};
  if (!mixer->mixer || !FindSpeakerLine(mixer, &speaker)) return false;
  FindLineControls(mixer, speaker.dwLineID, controls);
  // True means that the speaker line was found, not that it has both controls.
  return true;
}

bool FindSystemWaveOutControls(const SystemMixer* mixer, MixerLineControls* controls) {
  MIXERLINEA speaker{};
  if (!mixer->mixer || !FindSpeakerLine(mixer, &speaker)) return false;
  bool found = false;
  // Walks the source lines that feed the speakers: with three connections the sources 0, 1 and 2
  // are asked. If none is a wave-out line, controls stays untouched.
  for (DWORD s = 0; s < speaker.cConnections; ++s) {
    MIXERLINEA source{};
    source.cbStruct = sizeof source;
    source.dwDestination = speaker.dwDestination;
    source.dwSource = s;
    if (::mixerGetLineInfoA(MixerObject(mixer), &source, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) !=
        MMSYSERR_NOERROR) {
      continue;
    }
    // A later wave-out source replaces an earlier one.
    if (source.dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT) {
      FindLineControls(mixer, source.dwLineID, controls);
      found = true;
    }
  }
  return found;
}

// On failure value keeps what the caller had in it.
bool GetSystemMixerValue(const SystemMixer* mixer, const MixerControl& control, uint32_t* value) {
  if (!mixer->mixer) return false;
  DWORD v = 0;
  MIXERCONTROLDETAILS details = OneChannel(control, &v);
  if (::mixerGetControlDetailsA(MixerObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE) !=
      MMSYSERR_NOERROR) {
    return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}

bool SetSystemMixerValue(const SystemMixer* mixer, const MixerControl& control, uint32_t value) {
  if (!mixer->mixer) return false;
  // The structure needs a pointer to a DWORD, so the value is copied into a local that lasts
  // through the call.
  DWORD v = value;
  MIXERCONTROLDETAILS details = OneChannel(control, &v);
  return ::mixerSetControlDetails(MixerObject(mixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE) ==
         MMSYSERR_NOERROR;
}

}  // namespace platform
