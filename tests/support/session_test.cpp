/*
 * Exercises state that outlives a single call: the saved cursors, the installed UI services, the
 * list of temporary files and what a session sets up and clears away. Tests that install their own
 * UiServices take it out with nullptr before the local object ends, or the pointer would dangle.
 * The cursor tests also clear the stack first, as an earlier test may have left numbers on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>

#include "helpers/fake_clock.h"
#include "helpers/temp_folder.h"
#include "support/clock.h"
#include "support/cursor_stack.h"
#include "support/support_session.h"
#include "support/temp_files.h"
#include "support/ui_services.h"

namespace brimtal {
namespace {

// The stack is a text with a blank after each number. A push saves the cursor shown until then,
// not the new one: the first saves 0, the second -11, which gives "-11 0 ".
TEST(CursorStack, SavesNumbersNewestFirst) {
  UiServices ui;
  SetUiServices(&ui);
  CursorStack().clear();
  PushBusyCursor();
  PushBusyCursor();
  EXPECT_EQ(CursorStack(), "-11 0 ");
  EXPECT_EQ(ui.CurrentCursor(), kHourglassCursor);
  PopCursor();
  EXPECT_EQ(ui.CurrentCursor(), kHourglassCursor);
  PopCursor();
  EXPECT_EQ(ui.CurrentCursor(), kDefaultCursor);
  EXPECT_EQ(CursorStack(), "");
  PushCursor(-21);
  PushCursor(-4);
  EXPECT_EQ(CursorStack(), "-21 0 ");
  PopCursor();
  PopCursor();
  EXPECT_EQ(ui.CurrentCursor(), kDefaultCursor);
  SetUiServices(nullptr);
}

// With no number to take, a pop falls back to the default cursor, and unreadable text is dropped
// with it.
TEST(CursorStack, PopOnEmptyOrGarbageShowsTheDefaultCursor) {
  UiServices ui;
  SetUiServices(&ui);
  ui.ShowCursor(-11);
  CursorStack().clear();
  PopCursor();
  EXPECT_EQ(ui.CurrentCursor(), kDefaultCursor);
  ui.ShowCursor(-11);
  CursorStack() = "x7 ";
  PopCursor();
  EXPECT_EQ(ui.CurrentCursor(), kDefaultCursor);
  EXPECT_EQ(CursorStack(), "");
  SetUiServices(nullptr);
}

// Zero and negative times return without handling events. 100 ms make ten rounds of 10 ms, each
// handling events once.
TEST(WaitMs, HandlesEventsUntilTheTimeHasPassed) {
  struct Counter : UiServices {
    int events = 0;
    void ProcessEvents() override { ++events; }
  } counter;
  SetUiServices(&counter);
  testing::FakeClock clock;
  ScopedClock useClock(clock);
  WaitMs(0);
  WaitMs(-5);
  EXPECT_EQ(counter.events, 0);
  EXPECT_EQ(clock.Elapsed(), 0);
  WaitMs(100);
  EXPECT_EQ(counter.events, 10);
  EXPECT_EQ(clock.Elapsed(), 100);
  SetUiServices(nullptr);
}

// The files go on the list with their handles still open; the end of the inner block ends the
// session, which must close and delete them.
TEST(TempFiles, ClosedAndDeletedLastFirstAtShutDown) {
  testing::TempFolder folder;
  {
    SupportSession session;
    for (const char* name : {"t1", "t2"}) {
      TempFile file;
      ASSERT_EQ(CurrentFileSystem().MakeTempBeside(folder / name, file.path, file.handle), 0);
      TempFileList().push_back(file);
    }
    DeleteTempFile(folder / "never-existed", kNoFile);  // reports nothing
  }
  EXPECT_EQ(folder.Listing(), "");
  EXPECT_TRUE(TempFileList().empty());
}

TEST(SupportSession, RegistersFormatsAndUsesTheDotSeparator) {
  std::setlocale(LC_NUMERIC, "C.UTF-8");
  SupportSession session;
  EXPECT_NE(HtmlClipboardFormat(), 0u);
  EXPECT_NE(HtmlClipboardFormat(), DropEffectClipboardFormat());
  // Registering a name again gives the number it already has.
  EXPECT_EQ(CurrentUiServices().RegisterClipboardFormat("HTML Format"), HtmlClipboardFormat());
  char formatted[16];
  std::snprintf(formatted, sizeof formatted, "%.1f", 1.5);
  EXPECT_STREQ(formatted, "1.5");
  EXPECT_EQ(CursorStack(), "");
}

}  // namespace
}  // namespace brimtal
