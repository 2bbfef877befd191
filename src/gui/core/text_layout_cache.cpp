/*
 * Keeps text widths and glyph runs so that a redraw need not shape the same text again. A caller
 * builds a key with FontKey and passes it with the text to Width or Runs. Both go through Find,
 * which makes an empty entry on first use, and each fills its own half of that entry on demand.
 */
#include "text_layout_cache.h"

#include <QCoreApplication>
#include <QFont>
#include <QPaintDevice>
#include <QTextLayout>

TextLayoutCache& TextLayoutCache::Instance() {
  static TextLayoutCache cache;
  // Glyph runs hold font engines: they go with the application, not after it.
  static const bool cleared = [] {
    qAddPostRoutine([] { Instance().Clear(); });
    return true;
  }();
  (void)cleared;
  return cache;
}

void TextLayoutCache::Clear() {
  entries_.clear();
  count_ = 0;
}

std::uint64_t TextLayoutCache::FontKey(int family, int pixelSize, bool bold, const QPaintDevice* device) {
  const std::uint64_t dpiX = device ? static_cast<std::uint64_t>(device->logicalDpiX()) & 0xFFFF : 0;
  const std::uint64_t dpiY = device ? static_cast<std::uint64_t>(device->logicalDpiY()) & 0xFFFF : 0;
  // Pixel size takes bits 0 to 23, family 24 to 27, boldness 28, and the two resolutions the upper
  // half: family 1, size 14, bold, no device gives 0x1100000E.
  return (static_cast<std::uint64_t>(pixelSize) & 0xFFFFFF) | (static_cast<std::uint64_t>(family & 0xF) << 24) |
         (static_cast<std::uint64_t>(bold) << 28) | (dpiX << 32) | (dpiY << 48);
}

TextLayoutCache::Entry& TextLayoutCache::Find(std::uint64_t fontKey, std::string_view bytes) {
  auto& texts = entries_[fontKey];
  if (auto it = texts.find(std::string(bytes)); it != texts.end()) return it->second;
  if (count_ >= kMaxTexts) Clear();
  ++count_;
  // Looked up afresh, because Clear may just have destroyed the map that texts refers to.
  return entries_[fontKey][std::string(bytes)];
}

int TextLayoutCache::Width(std::uint64_t fontKey, std::string_view bytes, const std::function<int()>& measure) {
  Entry& e = Find(fontKey, bytes);
  if (e.width < 0) e.width = measure();
  return e.width;
}

const QList<QGlyphRun>& TextLayoutCache::Runs(std::uint64_t fontKey, std::string_view bytes,
                                              const std::function<QList<QGlyphRun>()>& layOut) {
  Entry& e = Find(fontKey, bytes);
  if (!e.runsReady) {
    e.runs = layOut();
    e.runsReady = true;
  }
  // The reference holds only until a later miss empties the full cache.
  return e.runs;
}

QList<QGlyphRun> TextLayoutCache::BaselineRuns(const QString& text, const QFont& font, QPaintDevice* device) {
  QTextLayout layout(text, font, device);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // The layout puts the baseline at the line's ascent; drawText puts it at
  // the point given.
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  QList<QGlyphRun> runs = layout.glyphRuns();
  for (QGlyphRun& run : runs) {
    QList<QPointF> positions = run.positions();
    // With an ascent of 12, a glyph at y 12 moves to 0.
    for (QPointF& p : positions) p.ry() -= ascent;
    run.setPositions(positions);
  }
  return runs;
}
