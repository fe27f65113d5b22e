#pragma once
// An open file descriptor that closes itself.
#include <unistd.h>

namespace engine {

class FileDescriptor {
 public:
  explicit FileDescriptor(int value) : fd(value) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

}  // namespace engine
