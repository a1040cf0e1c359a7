// Listen mode against a scripted NetBIOS: a receive that timed out is
// reported and posted again, a message is printed as it came, and ESC
// cancels the pending receive, hangs up and deletes the name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/farptr.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

constexpr BYTE kLsn = 5;

int g_keys_writer = -1;  // closed once the third receive is posted: ESC
int g_receives = 0;
BYTE g_hung_up = 0;
std::string g_deleted;

void Complete(ncb* b, BYTE rc) {
    b->ncb_retcode = rc;
    b->ncb_cmd_cplt = rc;
}

void Scripted(ncb* b) {
    switch (b->ncb_command) {
        case NCBLISTEN:
            b->ncb_lsn = kLsn;
            Complete(b, 0);
            break;
        case NCBRECV | ASYNCH:
            ++g_receives;
            if (g_receives == 1) {
                Complete(b, NRC_CMDTMO);
            } else if (g_receives == 2) {
                std::memcpy(ResolveFarPointer(b->ncb_buffer), "hi\0", 3);
                b->ncb_length = 3;
                Complete(b, 0);
            } else {
                Complete(b, NRC_PENDING);
                close(g_keys_writer);
            }
            break;
        case NCBCANCEL:
            Complete(static_cast<ncb*>(ResolveFarPointer(b->ncb_buffer)), NRC_CMDCAN);
            Complete(b, 0);
            break;
        case NCBHANGUP:
            g_hung_up = b->ncb_lsn;
            Complete(b, 0);
            break;
        case NCBDELNAME:
            g_deleted.assign(reinterpret_cast<const char*>(b->ncb_name), 16);
            Complete(b, 0);
            break;
        default:
            Complete(b, NRC_ILLCMD);
    }
}

TEST(SessionModes, TimedOutReceiveIsPostedAgainAndEscEndsTheSession) {
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    ASSERT_EQ(dup2(keys[0], STDIN_FILENO), STDIN_FILENO);
    close(keys[0]);
    g_keys_writer = keys[1];
    std::fflush(stdout);
    char path[] = "/tmp/nbsessionXXXXXX";
    int out = mkstemp(path);
    int saved = dup(STDOUT_FILENO);
    dup2(out, STDOUT_FILENO);
    Int5CHandler vector = GetInt5CVector();
    SetInt5CVector(&Scripted);
    int code = ListenMode('x');  // no name added
    SetInt5CVector(vector);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    lseek(out, 0, SEEK_SET);
    char chunk[512];
    for (ssize_t n; (n = read(out, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(out);
    unlink(path);
    EXPECT_EQ(code, 0);
    using namespace std::string_literals;
    EXPECT_EQ(text,
              "Listen Mode: x00\nSession Established: x05\n"
              "Receive NCB Timed out\nhi\0\nCancel: x00\nDelete Name: x00\n"s);
    EXPECT_EQ(g_receives, 3);
    EXPECT_EQ(g_hung_up, kLsn);
    EXPECT_EQ(g_deleted, "Corvane Server  ");  // deleted even though this run did not add it
}

}  // namespace
