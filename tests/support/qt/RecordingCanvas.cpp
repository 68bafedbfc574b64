/*
 * Turns drawing calls into lines of text that a test can compare in order. Colours are logged only
 * when they change, while each fill and text call is logged even if repeated.
 */
#include "support/qt/RecordingCanvas.h"

#include <cstdio>

namespace testing_support {

namespace {

std::string Rect(const QRect& rect) {
  return std::to_string(rect.left()) + "," + std::to_string(rect.top()) + " " + std::to_string(rect.width()) + "x" +
         std::to_string(rect.height());
}

std::string Hex(vcl::TColor color) {
  char text[16];
  // Pads to six digits, so 255 gives "0000FF"; a 32-bit value needs eight at most, which fits the
  // buffer.
  std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(color));
  return text;
}

}  // namespace

void RecordingCanvas::SetBrushColor(vcl::TColor color) {
  // Setting the initial white first leaves no line, as `brush_` already holds it.
  if (color != brush_) calls.push_back("Brush " + Hex(color));
  brush_ = color;
}

void RecordingCanvas::SetFont(const vcl::Font& font) {
  // Only the colour is compared: a change of size or name is stored below but not logged.
  if (font.GetColor() != font_.GetColor()) calls.push_back("FontColor " + Hex(font.GetColor()));
  font_ = font;
}

void RecordingCanvas::FillRect(const QRect& rect) {
  calls.push_back("FillRect " + Rect(rect));
}

void RecordingCanvas::TextOut(int x, int y, const QString& text) {
  calls.push_back("TextOut " + std::to_string(x) + "," + std::to_string(y) + " " + text.toStdString());
}

void RecordingCanvas::TextRect(const QRect& rect, int x, int y, const QString& text) {
  calls.push_back("TextRect " + Rect(rect) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  text.toStdString());
}

}  // namespace testing_support
