// The resident engine's side of the socket: one thread per program reads
// its requests and submits them to the engine (always as no-wait commands,
// so that a program's Cancel can reach a command it is waiting for), and
// one thread per program sends back each command as it completes. When a
// program goes away (killed, or ended without Hang Up), its pending
// commands are cancelled and the sessions it set up are hung up; its names
// stay, as on DOS, until a program deletes them.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/farptr.h"
#include "platform/netbios/engine.h"
#include "platform/netbios/resident.h"

namespace nbt {

namespace {

// Commands one program may have outstanding at once.
constexpr std::size_t kMaxOutstanding = 256;

struct Op {
    std::uint32_t id = 0;
    BYTE command = 0;  // as the program gave it
    ncb block{};
    std::vector<BYTE> buffer;
};

// Each program's commands are submitted under a number of its own, so that
// its sessions can be found when it goes.
std::uint32_t NextProgram() {
    static std::atomic<std::uint32_t> next{0};
    std::uint32_t n = ++next;
    return n != 0 ? n : ++next;
}

class Client {
  public:
    Client(Engine& engine, int fd) : engine_(engine), fd_(fd), program_(NextProgram()) {}

    void Run() {
        std::thread replies([this] { SendCompletions(); });
        ResidentFrame f;
        while (ReadAll(fd_, &f, sizeof f) && f.datalen <= 0xFFFF && Submit(f)) {
        }
        {
            std::lock_guard<std::mutex> lock(mu_);
            closing_ = true;
        }
        CancelAll();
        // Hung up before the last commands are awaited, so that a Send
        // waiting for room on one of them ends too; and again after, for a
        // session that a Call under way set up meanwhile.
        engine_.HangUpSessionsOf(program_);
        replies.join();
        engine_.HangUpSessionsOf(program_);
        close(fd_);
    }

  private:
    bool Submit(const ResidentFrame& f) {
        auto op = std::make_unique<Op>();
        op->id = f.id;
        op->command = f.block.ncb_command;
        op->block = f.block;
        op->buffer.assign(f.block.ncb_length, 0);
        if (f.datalen > 0) {
            std::vector<BYTE> in(f.datalen);
            if (!ReadAll(fd_, in.data(), in.size())) {
                return false;
            }
            std::memcpy(op->buffer.data(), in.data(), std::min(in.size(), op->buffer.size()));
        }
        BYTE command = op->command & static_cast<BYTE>(~ASYNCH);
        std::lock_guard<std::mutex> lock(mu_);
        if (ops_.size() >= kMaxOutstanding || ops_.count(f.id) != 0) {
            // Answered at once: too many commands outstanding (or an id in use).
            op->block.ncb_retcode = NRC_TOOMANY;
            op->block.ncb_cmd_cplt = NRC_TOOMANY;
            Reply(*op);
            return true;
        }
        if (command == NCBCANCEL) {
            auto target = ops_.find(f.target);
            op->block.ncb_buffer =
                target == ops_.end() ? 0 : MakeFarPointer(&target->second->block);
            if (target == ops_.end()) {
                op->block.ncb_buffer = MakeFarPointer(&unknown_);  // answered 0x24
            }
        } else {
            op->block.ncb_buffer = op->buffer.empty() ? 0 : MakeFarPointer(op->buffer.data());
        }
        op->block.ncb_command = static_cast<BYTE>(command | ASYNCH);
        Op* raw = op.get();
        ops_[f.id] = std::move(op);
        // Submitted with the lock held, so that the completion thread sees the
        // block only after the engine has taken it.
        engine_.Submit(&raw->block, program_);
        return true;
    }

    // Sends each command back as it completes; between looks it waits for
    // the engine's next completion.
    void SendCompletions() {
        std::uint64_t seen = 0;
        for (;;) {
            std::vector<std::unique_ptr<Op>> done;
            bool finished = false;
            {
                std::lock_guard<std::mutex> lock(mu_);
                for (auto it = ops_.begin(); it != ops_.end();) {
                    if (NcbCompletionCode(&it->second->block) != NRC_PENDING) {
                        done.push_back(std::move(it->second));
                        it = ops_.erase(it);
                    } else {
                        ++it;
                    }
                }
                finished = closing_ && ops_.empty();
            }
            for (auto& op : done) {
                Reply(*op);
            }
            if (finished) {
                return;
            }
            seen = engine_.WaitForCompletion(seen, std::chrono::milliseconds(50));
        }
    }

    void Reply(const Op& op) {
        ResidentFrame f;
        f.id = op.id;
        f.block = op.block;
        f.block.ncb_command = op.command;
        f.block.ncb_buffer = 0;
        if (CarriesDataOut(op.command)) {
            f.datalen = std::min<std::uint32_t>(op.block.ncb_length,
                                                static_cast<std::uint32_t>(op.buffer.size()));
        }
        std::lock_guard<std::mutex> lock(write_mu_);
        if (SendAll(fd_, &f, sizeof f) && f.datalen > 0) {
            SendAll(fd_, op.buffer.data(), f.datalen);
        }
    }

    // The program has gone: what it left waiting is cancelled.
    void CancelAll() {
        std::vector<ncb*> pending;
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (auto& [id, op] : ops_) {
                pending.push_back(&op->block);
            }
        }
        for (ncb* target : pending) {
            ncb cancel{};
            cancel.ncb_command = NCBCANCEL;
            cancel.ncb_buffer = MakeFarPointer(target);
            engine_.Submit(&cancel);
        }
    }

    Engine& engine_;
    int fd_;
    std::uint32_t program_;
    std::mutex mu_;
    std::mutex write_mu_;
    std::map<std::uint32_t, std::unique_ptr<Op>> ops_;
    bool closing_ = false;
    ncb unknown_{};  // the target of a Cancel whose request is not pending
};

}  // namespace

bool ServeResident(Engine& engine, const std::string& path, std::string& error) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof sa.sun_path) {
        error = "socket path too long or empty: " + path;
        return false;
    }
    std::memcpy(sa.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(path.c_str());
    // Only the owner may reach the engine: other users could take its names.
    mode_t old = umask(077);
    bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    umask(old);
    if (!bound || listen(fd, 16) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    for (;;) {
        int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        std::thread([&engine, c] {
            Client client(engine, c);
            client.Run();
        }).detach();
    }
    close(fd);
    return true;
}

}  // namespace nbt
