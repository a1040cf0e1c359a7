// The console on a pipe (how scripts drive programs) and on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos/conio.h"

namespace {

// Replaces standard input with the read end of a fresh pipe; returns the write end.
int PipeIntoStdin() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    return fds[1];
}

TEST(DosConsole, PipeKeysArriveOneByOneIncludingNulAndControls) {
    int w = PipeIntoStdin();
    EXPECT_EQ(kbhit(), 0);
    const char keys[] = {'a', '\0', '\r', '\x1b'};
    ASSERT_EQ(write(w, keys, sizeof keys), static_cast<ssize_t>(sizeof keys));
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);  // testing does not consume
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), '\r');
    EXPECT_EQ(getch(), 0x1B);
    EXPECT_EQ(kbhit(), 0);
    close(w);
}

TEST(DosConsole, EndOfPipeReadsAsEscape) {
    int w = PipeIntoStdin();
    ASSERT_EQ(write(w, "x", 1), 1);
    close(w);
    EXPECT_EQ(getch(), 'x');
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 0x1B);
    EXPECT_EQ(getch(), 0x1B);
}

TEST(DosConsole, OutputIsByteExact) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    putch('A');
    putch(0);
    putch('\x07');
    cputbytes("b\0c", 3);
    cputdata("\x1b[2J\x9b", 5);  // into a pipe as they are
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fds[1]);
    char buf[16];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    ASSERT_EQ(n, 11);
    EXPECT_EQ(std::string(buf, 11), std::string("A\0\x07"
                                                "b\0c\x1b[2J\x9b",
                                                11));
}

// On a terminal the key comes without Enter and without echo, and the
// terminal's modes are back as they were when the program has exited.
TEST(DosConsole, TerminalRawModeWithoutEchoRestoredAtExit) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO);
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        unsigned char c = static_cast<unsigned char>(getch());
        if (write(result[1], &c, 1) != 1) {
            _exit(2);
        }
        std::exit(0);  // atexit handlers restore the terminal
    }
    close(result[1]);
    usleep(100 * 1000);  // let the child enter raw mode before the key comes
    ASSERT_EQ(write(master, "q", 1), 1);
    unsigned char got = 0;
    ASSERT_EQ(read(result[0], &got, 1), 1);
    EXPECT_EQ(got, 'q');
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Nothing was echoed back to the terminal.
    struct pollfd p = {master, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0);
    struct termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO));
    close(result[0]);
    close(master);
    close(slave);
}

// Runs BODY in a child whose standard input and output are the slave side
// of a fresh pseudo-terminal; returns the master side. What BODY reports
// goes through REPORT's write end.
int InTerminal(pid_t& child, int report[2], void (*body)(int out)) {
    int master = -1;
    int slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(pipe(report), 0);
    child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        body(report[1]);
        std::fflush(stdout);
        _exit(0);
    }
    close(slave);
    close(report[1]);
    return master;
}

std::string ReadAll(int fd) {
    std::string out;
    char buf[256];
    struct pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, 5000) > 0) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// The keys a terminal sends as sequences come as DOS reports them: 0 and the
// scan code, with kbhit true before each byte; Esc alone is 0x1B; a
// sequence of no key leaves nothing behind.
TEST(DosConsole, TerminalSequencesBecomeDosKeys) {
    pid_t child = 0;
    int report[2];
    int master = InTerminal(child, report, [](int out) {
        kbhit();  // raw mode from here on
        if (write(out, "R", 1) != 1) {
            _exit(2);
        }
        for (int wait = 0; wait < 5000 && kbhit() == 0; ++wait) {
        }
        // The keys came in one write: from here on each is there at once.
        for (int i = 0; i < 8; ++i) {
            char got[2] = {static_cast<char>(kbhit() ? 'y' : 'n'), 0};
            got[1] = static_cast<char>(getch());
            if (write(out, got, 2) != 2) {
                _exit(2);
            }
        }
    });
    char ready = 0;
    ASSERT_EQ(read(report[0], &ready, 1), 1);
    const char keys[] = "[AOP[3~[2Jq";
    ASSERT_EQ(write(master, keys, sizeof keys - 1), static_cast<ssize_t>(sizeof keys - 1));
    std::string got = ReadAll(report[0]);
    EXPECT_EQ(got, std::string("y\0yHy\0y;y\0ySyqy\x1b", 16));
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
    close(master);
}

TEST(DosConsole, PeerDataOnATerminalShowsControlsAsDots) {
    pid_t child = 0;
    int report[2];
    int master = InTerminal(child, report, [](int) {
        cputdata("a\x1b[2Jb\n\x07\x7f\x9b\t\xe9z", 13);
        // Any stream that is a terminal, as standard error may be.
        std::FILE* other = fdopen(dup(STDOUT_FILENO), "w");
        fputdata(other, "|\x1b]0;t\x07", 7);
        std::fclose(other);
    });
    int status = 0;
    waitpid(child, &status, 0);
    std::string got = ReadAll(master);
    // The terminal turns the line feed into CR LF; é (0xE9) is no control.
    EXPECT_EQ(got, "a.[2Jb\r\n...\t\xe9z|.]0;t.");
    close(report[0]);
    close(master);
}

}  // namespace
