// The https fetch against a TLS server the test starts on the loopback
// interface, with a certificate for 127.0.0.1 made when the tests start and
// handed to the fetch as the one authority it trusts: a good answer, a
// trusted certificate that names another host, the size cap and one the
// library cannot take, the refusal of every address and redirect that is not
// https before any connection, the time-out of a server that never answers,
// and a cancel while the answer is awaited. The network's own clock runs
// here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpsGet.h"

namespace {

using Clock = std::chrono::steady_clock;

// A key and a self-signed certificate for one host (an address or a name),
// valid for an hour.
class Certificate {
 public:
  explicit Certificate(const std::string& host = "127.0.0.1") : key_(EVP_EC_gen("P-256")), certificate_(X509_new()) {
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(certificate_, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
    in_addr address{};
    const std::string alt_name = (inet_pton(AF_INET, host.c_str(), &address) == 1 ? "IP:" : "DNS:") + host;
    const std::pair<int, std::string> extensions[] = {{NID_subject_alt_name, alt_name},
                                                      {NID_basic_constraints, "critical,CA:TRUE"}};
    for (const auto& [nid, value] : extensions) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
      X509_add_ext(certificate_, extension, -1);
      X509_EXTENSION_free(extension);
    }
    X509_sign(certificate_, key_, EVP_sha256());
    BIO* text = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(text, certificate_);
    char* data = nullptr;
    const long length = BIO_get_mem_data(text, &data);
    pem_.assign(data, static_cast<std::size_t>(length));
    BIO_free(text);
  }
  ~Certificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;

  EVP_PKEY* Key() const { return key_; }
  X509* Get() const { return certificate_; }
  const std::string& Pem() const { return pem_; }

 private:
  EVP_PKEY* key_;
  X509* certificate_;
  std::string pem_;
};

// A listening socket on a free loopback port.
int Listen(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 8);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// A port that takes connections into its queue and never serves them, so
// that the test sees whether anything connected.
class SilentPort {
 public:
  SilentPort() : fd_(Listen(port_)) {}
  ~SilentPort() { close(fd_); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  std::string Address(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/version.txt";
  }
  // A finished connect leaves the connection waiting in the queue.
  bool WasConnected() const {
    pollfd queue{fd_, POLLIN, 0};
    return poll(&queue, 1, 0) > 0;
  }

 private:
  int port_ = 0;
  int fd_;
};

// What the server does with one request: writes `bytes`, or, when
// `silent`, nothing at all while the connection lasts.
struct Reply {
  std::string bytes;
  bool silent = false;
};

std::string Answer(const std::string& status, const std::string& body, bool announce_length = true) {
  std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
  if (announce_length) answer += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return answer + "\r\n" + body;
}

// A TLS server on a loopback port serving one connection at a time with the
// certificate; the reply to each request comes from `respond` with the
// request's path.
class TlsServer {
 public:
  TlsServer(const Certificate& certificate, std::function<Reply(const std::string& path)> respond)
      : respond_(std::move(respond)),
        context_(SSL_CTX_new(TLS_server_method())),
        listen_(Listen(port_)),
        stop_(eventfd(0, EFD_CLOEXEC)) {
    SSL_CTX_use_certificate(context_, certificate.Get());
    SSL_CTX_use_PrivateKey(context_, certificate.Key());
    thread_ = std::thread(&TlsServer::Run, this);
  }
  ~TlsServer() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
    thread_.join();
    close(listen_);
    close(stop_);
    SSL_CTX_free(context_);
  }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  std::string Address(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  void WaitForRequest() {
    std::unique_lock<std::mutex> lock(mutex_);
    requested_.wait(lock, [this] { return !requests_.empty(); });
  }

 private:
  // Until the stop: `fd` readable, or false once the server stops.
  bool WaitFor(int fd) const {
    pollfd both[2] = {{fd, POLLIN, 0}, {stop_, POLLIN, 0}};
    while (poll(both, 2, -1) < 0) {
    }
    return (both[1].revents & POLLIN) == 0;
  }
  void Run() {
    while (WaitFor(listen_)) {
      const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Serve(client);
      close(client);
    }
  }
  void Serve(int client) {
    SSL* tls = SSL_new(context_);
    SSL_set_fd(tls, client);
    std::string request;
    if (SSL_accept(tls) == 1) {
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int read = SSL_read(tls, buffer, sizeof buffer);
        if (read <= 0) break;
        request.append(buffer, static_cast<std::size_t>(read));
      }
    }
    const std::size_t path = request.find(' ');
    if (request.compare(0, 4, "GET ") == 0 && path != std::string::npos) {
      const std::string requested = request.substr(path + 1, request.find(' ', path + 1) - path - 1);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(requested);
      }
      requested_.notify_all();
      const Reply reply = respond_(requested);
      if (reply.silent) {
        // Until the client gives up.
        char byte;
        while (WaitFor(client) && SSL_read(tls, &byte, 1) > 0) {
        }
      } else {
        SSL_write(tls, reply.bytes.data(), static_cast<int>(reply.bytes.size()));
        SSL_shutdown(tls);
      }
    }
    SSL_free(tls);
  }

