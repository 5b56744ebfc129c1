/*
 * Keeps one unlocked pointer to the file system in force, null meaning the lazily built system
 * one; nested replacements must end in reverse order.
 */
#include "support/file_system.h"

namespace brimtal {

namespace {

SystemFileSystem& SystemInstance() {
  static SystemFileSystem instance;
  return instance;
}

FileSystem* current = nullptr;

}  // namespace

FileSystem& CurrentFileSystem() { return current ? *current : SystemInstance(); }

ScopedFileSystem::ScopedFileSystem(FileSystem& replacement) : previous_(current) { current = &replacement; }

ScopedFileSystem::~ScopedFileSystem() { current = previous_; }

}  // namespace brimtal
