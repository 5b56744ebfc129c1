// A fixed-form text taken statement by statement exactly as the StatementReader takes it
// (comment lines skipped, columns past 72 left out, quoted text removed and "!" comments cut
// line by line, continuation lines joined, upper case), for a caller that reads every
// statement of long routines: a line is copied once, into the statement, and only a line
// that holds a quote or a "!" is cleaned apart first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brimtal {

// A test that a walk puts to the names of a statement before it copies the statement: the
// statement counts when a name the sieve accepts stands where the statement may give it a value
// or hand it to a procedure (see Passes). A name (upper case) whose first letter the sieve does
// not take is ruled out at once.
class NameSieve {
 public:
  virtual ~NameSieve() = default;
  virtual bool Accepts(std::string_view name) const = 0;
  // Whether a bracket after the name (upper case), not a CALL statement's, hands what it holds
  // to nothing that may change it: an element of an array, a substring, a statement function,
  // an intrinsic function.
  virtual bool HandsNothingOn(std::string_view name) const {
    (void)name;
    return false;
  }

  // The first letters of the names the sieve may accept, and by letter the lengths they have
  // (up to 63).
  void SetLetters(uint32_t bits, const uint64_t (&lengths)[26]);
  uint32_t Letters() const { return letters_; }
  bool MayAccept(char upperFirst, size_t length) const {
    return ((lengths_[upperFirst - 'A'] >> (length < 63 ? length : 63)) & 1) != 0;
  }

 private:
  uint32_t letters_ = 0;  // bit 0 for A, up to bit 25 for Z
  uint64_t lengths_[26] = {};
};

class StatementWalk {
 public:
  explicit StatementWalk(std::string_view text) : text_(text) {}
  // Walks another text from its start, with the room the walk has grown so far.
  void Restart(std::string_view text);

  // The next statement (valid until the next call); empty only when the text holds no
  // further statement. With a sieve, a statement none of whose names it accepts is passed
  // over without being copied, unless it may be the routine's END (or CONTAINS, INTERFACE,
  // ABSTRACT INTERFACE), or its names are not all plain to see on its lines (a name split over
  // two lines, an "&").
  std::string_view Next(const NameSieve* sieve = nullptr);
  // Where the text not yet read begins, as StatementReader::UnreadPosition says it.
  size_t UnreadPosition() const { return pending_ ? pendingStart_ : pos_; }

 private:
  // Takes the next line that is read, as the reader does (empty at the end of the text), and
  // tells whether it holds a quote or a "!".
  std::string_view TakeLine(bool& quoteOrBang);

  // The next line read: the one kept back, or the text's next (see TakeLine), upper-cased and
  // cleaned when it holds a quote or a "!" (cleaned tells).
  std::string_view NextLine(bool& cleaned);
  // Keeps the line, which begins the next statement, for the next call of NextLine.
  void KeepBack(std::string_view line, bool cleaned);

  // Appends the line's piece to the statement, upper-cased unless it is already.
  void Append(std::string_view piece, bool upper);
  // Next with a sieve: the pieces of a statement are kept apart until the sieve has looked at
  // their names.
  std::string_view NextSieved(const NameSieve& sieve);
  bool Passes(const NameSieve& sieve) const;
  bool MayEndRoutine() const;
  bool InInertBracket(const NameSieve& sieve, size_t piece, size_t at) const;

  struct Piece {
    const char* data;
    size_t size;
    bool upper;  // a cleaned line's, upper case already
  };
  std::vector<Piece> pieces_;
  std::string kept_;  // the cleaned lines of the statement, which pieces_ point into

  std::string_view text_;
  size_t pos_ = 0;
  // The statement, with room for sixteen bytes more than it holds.
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0, length_ = 0;
  std::string cleaned_;  // a line that held a quote or a "!", upper-cased and cleaned
  // A line taken that begins the next statement: its text (cleaned_ or the raw line) and start.
  bool pending_ = false;
  bool pendingCleaned_ = false;
  std::string_view pendingLine_;
  size_t pendingStart_ = 0;
  size_t lastLineStart_ = 0;
};

}  // namespace brimtal