  std::function<Reply(const std::string&)> respond_;
  SSL_CTX* context_;
  int port_ = 0;
  int listen_;
  int stop_;
  std::mutex mutex_;
  std::condition_variable requested_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

class HttpsGetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A client that hangs up while the server writes must not end the test
    // program; and the loopback server is reached directly, never through
    // a proxy the environment may name.
    std::signal(SIGPIPE, SIG_IGN);
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
  }

  // Trusting the test's certificate, a cap of 256 bytes and ten seconds.
  platform::HttpsGetOptions Options() const {
    platform::HttpsGetOptions options;
    options.trusted_certificates = certificate_.Pem();
    options.max_bytes = 256;
    options.timeout_ms = 10000;
    return options;
  }
  bool Get(const std::string& address, const platform::HttpsGetOptions& options, std::string& body) {
    return platform::HttpsGet(address, options, cancel_, body);
  }

  Certificate certificate_;
  std::atomic<bool> cancel_{false};
};

TEST_F(HttpsGetTest, AServerWithTheTrustedCertificateIsAnsweredAndAnyOtherIsNot) {
  TlsServer server(certificate_, [](const std::string&) { return Reply{Answer("200 OK", "9.2.0.1\r\n")}; });
  std::string body = "left over";
  EXPECT_TRUE(Get(server.Address("/tool/version.txt"), Options(), body));
  EXPECT_EQ(body, "9.2.0.1\r\n");
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"/tool/version.txt"});

  // Without the test's certificate the system's authorities decide, and
  // none of them made it.
  platform::HttpsGetOptions system = Options();
  system.trusted_certificates.clear();
  EXPECT_FALSE(Get(server.Address("/tool/version.txt"), system, body));
  EXPECT_EQ(body, "");
}

TEST_F(HttpsGetTest, ATrustedCertificateForAnotherHostIsRefused) {
  // Made by an authority the fetch trusts, but for another host than the
  // one asked for: the server is not who it claims to be.
  const Certificate elsewhere("updates.example.com");
  TlsServer server(elsewhere, [](const std::string&) { return Reply{Answer("200 OK", "9.2.0.1")}; });
  platform::HttpsGetOptions options = Options();
  options.trusted_certificates = elsewhere.Pem();
  std::string body = "left over";
  EXPECT_FALSE(Get(server.Address("/version.txt"), options, body));
  EXPECT_EQ(body, "");
  EXPECT_TRUE(server.Requests().empty()) << "the request was sent to the wrong host";
}

