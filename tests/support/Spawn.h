#pragma once
// Starting a program whose output is kept in a file, for tests and benchmarks that run the real
// program or a tool as a separate process.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Starts `arguments` (arguments[0] is the program, looked up in PATH) with this process's
// environment plus the given changes (an empty value removes the variable), stdout and stderr
// going to `output`, stdin from /dev/null, in `workingFolder` when given, in a process group of
// its own (numbered as the child), so that it and everything it starts can be stopped together.
// Returns the child's id, or -1 when it cannot be started. The caller waits for it.
pid_t SpawnWithOutput(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                      const std::map<std::string, std::string>& environment = {},
                      const std::filesystem::path& workingFolder = {});

}  // namespace testsupport
