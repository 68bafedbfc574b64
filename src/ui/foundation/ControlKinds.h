#pragma once

class QObject;

namespace vexo {

// A panel: a plain frame, not one of Qt's frame-based widgets (labels, scroll
// areas, splitters, stacks, tool boxes, LCD numbers).
bool IsPanel(const QObject* object);

}  // namespace vexo
