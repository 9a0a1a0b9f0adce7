/*
 * Opens a directory stream on a fresh descriptor for the same folder, leaving the caller's one
 * untouched.
 */
#include "platform/emulated/folder_stream.h"

#include <fcntl.h>

#include "platform/emulated/file_descriptor.h"

namespace platform {

DirHandle OpenStreamAt(int dirFd, int& error) {
  FileDescriptor fd(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    error = errno;
    return nullptr;
  }
  // On success the stream owns the descriptor, so it is released below.
  DirHandle d(fdopendir(fd.get()));
  if (!d) {
    error = errno;
    return nullptr;
  }
  (void)fd.Release();
  return d;
}

}  // namespace platform
