// One libpq connection whose every wait for the server is bounded.
//
// libpq's blocking calls wait for an answer for ever, and a server that
// stops answering (frozen, or its network gone) would hang every request.
// So each statement is sent with libpq's non-blocking calls and its answer
// awaited at most the answer timeout of the connection text. When that
// passes, the statement is cancelled (through a second, short-lived
// connection, for libpq's own cancel request waits without a limit), the
// connection is dropped, and the failure says so; the next Connect makes a
// new one. Connecting is bounded by libpq's connect_timeout, which the
// connection adds to the text unless the text sets one (pg_text.h).
#pragma once

#include <libpq-fe.h>

#include <deque>
#include <string>
#include <utility>

#include "suite/kvcomreq/pg_text.h"

namespace kv {

class PgLink {
  public:
    explicit PgLink(PgText text) : text_(std::move(text)) {}
    ~PgLink() { Drop(); }
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // A new connection in place of the one there is; false when it fails.
    bool Connect();
    // Closes the connection; conn() is null until the next Connect.
    void Drop();
    PGconn* conn() const { return conn_; }
    // True when the last statement's answer did not come in time.
    bool timedOut() const { return timedOut_; }

    // The result libpq's blocking call would answer (of several statements
    // the last, or the first that failed); never null.
    PGresult* Exec(const char* sql);
    PGresult* Prepare(const char* name, const char* sql, int count, const Oid* types);
    PGresult* ExecPrepared(const char* name, int count, const char* const* values,
                           const int* lengths, const int* formats);

    // Statements sent ahead: their answers are not waited for but taken
    // before the next statement is sent (libpq's pipeline mode), so the
    // server works on them while the caller goes on. `rows`: how many rows
    // the statement must change, else it counts as failed (-1: any).
    // False when it could not be sent; then Drain() tells why.
    bool SendAhead(const char* name, int count, const char* const* values, const int* lengths,
                   const int* formats, long long rows);
    // Ends a series of statements sent ahead and starts it out.
    void EndAhead();
    // Whether the server has answered everything sent ahead, taking in
    // what answers came without waiting.
    bool Idle();
    // Waits for the answers of what was sent ahead: null when all of it
    // went in, else the first failure (the caller frees it). Exec, Prepare
    // and ExecPrepared drain first and answer such a failure instead of
    // sending their statement.
    PGresult* Drain();

    // The message of the last failure, without its trailing line break.
    std::string Message() const;

  private:
    // Takes in the answers to what was sent ahead, waiting for them until
    // the deadline when `wait`; false when the wait gave up.
    bool Collect(bool wait, long long deadlineMs);
    void TakeAnswer(PGresult* res);
    PGresult* Await(bool sent);
    bool Flush(long long deadlineMs);
    bool WaitReadable(long long deadlineMs);
    PGresult* GiveUp();
    void Cancel();

    PgText text_;
    PGconn* conn_ = nullptr;
    bool timedOut_ = false;
    bool cancels_ = true;              // false on the connection that sends a cancel
    std::string gaveUp_;               // why the last connection was dropped
    std::deque<long long> ahead_;      // rows each statement sent ahead must change
    int syncs_ = 0;                    // ends of series sent ahead and not yet answered
    PGresult* aheadFailed_ = nullptr;  // the first of them that failed
};

}  // namespace kv
