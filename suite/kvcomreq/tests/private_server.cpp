#include "suite/kvcomreq/tests/private_server.h"

#include <fcntl.h>
#include <glob.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr const char* kPort = "5432";

// The newest installed server's programs, or empty.
std::string ServerBin() {
    glob_t found{};
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/postgres", 0, nullptr, &found) == 0) {
        // glob sorts; the last is the newest of equal-length version names.
        bin = found.gl_pathv[found.gl_pathc - 1];
        bin.resize(bin.size() - std::strlen("/postgres"));
    }
    globfree(&found);
    return bin;
}

// Runs the command and answers whether it exited with 0.
bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

PrivateServer::PrivateServer(const std::string& netns, const std::string& address)
    : netns_(netns), address_(address) {
    std::string bin = ServerBin();
    if (bin.empty()) {
        error_ = "no PostgreSQL server installed (apt-get install postgresql)";
        return;
    }
    std::string pattern = testing::TempDir() + "pgprivate_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a folder for the server";
        return;
    }
    dir_ = pattern;
    mkdir((dir_ + "/sock").c_str(), 0700);
    if (geteuid() == 0) {
        passwd* owner = getpwnam("postgres");
        if (!owner || chown(dir_.c_str(), owner->pw_uid, owner->pw_gid) != 0 ||
            chown((dir_ + "/sock").c_str(), owner->pw_uid, owner->pw_gid) != 0) {
            error_ = "cannot hand the server's folder to the postgres user";
            return;
        }
    }
    std::string initdb = bin + "/initdb";
    std::string data = dir_ + "/data";
    const char* init[] = {initdb.c_str(), "-D",           data.c_str(), "-U",
                          "postgres",     "--auth=trust", "--no-sync",  "--locale=C.UTF-8",
                          "-E",           "UTF8",         nullptr};
    if (!Run("initdb", init, true)) {
        return;
    }
    if (!address_.empty()) {
        std::ofstream hba(data + "/pg_hba.conf", std::ios::app);
        hba << "host all all " << address_.substr(0, address_.rfind('.')) << ".0/24 trust\n";
    }
    std::string postgres = bin + "/postgres";
    std::string sock = dir_ + "/sock";
    std::string listen = "listen_addresses=" + address_;
    const char* start[] = {
        postgres.c_str(), "-D", data.c_str(), "-k", sock.c_str(),         "-p",   kPort, "-c",
        listen.c_str(),   "-c", "fsync=off",  "-c", "max_connections=20", nullptr};
    if (!Run("postgres", start, false)) {
        return;
    }
    for (int i = 0; i < 300; ++i) {
        if (PQping(SocketText().c_str()) == PQPING_OK) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    error_ = "the private server does not answer; see " + dir_ + "/log";
}

PrivateServer::~PrivateServer() {
    if (server_ > 0) {
        Thaw();
        kill(server_, SIGINT);  // fast shutdown
        waitpid(server_, nullptr, 0);
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

// Starts a program of the server as its owner, in the server's namespace,
// in a process group of its own, its output going to the folder's log.
bool PrivateServer::Run(const std::string& what, const char* const* argv, bool wait) {
    std::string log = dir_ + "/log";
    pid_t child = fork();
    if (child == 0) {
        setsid();
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (!netns_.empty()) {
            int ns = open(("/run/netns/" + netns_).c_str(), O_RDONLY);
            if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
                _exit(126);
            }
        }
        if (geteuid() == 0) {
            passwd* owner = getpwnam("postgres");
            if (!owner || setgid(owner->pw_gid) != 0 || setuid(owner->pw_uid) != 0) {
                _exit(126);
            }
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    if (child < 0) {
        error_ = "cannot start " + what;
        return false;
    }
    if (!wait) {
        server_ = child;
        return true;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error_ = what + " failed; see " + log;
        return false;
    }
    return true;
}

std::string PrivateServer::SocketText() const {
    return "host=" + dir_ + "/sock port=" + kPort + " dbname=postgres user=postgres";
}

std::string PrivateServer::TcpText() const {
    return "host=" + address_ + " port=" + kPort + " dbname=postgres user=postgres";
}

// The server's processes: the postmaster first, then its children (each
// in a session of its own, so not reachable through a process group).
std::vector<pid_t> PrivateServer::Processes() const {
    std::vector<pid_t> pids = {server_};
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        // pid (name) state ppid ...
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == server_) {
            pids.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return pids;
}

void PrivateServer::Freeze() {
    if (server_ > 0 && !frozen_) {
        for (pid_t pid : Processes()) {
            kill(pid, SIGSTOP);
        }
        frozen_ = true;
    }
}

void PrivateServer::Thaw() {
    if (server_ > 0 && frozen_) {
        for (pid_t pid : Processes()) {
            kill(pid, SIGCONT);
        }
        frozen_ = false;
    }
}

NetworkPair::NetworkPair() {
    if (geteuid() != 0) {
        error_ = "network namespaces need root";
        return;
    }
    static std::atomic<int> pairs{0};
    int n = pairs++;
    std::string id = std::to_string(getpid()) + "_" + std::to_string(n);
    client_ = "corvane_c" + id;
    server_ = "corvane_s" + id;
    // Link names hold at most 15 characters.
    std::string link = std::to_string(getpid() % 10000000) + char('a' + n % 26);
    clientLink_ = "cvc" + link;
    serverLink_ = "cvs" + link;
    const std::string steps[] = {
        "ip netns add " + client_,
        "ip netns add " + server_,
        "ip link add " + clientLink_ + " netns " + client_ + " type veth peer name " + serverLink_ +
            " netns " + server_,
        "ip -n " + client_ + " addr add 192.0.2.1/24 dev " + clientLink_,
        "ip -n " + server_ + " addr add " + kServerAddress + "/24 dev " + serverLink_,
        "ip -n " + client_ + " link set lo up",
        "ip -n " + server_ + " link set lo up",
        "ip -n " + client_ + " link set " + clientLink_ + " up",
        "ip -n " + server_ + " link set " + serverLink_ + " up",
    };
    for (const std::string& step : steps) {
        if (!Shell(step)) {
            error_ = "cannot set up the test network: " + step;
            return;
        }
    }
}

NetworkPair::~NetworkPair() {
    // Deleting the namespaces deletes the veth pair with them.
    if (!client_.empty()) {
        Shell("ip netns del " + client_);
        Shell("ip netns del " + server_);
    }
}

bool NetworkPair::Cut() {
    return Shell("ip -n " + server_ + " link set " + serverLink_ + " down");
}

bool NetworkPair::Mend() {
    return Shell("ip -n " + server_ + " link set " + serverLink_ + " up");
}

NetworkPair::Inside::Inside(const NetworkPair& pair) {
    home_ = open("/proc/thread-self/ns/net", O_RDONLY);
    int ns = open(("/run/netns/" + pair.client_).c_str(), O_RDONLY);
    entered_ = home_ >= 0 && ns >= 0 && setns(ns, CLONE_NEWNET) == 0;
    if (ns >= 0) {
        close(ns);
    }
}

NetworkPair::Inside::~Inside() {
    if (entered_) {
        setns(home_, CLONE_NEWNET);
    }
    if (home_ >= 0) {
        close(home_);
    }
}
