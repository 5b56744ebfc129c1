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
  // Gives a placed control other anchors, from where it stands in a client area of this size.
  void Reanchor(QWidget* control, int anchors, QSize clientSize);
  void Apply(QSize clientSize) const;
  static QRect Anchored(QRect designedRect, int anchors, QSize designedClient, QSize client);

 private:
  struct Placed {
    QWidget* control;
    QRect rect;
    int anchors;
    QSize client;  // the client size the rectangle belongs to
  };
  QSize designed_;
  std::vector<Placed> placed_;
};

}  // namespace brimtal
