/*
 * Makes a randomly named folder for a test and removes it with the object; its members join names
 * to the folder's path and leave the bytes to ReadBytes and WriteBytes. Those two open files in
 * binary mode, so line ends stay as they are, and throw on failure.
 */
#include "helpers/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace brimtal::testing {

TempFolder::TempFolder() {
  // Seeded once per process and shared, so each new folder draws the next number.
  static std::mt19937 generator(std::random_device{}());
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("brimtal-test-" + std::to_string(generator()));
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // another attempt and is never shared.
    if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  // Errors go here because a destructor must not throw.
  std::error_code ignored;
  // A test may have taken away the write permission, without which the folder could not be
  // emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const { WriteBytes(*this / name, bytes); }

std::string TempFolder::Read(const std::string& name) const { return ReadBytes(*this / name); }

void TempFolder::MakeFolder(const std::string& name) const { std::filesystem::create_directories(*this / name); }

std::string TempFolder::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
    names.push_back(std::filesystem::relative(entry.path(), path_).generic_string());
  // Sorted because the iterator's order is unspecified and tests compare the text.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names) joined += name + "\n";
  return joined;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace brimtal::testing
