#pragma once
#include <QEvent>

// An update code (UPD_*) posted to a window: what a posted WM_UPDATE_NOTIFY
// message with the code in WParam is elsewhere.
class UpdateEvent : public QEvent {
 public:
  explicit UpdateEvent(int code) : QEvent(EventType()), code_(code) {}
  int code() const { return code_; }

  // The event type, registered with Qt on first use and the same ever after.
  static QEvent::Type EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

 private:
  int code_;
};
