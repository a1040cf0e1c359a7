// libFuzzer target for a whole node: a resident engine on loopback, driven
// by sequences of commands from its programs and of packets from the
// network. Each input is one program that connects to the resident engine,
// issues commands (names, datagrams, sessions, status, cancel), while
// strangers send session packets, datagrams and name-service packets; then
// the program goes, leaving names and sessions behind for the next inputs,
// as programs of a DOS machine do. A watchdog fails the run when a command
// does not complete in time.
#include <fuzzer/FuzzedDataProvider.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/netbios/engine.h"
#include "platform/netbios/packets.h"
#include "platform/netbios/resident.h"
#include "platform/netbios/sockets.h"
#include "platform/netbios/tests/nodes.h"

namespace {

constexpr std::uint32_t kNode = 0x7F000001;      // the node under test
// The raw peers need an address other than the node's, so that the engine counts their connections
// and packets as coming from another host.
constexpr std::uint32_t kStranger = 0x7F000003;  // raw peers send from here
// A wait-mode command ends within the engine's own time-outs (a Call's
// connection and answer, a Send's time-out); far past them it hangs.
constexpr auto kWatchdog = std::chrono::seconds(25);

// Ports is initialised before the constructor body runs, which needs it for the configuration.
// Once built, a Node must be neither moved nor destroyed, because the detached thread goes on
// using its engine and socket_path.
struct Node {
    nbtest::Ports ports = nbtest::FreePorts();
    std::string socket_path;
    std::unique_ptr<nbt::Engine> engine;

    Node() {
        nbt::Config config = nbtest::NodeConfig(kNode, ports);
        config.bcast_interval = std::chrono::milliseconds(1);  // many names per second
        engine = std::make_unique<nbt::Engine>(config);
        std::string error;
        if (!engine->Start(error)) {
            std::fprintf(stderr, "node: %s\n", error.c_str());
            std::abort();
        }
        // The process number keeps fuzzing processes that run side by side on one machine from
        // meeting on the same socket.
        socket_path = "/tmp/nbfuzz." + std::to_string(getpid());
        // What ServeResident reports in e is dropped here; if it cannot serve, the failure shows
        // up when ConnectProgram runs out of tries.
        std::thread([this] {
            std::string e;
            nbt::ServeResident(*engine, socket_path, e);
        }).detach();
    }
};

Node& TheNode() {
    // A plain pointer has no destructor to run at exit, so the engine is not torn down while the
    // detached thread still serves from it. All inputs of the process share this one node.
    static Node* node = new Node;  // lives as long as the process
    return *node;
}

// Returns a connected descriptor that the caller owns, or ends the process. With 500 tries and 10
// ms between them the server thread gets about five seconds to begin listening.
int ConnectProgram(const std::string& path) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // The structure was zeroed, which supplies the terminating zero; the path must stay shorter
    // than sun_path.
    std::memcpy(sa.sun_path, path.c_str(), path.size());
    for (int tries = 0; tries < 500; ++tries) {  // the server thread may still be starting
        // Each try takes a fresh socket, since the state of one whose connect has failed is not
        // specified.
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
            return fd;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "no resident engine at %s\n", path.c_str());
    std::abort();
}

