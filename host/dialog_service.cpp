/*
 * Serves modules that show modal dialogs and plays the person who answers them from two queues
 * filled beforehand. A module opens a modal bracket, runs a dialog and closes the bracket;
 * RunDialog has the platform call Answer with a view of the dialog, while the watch set by
 * BeginModal leads open-file dialogs to AnswerOpenFile. Both record what the dialog shows, then
 * carry out queued answers on it. Misuse by a module or a script is noted in the world as a
 * pending error instead of being thrown.
 */
#include "host/dialog_service.h"

#include "host/desktop_windows.h"
#include "platform/dialog_window.h"

namespace kemhost {
namespace {

Value ListOf(std::vector<Value> items) {
  Value list = Value::NewList();
  for (Value& item : items) list.items().push_back(std::move(item));
  return list;
}

constexpr KemResult kFailure = static_cast<KemResult>(0x80004005u);
// The control clicked to close a dialog whenever its answer is missing, fails or leaves it open.
constexpr int32_t kCancel = 2;

std::string Caption(IKemDialogView& view) {
  char text[1024] = "";
  view.Caption(text, sizeof text);
  return text;
}

}  // namespace

// Only references are kept, so the world and the windows must outlive the service.
DialogService::DialogService(World& world, const DesktopWindows& windows) : world_(world), windows_(windows) {}

KemResult KEM_CALL DialogService::QueryInterface(const KemGuid* iid, void** out) {
  if (!out) return kKemNoInterface;
  if (iid && (*iid == IID_IKemDialogs || *iid == IID_IKemUnknown)) {
    *out = Give();
    return kKemOk;
  }
  *out = nullptr;
  return kKemNoInterface;
}

// Counts a reference for the receiver. The pointer is cast to the interface before it becomes
// void*, so it can be used as an IKemDialogs. Release only lowers the count and never deletes the
// object.
void* DialogService::Give() {
  AddRef();
  return static_cast<IKemDialogs*>(this);
}

KemResult KEM_CALL DialogService::GetParentWindow(uintptr_t* window) {
  if (!window) return kFailure;
  // The agent's own stage (id 1) is no system window: then the dialogs
  // belong to the desktop.
  *window = windows_.stageWindow() == DesktopWindows::kStageWindow ? 0 : windows_.stageWindow();
  return kKemOk;
}

// Tokens count up from 1 and are stacked in modal_, which lets EndModal check the nesting.
KemResult KEM_CALL DialogService::BeginModal(uintptr_t* token) {
  if (!token) return kFailure;
  *token = nextToken_++;
  modal_.push_back(*token);
  // A module may show the system's open-file dialog inside the bracket.
  platform::WatchOpenFileDialog([this](const char* title, const char* folder, const char* name,
                                       IKemOpenFileDialog& dialog) { AnswerOpenFile(title, folder, name, dialog); });
  return kKemOk;
}

KemResult KEM_CALL DialogService::EndModal(uintptr_t token) {
  // Brackets must close in reverse order: after tokens 1 and 2, ending 1 first fails and leaves
  // both open.
  if (modal_.empty() || modal_.back() != token) {
    world_.SetPendingError("a module ended a modal bracket it did not begin last");
    return kFailure;
  }
  modal_.pop_back();
  // The watch stays on while an outer bracket is still open.
  if (modal_.empty()) platform::WatchOpenFileDialog(nullptr);
  return kKemOk;
}

KemResult KEM_CALL DialogService::RunDialog(void* module, int32_t resourceId, KemDialogProc procedure,
                                            intptr_t parameter, intptr_t* endValue) {
  if (!endValue) return kFailure;
  // Running outside a bracket is noted as an error, but the dialog still comes up and is answered.
  if (modal_.empty()) world_.SetPendingError("a module ran dialog " + std::to_string(resourceId) + " outside a modal bracket");
  uintptr_t parent = 0;
  GetParentWindow(&parent);
  *endValue = platform::RunResourceDialog(module, resourceId, parent, procedure, parameter,
                                          [this, resourceId](IKemDialogView& view) { Answer(resourceId, view); });
  return kKemOk;
}

Value DialogService::Controls(IKemDialogView& view) const {
  std::vector<Value> controls;
  const int32_t count = view.ControlCount();
  for (int32_t i = 0; i < count; ++i) {
    int32_t id = 0, kind = 0, visible = 0, enabled = 0, entries = 0, selected = -1;
    // A control whose details cannot be read is left out, so places in the recorded list may
    // differ from the view's indexes.
    if (view.ControlInfo(i, &id, &kind, &visible, &enabled, &entries, &selected) != kKemOk) continue;
    char text[2048] = "";
    view.ControlText(i, text, sizeof text);
    std::vector<Value> control = {Value::Integer(id), Value::String(text), Value::Integer(visible)};
    if (kind == kKemControlList) {
      std::vector<Value> items;
      for (int32_t e = 0; e < entries; ++e) {
        char entry[1024] = "";
        view.EntryText(i, e, entry, sizeof entry);
        items.push_back(Value::String(entry));
      }
      control.push_back(ListOf(std::move(items)));
    }
    controls.push_back(ListOf(std::move(control)));
  }
  return ListOf(std::move(controls));
}

void DialogService::Answer(int32_t resourceId, IKemDialogView& view) {
  world_.Record(MakeEvent("dialog", {Value::Integer(resourceId), Value::String(Caption(view)), Controls(view)}));
  // An answer for another dialog stays at the front of the queue, ready for when its own dialog
  // comes up.
  if (answers.empty() || answers.front().resourceId != resourceId) {
    if (!answers.empty()) {
      world_.SetPendingError("dialog " + std::to_string(resourceId) + " came up, the next answer is for dialog " +
                             std::to_string(answers.front().resourceId));
    }
    world_.Record(MakeEvent("unanswered", {Value::Integer(resourceId)}));
    view.Click(kCancel);
    return;
  }
  // The answer is copied and taken off the queue before it is acted on, so a second dialog opened
  // by one of these actions would find the next answer in front.
  const DialogAnswer answer = answers.front();
  answers.pop_front();
  for (const DialogAction& action : answer.actions) {
    // Asked before every action, since the one before may have closed the dialog.
    if (view.Ended()) {
      world_.SetPendingError("dialog " + std::to_string(resourceId) + " ended before all its answer was given");
      return;
    }
    KemResult done = kKemOk;
    std::string what;
    switch (action.kind) {
      case DialogAction::kClick:
        done = view.Click(action.control);
        what = "click " + std::to_string(action.control);
        break;
      case DialogAction::kType:
        done = view.Type(action.control, action.text.c_str());
        what = "type " + std::to_string(action.control);
        break;
      case DialogAction::kSelect:
        // Scripts count entries from 1 and the view from 0: entry 1 becomes 0.
        done = view.Select(action.control, action.entry - 1);
        what = "select " + std::to_string(action.control) + " " + std::to_string(action.entry);
        break;
      case DialogAction::kWait:
        done = view.Wait(static_cast<uint32_t>(action.control));
        break;
      case DialogAction::kLook:
        world_.Record(MakeEvent("dialogshows", {Value::Integer(resourceId), Controls(view)}));
        break;
    }
    if (done != kKemOk) {
      world_.SetPendingError("dialog " + std::to_string(resourceId) + ": cannot " + what +
                             " (no such control, or it is hidden or disabled)");
      // The remaining actions are dropped and the dialog is cancelled, so the module does not stay
      // waiting in it.
      view.Click(kCancel);
      return;
    }
  }
  if (!view.Ended()) {
    world_.SetPendingError("dialog " + std::to_string(resourceId) + " was left open by its answer");
    view.Click(kCancel);
  }
}

}  // namespace kemhost

