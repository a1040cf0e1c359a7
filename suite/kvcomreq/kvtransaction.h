// KVRUNTRANS: runs a body of store requests as one transaction of the
// connection, and runs it again when a collision with another program ends
// the transaction (status 81), a bounded number of times.
//
//     WORD status = KVRUNTRANS(comm, KV_TRANS_WRITE, [&] { return ...requests...; });
//
// The body answers a status. Whatever it answers other than 81 is committed:
// the requests that succeeded before a failure stay, and the body's status
// is returned (or the commit's, when the commit fails). Inside another
// transaction the body joins it, and an 81 goes out to the outermost
// KVRUNTRANS, which alone can run the work again from its start. The body
// must therefore build its cursors and read its inputs afresh on each run.
// When `kept` is given it tells whether the body's last run was committed
// (inside another transaction: whether its level was left intact), whatever
// status the body answered.
#pragma once

#include <chrono>
#include <random>
#include <thread>

#include "suite/kvcomreq/kvcomreq.h"

namespace kv_detail {

// Tries of one transaction, and the time after which a collision is no
// longer tried again (the store's busy timeout).
constexpr int kTransactionTries = 8;
constexpr auto kRetryWindow = std::chrono::seconds(10);

// A short random pause before the next try, growing with each, so that two
// programs that collided do not collide again in step.
inline void PauseBeforeRetry(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    int ceilingMs = 1 << (attempt < 6 ? attempt : 6);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (ceilingMs * 1000 + 1)));
}

// The runs of one transaction; `whole` rolls back a body that fails.
template <typename BODY>
WORD RunTransaction(HANDLE commHandle, WORD mode, BODY& body, bool whole, bool* kept) {
    auto start = std::chrono::steady_clock::now();
    for (int attempt = 1;; ++attempt) {
        if (kept) {
            *kept = false;
        }
        WORD level = 0;
        WORD status = KVBEGINTRANS(commHandle, mode, &level);
        if (status == KV_OK) {
            status = body();
            if (status == KV_RETRY || (whole && status != KV_OK)) {
                KVROLLBACKTRANS(commHandle);
            } else if (WORD committed = KVCOMMITTRANS(commHandle); committed != KV_OK) {
                status = committed;
            } else if (kept) {
                *kept = true;
            }
        }
        bool again = status == KV_RETRY && level == 1 && attempt < kTransactionTries &&
                     std::chrono::steady_clock::now() - start < kRetryWindow;
        if (!again) {
            return status;
        }
        PauseBeforeRetry(attempt);
    }
}

}  // namespace kv_detail

template <typename BODY>
WORD KVRUNTRANS(HANDLE commHandle, WORD mode, BODY body, bool* kept = nullptr) {
    return kv_detail::RunTransaction(commHandle, mode, body, false, kept);
}

// As KVRUNTRANS, for work stored whole or not at all: a body that answers
// anything but 0 is rolled back (inside another transaction, the whole of
// that one with it), and its status returned.
template <typename BODY>
WORD KVRUNWHOLE(HANDLE commHandle, BODY body) {
    return kv_detail::RunTransaction(commHandle, KV_TRANS_WRITE, body, true, nullptr);
}

// A read transaction for as long as it lives: a walk inside it sees one
// snapshot of the store, so what it reads agrees with itself whatever other
// programs write meanwhile, and its runs of get next are read ahead in
// batches instead of a seek each. Inside another transaction it joins that
// one. Should it not open, the walk's own reads answer the failure.
class KVREADSNAPSHOT {
  public:
    explicit KVREADSNAPSHOT(HANDLE commHandle)
        : comm_(commHandle), open_(KVBEGINTRANS(commHandle, KV_TRANS_READ, nullptr) == KV_OK) {}
    ~KVREADSNAPSHOT() {
        if (open_) {
            KVCOMMITTRANS(comm_);  // it wrote nothing: ending it is all
        }
    }
    KVREADSNAPSHOT(const KVREADSNAPSHOT&) = delete;
    KVREADSNAPSHOT& operator=(const KVREADSNAPSHOT&) = delete;

  private:
    HANDLE comm_;
    bool open_;
};
