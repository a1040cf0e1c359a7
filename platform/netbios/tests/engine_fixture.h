// Two NetBIOS nodes on loopback (127.0.0.1 and 127.0.0.2) on ports of their
// own, so test processes running side by side do not hear each other.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/dos/farptr.h"
#include "platform/netbios/engine.h"
#include "platform/netbios/tests/nodes.h"

namespace nbtest {

class TwoNodes : public ::testing::Test {
  public:
    // Submits and returns the return code (for a no-wait command: at once).
    static BYTE Run(nbt::Engine& e, ncb& block);
    BYTE AddName(nbt::Engine& e, const char* name, bool group, BYTE* num = nullptr);
    // Waits (bounded) until a no-wait BLOCK completes; its completion code or 0xFF.
    static BYTE WaitDone(const ncb& block, int ms = 5000);
    // Establishes a session: A listens as LISTENER, B calls it from CALLER.
    void Connect(const char* listener, const char* caller, BYTE& lsn_a, BYTE& lsn_b);
    // A raw TCP peer at FROM (host order; 0 for any) calling A's CALLED from
    // CALLING, which A accepts; its socket (with a send buffer of SNDBUF
    // bytes when given).
    int ConnectRaw(const char* called, const char* calling, std::uint32_t from = 0, int sndbuf = 0);

  protected:
    void SetUp() override;
    void TearDown() override;

    Ports ports_;
    nbt::Config config_a_;
    nbt::Config config_b_;
    std::unique_ptr<nbt::Engine> a_;
    std::unique_ptr<nbt::Engine> b_;
};

}  // namespace nbtest
