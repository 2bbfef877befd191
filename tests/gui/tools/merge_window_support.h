#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/teditnum.h"
#include "core/update_event.h"
#include "recording_context.h"
#include "tools/lumo_form.h"

// The Lumo tool's window recording the notifications it receives, with its
// dialogs answered from queues (empty: cancelled).
class RecordingLumoForm : public TLumoForm {
 public:
  explicit RecordingLumoForm(AppContext& context) : TLumoForm(nullptr, context) {
    askOpenFile = [this] { return Take(openPaths); };
    askSaveFile = [this] { return Take(savePaths); };
    askNickname = [this]() -> std::optional<QString> {
      if (nicknames.empty()) return std::nullopt;
      QString n = nicknames.front();
      nicknames.pop_front();
      return n;
    };
  }
  std::vector<int> codes;
  std::deque<QString> openPaths, savePaths, nicknames;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == UpdateEvent::EventType()) codes.push_back(static_cast<UpdateEvent*>(e)->code());
    return TLumoForm::event(e);
  }

 private:
  static QString Take(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
};

// Replaces the edit's text as a user selecting all and typing does, then Enter.
inline void Commit(TEditNum& e, const QString& text) {
  e.selectAll();
  QTest::keyClick(&e, Qt::Key_Backspace);
  QTest::keyClicks(&e, text);
  QTest::keyClick(&e, Qt::Key_Return);
}

// A drop of local files at a point of the window, as the file manager makes it.
inline void DropOn(QWidget& window, const QPoint& at, const QStringList& paths) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  mime.setUrls(urls);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

// The centre of a child widget in window coordinates.
inline QPoint CentreOf(QWidget& window, QWidget& child) {
  return child.mapTo(&window, child.rect().center());
}

// merge_tool.py gen into a directory: cone.frd, port.frd, far.frd and the
// expected CSVs.
inline bool GenerateMergeFixtures(const std::string& dir) {
  const char* xcheck = std::getenv("QUENOR_XCHECK_DIR");
  const QString script = QString::fromStdString(std::string(xcheck ? xcheck : "tests/xcheck") +
                                                "/merge_tool.py");
  return QProcess::execute(QUENOR_PYTHON, {script, "gen", "--out", QString::fromStdString(dir)}) == 0;
}
