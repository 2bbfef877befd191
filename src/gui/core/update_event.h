#pragma once
#include <QEvent>

#include "core/document/update_codes.h"

// An update notification delivered to a window: the message (WM_UPDATE_NOTIFY
// or WM_UPDATE_NOTIFY2), the code (WParam) and its parameter (LParam). Posted
// to the main window for an update code; sent synchronously by the bound
// controls to their dialog.
class UpdateEvent : public QEvent {
 public:
  explicit UpdateEvent(int code, long param = 0, int message = WM_UPDATE_NOTIFY)
      : QEvent(EventType()), code_(code), param_(param), message_(message) {}
  int code() const { return code_; }
  long param() const { return param_; }
  int message() const { return message_; }

  // The event type, registered with Qt on first use and the same ever after.
  static QEvent::Type EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

 private:
  int code_;
  long param_;
  int message_;
};
