#pragma once

#include <QRect>
#include <QSize>

namespace vcl {

// Where a control docks in its parent. Top, bottom, left and right stack the
// controls inward from that edge; Client fills what the others leave.
enum class Align { None, Top, Bottom, Left, Right, Client };

// The parent edges whose distance an undocked control keeps when the parent
// is resized (left and top by default). Anchored to both left and right the
// control stretches; to neither it keeps its centre proportionally.
struct Anchors {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;

  friend bool operator==(const Anchors&, const Anchors&) = default;
};

// Size limits in pixels; 0 means no limit.
struct SizeConstraints {
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;

  friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

// The docking state of one child of a DockLayout.
struct DockInfo {
  Align align = Align::None;
  Anchors anchors;
  SizeConstraints constraints;
  // Where code last put an undocked control and the parent's size then; the
  // anchors keep the distances measured from these.
  QRect origin;
  QSize origin_parent_size;
  bool origin_valid = false;
};

}  // namespace vcl
