// A host's side of dialogs: making a module's dialog resource with the
// system's dialog manager, and seeing and using it as the person does.
#ifndef PLATFORM_DIALOG_WINDOW_H
#define PLATFORM_DIALOG_WINDOW_H

#include <cstdint>
#include <functional>

#include "frame/kem_dialogs.h"

namespace platform {

// Makes dialog resource `resourceId` of the library `module` owned by
// window `parent` with `procedure` (given `parameter` when it starts) and
// runs it modal. Once it is shown, `person` is called on this thread with
// a view of the real dialog (its controls are used through messages to
// them); a dialog the person leaves open is ended with 0 when `person`
// returns. A dialog not shown within 10 s reaches `person` as ended
// already and ends with -1. Gives the end value; -1 when the dialog cannot
// be made (no resource, no display; always on POSIX, which has no dialog
// manager).
intptr_t RunResourceDialog(void* module, int32_t resourceId, uintptr_t parent, KemDialogProc procedure,
                           intptr_t parameter, const std::function<void(IKemDialogView&)>& person);

// While armed, the first open-file dialog of the system that this thread
// shows (a module's GetOpenFileName) is handed to `person` with its title, its
// folder, its name box's text and a view of the real dialog: its template panel, a selection in its file list, a
// confirmation with its Open button, Cancel. Disarming (an empty
// `person`) stops the watch. Nothing happens on POSIX, where the module's
// platform layer hands its dialog to the desktop agent itself.
void WatchOpenFileDialog(const std::function<void(const char*, const char*, const char*, IKemOpenFileDialog&)>& person);

}  // namespace platform

#endif  // PLATFORM_DIALOG_WINDOW_H
