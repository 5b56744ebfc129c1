// What the support library asks of a window toolkit: handling the waiting events, the
// screen cursor, and clipboard format numbers. A program without a window keeps the plain
// implementation (no events, a remembered cursor number, a local format registry); the
// window program installs its Qt implementation at start-up.
#pragma once

#include <map>
#include <string>

namespace brimtal {

// Cursor numbers as the rest of the system knows them.
constexpr int kDefaultCursor = 0;
constexpr int kHourglassCursor = -11;

class UiServices {
 public:
  virtual ~UiServices() = default;
  virtual void ProcessEvents() {}
  virtual int CurrentCursor() { return cursor_; }
  virtual void ShowCursor(int cursor) { cursor_ = cursor; }
  // The number registered under a clipboard format name; the same name gives the same number.
  virtual unsigned RegisterClipboardFormat(const std::string& name);

 private:
  int cursor_ = kDefaultCursor;
  std::map<std::string, unsigned> formats_;
};

UiServices& CurrentUiServices();
// Installs the services of the program's toolkit (nullptr goes back to the plain ones).
void SetUiServices(UiServices* services);

}  // namespace brimtal
