// The one place where the window's Unicode texts and the engine's CP1252 bytes meet.
#pragma once

#include <QString>
#include <string>

namespace brimtal {

QString DecodeCp1252(const std::string& bytes);
// Characters CP1252 cannot hold become "?".
std::string EncodeCp1252(const QString& text);

}  // namespace brimtal