// One program of the node, speaking the resident engine's frames.
class Program {
  public:
    // Takes ownership of the descriptor. Closing it in the destructor is how the resident engine
    // learns that the program has gone, so a second owner would end the program too early.
    explicit Program(int fd) : fd_(fd) {}
    ~Program() { close(fd_); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Issues BLOCK with DATA; in wait mode waits (under the watchdog) for the
    // answer and returns it. No-wait commands are answered later.
    ncb Issue(const ncb& block, const std::vector<BYTE>& data, std::uint32_t target = 0) {
        nbt::ResidentFrame f;
        // The id ties an answer to its command. Answers may come in another order than the
        // commands, as a Receive can wait while later commands finish.
        f.id = next_id_++;
        f.target = target;
        f.block = block;
        // The size of the data always becomes the block's length, but the bytes travel only if
        // CarriesDataIn says so. For the other commands the caller passes a vector just to state
        // how large its buffer is.
        f.block.ncb_length = static_cast<WORD>(data.size());
        f.datalen = nbt::CarriesDataIn(block.ncb_command) ? f.block.ncb_length : 0;
        if (!nbt::SendAll(fd_, &f, sizeof f) ||
            (f.datalen > 0 && !nbt::SendAll(fd_, data.data(), f.datalen))) {
            Hung("the resident engine went away");
        }
        last_id_ = f.id;
        if ((block.ncb_command & ASYNCH) != 0) {
            // This is the block as it was sent, not a result: its return code says nothing yet.
            // The outcome arrives later under last_id().
            return f.block;
        }
        // Fixed once before the loop, so that answers to other commands coming in meanwhile do not
        // prolong the wait.
        auto deadline = std::chrono::steady_clock::now() + kWatchdog;
        for (;;) {
            // ReadAnswer stores whichever answer comes next, perhaps that of an earlier no-wait
            // command. The map is therefore searched again after each one, and the others stay in
            // it for Collect.
            auto it = answers_.find(f.id);
            if (it != answers_.end()) {
                ncb done = it->second;
                answers_.erase(it);
                return done;
            }
            if (!ReadAnswer(deadline)) {
                char what[64];
                std::snprintf(what, sizeof what, "command 0x%02x did not complete",
                              block.ncb_command);
                Hung(what);
            }
        }
    }

    std::uint32_t last_id() const { return last_id_; }

    // Answers of no-wait commands that have come in: their session numbers.
    void Collect(std::vector<BYTE>& sessions) {
        // A deadline of now makes the poll return at once, so this takes in what has already
        // arrived and never waits.
        while (ReadAnswer(std::chrono::steady_clock::now())) {
        }
        for (auto it = answers_.begin(); it != answers_.end();) {
            // Listens are issued with the no-wait bit, which must be masked off before the
            // comparison.
            BYTE cmd = it->second.ncb_command & static_cast<BYTE>(~ASYNCH);
            if (cmd == NCBLISTEN && it->second.ncb_retcode == 0) {
                sessions.push_back(it->second.ncb_lsn);
            }
            // Every answer is dropped once looked at, which keeps the map small. No result is lost
            // to Issue, which removes its own answer before it returns.
            it = answers_.erase(it);
        }
    }

  private:
    [[noreturn]] static void Hung(const char* what) {
        std::fprintf(stderr, "watchdog: %s\n", what);
        std::abort();
    }

    // Reads one frame into answers_, or returns false if none has begun to arrive by the deadline.
    // The deadline covers only the wait for the frame's start, not the reading of the rest.
    bool ReadAnswer(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {fd_, POLLIN, 0};
        // A negative time-out would make poll wait forever, so a deadline already past counts as
        // zero.
        if (poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) != 1) {
            return false;
        }
        nbt::ResidentFrame f;
        // An NCB's length is a 16-bit number, so a larger datalen cannot be a real answer; it is
        // refused before memory is allocated for it.
        if (!nbt::ReadAll(fd_, &f, sizeof f) || f.datalen > 0xFFFF) {
            Hung("the resident engine went away");
        }
        // The data itself is not looked at, but it must be read off the stream, or the next frame
        // would be read from the middle of it.
        std::vector<BYTE> data(f.datalen);
        if (f.datalen > 0 && !nbt::ReadAll(fd_, data.data(), data.size())) {
            Hung("the resident engine went away");
        }
        answers_[f.id] = f.block;
        return true;
    }

    int fd_;
    std::uint32_t next_id_ = 1;
    std::uint32_t last_id_ = 0;
    std::map<std::uint32_t, ncb> answers_;
};

