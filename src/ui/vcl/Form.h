#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/vcl/Control.h"

class QEventLoop;

namespace vcl {

class MainMenu;
class Button;

enum class ModalResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, All = 8 };
// What closing a form does, as its OnClose handler may change it.
enum class CloseAction { None, Hide, Free, Minimize };
enum class FormPosition { Designed, ScreenCenter };

using CloseEvent = TClosure<void(QObject* sender, CloseAction& action)>;
using CloseQueryEvent = TClosure<void(QObject* sender, bool& can_close)>;

// A top-level window of the designs. Created with an owner it stays a
// window of its own (a dialog of the main window). Width and Height include
// the window frame, ClientWidth and ClientHeight are the area below the menu.
//
// Closing asks OnCloseQuery, then OnClose (which may keep the form open,
// hide it, minimise it or free it). ShowModal runs a modal loop until
// ModalResult is set (by code or a button's ModalResult) and the close
// passes OnCloseQuery and OnClose, then hides the form and returns the
// result. Timers keep running inside the loop. Once the application is
// ending (Application::Terminate) ShowModal shows nothing and returns
// Cancel.
class Form : public ControlOf<QWidget> {
 public:
  explicit Form(QWidget* owner = nullptr);
  ~Form() override;

  QString GetCaption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  FormPosition GetPosition() const { return position_; }
  void SetPosition(FormPosition position) { position_ = position; }
  bool GetStayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool stay_on_top);
  // With key preview the form's key handlers see every key of the form
  // first, whichever control has the focus, and may swallow it; without it
  // they see the keys that no control took.
  bool GetKeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool preview);
  MainMenu* GetMenu() const { return menu_; }
  void SetMenu(MainMenu* menu);
  // Keeps the client height when the menu bar's height changes (entries
  // added to an empty bar, a new font).
  void MenuBarChanged();

  // The control of the form that has the focus, or gets it when the form
  // is next active; null when none has it. Setting it gives that control the
  // focus.
  QWidget* GetActiveControl() const;
  void SetActiveControl(QWidget* control);

  void SetVisible(bool visible) override;
  // Moves the form, frame and all, within the work area of the screen it
  // is on (the primary screen when it is on none) by as little as that
  // takes; a form larger than the area keeps its top-left corner on it.
  void KeepWithinScreen();
  // The forms it owns are windows of their own and keep their Enabled when
  // it is disabled (a dialog shown while its owner waits disabled takes
  // input).
  void SetEnabled(bool enabled) override;
  ModalResult ShowModal();
  bool IsModal() const { return modal_; }
  ModalResult GetModalResult() const { return modal_result_; }
  void SetModalResult(ModalResult result);
  void Close();
  // Runs OnCloseQuery; true when the form may close.
  bool CloseQuery();

  const NotifyEvent& GetOnShow() const { return on_show_; }
  void SetOnShow(const NotifyEvent& handler) { on_show_ = handler; }
  const CloseEvent& GetOnClose() const { return on_close_; }
  void SetOnClose(const CloseEvent& handler) { on_close_ = handler; }
  const CloseQueryEvent& GetOnCloseQuery() const { return on_close_query_; }
  void SetOnCloseQuery(const CloseQueryEvent& handler) { on_close_query_ = handler; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WatchWindowKeys();
  void CloseModal();
  Button* FindButton(bool default_button) const;

  FormPosition position_ = FormPosition::Designed;
  bool stay_on_top_ = false;
  bool key_preview_ = false;
  bool forwarding_key_ = false;
  MainMenu* menu_ = nullptr;
  int menu_height_ = 0;  // the menu bar height the window's height allows for
  bool modal_ = false;
  ModalResult modal_result_ = ModalResult::None;
  QPointer<QEventLoop> modal_loop_;
  NotifyEvent on_show_;
  CloseEvent on_close_;
  CloseQueryEvent on_close_query_;
};

// The form a widget sits on, or null.
Form* ParentForm(QWidget* widget);

}  // namespace vcl
