// The POSIX model of a dialog: its controls made from the template
// texts, changed by the dialog's logic as a real dialog's would be, and
// seen and used by the desktop agent through the dialog view. Private to
// platform/posix/.
#ifndef PLATFORM_POSIX_DIALOG_MODEL_H
#define PLATFORM_POSIX_DIALOG_MODEL_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/kem_dialogs.h"
#include "platform/dialog.h"

namespace platform {
namespace posix {

// Cuts the text to fit and ends it with a zero: "hello" into 4 bytes gives "hel". The test for
// size 0 also keeps `size - 1` from wrapping round.
inline void CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Both interfaces work on the same controls: the logic changes them through DialogSurface, and the
// agent's actions through IKemDialogView change them and then call the logic back, which may
// change them again or end the dialog. The template and the logic are held by reference and must
// outlive the model.
class ModelDialog final : public DialogSurface, public IKemDialogView {
 public:
  ModelDialog(const DialogTemplate& dialog, DialogLogic& logic) : template_(dialog), logic_(logic) {
    for (size_t i = 0; i < dialog.count; ++i) {
      const DialogControl& c = dialog.controls[i];
      controls_.push_back(Control{c.id, c.kind, c.text ? c.text : "", true, {}, -1});
    }
  }

  // Runs the logic's opening step on the finished model. The logic may end the dialog already
  // here, so a caller has to look at ended() before it lets anyone answer.
  void Open() { logic_.Open(*this); }
  bool ended() const { return ended_; }
  int32_t value() const { return value_; }

  // --- DialogSurface: what the logic does ---
  void SetText(int32_t id, const std::string& text) override {
    // An id without a control is ignored. The logic is not notified of its own change, so it can
    // set a text while handling an edit change without calling itself again.
    if (Control* c = Find(id)) c->text = text;
  }
  std::string Text(int32_t id, size_t limit) override {
    const Control* c = Find(id);
    if (!c) return std::string();
    return c->text.substr(0, limit);
  }
  void ClearList(int32_t id) override {
    if (Control* c = Find(id)) c->entries.clear(), c->selected = -1, c->text.clear();
  }
  void AddListEntry(int32_t id, const std::string& text) override {
    if (Control* c = Find(id)) c->entries.push_back(text);
  }
  void SelectListEntry(int32_t id, int32_t entry) override {
    Control* c = Find(id);
    if (!c) return;
    // An entry outside the list, such as -1, clears both the selection and the text shown for it.
    const bool inside = entry >= 0 && static_cast<size_t>(entry) < c->entries.size();
    c->selected = inside ? entry : -1;
    c->text = inside ? c->entries[static_cast<size_t>(entry)] : std::string();
  }
  void Show(int32_t id, bool visible) override {
    if (Control* c = Find(id)) c->visible = visible;
  }
  void StartTimer(int32_t timer, uint32_t ms) override {
    // Starting a running timer again replaces it, so an id has at most one entry and its period
    // counts afresh from `now_`.
    StopTimer(timer);
    // A period of 0 is raised to 1, since a timer that never moved forward would keep Wait in its
    // loop for good.
    timers_.push_back(Timer{timer, ms == 0 ? 1 : ms, now_ + (ms == 0 ? 1 : ms)});
  }
  void StopTimer(int32_t timer) override {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->id == timer) {
        timers_.erase(it);
        return;
      }
    }
  }
  void End(int32_t value) override {
    // The first end counts; a later call does not change the value.
    if (ended_) return;
    ended_ = true;
    value_ = value;
    timers_.clear();
  }

