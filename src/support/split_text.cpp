/*
 * Gathers text that arrives with its streams mixed and gives it back stream by stream, by noting
 * where each part lies. To hands out the current piece, and how much was appended is learned only
 * at the next To, when CloseCurrent compares the piece's size with begin_. The caller must
 * therefore only append, and must drop the old reference once To is called again, since a new
 * piece may move the strings in pieces_.
 */
#include "support/split_text.h"

#include <algorithm>

namespace brimtal {

SplitText::SplitText(TextRooms rooms, size_t expected) : expected_(expected) {
  for (std::string& room : rooms) {
    if (room.capacity() < kSmallestRoom) continue;
    room.clear();
    rooms_.push_back(std::move(room));
  }
  // Sorted so that NextPiece need test only the last room: if that one is too small for the
  // request, none fits.
  std::sort(rooms_.begin(), rooms_.end(),
            [](const std::string& a, const std::string& b) { return a.capacity() < b.capacity(); });
}

std::string& SplitText::To(size_t stream, size_t room) {
  // Comes before NextPiece and the new stream_ and begin_, because the old part is measured with
  // the last piece and those two fields.
  CloseCurrent();
  if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < room) NextPiece(room);
  stream_ = stream;
  begin_ = pieces_.back().size();
  return pieces_.back();
}

void SplitText::CloseCurrent() {
  if (pieces_.empty()) return;
  const size_t piece = pieces_.size() - 1, end = pieces_[piece].size();
  if (end == begin_) return;
  // A stream that goes on where its last part ended only lengthens that part: bytes 0 to 10 and
  // then 10 to 25 of one piece become one part from 0 to 25.
  if (!parts_.empty() && parts_.back().stream == stream_ && parts_.back().piece == piece && parts_.back().end == begin_)
    parts_.back().end = end;
  else
    parts_.push_back({stream_, piece, begin_, end});
  begin_ = end;
}

void SplitText::NextPiece(size_t room) {
  if (!pieces_.empty()) written_ += pieces_.back().size();
  // The largest room first; once none is left, a new piece for about what is still to come
  // (memory reserved and never written costs nothing).
  if (!rooms_.empty() && rooms_.back().capacity() >= room) {
    pieces_.push_back(std::move(rooms_.back()));
    rooms_.pop_back();
    return;
  }
  // With 200000 bytes expected and 150000 written, 50000 are to come, so the piece reserves
  // kSmallestRoom, 65536, unless room is larger. A text already past its estimate gives 0 here
  // instead of wrapping round.
  const size_t toCome = expected_ > written_ ? expected_ - written_ : 0;
  pieces_.emplace_back().reserve(std::max({room, toCome, kSmallestRoom}));
}

// The views point into pieces_, so they must not be used after an append that makes a piece grow,
// or after this object is gone.
std::vector<std::string_view> SplitText::Views() const {
  // The part being appended to counts as the last one.
  const size_t open = pieces_.empty() || pieces_.back().size() == begin_ ? 0 : 1;
  const auto partAt = [&](size_t i) -> Part {
    if (i < parts_.size()) return parts_[i];
    return {stream_, pieces_.size() - 1, begin_, pieces_.back().size()};
  };
  size_t streams = open != 0 ? stream_ + 1 : 0;
  for (const Part& part : parts_) streams = std::max(streams, part.stream + 1);
  std::vector<std::string_view> views;
  for (size_t stream = 0; stream < streams; ++stream) {
    Part last{};
    bool any = false;
    for (size_t i = 0; i < parts_.size() + open; ++i) {
      const Part part = partAt(i);
      if (part.stream != stream) continue;
      const std::string_view text = std::string_view(pieces_[part.piece]).substr(part.begin, part.end - part.begin);
      if (any && last.piece == part.piece && last.end == part.begin)
        views.back() = std::string_view(views.back().data(), views.back().size() + text.size());
      else
        views.push_back(text);
      last = part;
      any = true;
    }
  }
  return views;
}

std::string SplitText::Joined() const {
  std::string joined;
  const std::vector<std::string_view> views = Views();
  size_t size = 0;
  for (std::string_view view : views) size += view.size();
  joined.reserve(size);
  for (std::string_view view : views) joined.append(view);
  return joined;
}

bool SplitText::Empty() const {
  for (const std::string& piece : pieces_)
    if (!piece.empty()) return false;
  return true;
}

}  // namespace brimtal
