// A PostgreSQL server that stops answering: frozen (its kernel still takes
// the client's packets, so only the client's own limit helps), or cut off
// (its packets dropped). Each request waits at most the connection's answer
// timeout and answers 2; once the server answers again, the next request
// connects again and works. On a private server, so that freezing it holds
// up no other test.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "suite/kvcomreq/kvcomreq.h"
#include "suite/kvcomreq/tests/private_server.h"
#include "suite/kvcomreq/tests/record_sets.h"

namespace {

constexpr const char* kShortWait = " answer_timeout=1.5";

// Runs the request on a thread of its own and answers its status. A request
// still waiting after a minute fails the test; release() then lets it end,
// for a request that hangs would otherwise hold the test until it is killed.
WORD AnswerOf(const std::function<WORD()>& request, const std::function<void()>& release) {
    std::future<WORD> answer = std::async(std::launch::async, request);
    if (answer.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        ADD_FAILURE() << "the request is still waiting after a minute";
        release();
    }
    return answer.get();
}

std::string LastError(HANDLE comm) {
    char message[512] = "";
    KVLASTERROR(comm, message, sizeof message);
    return message;
}

// What a program sees of a server that stops answering and comes back, on
// a connection to `server` (a libpq text); stop() and restart() do it to
// the server, and resume() returns once the server answers again.
void ExpectBoundedWaits(const std::string& server, const std::function<void()>& stop,
                        const std::function<void()>& restart) {
    std::string text = server + kShortWait;
    auto resume = [&] {
        restart();
        for (int i = 0; i < 100 && PQping(server.c_str()) != PQPING_OK; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    HANDLE comm = 0;
    char message[256] = "";
    ASSERT_EQ(KVCONNECT(text.c_str(), &comm, message, sizeof message), KV_OK) << message;
    {
        Products products(comm);
        ASSERT_EQ(products.Insert("Before"), KV_OK);

        // A request outside a transaction; then the next one, which cannot
        // connect yet.
        stop();
        EXPECT_EQ(AnswerOf([&] { return products.Insert("Unanswered"); }, resume), KV_DBERROR);
        EXPECT_NE(LastError(comm).find("did not answer within 1.5 s"), std::string::npos)
            << LastError(comm);
        products.block.bytes[0] = 0;
        EXPECT_EQ(AnswerOf([&] { return products.Call(KV_GETFIRST); }, resume), KV_DBERROR);
        resume();
        EXPECT_EQ(products.Call(KV_GETFIRST), KV_OK) << LastError(comm);

        // A transaction under way is lost: its requests and its commit
        // answer 2 until it is left.
        ASSERT_EQ(KVBEGINTRANS(comm, KV_TRANS_WRITE, nullptr), KV_OK);
        ASSERT_EQ(products.Insert("In a transaction"), KV_OK);
        stop();
        EXPECT_EQ(AnswerOf([&] { return products.Insert("Unanswered"); }, resume), KV_DBERROR);
        EXPECT_EQ(products.Insert("After"), KV_DBERROR);
        EXPECT_EQ(KVCOMMITTRANS(comm), KV_DBERROR);
        resume();
        EXPECT_EQ(products.Insert("Again"), KV_OK) << LastError(comm);
    }
    EXPECT_EQ(KVDISCONNECT(comm), KV_OK);
}

TEST(UnansweredServer, AFrozenServerIsGivenUpOnAndReconnectedTo) {
    PrivateServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    ExpectBoundedWaits(
        server.SocketText(), [&] { server.Freeze(); }, [&] { server.Thaw(); });
}

TEST(UnansweredServer, AServerCutOffTheNetworkIsGivenUpOnAndReconnectedTo) {
    NetworkPair network;
    if (!network.ok()) {
        GTEST_SKIP() << network.error();
    }
    PrivateServer server(network.serverNamespace(), NetworkPair::kServerAddress);
    ASSERT_TRUE(server.ok()) << server.error();
    NetworkPair::Inside inside(network);
    ASSERT_TRUE(inside.ok());
    ExpectBoundedWaits(
        server.TcpText(), [&] { ASSERT_TRUE(network.Cut()); },
        [&] { ASSERT_TRUE(network.Mend()); });
}

}  // namespace
