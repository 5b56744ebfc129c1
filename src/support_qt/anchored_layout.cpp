/*
 * Computes control rectangles from a recorded rectangle and the client size it was recorded for.
 * Apply starts from that record each time, so repeated resizes do not add up errors.
 */
#include "support_qt/anchored_layout.h"

#include <QWidget>

namespace brimtal {

QRect AnchoredLayout::Anchored(QRect rect, int anchors, QSize designedClient, QSize client) {
  const int dx = client.width() - designedClient.width();
  const int dy = client.height() - designedClient.height();
  // From 338 to 438 wide, dx is 100: a control anchored on both sides grows from 330 to 430, one
  // anchored right only moves from 173 to 273.
  if ((anchors & kAnchorLeft) && (anchors & kAnchorRight))
    rect.setWidth(rect.width() + dx);
  else if (anchors & kAnchorRight)
    rect.translate(dx, 0);
  if ((anchors & kAnchorTop) && (anchors & kAnchorBottom))
    rect.setHeight(rect.height() + dy);
  else if (anchors & kAnchorBottom)
    rect.translate(0, dy);
  return rect;
}

void AnchoredLayout::Place(QWidget* control, QRect designedRect, int anchors) {
  placed_.push_back({control, designedRect, anchors, designed_});
  control->setGeometry(designedRect);
}

void AnchoredLayout::Reanchor(QWidget* control, int anchors, QSize clientSize) {
  // Rectangle and client size are replaced together, so Apply at that same size changes nothing.
  for (Placed& placed : placed_)
    if (placed.control == control) placed = {control, control->geometry(), anchors, clientSize};
}

void AnchoredLayout::Apply(QSize clientSize) const {
  for (const Placed& placed : placed_)
    placed.control->setGeometry(Anchored(placed.rect, placed.anchors, placed.client, clientSize));
}

}  // namespace brimtal
