/*
 * Keeps one event type and a table of eight names for the whole program. Both are filled when a
 * MessagesVorkUnit is constructed; until then the type is QEvent::None and the names are empty.
 */
#include "support_qt/UMessagesVORK.h"

#include <map>

namespace brimtal {

namespace {

QEvent::Type registered = QEvent::None;
std::array<QString, 8> names;

// Like a registered window message, one number per name for the life of the process.
QEvent::Type RegisterMessage(const QString& name) {
  // registerEventType() gives a new number on each call, so the map is what lets a second unit get
  // the first one's number.
  static std::map<QString, QEvent::Type> known;
  auto found = known.find(name);
  if (found != known.end()) return found->second;
  const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  known.emplace(name, type);
  return type;
}

}  // namespace

QEvent::Type VorkMessage() { return registered; }

const std::array<QString, 8>& VorkMessageNames() { return names; }

MessagesVorkUnit::MessagesVorkUnit() {
  registered = RegisterMessage(QStringLiteral("WM_VORKOICHNGDOSS"));
  names = {QStringLiteral("LIREMSG"),      QStringLiteral("LIREMSGSVT"), QStringLiteral("ACQUITTERMSG"),
           QStringLiteral("SUPPRIMERMSG"), QStringLiteral("AJOUTERMSG"), QStringLiteral("PATHMSGS"),
           QStringLiteral("CLOSELOCAL"),   QStringLiteral("ARCHIVER")};
}

// Only the names are emptied; the event type stays valid.
MessagesVorkUnit::~MessagesVorkUnit() { names = {}; }

}  // namespace brimtal
