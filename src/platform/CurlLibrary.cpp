/*
 * Loads the HTTP library at run time and fills a table of function pointers from it, once per
 * library name. Open looks the name up in a process-wide map under a lock; on a miss Load opens
 * the library, has Find resolve the functions, runs the global initialisation and returns either a
 * table or an error text. Both outcomes are stored, so a failed load is reported again from the
 * map and not retried.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Opened {
  std::unique_ptr<CurlLibrary> library;  // null when it failed
  std::string error;
};

// Stores the symbol's address in `into`, whose type comes from the curl header, so the cast
// follows the declared signature. `missing` keeps the first name not found, which lets Load run
// through the whole list and test once at the end.
template <typename Function>
bool Find(void* handle, const char* symbol, Function& into, std::string& missing) {
  into = reinterpret_cast<Function>(dlsym(handle, symbol));
  if (!into && missing.empty()) missing = symbol;
  return into != nullptr;
}

Opened Load(const std::string& name) {
  const std::string hint = " (the package libcurl4 provides it)";
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, "The HTTP library " + name + " cannot be loaded: " + (why ? why : "unknown error") + hint};
  }
  auto library = std::make_unique<CurlLibrary>();
  std::string missing;
  Find(handle, "curl_global_init", library->global_init, missing);
  Find(handle, "curl_easy_init", library->easy_init, missing);
  Find(handle, "curl_easy_cleanup", library->easy_cleanup, missing);
  Find(handle, "curl_easy_setopt", library->easy_setopt, missing);
  Find(handle, "curl_easy_getinfo", library->easy_getinfo, missing);
  Find(handle, "curl_easy_strerror", library->easy_strerror, missing);
  Find(handle, "curl_multi_init", library->multi_init, missing);
  Find(handle, "curl_multi_cleanup", library->multi_cleanup, missing);
  Find(handle, "curl_multi_add_handle", library->multi_add_handle, missing);
  Find(handle, "curl_multi_remove_handle", library->multi_remove_handle, missing);
  Find(handle, "curl_multi_perform", library->multi_perform, missing);
  Find(handle, "curl_multi_info_read", library->multi_info_read, missing);
  Find(handle, "curl_multi_poll", library->multi_poll, missing);
  if (!missing.empty()) {
    dlclose(handle);
    return {nullptr, "The HTTP library " + name + " lacks " + missing + "; it is older than this program needs" + hint};
  }
  if (CURLcode code = library->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    // Copied into a string first, because the text belongs to the library and dlclose may unmap
    // it.
    std::string why = library->easy_strerror(code);
    dlclose(handle);
    return {nullptr, "The HTTP library " + name + " cannot start: " + why};
  }
  // Kept open for the process's life: handles of it may live until exit.
  return {std::move(library), {}};
}

}  // namespace

const CurlLibrary* CurlLibrary::Open(const std::string& name, std::string& error) {
  static std::mutex mutex;
  // Never destroyed: a client may outlive static destruction.
  static auto* opened = new std::map<std::string, Opened>;
  std::lock_guard lock(mutex);
  auto it = opened->find(name);
  if (it == opened->end()) it = opened->emplace(name, Load(name)).first;
  // On success this empties whatever text the caller's string held before.
  error = it->second.error;
  return it->second.library.get();
}

}  // namespace platform