TEST_F(HttpsGetTest, AnAnswerIsTakenWholeUpToTheCapOrNotAtAll) {
  struct Case {
    const char* name;
    std::string answer;
    bool taken;
  };
  const std::string cap(256, 'x');
  const std::string over(257, 'x');
  const Case cases[] = {
      {"exactly the cap", Answer("200 OK", cap), true},
      {"a byte over, its length announced", Answer("200 OK", over), false},
      {"a byte over, read to the end", Answer("200 OK", over, false), false},
      {"an error status", Answer("404 Not Found", "9.9.9.9"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer server(certificate_, [&c](const std::string&) { return Reply{c.answer}; });
    std::string body;
    EXPECT_EQ(Get(server.Address("/version.txt"), Options(), body), c.taken);
    EXPECT_EQ(body, c.taken ? cap : "");
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST_F(HttpsGetTest, ACapTheLibraryCannotTakeFetchesNothing) {
  // Larger than the library's signed size type: it refuses the cap, and the
  // fetch must not run without one.
  TlsServer server(certificate_, [](const std::string&) { return Reply{Answer("200 OK", "9.2.0.1")}; });
  platform::HttpsGetOptions options = Options();
  options.max_bytes = std::numeric_limits<std::size_t>::max();
  std::string body = "left over";
  EXPECT_FALSE(Get(server.Address("/version.txt"), options, body));
  EXPECT_EQ(body, "");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpsGetTest, NothingButHttpsIsAskedForAndARedirectElsewhereIsNotFollowed) {
  SilentPort port;
  std::string body;
  // Refused before any connection.
  EXPECT_FALSE(Get(port.Address("http"), Options(), body));
  EXPECT_FALSE(Get(port.Address("HTTP"), Options(), body));
  EXPECT_FALSE(Get(port.Address("ftp"), Options(), body));
  EXPECT_FALSE(port.WasConnected());

  // A redirect to https is followed; to http it is refused, again without a
  // connection to where it points.
  const std::string plain = port.Address("http");
  TlsServer server(certificate_, [&plain](const std::string& path) {
    if (path == "/elsewhere") return Reply{"HTTP/1.1 302 Found\r\nLocation: /version.txt\r\nContent-Length: 0\r\n\r\n"};
    if (path == "/plain") return Reply{"HTTP/1.1 302 Found\r\nLocation: " + plain + "\r\nContent-Length: 0\r\n\r\n"};
    return Reply{Answer("200 OK", "9.2.0.1")};
  });
  EXPECT_TRUE(Get(server.Address("/elsewhere"), Options(), body));
  EXPECT_EQ(body, "9.2.0.1");
  EXPECT_FALSE(Get(server.Address("/plain"), Options(), body));
  EXPECT_EQ(body, "");
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/elsewhere", "/version.txt", "/plain"}));
  EXPECT_FALSE(port.WasConnected());
}

TEST_F(HttpsGetTest, AServerThatNeverAnswersEndsAtTheTimeOut) {
  TlsServer server(certificate_, [](const std::string&) { return Reply{"", true}; });
  platform::HttpsGetOptions options = Options();
  options.timeout_ms = 1000;
  std::string body;
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(Get(server.Address("/version.txt"), options, body));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(server.Requests().size(), 1u);
  // The time-out given, not the ten seconds of the other tests.
  EXPECT_GE(waited, 1000);
  EXPECT_LT(waited, 8000);
}

TEST_F(HttpsGetTest, ACancelEndsTheWaitForAnAnswer) {
  TlsServer server(certificate_, [](const std::string&) { return Reply{"", true}; });
  platform::HttpsGetOptions options = Options();
  options.timeout_ms = 60000;
  std::thread canceller([&] {
    server.WaitForRequest();
    cancel_ = true;
  });
  std::string body;
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(Get(server.Address("/version.txt"), options, body));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  canceller.join();
  EXPECT_LT(waited, 30000) << "ended by the cancel, not the time-out";
  EXPECT_EQ(body, "");

  // Already cancelled when it is called: nothing is asked for.
  ASSERT_TRUE(cancel_.load());
  SilentPort port;
  EXPECT_FALSE(Get(port.Address("https"), options, body));
  EXPECT_FALSE(port.WasConnected());
}

}  // namespace
