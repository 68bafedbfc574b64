#include "platform/net/HttpsGet.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Transfer {
  std::string* body;
  std::size_t max_bytes;
  const std::atomic<bool>* cancel;
  bool too_long = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->body->size() + bytes > transfer->max_bytes) {
    transfer->too_long = true;
    return 0;  // ends the transfer with a write error
  }
  transfer->body->append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero answer aborts the transfer at once.
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

struct EasyCloser {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

bool IsHttpsAddress(const std::string& url) {
  constexpr const char kScheme[] = "https://";
  constexpr std::size_t kSchemeLength = sizeof kScheme - 1;
  if (url.size() <= kSchemeLength) return false;
  for (std::size_t i = 0; i < kSchemeLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  // A host must follow: not a path, a port or user information alone.
  const char first = url[kSchemeLength];
  return first != '/' && first != ':' && first != '@' && first != '?' && first != '#';
}

bool HttpsGet(const std::string& url, const HttpsGetOptions& options, const std::atomic<bool>& cancel,
              std::string& body) {
  body.clear();
  if (!IsHttpsAddress(url) || cancel.load()) return false;
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, EasyCloser> curl(curl_easy_init());
  if (!curl) return false;
  Transfer transfer{&body, options.max_bytes, &cancel};
  CURL* handle = curl.get();
  // Every option is checked: a library that refuses one (too old for it, or
  // a value it cannot take) would otherwise fetch without that bound or
  // check, so then nothing is fetched at all.
  bool set = true;
  auto require = [&set](CURLcode code) { set = set && code == CURLE_OK; };
  require(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
  require(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https"));
  require(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  require(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
  require(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L));
  // The library's defaults, named so that nothing else can have changed them:
  // a certificate from a trusted authority, for the host asked for.
  require(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
  require(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
  require(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options.timeout_ms));
  require(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options.timeout_ms));
  require(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
  require(curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L));
  // A cap beyond what the library's size type holds is refused by it.
  require(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes)));
  if (!options.trusted_certificates.empty()) {
    // libcurl copies the blob.
    curl_blob certificates{const_cast<char*>(options.trusted_certificates.data()), options.trusted_certificates.size(),
                           CURL_BLOB_COPY};
    require(curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &certificates));
  }
  require(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnData));
  require(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer));
  require(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress));
  require(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer));
  require(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L));
  if (!set) return false;
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK || transfer.too_long || cancel.load()) {
    body.clear();
    return false;
  }
  return true;
}

}  // namespace platform
