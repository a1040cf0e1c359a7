// A PostgreSQL server of a test's own, which it may freeze or cut off
// without holding up the tests that share the common test server.
//
// The cluster lives in a temporary folder and listens on a unix socket
// there and, when given one, on a TCP address inside a network namespace
// of the test's own (NetworkPair), never on any other address. Run as
// root, the server runs as the postgres user, for it refuses root.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateServer {
  public:
    // Starts a new cluster; ok() tells whether it answers. `netns` names
    // the namespace to run in and `address` the address to listen on there
    // (both empty: the unix socket only).
    explicit PrivateServer(const std::string& netns = "", const std::string& address = "");
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // libpq connection texts: over the unix socket, or over TCP.
    std::string SocketText() const;
    std::string TcpText() const;

    // Stops every process of the server (SIGSTOP) and lets it go on.
    void Freeze();
    void Thaw();

  private:
    std::vector<pid_t> Processes() const;
    bool Run(const std::string& what, const char* const* argv, bool wait);

    std::string dir_;
    std::string netns_;
    std::string address_;
    std::string error_;
    pid_t server_ = 0;
    bool frozen_ = false;
};

// Two network namespaces of the test's own joined by a veth pair, with
// documentation addresses (192.0.2.1 in the client's, 192.0.2.2 in the
// server's), which reach nothing outside them. Needs root.
class NetworkPair {
  public:
    NetworkPair();
    ~NetworkPair();
    NetworkPair(const NetworkPair&) = delete;
    NetworkPair& operator=(const NetworkPair&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& serverNamespace() const { return server_; }
    static constexpr const char* kServerAddress = "192.0.2.2";

    // Drops every packet between the two (the server's end goes down, so
    // the client's has no carrier), and lets them through again.
    bool Cut();
    bool Mend();

    // Moves the calling thread into the client's namespace for its
    // lifetime, and back.
    class Inside {
      public:
        explicit Inside(const NetworkPair& pair);
        ~Inside();
        bool ok() const { return entered_; }

      private:
        int home_ = -1;
        bool entered_ = false;
    };

  private:
    std::string client_;
    std::string server_;
    std::string clientLink_;
    std::string serverLink_;
    std::string error_;
};
