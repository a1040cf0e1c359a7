#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/dos/conio.h"

namespace {

constexpr int kEsc = 0x1B;

// Terminal state saved when raw mode was first entered; restored at exit and
// on the fatal signals, so a shell is never left without echo.
struct termios g_saved;
std::atomic<bool> g_raw{false};
std::once_flag g_setup;
bool g_at_eof = false;
int g_peeked = -1;  // a byte read by kbhit's look-ahead on a pipe, not yet consumed

void RestoreTerminal() {
    if (g_raw.exchange(false)) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    }
}

void OnFatalSignal(int sig) {
    RestoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// On a terminal: no echo, no line editing, keys one by one. ISIG stays on so
// Ctrl+C still ends the program (and the handler restores the terminal).
void SetupConsole() {
    if (!isatty(STDIN_FILENO)) {
        return;
    }
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) {
        return;
    }
    struct termios raw = g_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        return;
    }
    g_raw = true;
    std::atexit(RestoreTerminal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        std::signal(sig, OnFatalSignal);
    }
}

void EnsureSetup() {
    std::call_once(g_setup, SetupConsole);
    std::fflush(stdout);  // what was printed before the wait must be seen
}

// Reads one byte; -1 at the end of the input.
int ReadByte() {
    unsigned char c = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1) {
            return c;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return -1;
    }
}

}  // namespace

int kbhit() {
    EnsureSetup();
    if (g_peeked >= 0 || g_at_eof) {
        return 1;
    }
    // Programs poll the keyboard in a busy loop; as DOS multitaskers did, an
    // idle poll gives the processor away for a moment (1 ms) before answering.
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 1) <= 0) {
        return 0;
    }
    // Readable may mean a byte or the end of the input; look to tell them apart.
    int c = ReadByte();
    if (c < 0) {
        g_at_eof = true;
    } else {
        g_peeked = c;
    }
    return 1;
}

int getch() {
    EnsureSetup();
    if (g_peeked >= 0) {
        int c = g_peeked;
        g_peeked = -1;
        return c;
    }
    if (g_at_eof) {
        return kEsc;
    }
    int c = ReadByte();
    if (c < 0) {
        g_at_eof = true;
        return kEsc;
    }
    return c;
}

int putch(int c) {
    std::putchar(static_cast<unsigned char>(c));
    std::fflush(stdout);
    return c;
}

void cputbytes(const char* bytes, unsigned len) {
    std::fwrite(bytes, 1, len, stdout);
    std::fflush(stdout);
}