  // --- IKemDialogView: what the person sees and does ---
  KemResult KEM_CALL Caption(char* buffer, uint32_t size) override {
    CopyOut(template_.caption ? template_.caption : "", buffer, size);
    return kKemOk;
  }
  int32_t KEM_CALL ControlCount() override { return static_cast<int32_t>(controls_.size()); }
  KemResult KEM_CALL ControlInfo(int32_t index, int32_t* id, int32_t* kind, int32_t* visible, int32_t* enabled,
                                 int32_t* entries, int32_t* selected) override {
    const Control* c = At(index);
    if (!c) return kKemFailure;
    if (id) *id = c->id;
    if (kind) *kind = c->kind;
    if (visible) *visible = c->visible ? 1 : 0;
    // The model keeps no disabled state, so each control reports itself enabled.
    if (enabled) *enabled = 1;
    if (entries) *entries = static_cast<int32_t>(c->entries.size());
    if (selected) *selected = c->kind == kKemControlList ? c->selected : -1;
    return kKemOk;
  }
  KemResult KEM_CALL ControlText(int32_t index, char* buffer, uint32_t size) override {
    const Control* c = At(index);
    if (!c) return kKemFailure;
    CopyOut(c->text, buffer, size);
    return kKemOk;
  }
  KemResult KEM_CALL EntryText(int32_t index, int32_t entry, char* buffer, uint32_t size) override {
    const Control* c = At(index);
    if (!c || entry < 0 || static_cast<size_t>(entry) >= c->entries.size()) return kKemFailure;
    CopyOut(c->entries[static_cast<size_t>(entry)], buffer, size);
    return kKemOk;
  }
  KemResult KEM_CALL Type(int32_t id, const char* text) override {
    Control* c = Usable(id, kKemControlEdit);
    if (!c) return kKemFailure;
    // Stored before the logic is told, so that its handler reads the new text. Select keeps the
    // same order.
    c->text = text ? text : "";
    logic_.Command(*this, id, kEditChange);
    return kKemOk;
  }
  KemResult KEM_CALL Click(int32_t id) override {
    if (!Usable(id, kKemControlButton)) return kKemFailure;
    logic_.Command(*this, id, kButtonClicked);
    return kKemOk;
  }
  KemResult KEM_CALL Select(int32_t id, int32_t entry) override {
    Control* c = Usable(id, kKemControlList);
    if (!c || entry < 0 || static_cast<size_t>(entry) >= c->entries.size()) return kKemFailure;
    SelectListEntry(id, entry);
    logic_.Command(*this, id, kListSelectionChange);
    return kKemOk;
  }
  // Every timer due within the next `ms` fires, in the order it falls due.
  KemResult KEM_CALL Wait(uint32_t ms) override {
    const uint64_t until = now_ + ms;
    while (!ended_) {
      Timer* next = nullptr;
      // Searched anew on each round, because the logic may start or stop timers while it is
      // called. With periods 30 and 50 started at 0, Wait(100) fires at 30, 50, 60, 90 and 100.
      for (Timer& t : timers_) {
        if (t.due <= until && (!next || t.due < next->due)) next = &t;
      }
      if (!next) break;
      now_ = next->due;
      // Moved on before the call: the logic may stop this timer or end the dialog, after which
      // `next` no longer points to a valid entry.
      next->due += next->period;
      logic_.Timer(*this, next->id);
    }
    // Time passes in full even when no timer was due or the dialog ended on the way.
    now_ = until;
    return kKemOk;
  }
  int32_t KEM_CALL Ended() override { return ended_ ? 1 : 0; }

  // The dialog as text, for a host without an agent.
  std::string Describe() const {
    std::string text = "[dialog " + std::to_string(template_.resourceId) + "] " +
                       (template_.caption ? template_.caption : "");
    for (const Control& c : controls_) {
      if (!c.text.empty()) text += "\n  " + c.text;
      for (const std::string& e : c.entries) text += "\n    " + e;
    }
    return text;
  }

 private:
  struct Control {
    int32_t id;
    int32_t kind;
    std::string text;
    bool visible;
    std::vector<std::string> entries;
    // Index into `entries`, or -1 for no selection.
    int32_t selected;
  };
  struct Timer {
    int32_t id;
    uint32_t period;
    // The moment on the `now_` scale when it fires next, not a remaining time.
    uint64_t due;
  };
  static constexpr KemResult kKemFailure = static_cast<KemResult>(0x80004005u);

  Control* Find(int32_t id) {
    // A negative id names no control here, so a control that carries one can be seen by index but
    // not changed or used by id.
    if (id < 0) return nullptr;
    for (Control& c : controls_) {
      if (c.id == id) return &c;
    }
    return nullptr;
  }
  const Control* At(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < controls_.size() ? &controls_[static_cast<size_t>(index)]
                                                                       : nullptr;
  }
  // Limits the agent to what a person could do: nothing after the end, no hidden control, and no
  // action that does not suit the control's kind.
  Control* Usable(int32_t id, int32_t kind) {
    Control* c = ended_ ? nullptr : Find(id);
    return c && c->kind == kind && c->visible ? c : nullptr;
  }

  const DialogTemplate& template_;
  DialogLogic& logic_;
  // Filled only by the constructor, so pointers from Find stay valid while the logic is called.
  std::vector<Control> controls_;
  std::vector<Timer> timers_;
  // The model's own time in milliseconds. It moves only in Wait, so timers do not depend on a real
  // clock.
  uint64_t now_ = 0;
  bool ended_ = false;
  int32_t value_ = 0;
};

}  // namespace posix
}  // namespace platform

#endif  // PLATFORM_POSIX_DIALOG_MODEL_H