namespace kemhost {

// Takes choices off the queue until one ends the dialog. With a click, a refused path and an
// accepted path queued, all three are used up; later choices stay for the next dialog.
void DialogService::AnswerOpenFile(const char* title, const char* folder, const char* fileName,
                                   IKemOpenFileDialog& dialog) {
  IKemDialogView* panel = dialog.Panel();
  const Value none = ListOf({});
  world_.Record(MakeEvent("openfile", {Value::String(title ? title : ""), Value::String(folder ? folder : ""),
                                       Value::String(fileName ? fileName : ""), panel ? Controls(*panel) : none}));
  while (!openFileAnswers.empty()) {
    const OpenFileAnswer answer = openFileAnswers.front();
    openFileAnswers.pop_front();
    if (answer.click != 0) {
      if (!panel || panel->Click(answer.click) != kKemOk) {
        world_.SetPendingError("answer openfile click " + std::to_string(answer.click) + ": no such button on the panel");
      }
      continue;
    }
    const std::string& path = answer.path;
    // No click and no path means cancel.
    if (path.empty()) {
      dialog.Cancel();
      return;
    }
    dialog.Select(path.c_str());
    world_.Record(MakeEvent("openfileshows", {panel ? Controls(*panel) : none}));
    int32_t accepted = 0;
    // Both the call and the dialog must agree; otherwise the refusal is recorded and the next
    // choice is tried.
    if (dialog.Confirm(path.c_str(), &accepted) == kKemOk && accepted) return;
    world_.Record(MakeEvent("openfilerefused", {Value::String(path)}));
  }
  world_.Record(MakeEvent("unanswered", {Value::String(title ? title : "")}));
  dialog.Cancel();
}

}  // namespace kemhost
