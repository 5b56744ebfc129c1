#include "support/split_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimtal {
namespace {

// Two streams written part after part, as the API unit writes a routine's declaration, then
// its implementation.
void WriteRoutines(SplitText& text, int count, size_t room) {
  for (int i = 0; i < count; ++i) {
    text.To(0, room) += "decl" + std::to_string(i) + ";";
    text.To(1, room) += "impl" + std::to_string(i) + ";";
  }
}

std::string Expected(int count) {
  std::string declarations, implementations;
  for (int i = 0; i < count; ++i) {
    declarations += "decl" + std::to_string(i) + ";";
    implementations += "impl" + std::to_string(i) + ";";
  }
  return declarations + implementations;
}

TEST(SplitText, ReadsEachStreamInTurnWhateverPiecesHoldIt) {
  struct Case {
    const char* what;
    std::vector<size_t> rooms;  // capacities of the texts lent
    size_t room;                // asked for each part
    int count;
  };
  const std::vector<Case> cases = {
      {"no room lent", {}, 0, 50},
      {"one room lent, ample", {SplitText::kSmallestRoom * 2}, 16, 200},
      // Each part asks for nearly a whole piece: nearly every part starts one.
      {"rooms used up, then new pieces", {SplitText::kSmallestRoom, SplitText::kSmallestRoom + 10},
       SplitText::kSmallestRoom - 8, 5},
      {"a room too small is not taken", {100}, 0, 20},
  };
  for (const Case& c : cases) {
    TextRooms rooms;
    for (size_t capacity : c.rooms) {
      std::string room = "old text";
      room.reserve(capacity);
      rooms.push_back(std::move(room));
    }
    SplitText text(std::move(rooms), 1000);
    WriteRoutines(text, c.count, c.room);
    EXPECT_EQ(text.Joined(), Expected(c.count)) << c.what;
    std::string fromViews;
    for (std::string_view view : text.Views()) fromViews.append(view);
    EXPECT_EQ(fromViews, Expected(c.count)) << c.what;
  }
}

TEST(SplitText, TakesTheRoomsLentAndJoinsNeighbouringParts) {
  std::string room = "the raw unit";
  room.reserve(SplitText::kSmallestRoom);
  const char* const lent = room.data();
  TextRooms rooms;
  rooms.push_back(std::move(room));
  SplitText text(std::move(rooms));
  text.To(0) += "a";
  text.To(0) += "b";  // follows the part before in the same piece: one view
  text.To(1) += "c";
  text.To(0) += "d";
  const std::vector<std::string_view> views = text.Views();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0], "ab");
  EXPECT_EQ(views[0].data(), lent) << "the room lent holds the text, its old text dropped";
  EXPECT_EQ(views[1], "d");
  EXPECT_EQ(views[2], "c");
}

TEST(SplitText, ACopyStandsOnItsOwn) {
  std::string copyText;
  {
    SplitText text;
    EXPECT_TRUE(text.Empty());
    WriteRoutines(text, 30, 64);
    const SplitText copy = text;
    text = SplitText();
    copyText = copy.Joined();
  }
  EXPECT_EQ(copyText, Expected(30));
}

}  // namespace
}  // namespace brimtal
