#pragma once
// Every message box, question, input query and standard dialog of the program
// goes through a Prompter, so windows stay testable: the Qt implementation
// shows real dialogs, tests install a ScriptedPrompter.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FontChoice {
  std::string family = "宋体";
  int size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint32_t colour = 0;  // 0x00BBGGRR
};

// What the field of an input query holds of what the user types, pastes or
// drops, as every limited one-line field holds it: at most max characters
// (or GBK bytes, when gbkBytes; 0: no limit), and field names it in the
// message about what was left out. The starting text is the program's and is
// kept whole.
struct InputLimitRule {
  int max = 0;
  bool gbkBytes = false;
  std::string field;
};

class Prompter {
 public:
  virtual ~Prompter();

  // A message box owned by the asking window. defaultButton names the button
  // that Enter presses (No for destructive questions).
  virtual MsgResult Message(const std::string& text, const std::string& caption, MsgIcon icon,
                            MsgButtons buttons = MsgButtons::Ok,
                            MsgResult defaultButton = MsgResult::Ok) = 0;
  // A one-line input query; nothing when cancelled.
  virtual std::optional<std::string> InputQuery(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial,
                                                const InputLimitRule& limit = {}) = 0;
  // filter uses Qt's form: "RTF文件 (*.rtf);;文本文件 (*.txt)".
  virtual std::optional<std::string> OpenFileName(const std::string& caption,
                                                  const std::string& filter,
                                                  const std::string& initialDir) = 0;
  // selectedFilter receives the index of the filter the user chose.
  virtual std::optional<std::string> SaveFileName(const std::string& caption,
                                                  const std::string& filter,
                                                  const std::string& initialPath,
                                                  int* selectedFilter = nullptr) = 0;
  virtual std::optional<std::string> BrowseFolder(const std::string& caption,
                                                  const std::string& initialDir) = 0;
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
  virtual std::optional<uint32_t> ChooseColour(uint32_t initial) = 0;
  // The print dialog; true when the user chose to print.
  virtual bool ChoosePrinter() = 0;

  // The window that asks, opaque here (the Qt prompter takes it for a
  // QWidget): its boxes and dialogs are owned by it and shown above it. Null
  // leaves the choice to the prompter.
  const void* Asker() const { return asker_; }

  // Makes window the asker of every request made while the guard lives.
  class AskedBy {
   public:
    AskedBy(Prompter& p, const void* window) : p_(p), before_(p.asker_) { p.asker_ = window; }
    ~AskedBy() { p_.asker_ = before_; }
    AskedBy(const AskedBy&) = delete;
    AskedBy& operator=(const AskedBy&) = delete;

   private:
    Prompter& p_;
    const void* before_;
  };

  // Shorthands for the boxes the program shows most.
  void Error(const std::string& text, const std::string& caption = "错误");
  void Info(const std::string& text, const std::string& caption = "提示");
  void Warning(const std::string& text, const std::string& caption);
  void Plain(const std::string& text, const std::string& caption = "");
  // A Yes/No question; true for Yes.
  bool Ask(const std::string& text, const std::string& caption, MsgIcon icon = MsgIcon::Information,
           bool defaultNo = false);

 private:
  const void* asker_ = nullptr;
};

// The prompter of one window: every request goes on to the program's
// prompter with that window as the asker (or the asker named to this one, so
// a dialog handed it keeps its own), and a window never shows a box under
// itself.
class WindowPrompter final : public Prompter {
 public:
  WindowPrompter(Prompter& inner, const void* window) : inner_(inner), window_(window) {}

  MsgResult Message(const std::string& text, const std::string& caption, MsgIcon icon,
                    MsgButtons buttons = MsgButtons::Ok,
                    MsgResult defaultButton = MsgResult::Ok) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial,
                                        const InputLimitRule& limit = {}) override;
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialPath,
                                          int* selectedFilter) override;
  std::optional<std::string> BrowseFolder(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
  std::optional<uint32_t> ChooseColour(uint32_t initial) override;
  bool ChoosePrinter() override;

 private:
  Prompter& inner_;
  const void* window_;
};

// A Prompter for tests: every request is recorded; answers are taken from a
// queue planned beforehand. With an empty queue a message gets its default
// button, and every dialog is cancelled. Nothing ever blocks.
class ScriptedPrompter : public Prompter {
 public:
  struct Asked {
    std::string kind;  // "message", "input", "open", "save", "folder", "font", "colour", "print"
    std::string text;
    std::string caption;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
    const void* owner = nullptr;  // the asking window, when one was named
    std::optional<FontChoice> font;  // the font a font dialog started from
    std::string initialDir;  // the folder (or path) a file or folder dialog started in
    InputLimitRule limit;    // the limit of an input query's field
  };
  struct Answer {
    std::optional<MsgResult> result;
    std::optional<std::string> text;  // input, file and folder dialogs
    std::optional<FontChoice> font;
    std::optional<uint32_t> colour;
    bool accept = true;  // print dialog; false cancels any dialog
  };

  void PlanResult(MsgResult r) { planned_.push_back(Answer{r, {}, {}, {}, true}); }
  void PlanText(std::string t) { planned_.push_back(Answer{{}, std::move(t), {}, {}, true}); }
  void PlanCancel() { planned_.push_back(Answer{{}, {}, {}, {}, false}); }
  void Plan(Answer a) { planned_.push_back(std::move(a)); }

  const std::vector<Asked>& asked() const { return asked_; }
  void Clear() { asked_.clear(); planned_.clear(); }
  // The text of the last message box, or "" when none was shown.
  std::string LastText() const { return asked_.empty() ? std::string() : asked_.back().text; }
  size_t PlannedLeft() const { return planned_.size(); }

  MsgResult Message(const std::string& text, const std::string& caption, MsgIcon icon,
                    MsgButtons buttons, MsgResult defaultButton) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial,
                                        const InputLimitRule& limit = {}) override;
  std::optional<std::string> OpenFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialDir) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                          const std::string& initialPath,
                                          int* selectedFilter) override;
  std::optional<std::string> BrowseFolder(const std::string& caption,
                                          const std::string& initialDir) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
  std::optional<uint32_t> ChooseColour(uint32_t initial) override;
  bool ChoosePrinter() override;

 private:
  std::optional<Answer> Next();
  std::optional<std::string> TextDialog(const std::string& kind, const std::string& caption,
                                        const std::string& text, const std::string& initialDir = "");
  std::vector<Asked> asked_;
  std::deque<Answer> planned_;
};
