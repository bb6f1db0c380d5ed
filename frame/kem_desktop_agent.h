// The desktop agent: an optional host service that stands in for the
// person at the machine and the parts of the desktop a test must control.
// When a host offers it, the platform layer sends user interaction, the
// clock, the mixer and the screen geometry to it instead of the real
// system.
//
// The operations after the first three have a default that answers
// failure, so an agent written before them still builds. A failure of
// OpenMixer, GetWorkArea, GetAutoHideBar or GetMonitorCount means "the
// agent does not do this": the platform then asks the system itself. What
// the agent simulates as missing (no mixer, no monitor enumeration) it
// answers with success and a value that says so. Once the agent's mixer is
// open, every operation on it is the agent's, and a failure is a refusal.
#ifndef FRAME_KEM_DESKTOP_AGENT_H
#define FRAME_KEM_DESKTOP_AGENT_H

#include "frame/kem_dialogs.h"
#include "frame/kem_unknown.h"

// The mixer lines and controls the agent's mixer operations name.
constexpr int32_t kKemMixerSpeaker = 0;  // the playback device's speaker destination line
constexpr int32_t kKemMixerWaveOut = 1;  // its wave-out source line
constexpr int32_t kKemMixerVolume = 0;   // 0 to 65535
constexpr int32_t kKemMixerMute = 1;     // 0 or 1

// The screen edges, numbered as the shell numbers them.
constexpr int32_t kKemEdgeLeft = 0;
constexpr int32_t kKemEdgeTop = 1;
constexpr int32_t kKemEdgeRight = 2;
constexpr int32_t kKemEdgeBottom = 3;

// Called by the agent when a mixer control changes; `context` is what was
// given to OpenMixer.
using KemMixerWatch = void(KEM_CALL*)(void* context);

// Called by the agent's mouse watch with the window under the mouse and
// the mouse message.
using KemMouseWatch = void(KEM_CALL*)(uintptr_t window, uint32_t message);

constexpr KemResult kKemAgentNotImplemented = static_cast<KemResult>(0x80004001u);

struct IKemDesktopAgent : IKemUnknown {
  // Shows a message box (Windows style bits) and gives the button chosen
  // (Windows button ids) in *button.
  virtual KemResult KEM_CALL MessageBox(const char* text, const char* caption, uint32_t style, int32_t* button) = 0;
  // Seconds since 1970-01-01 UTC.
  virtual KemResult KEM_CALL CalendarTime(int64_t* seconds) = 0;
  // Milliseconds since an arbitrary start, wrapping at 32 bits.
  virtual KemResult KEM_CALL TickCount(uint32_t* ticks) = 0;

