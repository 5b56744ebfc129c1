// What a conversion run shows to a person. The window and the batch program each give
// their own; keeping the window alive while a file is retried goes through the support
// library's UI services.
#pragma once

#include <string>

namespace brimtal {

class RunHost {
 public:
  virtual ~RunHost() = default;
  // A file is about to be converted ("traite : " + the path in the window).
  virtual void ShowProcessing(const std::string& fullPath) { (void)fullPath; }
  // The file's name is the stop name: "trouvé", waiting for the person in the window.
  virtual void ShowFound() {}
  // A file whose header cannot be read: its path, " : " and the statement.
  virtual void AddErrorLine(const std::string& line) { (void)line; }
};

}  // namespace brimtal
