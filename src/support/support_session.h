// Start-up and shut-down of the support library, once per program, around its window or
// its batch run: clipboard formats, the temporary-file list, the "." decimal separator and
// the cursor stack.
#pragma once

namespace brimtal {

unsigned HtmlClipboardFormat();
unsigned DropEffectClipboardFormat();

// Use "." for every conversion between a number with a fraction and a text, whatever the
// user's regional settings say. The window program calls it again once its toolkit has
// started, since the toolkit sets the locale from the environment.
void UseDotDecimalSeparator();

class SupportSession {
 public:
  SupportSession();
  ~SupportSession();
  SupportSession(const SupportSession&) = delete;
  SupportSession& operator=(const SupportSession&) = delete;
};

}  // namespace brimtal
