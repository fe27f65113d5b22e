#pragma once
// libcurl, opened on the first request instead of linked: most runs never fetch anything, and the
// library brings some thirty others (TLS, Kerberos, LDAP, SSH, ...) that every start would load
// and relocate. Opened by Debian's stable name, libcurl.so.4 (package libcurl4); the header gives
// the types and constants, this table the functions the HTTP client calls.
#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
  static constexpr const char* DefaultName = "libcurl.so.4";

  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;

  // The library of that name, opened and initialised on the first call for it and kept for the
  // process's life (thread-safe). nullptr when it cannot be opened or lacks a function; `error`
  // then says why and which package provides it.
  static const CurlLibrary* Open(const std::string& name, std::string& error);
};

}  // namespace platform
