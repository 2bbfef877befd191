#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <vector>

#include "core/update_event.h"

// A notify target that records the update codes posted to it.
class PostedCodeRecorder : public QObject {
 public:
  std::vector<int> codes;

  // Delivers what was posted so far and returns the codes received.
  const std::vector<int>& Received() {
    QCoreApplication::sendPostedEvents(this);
    return codes;
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != UpdateEvent::EventType()) return QObject::event(event);
    codes.push_back(static_cast<UpdateEvent*>(event)->code());
    return true;
  }
};
