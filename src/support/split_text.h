// A long text written in one go but read in another order: parts of several streams are
// appended as they come (a routine's declaration, then its implementation, then the next
// routine's...), and the text is read stream after stream (every declaration, then every
// implementation). The parts are kept in the memory of texts no longer needed, then in new
// pieces: memory a program has used already costs less than new, and no part is copied.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

// Texts no longer needed whose memory a later text may take over.
using TextRooms = std::vector<std::string>;

class SplitText {
 public:
  // rooms: taken over, their texts dropped (those of less than kSmallestRoom bytes left out).
  // expected: about how long the whole text will be, for the size of the new pieces.
  explicit SplitText(TextRooms rooms = {}, size_t expected = 0);

  // The text to append the stream's next part to, with at least `room` bytes free in it: a part
  // never spans two pieces, so when the current piece has less left, the next one starts. What
  // is appended beyond the room still belongs to the part (the piece grows).
  std::string& To(size_t stream, size_t room = 0);

  // The parts as they are read: the first stream's, in the order they were appended, then the
  // next stream's; parts that follow one another in a piece come as one view.
  std::vector<std::string_view> Views() const;
  std::string Joined() const;
  bool Empty() const;

  static constexpr size_t kSmallestRoom = 64 * 1024;

 private:
  struct Part {
    size_t stream, piece, begin, end;
  };
  void CloseCurrent();
  void NextPiece(size_t room);

  TextRooms rooms_;                // not taken yet, the largest last
  std::vector<std::string> pieces_;
  std::vector<Part> parts_;        // closed ones
  size_t expected_ = 0, written_ = 0;  // written_: bytes in the pieces before the current one
  size_t stream_ = 0, begin_ = 0;  // the part being appended to: its stream and where it begins
};

}  // namespace brimtal
