#pragma once
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// What the application does with an exception that escapes an event
// handler: the text goes to stderr and is shown as a warning, one box at a
// time (those that arrive while a box is up go to stderr only), and the
// program goes on: a silently dropped failure would leave wrong results on
// screen.
class ExceptionReporter {
 public:
  static constexpr const char* kCaption = "Unexpected error";
  using WarningShower = std::function<void(const QString& text)>;

  // The default shower is a warning message box.
  ExceptionReporter();
  void setShower(WarningShower shower) { shower_ = std::move(shower); }

  void Report(const QString& text);

  // Runs deliver; an exception from it is reported and gives false.
  template <class Deliver>
  bool Guarded(Deliver&& deliver) {
    try {
      return deliver();
    } catch (const std::exception& e) {
      Report(QString::fromUtf8(e.what()));
    } catch (...) {
      Report("An unknown error occurred.");
    }
    return false;
  }

 private:
  WarningShower shower_;
  bool boxShown_ = false;
};

// The application object, named "Quenor", whose event delivery reports
// exceptions instead of ending the program.
class QuenorApplication : public QApplication {
  Q_OBJECT
 public:
  static constexpr const char* kErrorCaption = ExceptionReporter::kCaption;

  QuenorApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
  ExceptionReporter& reporter() { return reporter_; }

 private:
  ExceptionReporter reporter_;
};
