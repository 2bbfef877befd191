#pragma once
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class QFont;
class QPaintDevice;

// Laying text out (shaping) is most of what a schematic label costs to draw,
// and the same labels in the same few fonts come back on every redraw. The
// cache keeps each text's width and glyph runs per font and device
// resolution. It belongs to the GUI thread and forgets everything once it
// holds many texts, so edited values cannot make it grow without end.
class TextLayoutCache {
 public:
  static constexpr std::size_t kMaxTexts = 20000;

  // The cache of the GUI thread.
  static TextLayoutCache& Instance();

  // Texts laid out alike share a font key: family, pixel size, boldness
  // and the device's resolution.
  static std::uint64_t FontKey(int family, int pixelSize, bool bold, const QPaintDevice* device);

  // The text's advance width; measure() is asked once per font and text.
  // `bytes` names the text.
  int Width(std::uint64_t fontKey, std::string_view bytes, const std::function<int()>& measure);
  // The text's glyph runs, positioned from the start of its baseline;
  // layOut() is asked once per font and text.
  const QList<QGlyphRun>& Runs(std::uint64_t fontKey, std::string_view bytes,
                               const std::function<QList<QGlyphRun>()>& layOut);

  // The glyph runs of a text as QPainter::drawText places them at a
  // baseline point: positions relative to that point.
  static QList<QGlyphRun> BaselineRuns(const QString& text, const QFont& font, QPaintDevice* device);

 private:
  void Clear();

  struct Entry {
    int width = -1;
    bool runsReady = false;
    QList<QGlyphRun> runs;
  };
  Entry& Find(std::uint64_t fontKey, std::string_view bytes);

  std::unordered_map<std::uint64_t, std::unordered_map<std::string, Entry>> entries_;
  std::size_t count_ = 0;
};
