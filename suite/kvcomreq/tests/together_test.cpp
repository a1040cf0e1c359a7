// Programs started together on a new store: every one of them connects and
// works, on a SQLite file that does not exist yet and on a new PostgreSQL
// schema. Real processes, for the races are between programs; round after
// round, for a lost race is rare in any one of them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/kvtransaction.h"
#include "suite/kvcomreq/tests/record_sets.h"
#include "suite/kvcomreq/tests/test_store.h"

namespace {

// Rounds of each run. Where the check of a new file is racy, about one
// round in ten takes it for another application's, so its run is longer.
constexpr int kFileRounds = 60;
constexpr int kSchemaRounds = 20;

// Runs program(i) in `count` child processes released at one moment, and
// answers their exit statuses (0 when the child succeeded, -1 when it died).
template <typename PROGRAM>
std::vector<int> RunTogether(int count, PROGRAM program) {
    int gate[2];
    if (pipe(gate) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char byte;
            // The gate opens when the parent closes its end.
            while (read(gate[0], &byte, 1) > 0) {
            }
            _exit(program(i));
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> statuses;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return statuses;
}

// Connects as a program does; 1, with the message on standard error, when
// it cannot.
int Connect(const std::string& text, HANDLE* comm) {
    char message[256] = "";
    WORD status = KVCONNECT(text.c_str(), comm, message, sizeof message);
    if (status != KV_OK) {
        std::fprintf(stderr, "connect answered %u: %s\n", status, message);
        return 1;
    }
    return 0;
}

// A program's first minute on the store: connect, store a product and a
// path in one transaction (their tables in the order opposite to the one
// they are created in), read them back. The exit status names the step
// that failed.
int FirstSession(const std::string& text, int index) {
    HANDLE comm = 0;
    if (Connect(text, &comm) != 0) {
        return 1;
    }
    {
        Products products(comm);
        RecordSet paths(comm, kPaths);
        std::string name = "Program " + std::to_string(index);
        WORD status = KVRUNTRANS(comm, KV_TRANS_WRITE, [&] {
            WORD s = products.Insert(name);
            return s == KV_OK ? paths.Insert("C:\\" + name) : s;
        });
        if (status != KV_OK) {
            char why[256] = "";
            KVLASTERROR(comm, why, sizeof why);
            std::fprintf(stderr, "program %d: the transaction answered %u: %s\n", index, status,
                         why);
            return 2;
        }
        for (RecordSet* set : {static_cast<RecordSet*>(&products), &paths}) {
            set->block.bytes[0] = 0;
            status = set->Call(KV_GETFIRST);
            if (status != KV_OK) {
                std::fprintf(stderr, "program %d: get first answered %u\n", index, status);
                return 3;
            }
        }
    }
    return KVDISCONNECT(comm) == KV_OK ? 0 : 4;
}

int Failures(const std::vector<int>& statuses) {
    int failed = 0;
    for (int status : statuses) {
        failed += status != 0 ? 1 : 0;
    }
    return failed;
}

// 32 programs opening a SQLite file that none of them has seen: each takes
// it for a new store or for one that another has just made, never for a
// file of another application.
TEST(StartedTogether, ThirtyTwoProgramsOnANewFileAllConnect) {
    for (int round = 0; round < kFileRounds; ++round) {
        std::string file = testing::TempDir() + "together_" + std::to_string(getpid()) + "_" +
                           std::to_string(round) + ".db";
        std::vector<int> statuses = RunTogether(32, [&](int) {
            HANDLE comm = 0;
            return Connect(file, &comm);
        });
        EXPECT_EQ(Failures(statuses), 0) << "round " << round;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::remove((file + suffix).c_str());
        }
        if (HasFailure()) {
            break;
        }
    }
}

// 16 programs starting their work on a PostgreSQL schema without tables:
// one creates them, the others wait for it, and no request of any of them
// fails.
TEST(StartedTogether, SixteenProgramsOnANewSchemaAllWork) {
    for (int round = 0; round < kSchemaRounds; ++round) {
        TestStore store(TestBackend::Postgres);
        ASSERT_TRUE(store.ok()) << store.error();
        std::vector<int> statuses =
            RunTogether(16, [&](int index) { return FirstSession(store.text(), index); });
        EXPECT_EQ(Failures(statuses), 0) << "round " << round;
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
