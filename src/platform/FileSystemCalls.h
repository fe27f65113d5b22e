#pragma once
// The system calls that decide what survives a crash or a power cut (writes, syncs, renames), in
// one place, so that a test can watch their order and make one of them fail. Without an observer
// each is the plain system call.
#include <sys/types.h>

#include <cstddef>

namespace platform::fscalls {

enum class Call { Write, Fsync, Fdatasync, Syncfs, Rename, RenameNoReplace, RenameExchange };

class Observer {
 public:
  virtual ~Observer() = default;
  // Called before the call, from whichever thread makes it. `fd` is -1 for renames, `size` is the
  // byte count of a write. Return 0 to make the call, or an errno to fail it with that error.
  virtual int Before(Call call, int fd, const char* from, const char* to, std::size_t size) = 0;
};

// The observer of every later call (nullptr: none). The test that sets one clears it.
void SetObserver(Observer* observer);

ssize_t Write(int fd, const void* data, std::size_t size);
int Fsync(int fd);
int Fdatasync(int fd);
int Syncfs(int fd);
int Rename(const char* from, const char* to);
int RenameNoReplace(const char* from, const char* to);
int RenameExchange(const char* from, const char* to);

}  // namespace platform::fscalls