  // --- The mixer ---
  // Opens the machine's mixer: *mixer is a non-zero id for the other mixer
  // operations, or 0 when the machine has no mixer (then nothing is
  // watched). While it is open, `watch(context)` is called on the caller's
  // thread whenever a control changes by other means than SetMixerControl
  // (another program, the person at the machine), as the system's mixer
  // notifies its window.
  virtual KemResult KEM_CALL OpenMixer(KemMixerWatch watch, void* context, uint32_t* mixer) {
    (void)watch, (void)context;
    if (mixer) *mixer = 0;
    return kKemAgentNotImplemented;
  }
  // Closes an open mixer; its watch is not called again.
  virtual KemResult KEM_CALL CloseMixer(uint32_t mixer) {
    (void)mixer;
    return kKemAgentNotImplemented;
  }
  // Whether the mixer has `line` (kKemMixerSpeaker or kKemMixerWaveOut)
  // with both its volume and mute controls: *present 1 or 0.
  virtual KemResult KEM_CALL MixerHasLine(uint32_t mixer, int32_t line, int32_t* present) {
    (void)mixer, (void)line;
    if (present) *present = 0;
    return kKemAgentNotImplemented;
  }
  // A control's value (kKemMixerVolume 0 to 65535, kKemMixerMute 0 or 1).
  // Fails for a line the mixer does not have.
  virtual KemResult KEM_CALL GetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t* value) {
    (void)mixer, (void)line, (void)control;
    if (value) *value = 0;
    return kKemAgentNotImplemented;
  }
  // Sets a control's value; fails (nothing changed) for a line the mixer
  // does not have or a value out of the control's range.
  virtual KemResult KEM_CALL SetMixerControl(uint32_t mixer, int32_t line, int32_t control, uint32_t value) {
    (void)mixer, (void)line, (void)control, (void)value;
    return kKemAgentNotImplemented;
  }

  // --- The screen ---
  // The work area: the desktop without the task bar.
  virtual KemResult KEM_CALL GetWorkArea(KemRect* area) {
    (void)area;
    return kKemAgentNotImplemented;
  }
  // Whether an automatically hidden application bar sits on `edge`
  // (kKemEdge...): *present 1 or 0.
  virtual KemResult KEM_CALL GetAutoHideBar(int32_t edge, int32_t* present) {
    (void)edge;
    if (present) *present = 0;
    return kKemAgentNotImplemented;
  }
  // The number of monitors of the desktop, or -1 when the system has no
  // monitor enumeration (older systems).
  virtual KemResult KEM_CALL GetMonitorCount(int32_t* count) {
    if (count) *count = 0;
    return kKemAgentNotImplemented;
  }
  // The bounds of monitor `index` (from 0, in enumeration order); fails
  // past the last.
  virtual KemResult KEM_CALL GetMonitorBounds(int32_t index, KemRect* bounds) {
    (void)index, (void)bounds;
    return kKemAgentNotImplemented;
  }

  // --- The rest of the desktop ---
  // Whether the foreground window belongs to another process: *other 1 or 0.
  virtual KemResult KEM_CALL ForegroundIsOtherProcess(int32_t* other) {
    if (other) *other = 0;
    return kKemAgentNotImplemented;
  }
  // The system's attempt to connect to the internet, as the person answers
  // it: *result 0 when a connection was made, else the system's error.
  virtual KemResult KEM_CALL AttemptInternetConnection(uint32_t* result) {
    if (result) *result = 1;
    return kKemAgentNotImplemented;
  }

  // --- The browser control and the mouse ---
  // Windows are the agent's ids (never 0); a parent id may be any window
  // the host or the agent made. A failure of BrowserStartContainer,
  // BrowserCreateWindow or MouseWatchInstall means "the agent does not do
  // this": the platform then asks the system.
  //
  // Starts the browser control container; 0 when browser windows can be
  // made.
  virtual KemResult KEM_CALL BrowserStartContainer() { return kKemAgentNotImplemented; }
  // Makes a child window of `parent` hosting the browser control, with the
  // container's class, `title` and `style` (Windows style bits) at
  // `bounds` (in the parent's client area); *window its id.
  virtual KemResult KEM_CALL BrowserCreateWindow(uintptr_t parent, const char* title, uint32_t style,
                                                 const KemRect* bounds, uintptr_t* window) {
    (void)parent, (void)title, (void)style, (void)bounds;
    if (window) *window = 0;
    return kKemAgentNotImplemented;
  }
  virtual KemResult KEM_CALL BrowserDestroyWindow(uintptr_t window) {
    (void)window;
    return kKemAgentNotImplemented;
  }
  // Moves and sizes a window within its parent, keeping its z-order.
  virtual KemResult KEM_CALL BrowserMoveWindow(uintptr_t window, const KemRect* bounds) {
    (void)window, (void)bounds;
    return kKemAgentNotImplemented;
  }
  // The parent of a window: 0 for a top-level window.
  virtual KemResult KEM_CALL WindowParent(uintptr_t window, uintptr_t* parent) {
    (void)window;
    if (parent) *parent = 0;
    return kKemAgentNotImplemented;
  }
  // The address the browser of a browser window shows, cut to fit and
  // NUL-terminated.
  virtual KemResult KEM_CALL BrowserGetLocation(uintptr_t window, char* buffer, uint32_t size) {
    (void)window;
    if (buffer && size) buffer[0] = '\0';
    return kKemAgentNotImplemented;
  }
  // Navigates the browser of a browser window to `address`.
  virtual KemResult KEM_CALL BrowserNavigate(uintptr_t window, const char* address) {
    (void)window, (void)address;
    return kKemAgentNotImplemented;
  }
  // Watches the mouse of every thread of the desktop, as a hook of
  // `module` (a module file name): `watch(window, message)` is called with
  // the window under the mouse and the mouse message (Windows numbers)
  // for every mouse message until the watch is removed; *hook its id.
  virtual KemResult KEM_CALL MouseWatchInstall(KemMouseWatch watch, const char* module, uintptr_t* hook) {
    (void)watch, (void)module;
    if (hook) *hook = 0;
    return kKemAgentNotImplemented;
  }
  virtual KemResult KEM_CALL MouseWatchRemove(uintptr_t hook) {
    (void)hook;
    return kKemAgentNotImplemented;
  }

  // --- The user's web browser ---
  // A DDE request in text format to the server `service` on `topic` for
  // `item`, as the browsers running on the desktop answer it: *accepted 1
  // when a server took it, 0 when none did. A failure means "the agent does
  // not do this": the platform then asks the system.
  virtual KemResult KEM_CALL DdeRequest(const char* service, const char* topic, const char* item,
                                        int32_t* accepted) {
    (void)service, (void)topic, (void)item;
    if (accepted) *accepted = 0;
    return kKemAgentNotImplemented;
  }
  // Starts the program at a Windows path with `argument` as its one
  // argument: *started 1 when it started. kKemAgentNotImplemented means the
  // platform starts it itself.
  virtual KemResult KEM_CALL StartProgram(const char* path, const char* argument, int32_t* started) {
    (void)path, (void)argument;
    if (started) *started = 0;
    return kKemAgentNotImplemented;
  }

  // --- Dialogs ---
  // A dialog resource the platform shows as a model of its own (POSIX,
  // where there is no dialog manager) is up: the agent answers it as the
  // person would, through `view`, and returns. A failure means "the agent
  // does not answer dialogs": the platform then takes the dialog's default.
  virtual KemResult KEM_CALL AnswerDialog(int32_t resourceId, IKemDialogView* view) {
    (void)resourceId, (void)view;
    return kKemAgentNotImplemented;
  }
  // The open-file dialog the platform plays (POSIX), titled `title`,
  // opening in `folder` with `fileName` in its name box: the agent chooses
  // or cancels through `dialog` and returns. A failure means "the agent
  // does not answer it": the dialog then fails.
  virtual KemResult KEM_CALL AnswerOpenFile(const char* title, const char* folder, const char* fileName,
                                            IKemOpenFileDialog* dialog) {
    (void)title, (void)folder, (void)fileName, (void)dialog;
    return kKemAgentNotImplemented;
  }
};
inline constexpr KemGuid IID_IKemDesktopAgent = {0x5A3C9E10, 0x7B21, 0x4D6E, {0x9F, 0x42, 0x6B, 0x1D, 0x2E, 0x80, 0xC4, 0x17}};

#endif  // FRAME_KEM_DESKTOP_AGENT_H