// A few names the node is likely to know, or one of more names than its
// table holds.
nbt::NbName PickName(FuzzedDataProvider& in) {
    static const char* const kFixed[] = {"Corvane Server", "Sender Test", "*", ""};
    // Values 0 to 3 choose a fixed name and 4 to 303 give "fz004" to "fz303": 300 further names,
    // more than the 253 of kMaxNames. An exhausted input yields 0, the first fixed name.
    int pick = in.ConsumeIntegralInRange(0, 303);
    if (pick < 4) {
        return nbtest::Name(kFixed[pick]);
    }
    char text[17];
    std::snprintf(text, sizeof text, "fz%03d", pick);
    return nbtest::Name(text);
}

ncb Command(BYTE command, const nbt::NbName* name = nullptr,
            const nbt::NbName* callname = nullptr) {
    ncb b = nbtest::Block(command, name, callname);
    // A program's data travels in the frame, and a Cancel names its target by frame id, so no
    // pointer is passed.
    b.ncb_buffer = 0;
    return b;
}

// Strangers on the network: session connections that send what the input
// says, and single datagrams to the name and datagram services.
class Strangers {
  public:
    explicit Strangers(const nbtest::Ports& ports) : ports_(ports) {
        std::string error;
        // Port 0 lets the system choose a free port, so the strangers never compete with the node
        // for one.
        udp_ = nbt::BoundUdpSocket(kStranger, 0, error);
    }
    ~Strangers() {
        for (int fd : tcp_) {
            close(fd);
        }
        close(udp_);
    }
    Strangers(const Strangers&) = delete;
    Strangers& operator=(const Strangers&) = delete;

    void Open(FuzzedDataProvider& in) {
        // Bounds the descriptors and the connecting time that one input can use.
        if (tcp_.size() >= 6) {
            return;
        }
        int err = 0;
        int fd = nbt::ConnectTcp(kStranger, kNode, ports_.session, std::chrono::seconds(2), err);
        if (fd < 0) {
            return;
        }
        // Without a request the connection stays in the engine's handshake stage, until a later
        // Send supplies bytes or kHandshakeTimeout passes.
        if (in.ConsumeBool()) {
            // Drawn in a statement of its own, so that the called name is taken from the input
            // before the calling name, whatever order the arguments are evaluated in.
            nbt::NbName called = PickName(in);
            std::vector<BYTE> req = nbt::BuildSessionRequest(called, PickName(in), "");
            // The engine stops reading a session whose queue is full, so a blocking send could
            // stall the run. MSG_NOSIGNAL turns a write to a closed connection into an error
            // instead of a signal that ends the process. A failed or partial send is simply one
            // more case for the node.
            send(fd, req.data(), req.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        tcp_.push_back(fd);
    }

    void Send(FuzzedDataProvider& in) {
        if (tcp_.empty()) {
            return;
        }
        int fd = tcp_[in.ConsumeIntegralInRange<std::size_t>(0, tcp_.size() - 1)];
        std::vector<BYTE> bytes;
        if (in.ConsumeBool()) {  // a well-formed message or keep-alive
            // ConsumeBytes returns fewer bytes than asked for when the input runs out, so the
            // header below takes its length from the body, not from the number drawn.
            std::vector<BYTE> body = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 300));
            nbt::AppendSsHeader(in.ConsumeBool() ? nbt::kSessionMessage : nbt::kKeepAlive,
                                body.size(), bytes);
            bytes.insert(bytes.end(), body.begin(), body.end());
        } else {
            bytes = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 300));
        }
        send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        BYTE drain[4096];
        // Empties what the node has sent on this connection, without waiting. Connections not
        // chosen stay unread, so a Send to them can still run into its time-out.
        while (recv(fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
        }
    }

    void Drop(FuzzedDataProvider& in) {
        if (tcp_.empty()) {
            return;
        }
        std::size_t i = in.ConsumeIntegralInRange<std::size_t>(0, tcp_.size() - 1);
        if (in.ConsumeBool()) {
            // With a linger time of zero, close discards unsent data and resets the connection
            // instead of ending it in order. The option must be set before the close.
            linger hard{1, 0};  // a reset
            setsockopt(tcp_[i], SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        close(tcp_[i]);
        tcp_.erase(tcp_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    void Datagram(FuzzedDataProvider& in) {
        std::vector<BYTE> packet;
        std::uint16_t port = ports_.dgram;
        // Cases 0 to 2 build packets with a proper layout, which get past the parsing to the
        // services behind it; the last case sends raw bytes at the parsing itself.
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: {
                nbt::NbName to = PickName(in);
                std::vector<BYTE> data = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 600));
                packet = nbt::BuildDatagram(
                    in.ConsumeBool() ? nbt::kDirectUnique : nbt::kDirectGroup, 1, kStranger,
                    ports_.dgram, PickName(in), to, "", data.data(), data.size());
                break;
            }
            case 1:
                packet =
                    nbt::BuildNameRequest(in.ConsumeBool() ? nbt::kOpRegistration : nbt::kOpRelease,
                                          in.ConsumeIntegral<WORD>(), PickName(in), "",
                                          in.ConsumeBool(), kStranger, true);
                port = ports_.name;
                break;
            case 2:
                packet =
                    nbt::BuildNameQuery(in.ConsumeIntegral<WORD>(), PickName(in), "",
                                        in.ConsumeBool() ? nbt::kTypeNB : nbt::kTypeNBSTAT, true);
                port = ports_.name;
                break;
            default:
                // May be empty, which still reaches the node as a datagram of length zero.
                packet = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 600));
                port = in.ConsumeBool() ? ports_.name : ports_.dgram;
                break;
        }
        // Everything goes to the node's own address, so the sockets that the engine binds to a
        // separate broadcast address see none of it.
        sockaddr_in to = nbt::Endpoint(kNode, port);
        sendto(udp_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

  private:
    nbtest::Ports ports_;
    int udp_ = -1;
    std::vector<int> tcp_;
};

