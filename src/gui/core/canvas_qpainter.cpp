/*
 * Carries out the model's drawing calls on a QPainter, turning pens, colours, fonts and boxes in
 * GDI conventions into Qt ones. The current settings are held in a state record beside the
 * painter: a setter updates both, and Apply pushes the record again after a restore, a symbol or a
 * change of view. Text is measured by Width, placed by Place and painted by DrawRun, which share
 * one font key into the layout cache. beginView and endView must be paired, since a view pushes
 * onto the state stack, the view stack and the painter's own stack.
 */
#include "canvas_qpainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

#include "core/plot/canvas_text.h"
#include "core/document/text_format.h"
#include "ellipse_stamps.h"
#include "text_layout_cache.h"

namespace {

// Texts are bytes as the files hold them: a maker's name from an old driver
// file is Windows-1252, not UTF-8.
QString ToQString(std::string_view text) {
  const std::string shown = DisplayText(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

const char* FamilyName(FontFamily family) {
  return family == FontFamily::Serif ? "Liberation Serif" : "Liberation Sans";
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter) : p_(painter) {
  p_.setRenderHint(QPainter::Antialiasing, false);
  p_.setRenderHint(QPainter::TextAntialiasing, true);
  p_.setBackground(QBrush(Qt::white));
  Apply();
}

// The colour is packed with red in the low byte: 0x0000FF gives (255, 0, 0), pure red. Bits above
// the lowest 24 are ignored.
QColor QPainterCanvas::ToQColor(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QPen QPainterCanvas::ToQPen(const TPen& pen, double deviceScale) {
  if (pen.style == PS_CLEAR) return QPen(Qt::NoPen);
  const int width = std::max(1, pen.width);
  QPen q(ToQColor(pen.color));
  // The limit is on device pixels: width 2 at scale 0.5 is 1.0 and becomes cosmetic, while width 1
  // at scale 2 is 2.0 and is left to the transform to widen.
  if (width * deviceScale < 1.5) {
    // Qt would paint a thinner line with partial coverage; GDI never goes
    // below one whole pixel.
    q.setCosmetic(true);
    // A cosmetic pen ignores the transform, so this width is one device pixel at any zoom.
    q.setWidth(1);
  } else {
    q.setWidth(width);
  }
  Qt::PenStyle style = Qt::SolidLine;
  // Style, caps and joins go by the logical width, not the width on the device: a dashed pen of
  // width 2 stays solid with round caps even when it is drawn one pixel thin.
  if (width == 1) {
    switch (pen.style) {
      case PS_DASH: style = Qt::DashLine; break;
      case PS_DOT: style = Qt::DotLine; break;
      case PS_DASHDOT: style = Qt::DashDotLine; break;
      case PS_DASHDOTDOT: style = Qt::DashDotDotLine; break;
      default: break;
    }
  }
  q.setStyle(style);
  // Thin lines end flat like GDI's; thick ones are rounded like its
  // geometric pens.
  q.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
  q.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
  return q;
}

// Tries the pixel sizes in turn and measures each, which is slow, so the answer is cached per
// family, height and weight. For height 10 it tries 1 to 24; of two equally close sizes the
// smaller wins, as only a strictly smaller error replaces the best.
int QPainterCanvas::PixelSizeForCellHeight(FontFamily family, int height, bool bold) {
  static std::map<std::tuple<int, int, bool>, int> cache;
  const auto key = std::make_tuple(static_cast<int>(family), height, bold);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QFont font(FamilyName(family));
  font.setBold(bold);
  int best = std::max(1, height);
  // A negative error means that no size has been tried yet, so the first one is taken whatever its
  // error.
  int bestError = -1;
  for (int px = 1; px <= 2 * height + 4; ++px) {
    font.setPixelSize(px);
    const int error = std::abs(QFontMetrics(font).height() - height);
    if (bestError < 0 || error < bestError) {
      best = px;
      bestError = error;
    }
  }
  cache[key] = best;
  return best;
}

QFont QPainterCanvas::ToQFont(const CanvasFont& font) {
  QFont q(FamilyName(font.family));
  q.setBold(font.bold);
  q.setPixelSize(font.cellHeight ? PixelSizeForCellHeight(font.family, font.size, font.bold)
                                 : std::max(1, font.PixelSize()));
  return q;
}

// The determinant is the area scale, so its root is the mean of both axes: 2 across and 8 down
// gives 4. A mirrored mapping has a negative determinant, hence the absolute value.
double QPainterCanvas::DeviceScale() const {
  return std::sqrt(std::fabs(p_.combinedTransform().determinant()));
}

// The pen depends on the scale of the moment, so this must run again whenever the painter's
// transform has changed.
void QPainterCanvas::Apply() {
  p_.setPen(ToQPen(s_.pen, DeviceScale()));
  p_.setBrush(s_.brushSolid ? QBrush(ToQColor(s_.brushColor)) : QBrush(Qt::NoBrush));
  UseFont(s_.font);
  p_.setBackgroundMode(s_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

// The key and the painter's font have to change together: Width and DrawRun look layouts up by the
// key, and a stale one would fetch those of another font.
void QPainterCanvas::UseFont(const CanvasFont& font) {
  const QFont q = ToQFont(font);
  fontKey_ = TextLayoutCache::FontKey(static_cast<int>(font.family), q.pixelSize(), font.bold, p_.device());
  p_.setFont(q);
}

void QPainterCanvas::setPen(const TPen& pen) {
  s_.pen = pen;
  p_.setPen(ToQPen(pen, DeviceScale()));
}

void QPainterCanvas::setBrush(int color, bool solid) {
  s_.brushColor = color;
  s_.brushSolid = solid;
  p_.setBrush(solid ? QBrush(ToQColor(color)) : QBrush(Qt::NoBrush));
}

void QPainterCanvas::setFont(const CanvasFont& font) {
  s_.font = font;
  UseFont(font);
}

void QPainterCanvas::setTextAlign(HAlign h, VAlign v) {
  s_.h = h;
  s_.v = v;
}

void QPainterCanvas::setBackgroundOpaque(bool opaque) {
  s_.opaque = opaque;
  p_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

// Keeps the settings only; the clip, the transform and the current point are not part of the
// state.
void QPainterCanvas::save() { stack_.push_back(s_); }

void QPainterCanvas::restore() {
  if (stack_.empty()) return;
  s_ = stack_.back();
  stack_.pop_back();
  Apply();
}

void QPainterCanvas::moveTo(int x, int y) { current_ = QPoint(x, y); }

void QPainterCanvas::lineTo(int x, int y) {
  const QPoint to(x, y);
  // Without a pen the point still moves, so that the next segment starts in the right place.
  if (HasPen()) p_.drawLine(current_, to);
  current_ = to;
}

void QPainterCanvas::polyline(const CanvasPoint* points, std::size_t count) {
  if (count < 2 || !HasPen()) return;
  // The buffer keeps its capacity between calls, so that repeated curves need no new allocation.
  thread_local std::vector<QPoint> buffer;
  buffer.resize(count);
  for (std::size_t i = 0; i < count; ++i) buffer[i] = QPoint(points[i].x, points[i].y);
  p_.drawPolyline(buffer.data(), static_cast<int>(count));
}

// A box 10 wide at left 0 gives a rectangle 9 wide, whose one-pixel outline covers pixels 0 to 9.
QRect QPainterCanvas::Outline(const CanvasRect& box) {
  return QRect(box.left, box.top, box.width() - 1, box.height() - 1);
}

void QPainterCanvas::rectangle(const CanvasRect& box) {
  if (HasPen()) {
    p_.drawRect(Outline(box));
  } else if (s_.brushSolid) {
    // With no outline to cover the last column and row, the fill takes the full box; the smaller
    // outline rectangle would leave them unpainted.
    p_.fillRect(QRect(box.left, box.top, box.width(), box.height()), p_.brush());
  }
}

void QPainterCanvas::roundRect(const CanvasRect& box, int cornerW, int cornerH) {
  // The corner sizes are whole ellipse diameters and Qt takes radii: a corner 10 wide becomes 5.0.
  p_.drawRoundedRect(Outline(box), cornerW / 2.0, cornerH / 2.0);
}

void QPainterCanvas::ellipse(const CanvasRect& box) {
  const QRect r = Outline(box);
  if (EllipseStamps::Usable(p_, r.width(), r.height())) {
    EllipseStamps::Instance().Draw(p_, r.left(), r.top(), r.width(), r.height());
  } else {
    p_.drawEllipse(r);
  }
}

void QPainterCanvas::focusRect(const CanvasRect& box) {
  QPen dotted(ToQColor(s_.pen.color));
  dotted.setCosmetic(true);
  dotted.setWidth(1);
  dotted.setDashPattern({1.0, 1.0});
  dotted.setCapStyle(Qt::FlatCap);
  // The painter's own save is used here, so the canvas state is untouched and still matches the
  // painter afterwards.
  p_.save();
  p_.setPen(dotted);
  p_.setBrush(Qt::NoBrush);
  // In opaque mode Qt would fill the gaps between the dots with the background colour.
  p_.setBackgroundMode(Qt::TransparentMode);
  p_.drawRect(Outline(box));
  p_.restore();
}

int QPainterCanvas::Width(std::string_view text) const {
  return TextLayoutCache::Instance().Width(
      fontKey_, text, [&] { return p_.fontMetrics().horizontalAdvance(ToQString(text)); });
}

// Halving is in whole pixels: a text 31 wide at x 100 starts at 85 when centred and at 69 when
// right-aligned. With neither top nor bottom alignment, y is already the baseline.
QPoint QPainterCanvas::Place(int x, int y, int width) const {
  const QFontMetrics fm = p_.fontMetrics();
  const int left = s_.h == AlignCenter ? x - width / 2 : s_.h == AlignRight ? x - width : x;
  const int baseline = s_.v == AlignTop ? y + fm.ascent() : s_.v == AlignBottom ? y - fm.descent() : y;
  return {left, baseline};
}

void QPainterCanvas::DrawRun(int x, int baseline, std::string_view text) {
  if (text.empty()) return;
  // Text takes the font's colour, not the pen's.
  const QPen pen = p_.pen();
  p_.setPen(ToQColor(s_.font.color));
  // Laid-out runs serve transparent text; an opaque background and control
  // characters are left to drawText.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) { return c >= 0 && c < ' '; });
  // Bytes above 127 count as plain: they are negative where char is signed, and the c >= 0 test
  // keeps them from passing for control characters. Glyph runs paint no background, so opaque text
  // can't use them.
  if (plain && p_.backgroundMode() == Qt::TransparentMode) {
    const auto layOut = [&] { return TextLayoutCache::BaselineRuns(ToQString(text), p_.font(), p_.device()); };
    for (const QGlyphRun& run : TextLayoutCache::Instance().Runs(fontKey_, text, layOut))
      p_.drawGlyphRun(QPointF(x, baseline), run);
  } else {
    p_.drawText(QPoint(x, baseline), ToQString(text));
  }
  // The shapes drawn next rely on the painter still having the pen of the state.
  p_.setPen(pen);
}

void QPainterCanvas::textOut(int x, int y, std::string_view text) {
  const QPoint at = Place(x, y, Width(text));
  DrawRun(at.x(), at.y(), text);
}

void QPainterCanvas::tabbedTextOut(int x, int y, std::string_view text, int tabStop) {
  const TextWidthFn measure = [this](std::string_view t) { return Width(t); };
  // The alignment is applied once, to the width of the whole text. Aligning each piece by itself
  // would pull the columns apart.
  const QPoint at = Place(x, y, TabbedWidth(text, tabStop, measure));
  for (const TabbedPiece& piece : TabbedPieces(text, tabStop, measure)) {
    DrawRun(at.x() + piece.offset, at.y(), piece.text);
  }
}

CanvasPoint QPainterCanvas::textExtent(std::string_view text) {
  return {Width(text), p_.fontMetrics().height()};
}

CanvasPoint QPainterCanvas::tabbedTextExtent(std::string_view text, int tabStop) {
  const TextWidthFn measure = [this](std::string_view t) { return Width(t); };
  return {TabbedWidth(text, tabStop, measure), p_.fontMetrics().height()};
}

// Ignores the text alignment of the state; only the flags count. With box top 20, ascent 12 and
// line height 15 the baselines are 32, 47 and so on, and lines beyond the box are cut off by the
// clip.
void QPainterCanvas::drawTextBox(const CanvasRect& box, std::string_view text, TextBoxFlags flags) {
  const TextWidthFn measure = [this](std::string_view t) { return Width(t); };
  const QFontMetrics fm = p_.fontMetrics();
  const auto lines = BoxTextLines(text, box.width(), flags.wordBreak, measure);
  p_.save();
  p_.setClipRect(QRect(box.left, box.top, box.width(), box.height()), Qt::IntersectClip);
  int top = box.top;
  for (std::string_view line : lines) {
    const int x = flags.alignRight ? box.right - measure(line) : box.left;
    DrawRun(x, top + fm.ascent(), line);
    top += fm.height();
  }
  p_.restore();
}

// Breaks lines and takes the line height just as drawTextBox does, so that the measured box fits
// what is drawn. Keep the two in step.
CanvasRect QPainterCanvas::measureTextBox(const CanvasRect& box, std::string_view text,
                                          TextBoxFlags flags) {
  const TextWidthFn measure = [this](std::string_view t) { return Width(t); };
  const auto lines = BoxTextLines(text, box.width(), flags.wordBreak, measure);
  return FittedTextBox(box, lines, p_.fontMetrics().height(), measure);
}

// Qt keeps a clip in the device space of the moment it is set, so it is set
// with the logical mapping switched off.
void QPainterCanvas::SetDeviceClip(const QRect& device, Qt::ClipOperation operation) {
  const QTransform world = p_.worldTransform();
  const bool view = p_.viewTransformEnabled();
  // Both mappings have to be off, the window-to-viewport one and the world transform, for the
  // rectangle to be taken as device pixels.
  p_.setViewTransformEnabled(false);
  p_.setWorldTransform(QTransform());
  p_.setClipRect(device, operation);
  p_.setWorldTransform(world);
  p_.setViewTransformEnabled(view);
}

void QPainterCanvas::setClipRect(const CanvasRect& devicePixels) {
  const QRect own(devicePixels.left, devicePixels.top, devicePixels.width(), devicePixels.height());
  if (views_.empty()) {
    SetDeviceClip(own, Qt::ReplaceClip);
    return;
  }
  // Inside a view the pixels are the view's: place them on the device and
  // keep the view's own clip.
  const ViewFrame& v = views_.back();
  // With the view at device left 100 and a scale of 2, a clip at 10 that is 30 wide lands at 120
  // and is 60 wide.
  const QRectF mapped(v.device.left() + own.left() * v.scaleX, v.device.top() + own.top() * v.scaleY,
                      own.width() * v.scaleX, own.height() * v.scaleY);
  // Starting again from the view's rectangle drops the clip set before; intersecting alone could
  // only shrink it further.
  SetDeviceClip(v.device.toAlignedRect(), Qt::ReplaceClip);
  SetDeviceClip(mapped.toAlignedRect(), Qt::IntersectClip);
}

void QPainterCanvas::clearClip() {
  if (views_.empty()) {
    p_.setClipping(false);
    return;
  }
  // Inside a view, clearing goes back to the view's rectangle, so that drawing can't spill out of
  // it.
  SetDeviceClip(views_.back().device.toAlignedRect(), Qt::ReplaceClip);
}

CanvasPoint QPainterCanvas::deviceSize() const {
  const QPaintDevice* device = p_.device();
  return device ? CanvasPoint{device->width(), device->height()} : CanvasPoint{};
}

void QPainterCanvas::drawSymbol(std::string_view name, int x, int y) {
  if (!symbols_) return;
  // The symbol code gets the bare painter and may change its pen, font or transform; this save and
  // the restore below undo that.
  p_.save();
  symbols_(p_, name, x, y);
  p_.restore();
  Apply();
}

// The painter's own save keeps its transform and clip; the canvas state is
// kept beside it. Pens scale with the view and Apply keeps them at least a
// pixel wide.
void QPainterCanvas::beginView(const CanvasRect& rect, int logicalW, int logicalH) {
  stack_.push_back(s_);
  // Taken before the translation and scaling below, while the rectangle is still in the outer
  // coordinates. A view 200 wide that covers 400 device pixels gets a scale of 2, whatever its
  // logical width.
  const QRectF device = p_.combinedTransform().mapRect(QRectF(rect.left, rect.top, rect.width(), rect.height()));
  views_.push_back({device, rect.width() > 0 ? device.width() / rect.width() : 1.0,
                    rect.height() > 0 ? device.height() / rect.height() : 1.0});
  p_.save();
  p_.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()), Qt::IntersectClip);
  p_.translate(rect.left, rect.top);
  // A view 200 wide with logical width 1000 scales by 0.2. A zero or negative logical size leaves
  // the units as they are.
  if (logicalW > 0 && logicalH > 0)
    p_.scale(static_cast<double>(rect.width()) / logicalW, static_cast<double>(rect.height()) / logicalH);
  Apply();
}

void QPainterCanvas::endView() {
  if (!views_.empty()) views_.pop_back();
  // The painter goes first: restore ends in Apply, which must see the outer transform to get the
  // pen width right. Saves made inside the view have to be undone by now, or restore would take
  // one of theirs.
  p_.restore();
  restore();
}
