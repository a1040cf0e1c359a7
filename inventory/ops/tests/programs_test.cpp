// Several programs on one store, and programs killed half-way: each runs
// invops_worker, so the store sees real separate processes and connections.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "inventory/ops/tests/ops_test.h"

extern char** environ;

namespace {

using namespace opstest;

// One invops_worker run.
class Worker {
  public:
    explicit Worker(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        std::string program = CORVANE_OPS_WORKER;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    Worker(Worker&& other) noexcept : pid_(other.pid_), out_(other.out_) {
        other.pid_ = -1;
        other.out_ = -1;
    }
    ~Worker() { Finish(); }

    // Waits for the program: the status it printed, -1 when it was killed
    // (or failed otherwise).
    int Finish() {
        if (pid_ <= 0) {
            return result_;
        }
        std::string output;
        char buffer[256];
        for (ssize_t n; (n = read(out_, buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
        close(out_);
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
        pid_ = -1;
        unsigned status = 0;
        bool printed = std::sscanf(output.c_str(), "status %u", &status) == 1;
        result_ = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0 && printed
                      ? static_cast<int>(status)
                      : -1;
        return result_;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int result_ = -1;
};

// A fresh store of the test's engine, with USMGTCOMMHANDLE on it.
class ProgramsTest : public testing::TestWithParam<Engine> {
  protected:
    std::unique_ptr<TestStore> FreshStore() {
        std::string error;
        auto store = TestStore::OPEN(GetParam(), error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }
};

// A product with `links` file links, a vendor link and a rule of its own
// (for files named KEEP.EXE, of which there are none), and `files` files
// RUN.EXE of different sizes for a rule to match.
struct Fixture {
    DWORD prod = 0;
    DWORD other = 0;
    std::vector<Link> otherLinks;
};

Fixture Build(DWORD links, DWORD files) {
    Fixture f;
    EXPECT_EQ(KVBEGINBULK(USMGTCOMMHANDLE), KV_OK);
    f.prod = ADDPRODUCT("Doomed");
    f.other = ADDPRODUCT("Bystander");
    for (DWORD i = 1; i <= links; ++i) {
        ADDLINK('f', 100000 + i, f.prod);
    }
    ADDLINK('v', 9, f.prod);
    ADDLINK('f', 100001, f.other);
    for (DWORD i = 1; i <= files; ++i) {
        ADDFILE(MAKEFILE("RUN", "EXE", i));
    }
    {
        DBRULE rules(USMGTCOMMHANDLE);
        rules.Rec() = {};
        rules.Rec().PROD_ID = f.prod;
        SETFIELDTEXT(rules.Rec().NAME, "KEEP");
        SETFIELDTEXT(rules.Rec().EXT, "EXE");
        EXPECT_EQ(rules.Call(KV_INSERT), KV_OK);
    }
    EXPECT_EQ(KVENDBULK(USMGTCOMMHANDLE), KV_OK);
    f.otherLinks = {{'f', 100001, f.other, 0}};
    return f;
}

// The links of the product, or (others) those of every other product.
std::vector<Link> LinksOf(DWORD prod, bool others = false) {
    std::vector<Link> found;
    for (const Link& l : ALLLINKS()) {
        if ((l.prod == prod) != others) {
            found.push_back(l);
        }
    }
    return found;
}

bool HasProduct(DWORD id) {
    for (const PROD_RECORD& p : ALLPRODUCTS()) {
        if (p.ID == id) {
            return true;
        }
    }
    return false;
}

// The product's rules for files of that name.
std::vector<RULE_RECORD> RulesOf(DWORD prod, const char* name) {
    std::vector<RULE_RECORD> mine;
    for (const RULE_RECORD& r : ALLRULES()) {
        if (r.PROD_ID == prod && FIELDTEXT(r.NAME) == name) {
            mine.push_back(r);
        }
    }
    return mine;
}

// The rule of `prod` is there with a link to each of the `files` RUN.EXE
// files and nothing else of the product's, or it is absent with no link.
void ExpectRuleWholeOrAbsent(DWORD prod, DWORD files, std::size_t otherLinks) {
    std::vector<RULE_RECORD> rules = RulesOf(prod, "RUN");
    std::vector<Link> links = LinksOf(prod);
    ASSERT_LE(rules.size(), 1u);
    std::size_t ruled = 0;
    for (const Link& l : links) {
        ruled += !rules.empty() && l.rule == rules[0].ID ? 1 : 0;
    }
    EXPECT_EQ(ruled, rules.empty() ? 0u : files);
    EXPECT_EQ(links.size() - ruled, otherLinks);
}

constexpr DWORD kLinks = 200;
constexpr DWORD kFiles = 200;

// Each operation is first run to its end, which sets the time span the
// kills then fall in at random; after each run the store holds all of the
// operation or none of it.
TEST_P(ProgramsTest, AnOperationKilledHalfWayIsWhollyThereOrWhollyAbsent) {
    std::mt19937 random(std::random_device{}());
    for (const char* op : {"delprod", "addrule"}) {
        long span = 0;
        int whole = 0;
        int absent = 0;
        for (int round = 0; round < 4; ++round) {
            auto store = FreshStore();
            ASSERT_NE(store, nullptr);
            Fixture f = Build(kLinks, kFiles);
            std::vector<std::string> args = {store->CONNECTIONTEXT()};
            if (round > 0) {
                long at = std::uniform_int_distribution<long>(0, span)(random);
                args.insert(args.end(), {"--kill-after-us", std::to_string(at)});
            }
            args.push_back(op);
            args.push_back(std::to_string(f.prod));
            if (std::string(op) == "addrule") {
                args.insert(args.end(), {"RUN", "EXE"});
            }
            auto start = std::chrono::steady_clock::now();
            int status = Worker(args).Finish();
            if (round == 0) {
                ASSERT_EQ(status, 0) << op;
                span = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
            }
            // Another connection, as a program started afterwards would open.
            HANDLE reopened = 0;
            ASSERT_EQ(KVCONNECT(store->CONNECTIONTEXT().c_str(), &reopened, nullptr, 0), KV_OK);
            USMGTCOMMHANDLE = reopened;
            EXPECT_EQ(LinksOf(f.prod, true), f.otherLinks) << op;
            if (std::string(op) == "delprod") {
                bool there = HasProduct(f.prod);
                EXPECT_EQ(LinksOf(f.prod).size(), there ? kLinks + 1 : 0u) << round;
                EXPECT_EQ(RulesOf(f.prod, "KEEP").size(), there ? 1u : 0u) << round;
                (there ? absent : whole) += 1;
            } else {
                ExpectRuleWholeOrAbsent(f.prod, kFiles, kLinks + 1);
                (RulesOf(f.prod, "RUN").empty() ? absent : whole) += 1;
            }
            KVDISCONNECT(reopened);
            USMGTCOMMHANDLE = store->COMM();
        }
        EXPECT_GE(whole, 1) << op;  // the first run at least
        RecordProperty(std::string(op) + "_absent", absent);
    }
}

// ADD_RULE and DEL_PROD of one product at the same moment: both succeed,
// and the store ends as after one of them and then the other.
TEST_P(ProgramsTest, AddRuleAndDeleteProductAtOnceEndAsOneAfterTheOther) {
    for (int round = 0; round < 2; ++round) {
        auto store = FreshStore();
        ASSERT_NE(store, nullptr);
        Fixture f = Build(kLinks, kFiles);
        std::string id = std::to_string(f.prod);
        Worker adding({store->CONNECTIONTEXT(), "addrule", id, "RUN", "EXE"});
        Worker deleting({store->CONNECTIONTEXT(), "delprod", id});
        EXPECT_EQ(adding.Finish(), 0);
        EXPECT_EQ(deleting.Finish(), 0);
        EXPECT_FALSE(HasProduct(f.prod));
        EXPECT_TRUE(RulesOf(f.prod, "KEEP").empty());
        EXPECT_EQ(LinksOf(f.prod, true), f.otherLinks);
        // Rule first: the deletion took the rule and all the links. Deletion
        // first: the rule and exactly its links are there.
        ExpectRuleWholeOrAbsent(f.prod, kFiles, 0);
    }
}

// Four programs adding instances of the same paths and files at once:
// every path and file is stored once, with every program's instance.
TEST_P(ProgramsTest, FourProgramsAddingTheSameInstancesStoreEachPathAndFileOnce) {
    constexpr DWORD kCount = 150;
    auto store = FreshStore();
    ASSERT_NE(store, nullptr);
    std::vector<Worker> workers;
    for (int w = 1; w <= 4; ++w) {
        workers.emplace_back(std::vector<std::string>{store->CONNECTIONTEXT(), "addinst",
                                                      std::to_string(w), std::to_string(kCount)});
    }
    for (Worker& worker : workers) {
        EXPECT_EQ(worker.Finish(), 0);
    }
    EXPECT_EQ(ALLPATHS().size(), kCount);
    EXPECT_EQ(ALLFILES().size(), kCount);
    EXPECT_EQ(ALLINSTANCES().size(), 4 * kCount);
}

OPS_ON_BOTH_ENGINES(ProgramsTest);

}  // namespace
