// The program-wide message of the placement store and the names of the messages it may carry.
#pragma once

#include <QEvent>
#include <QString>
#include <array>

namespace brimtal {

// What the registered message "WM_VORKOICHNGDOSS" became: an event type of this program.
QEvent::Type VorkMessage();
const std::array<QString, 8>& VorkMessageNames();

// Start-up registers the message and builds the name table; shut-down releases the table.
class MessagesVorkUnit {
 public:
  MessagesVorkUnit();
  ~MessagesVorkUnit();
  MessagesVorkUnit(const MessagesVorkUnit&) = delete;
  MessagesVorkUnit& operator=(const MessagesVorkUnit&) = delete;
};

}  // namespace brimtal
