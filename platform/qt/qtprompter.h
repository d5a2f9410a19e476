#pragma once
// The Prompter on Qt's standard dialogs, owned by the asking window: the
// asker named through Prompter::AskedBy (a QWidget), else the modal dialog in
// front, else the window given as owner (the main window). Boxes make room
// for their whole title and wrap a long text; the file and colour dialogs
// are Qt's own and the font dialog the program's (TFontDialog), all in
// Chinese whatever the system's language.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/prompter.h"

class QPrinter;

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* owner = nullptr);
  ~QtPrompter() override;

  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The window that owns the next box or dialog.
  QWidget* AskingWindow() const;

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

  // Makes Qt's own texts of the standard dialogs Chinese and Chinese the
  // default locale of the program, whatever the system's: once, before the
  // first dialog.
  static void SpeakChinese();

  // The width in pixels a window needs for the window manager to show the
  // whole of title (an empty title shows the program's name).
  static int TitleWidth(const QString& title);

  // The printer the last accepted print dialog set up.
  QPrinter* Printer();

 private:
  QPointer<QWidget> owner_;
  std::unique_ptr<QPrinter> printer_;
};
