#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

namespace vcl {
class Canvas;
}

namespace vexo::obd {

// The pictures of the OBD windows: the magnifier that moves while a read
// runs, the question mark over a list that could not be read, and the
// freeze-frame button's glyph. White is their see-through colour.
QPixmap MagnifierPicture(int width, int height);
QPixmap QuestionMarkPicture(int width, int height);
QPixmap FreezeFrameGlyph(int size);

// Writes the text wrapped (vcl::WrapText) and centred across `rect`, its
// first line `top_offset` pixels below the rectangle's top, in the canvas
// font, made smaller (to 8 pixels at least) when the text would not fit the
// rectangle otherwise; nothing is drawn outside the rectangle's rows.
void DrawCentredWrapped(vcl::Canvas& canvas, const QRect& rect, const QString& text, int top_offset);

}  // namespace vexo::obd
