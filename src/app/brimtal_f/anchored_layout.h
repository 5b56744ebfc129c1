// Places controls at their designed rectangles and keeps the edges they are anchored to at
// the same distance from the matching edges of the window when it is resized.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace brimtal {

enum Anchor { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };

class AnchoredLayout {
 public:
  explicit AnchoredLayout(QSize designedClientSize) : designed_(designedClientSize) {}
  void Place(QWidget* control, QRect designedRect, int anchors);
  void Apply(QSize clientSize) const;
  static QRect Anchored(QRect designedRect, int anchors, QSize designedClient, QSize client);

 private:
  struct Placed {
    QWidget* control;
    QRect rect;
    int anchors;
  };
  QSize designed_;
  std::vector<Placed> placed_;
};

}  // namespace brimtal
