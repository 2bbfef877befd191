#pragma once
#include <QObject>
#include <vector>

#include "core/update_event.h"

// Stands for a dialog or window that controls notify: records every
// UpdateEvent it receives, in order.
class UpdateRecorder : public QObject {
 public:
  struct Received {
    int message;
    int code;
    long param;
    bool operator==(const Received&) const = default;
  };
  std::vector<Received> received;
  int count() const { return static_cast<int>(received.size()); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == UpdateEvent::EventType()) {
      auto* u = static_cast<UpdateEvent*>(e);
      received.push_back({u->message(), u->code(), u->param()});
      return true;
    }
    return QObject::event(e);
  }
};
