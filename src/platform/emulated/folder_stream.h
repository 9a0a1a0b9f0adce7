// Reading host folders: an owned directory stream, opened by path or by a folder descriptor, and
// its entries one by one. Internal to the platform layer.
#pragma once

#include <dirent.h>

#include <cerrno>
#include <memory>

namespace platform {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// A fresh stream over the folder open as dirFd, which stays open and unmoved; errno in error.
DirHandle OpenStreamAt(int dirFd, int& error);

inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls visit with each entry of the stream but "." and "..", to its end: errno of a failed read,
// else 0.
template <class Visit>
int ForEachEntry(DIR* d, Visit&& visit) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(d);
    if (!entry) return errno;
    if (!IsDotOrDotDot(entry->d_name)) visit(*entry);
  }
}

}  // namespace platform
