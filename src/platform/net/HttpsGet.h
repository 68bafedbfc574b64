#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace platform {

// How one fetch goes: its bounds, and whom it trusts.
struct HttpsGetOptions {
  // The whole fetch, connection included.
  long timeout_ms = 10000;
  std::size_t max_bytes = 4096;
  // The certificate authorities (PEM text) a server's certificate must come
  // from; empty: the system's.
  std::string trusted_certificates;
};

// One blocking GET of an https address (libcurl): true with the body when
// the server answered with a success status within the time-out and the body
// fits the size cap. Only the https scheme is fetched (also after a
// redirect), and only from a server whose certificate comes from a trusted
// authority and names the host asked for; any other address, a failure, a
// longer body, or `cancel` set meanwhile give false. So does a bound or check
// the library refuses to take (a cap beyond its size type, an option it does
// not know): nothing is then fetched. Safe to call from any thread.
bool HttpsGet(const std::string& url, const HttpsGetOptions& options, const std::atomic<bool>& cancel,
              std::string& body);

// Whether an address is https with a host: the only addresses fetched.
bool IsHttpsAddress(const std::string& url);

}  // namespace platform
