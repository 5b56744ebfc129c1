// The error raised when a file cannot be read or written: it names the file and gives the
// system's reason, so that the person who can act on it knows what happened.
#pragma once

#include <stdexcept>
#include <string>

namespace brimtal {

class FileError : public std::runtime_error {
 public:
  FileError(std::string path, std::string reason)
      : std::runtime_error(path + ": " + reason), path_(std::move(path)), reason_(std::move(reason)) {}
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The system's text for an errno value.
std::string SystemReason(int errorNumber);

}  // namespace brimtal
