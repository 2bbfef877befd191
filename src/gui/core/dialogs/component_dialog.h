#pragma once
#include <QWidget>
#include <string>

class TComponentBase;
class ComponentUiRegistry;
class TData;

// Base of the windows that edit one component live. The bound controls
// notify it synchronously with an UpdateEvent; every code goes through one
// handle() path. Set-up (0xffff, sent to itself when built) and the
// optimizer's 0x200 only show values: they never mark the design, post or
// write. Every way the window goes away clears the active component dialog
// when it names this window, and the window is deleted. Every close
// (Escape, the window manager's, the program's) drops typed text that was
// not committed (Enter, arrows and leaving the window commit).
class ComponentDialog : public QWidget {
  Q_OBJECT
 public:
  ComponentDialog(QWidget* owner, Qt::WindowFlags flags, TComponentBase* component);
  ~ComponentDialog() override;

  TComponentBase* component() const { return component_; }
  // The component is going away: unbind every control and ignore every
  // later message, so closing commits nothing into it.
  void detach();
  bool detached() const { return detached_; }
  // Drops typed text that was not committed, as Escape does, without
  // closing: the window is about to close with its design (Close, New, Open,
  // a design switch, Quit), and nothing typed may reach the design then.
  void dropTyped();

  static bool IsRefresh(int code);

 protected:
  // Sends the set-up code to itself; the last step of every constructor.
  void setUp();
  virtual void handle(int code, long param) = 0;
  // Commits typed text of the value fields (deactivation).
  virtual void commitPending();
  virtual void onDeactivate() { commitPending(); }

  void markModified();
  void post(int code);
  // A curve file chosen in this window: curve reads it when the file holds a
  // usable curve. Otherwise one warning names the file and why, and curve
  // stays as it was (the file in use is kept). True when taken.
  bool takeCurveFile(TData& curve, const std::string& name);

  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

  TComponentBase* component_;

 private:
  bool detached_ = false;
  // Closed by Escape, or closing with its design (dropTyped): nothing
  // typed is taken any more.
  bool escaped_ = false;
};
