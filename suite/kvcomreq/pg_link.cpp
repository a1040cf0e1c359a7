#include "suite/kvcomreq/pg_link.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv {
namespace {

// A cancel is sent on a connection of its own, which may take this long.
constexpr int kCancelMs = 2000;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for `events` on the socket until the deadline (-1: none). False at
// the deadline or on a failure of the wait.
bool WaitSocket(int socket, short events, long long deadlineMs, short* got) {
    if (socket < 0) {
        return false;
    }
    for (;;) {
        int timeout = -1;
        if (deadlineMs >= 0) {
            long long left = deadlineMs - NowMs();
            if (left <= 0) {
                return false;
            }
            timeout = static_cast<int>(left);
        }
        pollfd fd{socket, events, 0};
        int n = poll(&fd, 1, timeout);
        if (n > 0) {
            *got = fd.revents;
            return true;
        }
        if (n < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

bool PgLink::Connect() {
    Drop();
    std::vector<std::pair<std::string, std::string>> settings = NetworkSettings(text_);
    if (!cancels_) {
        settings.emplace_back("connect_timeout", std::to_string(kCancelMs / 1000));
    }
    std::vector<const char*> keywords = {"dbname"};
    std::vector<const char*> values = {text_.libpq.c_str()};
    for (const auto& [keyword, value] : settings) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!conn_) {
        gaveUp_ = "out of memory";
        return false;
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        return false;
    }
    // Quiet "relation already exists" notices of the schema statements.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    PQsetnonblocking(conn_, 1);
    return true;
}

void PgLink::Drop() {
    PQfinish(conn_);
    conn_ = nullptr;
    ahead_.clear();
    syncs_ = 0;
    PQclear(aheadFailed_);
    aheadFailed_ = nullptr;
}

PGresult* PgLink::Exec(const char* sql) {
    if (PGresult* failed = Drain()) {
        return failed;
    }
    return Await(conn_ && PQsendQuery(conn_, sql) == 1);
}

PGresult* PgLink::Prepare(const char* name, const char* sql, int count, const Oid* types) {
    if (PGresult* failed = Drain()) {
        return failed;
    }
    return Await(conn_ && PQsendPrepare(conn_, name, sql, count, types) == 1);
}

PGresult* PgLink::ExecPrepared(const char* name, int count, const char* const* values,
                               const int* lengths, const int* formats) {
    if (PGresult* failed = Drain()) {
        return failed;
    }
    return Await(conn_ &&
                 PQsendQueryPrepared(conn_, name, count, values, lengths, formats, 1) == 1);
}

bool PgLink::SendAhead(const char* name, int count, const char* const* values, const int* lengths,
                       const int* formats, long long rows) {
    bool sent = conn_ && !aheadFailed_ &&
                (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF || PQenterPipelineMode(conn_) == 1) &&
                PQsendQueryPrepared(conn_, name, count, values, lengths, formats, 1) == 1;
    if (sent) {
        ahead_.push_back(rows);
    } else if (!aheadFailed_) {
        aheadFailed_ = PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
    }
    return sent;
}

void PgLink::EndAhead() {
    if (conn_ && !ahead_.empty() && PQpipelineSync(conn_) == 1) {
        ++syncs_;
    }
    if (conn_) {
        PQflush(conn_);  // what does not go out now goes as the answers are taken in
    }
}

bool PgLink::Idle() {
    if (conn_ && (!ahead_.empty() || syncs_ > 0)) {
        Collect(false, -1);
    }
    return ahead_.empty() && syncs_ == 0;
}

PGresult* PgLink::Drain() {
    if (ahead_.empty() && syncs_ == 0 && !aheadFailed_) {
        return nullptr;
    }
    timedOut_ = false;
    long long deadline = text_.answerMs > 0 ? NowMs() + text_.answerMs : -1;
    if (conn_ && !Collect(true, deadline)) {
        return GiveUp();  // which lets go of what was sent ahead
    }
    PGresult* failed = aheadFailed_;
    aheadFailed_ = nullptr;
    return failed;
}

bool PgLink::Collect(bool wait, long long deadlineMs) {
    int ends = 0;  // ends of answers in a row with nothing else come
    while (!ahead_.empty() || syncs_ > 0) {
        if (syncs_ == 0 && PQpipelineSync(conn_) == 1) {
            ++syncs_;  // a series whose end could not be sent before
        }
        if (wait ? !Flush(deadlineMs) : PQflush(conn_) < 0) {
            return !wait;
        }
        if (PQstatus(conn_) == CONNECTION_BAD || ends > 2) {
            ahead_.clear();  // the connection is gone: its failure answers
            syncs_ = 0;
            if (!aheadFailed_) {
                aheadFailed_ = PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
            }
            break;
        }
        if (PQisBusy(conn_)) {
            if (!wait) {
                PQconsumeInput(conn_);
                if (PQisBusy(conn_)) {
                    return true;
                }
            } else if (!WaitReadable(deadlineMs)) {
                return false;
            }
            continue;
        }
        PGresult* res = PQgetResult(conn_);
        ends = res ? 0 : ends + 1;
        if (res) {
            TakeAnswer(res);
        }
    }
    if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) {
        PQexitPipelineMode(conn_);
    }
    return true;
}

// One answer to what was sent ahead: the first failure is kept, a
// statement that changed other than the rows it must counts as one.
void PgLink::TakeAnswer(PGresult* res) {
    ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_PIPELINE_SYNC) {
        --syncs_;
        PQclear(res);
        return;
    }
    long long rows = ahead_.empty() ? -1 : ahead_.front();
    if (!ahead_.empty()) {
        ahead_.pop_front();
    }
    bool ok = status == PGRES_COMMAND_OK &&
              (rows < 0 || std::strtoll(PQcmdTuples(res), nullptr, 10) == rows);
    if (ok || aheadFailed_) {
        PQclear(res);
        return;
    }
    if (status == PGRES_COMMAND_OK) {
        PQclear(res);
        res = PQmakeEmptyPGresult(nullptr, PGRES_FATAL_ERROR);
    }
    aheadFailed_ = res;
}

std::string PgLink::Message() const {
    std::string message = conn_ ? PQerrorMessage(conn_) : gaveUp_;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

PGresult* PgLink::Await(bool sent) {
    timedOut_ = false;
    if (!sent) {
        if (!conn_) {
            gaveUp_ = "no connection to the PostgreSQL server";
        }
        return PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
    }
    long long deadline = text_.answerMs > 0 ? NowMs() + text_.answerMs : -1;
    if (!Flush(deadline)) {
        return GiveUp();
    }
    PGresult* kept = nullptr;
    for (;;) {
        while (PQisBusy(conn_)) {
            if (!WaitReadable(deadline)) {
                PQclear(kept);
                return GiveUp();
            }
        }
        PGresult* res = PQgetResult(conn_);
        if (!res) {
            break;
        }
        // As PQexec: the first failure stands, else the last result.
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(res);
        } else {
            PQclear(kept);
            kept = res;
        }
    }
    return kept ? kept : PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
}

// Sends what libpq holds of the statement; reading what comes meanwhile,
// so that a server waiting for us to read never waits for ever.
bool PgLink::Flush(long long deadlineMs) {
    for (;;) {
        int left = PQflush(conn_);
        if (left <= 0) {
            return true;  // sent, or failed: the result says which
        }
        short got = 0;
        if (!WaitSocket(PQsocket(conn_), POLLIN | POLLOUT, deadlineMs, &got)) {
            return false;
        }
        if ((got & POLLIN) && !PQconsumeInput(conn_)) {
            return true;
        }
    }
}

bool PgLink::WaitReadable(long long deadlineMs) {
    short got = 0;
    if (!WaitSocket(PQsocket(conn_), POLLIN, deadlineMs, &got)) {
        return false;
    }
    PQconsumeInput(conn_);  // a failure leaves the connection bad: PQisBusy ends
    return true;
}

PGresult* PgLink::GiveUp() {
    timedOut_ = true;
    char message[160];
    std::snprintf(message, sizeof message,
                  "the PostgreSQL server did not answer within %g s; the request was cancelled "
                  "and the connection dropped",
                  text_.answerMs / 1000.0);
    if (cancels_) {
        Cancel();
    }
    Drop();
    gaveUp_ = message;
    return PQmakeEmptyPGresult(nullptr, PGRES_FATAL_ERROR);
}

// Asks the server, on a connection of its own, to cancel the statement of
// this one. A server that does not answer that either is left alone.
void PgLink::Cancel() {
    PgText shortText = text_;
    shortText.answerMs = kCancelMs;
    PgLink other(shortText);
    other.cancels_ = false;
    if (other.Connect()) {
        std::string sql = "SELECT pg_cancel_backend(" + std::to_string(PQbackendPID(conn_)) + ")";
        PQclear(other.Exec(sql.c_str()));
    }
}

}  // namespace kv
