// A program's side of the resident engine: each NCB goes to the engine as a
// request; a reader thread writes each answer back into the program's NCB
// and buffer and then publishes the codes, as the in-process engine does.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/farptr.h"
#include "platform/netbios/resident.h"

namespace nbt {

namespace {

// Turns a program's NCBs into numbered requests on one socket and matches the answers, which may
// come in another order, back to their blocks. Submit registers a request and sends its frame; the
// reader thread finds it by id, fills the program's buffer and block, and publishes the code. Both
// work under one mutex, so no answer is handled before its request is fully registered and sent.
// The program's block and buffer must stay valid until the code is published.
struct Request {
    ncb* block = nullptr;
    BYTE* buffer = nullptr;
    WORD length = 0;
    bool done = false;
};

class Connection {
  public:
    // The shutdown makes the reader's blocked read return, so the join can finish. The descriptor
    // is closed only after that, as its number could otherwise be reused while the reader still
    // reads from it.
    ~Connection() {
        if (fd_ >= 0) {
            shutdown(fd_, SHUT_RDWR);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    void Submit(ncb* b) {
        std::unique_lock<std::mutex> lock(mu_);
        if (!Connected()) {
            NcbPublish(b, NRC_OPENERR);
            return;
        }
        // Shared, because the reader erases the map's entry before a waiting Submit looks at done
        // again.
        auto r = std::make_shared<Request>();
        r->block = b;
        r->buffer = static_cast<BYTE*>(ResolveFarPointer(b->ncb_buffer));
        r->length = r->buffer != nullptr ? b->ncb_length : 0;
        ResidentFrame f;
        f.id = next_id_++;
        f.block = *b;
        f.block.ncb_length = r->length;
        BYTE command = b->ncb_command & static_cast<BYTE>(~ASYNCH);
        if (command == NCBCANCEL) {
            // The buffer of a Cancel is the address of another NCB, which means nothing in the
            // engine's process, so it is sent as that request's id. Ids start at 1; 0 says that no
            // such request is pending.
            auto target = ids_.find(reinterpret_cast<const ncb*>(r->buffer));
            f.target = target == ids_.end() ? 0 : target->second;
            f.block.ncb_length = 0;
            r->buffer = nullptr;
            r->length = 0;
        }
        if (CarriesDataIn(command)) {
            f.datalen = r->length;
        }
        NcbPublish(b, NRC_PENDING);
        requests_[f.id] = r;
        ids_[b] = f.id;
        bool sent =
            SendAll(fd_, &f, sizeof f) && (f.datalen == 0 || SendAll(fd_, r->buffer, f.datalen));
        // The lock is still held, so the reader cannot have completed this request as well.
        if (!sent) {
            requests_.erase(f.id);
            ids_.erase(b);
            NcbPublish(b, NRC_OPENERR);
            return;
        }
        if ((b->ncb_command & ASYNCH) == 0) {
            // Waiting releases the mutex for the reader. Each answer wakes every waiter, hence the
            // test of its own flag.
            cv_.wait(lock, [&] { return r->done; });
        }
    }

  private:
    bool Connected() {
        if (fd_ >= 0) {
            return true;
        }
        if (tried_) {
            return false;
        }
        // Tried once per process: after a failure each later NCB gets NRC_OPENERR without another
        // attempt.
        tried_ = true;
        const char* path = std::getenv("CORVANE_NB_RESIDENT");
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        if (path == nullptr || std::strlen(path) >= sizeof sa.sun_path) {
            return false;
        }
        std::memcpy(sa.sun_path, path, std::strlen(path));
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return false;
        }
        fd_ = fd;
        reader_ = std::thread([this] { ReadAnswers(); });
        return true;
    }

    void ReadAnswers() {
        std::vector<BYTE> data;
        ResidentFrame f;
        while (ReadAll(fd_, &f, sizeof f) && f.datalen <= 0xFFFF) {
            data.resize(f.datalen);
            if (f.datalen > 0 && !ReadAll(fd_, data.data(), data.size())) {
                break;
            }
            std::lock_guard<std::mutex> lock(mu_);
            auto it = requests_.find(f.id);
            if (it == requests_.end()) {
                continue;
            }
            std::shared_ptr<Request> r = it->second;
            requests_.erase(it);
            // A block submitted again as id 6 while id 5 is pending maps to 6; the answer to 5
            // must leave that entry alone.
            if (ids_.count(r->block) != 0 && ids_[r->block] == f.id) {
                ids_.erase(r->block);
            }
            std::size_t n = std::min<std::size_t>(data.size(), r->length);
            if (n > 0) {
                std::memcpy(r->buffer, data.data(), n);
            }
            ncb* b = r->block;
            b->ncb_lsn = f.block.ncb_lsn;
            b->ncb_num = f.block.ncb_num;
            b->ncb_length = f.block.ncb_length;
            std::memcpy(b->ncb_callname, f.block.ncb_callname, sizeof b->ncb_callname);
            r->done = true;
            // Published last, since a program polling the block may use the results as soon as the
            // code changes.
            NcbPublish(b, f.block.ncb_retcode);
            cv_.notify_all();
        }
        // The engine has gone: whatever waits ends as if NetBIOS were unloaded.
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& [id, r] : requests_) {
            r->done = true;
            NcbPublish(r->block, NRC_OPENERR);
        }
        requests_.clear();
        cv_.notify_all();
    }

    std::mutex mu_;
    std::condition_variable cv_;
    int fd_ = -1;
    bool tried_ = false;
    std::uint32_t next_id_ = 1;
    std::map<std::uint32_t, std::shared_ptr<Request>> requests_;
    std::map<const ncb*, std::uint32_t> ids_;
    std::thread reader_;
};

}  // namespace

void ResidentService(ncb* block) {
    static Connection connection;
    connection.Submit(block);
}

}  // namespace nbt
