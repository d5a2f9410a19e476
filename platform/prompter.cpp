/*
 * Prompter's shorthands all funnel into the virtual Message with a fixed icon and buttons.
 * ScriptedPrompter appends one Asked record per request, then takes the front of its planned queue
 * through Next, so answers are spent in the order requests arrive; the dialogs that return text
 * share TextDialog. WindowPrompter holds another prompter and, for the length of each call, makes
 * a window that prompter's asker through the AskedBy guard before passing the call on unchanged.
 */
#include "platform/prompter.h"

Prompter::~Prompter() = default;

void Prompter::Error(const std::string& text, const std::string& caption) {
  Message(text, caption, MsgIcon::Error);
}

void Prompter::Info(const std::string& text, const std::string& caption) {
  Message(text, caption, MsgIcon::Information);
}

void Prompter::Warning(const std::string& text, const std::string& caption) {
  Message(text, caption, MsgIcon::Warning);
}

void Prompter::Plain(const std::string& text, const std::string& caption) {
  Message(text, caption, MsgIcon::None);
}

// Anything but Yes is false, so a No, or a Cancel that a scripted plan hands back, reads as
// declining; defaultNo only picks which button Enter presses.
bool Prompter::Ask(const std::string& text, const std::string& caption, MsgIcon icon,
                   bool defaultNo) {
  return Message(text, caption, icon, MsgButtons::YesNo,
                 defaultNo ? MsgResult::No : MsgResult::Yes) == MsgResult::Yes;
}

// An empty queue gives nothing, and each caller then falls back: a message to its default button,
// a dialog to cancelled.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::Next() {
  if (planned_.empty()) return std::nullopt;
  Answer a = std::move(planned_.front());
  planned_.pop_front();
  return a;
}

MsgResult ScriptedPrompter::Message(const std::string& text, const std::string& caption,
                                    MsgIcon icon, MsgButtons buttons, MsgResult defaultButton) {
  // Recorded before the Ok check, so plain notices show up in asked() too; owner is whatever asker
  // a guard had set when the call was made.
  asked_.push_back(Asked{"message", text, caption, icon, buttons, defaultButton, Asker(), std::nullopt, "", {}});
  if (buttons == MsgButtons::Ok) {
    // A plain notice takes no planned answer, so plans stay with questions.
    return MsgResult::Ok;
  }
  // A planned result wins; a planned cancel gives No for Yes/No and Cancel for the other question
  // boxes; a plan with neither, such as one from PlanText, is still spent and yields
  // defaultButton. Example: PlanText("a") then Ask(..., defaultNo true) returns false and leaves
  // the queue one shorter.
  auto a = Next();
  if (a && a->result) return *a->result;
  if (a && !a->accept) return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
  return defaultButton;
}

std::optional<std::string> ScriptedPrompter::TextDialog(const std::string& kind,
                                                        const std::string& caption,
                                                        const std::string& text,
                                                        const std::string& initialDir) {
  asked_.push_back(Asked{kind, text, caption, MsgIcon::None, MsgButtons::OkCancel, MsgResult::Ok, Asker(),
                         std::nullopt, initialDir, {}});
  auto a = Next();
  // A plan that accepts but carries no text, such as one from PlanResult, is spent and counts as
  // cancelled.
  if (!a || !a->accept || !a->text) return std::nullopt;
  return a->text;
}

std::optional<std::string> ScriptedPrompter::InputQuery(const std::string& caption,
                                                        const std::string& prompt,
                                                        const std::string&,
                                                        const InputLimitRule& limit) {
  // The initial text is not recorded; the prompt goes in as the entry's text.
  std::optional<std::string> typed = TextDialog("input", caption, prompt);
  // TextDialog has just pushed exactly one record, so back() is this query's and takes the limit.
  asked_.back().limit = limit;
  return typed;
}

std::optional<std::string> ScriptedPrompter::OpenFileName(const std::string& caption,
                                                          const std::string& filter,
                                                          const std::string& initialDir) {
  // The filter string is recorded as the entry's text.
  return TextDialog("open", caption, filter, initialDir);
}

std::optional<std::string> ScriptedPrompter::SaveFileName(const std::string& caption,
                                                          const std::string& filter,
                                                          const std::string& initialPath,
                                                          int* selectedFilter) {
  // Zeroed first, so a cancelled or unplanned dialog still reports the first filter's index.
  if (selectedFilter) *selectedFilter = 0;
  return TextDialog("save", caption, filter, initialPath);
}

std::optional<std::string> ScriptedPrompter::BrowseFolder(const std::string& caption,
                                                          const std::string& initialDir) {
  return TextDialog("folder", caption, "", initialDir);
}

std::optional<FontChoice> ScriptedPrompter::ChooseFont(const FontChoice& initial) {
  // The starting font is kept in the record; the answer must carry a font to count as accepted.
  asked_.push_back(Asked{"font", "", "", MsgIcon::None, MsgButtons::OkCancel, MsgResult::Ok, Asker(), initial, "", {}});
  auto a = Next();
  if (!a || !a->accept || !a->font) return std::nullopt;
  return a->font;
}

std::optional<uint32_t> ScriptedPrompter::ChooseColour(uint32_t) {
  // The initial colour is not recorded.
  asked_.push_back(
      Asked{"colour", "", "", MsgIcon::None, MsgButtons::OkCancel, MsgResult::Ok, Asker(), std::nullopt, "", {}});
  auto a = Next();
  if (!a || !a->accept || !a->colour) return std::nullopt;
  return a->colour;
}

bool ScriptedPrompter::ChoosePrinter() {
  asked_.push_back(
      Asked{"print", "", "", MsgIcon::None, MsgButtons::OkCancel, MsgResult::Ok, Asker(), std::nullopt, "", {}});
  auto a = Next();
  // False with an empty queue as well as with a planned cancel.
  return a && a->accept;
}

MsgResult WindowPrompter::Message(const std::string& text, const std::string& caption,
                                  MsgIcon icon, MsgButtons buttons, MsgResult defaultButton) {
  // The guard names this prompter's own asker, or else its window, as the inner prompter's asker
  // and restores the inner's previous asker when the call returns, so later requests from another
  // window are unaffected. Every forwarding method below does the same.
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.Message(text, caption, icon, buttons, defaultButton);
}

std::optional<std::string> WindowPrompter::InputQuery(const std::string& caption,
                                                      const std::string& prompt,
                                                      const std::string& initial,
                                                      const InputLimitRule& limit) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.InputQuery(caption, prompt, initial, limit);
}

std::optional<std::string> WindowPrompter::OpenFileName(const std::string& caption,
                                                        const std::string& filter,
                                                        const std::string& initialDir) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.OpenFileName(caption, filter, initialDir);
}

std::optional<std::string> WindowPrompter::SaveFileName(const std::string& caption,
                                                        const std::string& filter,
                                                        const std::string& initialPath,
                                                        int* selectedFilter) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.SaveFileName(caption, filter, initialPath, selectedFilter);
}

std::optional<std::string> WindowPrompter::BrowseFolder(const std::string& caption,
                                                        const std::string& initialDir) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.BrowseFolder(caption, initialDir);
}

std::optional<FontChoice> WindowPrompter::ChooseFont(const FontChoice& initial) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.ChooseFont(initial);
}

std::optional<uint32_t> WindowPrompter::ChooseColour(uint32_t initial) {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.ChooseColour(initial);
}

bool WindowPrompter::ChoosePrinter() {
  AskedBy asking(inner_, Asker() ? Asker() : window_);
  return inner_.ChoosePrinter();
}
