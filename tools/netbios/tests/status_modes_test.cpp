// Status and delete-by-number modes against a NetBIOS that claims more
// names and sessions than its 1024-byte answers can hold: the listings stop
// at what the buffers hold (53 names, 28 sessions) and never read past them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/farptr.h"
#include "tools/netbios/modes.h"
#include "tools/netbios/ncbcalls.h"

namespace {

int g_deletes = 0;

void Boastful(ncb* b) {
    auto* buf = static_cast<BYTE*>(ResolveFarPointer(b->ncb_buffer));
    BYTE rc = 0;
    switch (b->ncb_command) {
        case NCBASTAT: {
            std::memset(buf, 'n', b->ncb_length);
            _astatbuf h{};
            h.name_count = 0xFFFF;
            h.xmit_success = 4000000000u;  // shown in full, unsigned
            std::memcpy(buf, &h, sizeof h);
            for (int i = 0; i < 53; ++i) {
                buf[60 + 18 * i + 16] = static_cast<BYTE>(i % 4);
            }
            break;
        }
        case NCBSSTAT:
            std::memset(buf, 's', b->ncb_length);
            buf[1] = 255;  // num_sess
            break;
        case NCBDELNAME:
            ++g_deletes;
            break;
        default:
            rc = NRC_ILLCMD;
    }
    b->ncb_retcode = rc;
    b->ncb_cmd_cplt = rc;
}

std::string Capture(int (*mode)()) {
    std::fflush(stdout);
    char path[] = "/tmp/nbstatusXXXXXX";
    int fd = mkstemp(path);
    int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    mode();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string out;
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        out.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    unlink(path);
    return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

int DeleteThree() {
    return DeleteByNumberMode(3);
}

TEST(StatusModes, CountsAreCutToWhatTheBuffersHold) {
    Int5CHandler saved = GetInt5CVector();
    SetInt5CVector(&Boastful);
    std::string out = Capture(&StatusMode);
    EXPECT_EQ(Count(out, "(000) nnnnnnnnnnnnnnnn\n"), 14u);
    EXPECT_EQ(Count(out, "\n("), 53u);
    EXPECT_EQ(Count(out, "       115) 115 ssssssssssssssss -> ssssssssssssssss\n"), 53u * 28u);
    EXPECT_NE(out.find("Transmit Success: 4000000000\n"), std::string::npos);
    g_deletes = 0;
    out = Capture(&DeleteThree);
    EXPECT_EQ(g_deletes, 13);  // entries 3, 7, ..., 51 carry number 3
    EXPECT_EQ(Count(out, "(003) nnnnnnnnnnnnnnnn  Delete Name: x00\n\n"), 13u);
    SetInt5CVector(saved);
}

// A NetBIOS that fails Adapter Status and leaves the buffer as it was.
void Failing(ncb* b) {
    b->ncb_retcode = NRC_OPENERR;
    b->ncb_cmd_cplt = NRC_OPENERR;
}

// A failed Adapter Status still gives the listing, of an empty buffer: what
// an earlier answer left in it is not shown again.
TEST(StatusModes, FailedAdapterStatusListsNothingStale) {
    Int5CHandler saved = GetInt5CVector();
    SetInt5CVector(&Boastful);
    Capture(&StatusMode);
    Capture(&DeleteThree);
    SetInt5CVector(&Failing);
    EXPECT_EQ(Capture(&StatusMode),
              "Adapter Status: xfb\nAdapter Address: x000000000000\n"
              "Max Datagram Size: 0\nMax Session  Size: 0\n"
              "Transmit Success: 0\nRecieve  Success: 0\n");
    EXPECT_EQ(Capture(&DeleteThree), "Adapter Status: xfb\n");
    SetInt5CVector(saved);
}

}  // namespace
