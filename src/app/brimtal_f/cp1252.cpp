/*
 * Converts between CP1252 bytes and QString, one byte to one UTF-16 unit. Both directions share
 * kHighControls for 0x80 to 0x9F; other bytes equal their Unicode values.
 */
#include "app/brimtal_f/cp1252.h"

namespace brimtal {

namespace {

// 0x80 to 0x9F; the five unassigned codes stand for the C1 controls of the same value.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString DecodeCp1252(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) {
    // Where char is signed, 0xE9 would be negative and miss the range tests.
    const unsigned char byte = static_cast<unsigned char>(c);
    text += QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
  }
  return text;
}

std::string EncodeCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    const char16_t unit = c.unicode();
    char byte = '?';
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      byte = static_cast<char>(unit);
    } else {
      // U+20AC is found at index 0 and gives 0x80. A character stored as a surrogate pair matches
      // nothing and gives two question marks.
      for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == unit) byte = static_cast<char>(0x80 + i);
    }
    bytes += byte;
  }
  return bytes;
}

}  // namespace brimtal