BYTE PickSession(FuzzedDataProvider& in, const std::vector<BYTE>& sessions) {
    // A free byte also tries numbers that were never given out. Numbers are not removed from the
    // list when a session ends, so the other branch can pick one that is over.
    if (sessions.empty() || in.ConsumeBool()) {
        return in.ConsumeIntegral<BYTE>();
    }
    return sessions[in.ConsumeIntegralInRange<std::size_t>(0, sessions.size() - 1)];
}

void RunStep(FuzzedDataProvider& in, Program& program, Strangers& strangers,
             std::vector<BYTE>& sessions, std::vector<std::uint32_t>& posted) {
    // Drawn for every step, though only Send Datagram and Hang Up use it, so each step begins with
    // the same two draws from the input.
    BYTE nowait = in.ConsumeBool() ? ASYNCH : 0;
    switch (in.ConsumeIntegralInRange(0, 15)) {
        case 0:
        case 1: {
            nbt::NbName n = PickName(in);
            ncb b = Command(in.ConsumeBool() ? NCBADDNAME : NCBADDGRNAME, &n);
            program.Issue(b, {});
            break;
        }
        case 2: {
            nbt::NbName n = PickName(in);
            program.Issue(Command(NCBDELNAME, &n), {});
            break;
        }
        case 3: {  // Listen, always no-wait: a caller may never come
            nbt::NbName n = PickName(in);
            nbt::NbName from = PickName(in);
            ncb b = Command(NCBLISTEN | ASYNCH, &n, &from);
            // Leaves 0 to 3 in units of 500 ms: 3 lets a Receive on the session wait 1.5 s, and 0
            // sets no deadline.
            b.ncb_rto = in.ConsumeIntegral<BYTE>() & 3;
            b.ncb_sto = 4;  // a Send to a partner that never reads ends in 2 s
            program.Issue(b, {});
            // Ids are never taken out again, so a later Cancel may aim at a command that is still
            // waiting or at one that has already completed.
            posted.push_back(program.last_id());
            break;
        }
        case 4: {
            nbt::NbName n = PickName(in);
            nbt::NbName to = PickName(in);
            ncb b = Command(NCBCALL, &n, &to);
            b.ncb_sto = 4;  // as for Listen
            // In wait mode the session number is in the returned block; that of a Listen comes
            // later, through Collect.
            ncb done = program.Issue(b, {});
            if (done.ncb_retcode == 0) {
                sessions.push_back(done.ncb_lsn);
            }
            break;
        }
        case 5: {
            ncb b = Command(NCBSEND);
            b.ncb_lsn = PickSession(in, sessions);
            program.Issue(b, in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 2000)));
            break;
        }
        case 6: {  // receives are no-wait: nothing may ever come
            ncb b = Command(NCBRECV | ASYNCH);
            b.ncb_lsn = PickSession(in, sessions);
            // Only the size matters: it is the room offered for the message, and may be zero or
            // too small for it.
            program.Issue(b, std::vector<BYTE>(in.ConsumeIntegralInRange(0, 200)));
            posted.push_back(program.last_id());
            break;
        }
        case 7: {
            ncb b = Command(NCBDGRECV | ASYNCH);
            // The engine takes 0xFF and 1 without looking for a name; another number must belong
            // to a name whose registration is over, or the command ends at once with NRC_ILLNN.
            b.ncb_num = in.ConsumeIntegral<BYTE>();
            program.Issue(b, std::vector<BYTE>(in.ConsumeIntegralInRange(0, 600)));
            posted.push_back(program.last_id());
            break;
        }
        case 8: {
            nbt::NbName to = PickName(in);
            // In no-wait mode the engine carries this out on a worker thread, so it can overlap
            // with the steps that follow.
            ncb b = Command(NCBDGSEND | nowait, nullptr, &to);
            b.ncb_num = in.ConsumeIntegral<BYTE>();
            program.Issue(b, in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange(0, 600)));
            break;
        }
        case 9:
            if (!posted.empty()) {
                std::uint32_t target =
                    posted[in.ConsumeIntegralInRange<std::size_t>(0, posted.size() - 1)];
                program.Issue(Command(NCBCANCEL), {}, target);
            }
            break;
        case 10: {
            ncb b = Command(NCBHANGUP | nowait);
            b.ncb_lsn = PickSession(in, sessions);
            program.Issue(b, {});
            break;
        }
        case 11: {
            nbt::NbName n = PickName(in);
            BYTE cmd = in.ConsumeBool() ? NCBASTAT : NCBSSTAT;
            // Session Status takes its name from ncb_name and Adapter Status from ncb_callname, so
            // the picked name goes into the field that the command reads.
            ncb b = Command(cmd, cmd == NCBSSTAT ? &n : nullptr, cmd == NCBASTAT ? &n : nullptr);
            program.Issue(b, std::vector<BYTE>(in.ConsumeIntegralInRange(0, 1024)));
            break;
        }
        case 12:
            strangers.Open(in);
            break;
        case 13:
            strangers.Send(in);
            break;
        case 14:
            strangers.Drop(in);
            break;
        default:
            strangers.Datagram(in);
            break;
    }
    // Done after each step, so that a session set up by a Listen can be picked from the next step
    // on and answers do not pile up in the socket.
    program.Collect(sessions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The node keeps names and sessions from earlier inputs, so an input may act differently when
    // it is run alone.
    Node& node = TheNode();
    FuzzedDataProvider in(data, size);
    Program program(ConnectProgram(node.socket_path));
    // Declared after the program and so destroyed before it: the strangers' connections close
    // while the program is still connected.
    Strangers strangers(node.ports);
    std::vector<BYTE> sessions;
    std::vector<std::uint32_t> posted;
    // The limit of 64 steps bounds the time of a long input, as a single step may wait seconds for
    // a time-out.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        RunStep(in, program, strangers, sessions, posted);
    }
    return 0;  // the program goes: the engine cancels what it left waiting
}
