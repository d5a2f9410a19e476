#pragma once
// The Prompter on Qt's standard dialogs, owned by the asking window: the
// asker named through Prompter::AskedBy (a QWidget), else the modal dialog in
// front, else the window given as owner (the main window).
#include <QFont>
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
                                        const std::string& initial) override;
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

  // The font the font dialog starts on: the face the initial name resolves
  // to, with the initial size and style.
  static QFont FontDialogStart(const FontChoice& initial);

  // The printer the last accepted print dialog set up.
  QPrinter* Printer();

 private:
  QPointer<QWidget> owner_;
  std::unique_ptr<QPrinter> printer_;
};
