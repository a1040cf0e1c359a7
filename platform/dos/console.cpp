#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/dos/conio.h"
#include "platform/dos/terminal_keys.h"

namespace {

constexpr int kEsc = 0x1B;

// Terminal state saved when raw mode was first entered; restored at exit and
// on the fatal signals, so a shell is never left without echo.
struct termios g_saved;
std::atomic<bool> g_raw{false};
std::once_flag g_setup;
bool g_terminal = false;  // standard input is a terminal: keys come as sequences
bool g_at_eof = false;
std::deque<int> g_keys;  // keys read ahead (by kbhit, or the second byte of a DOS key)

// How long the rest of an escape sequence may take after its ESC: a
// terminal sends a sequence in one go, a person types ESC alone.
constexpr int kSequenceWaitMs = 25;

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
    g_terminal = true;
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

// Waits up to MS milliseconds for a byte; -1 when none came (or the input ended).
int ReadByteWithin(int ms) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) {
        return -1;
    }
    return ReadByte();
}

// After an ESC from a terminal: the rest of a key's sequence becomes the two
// bytes of a DOS key (0 and the scan code); a sequence of no key is dropped
// whole; an ESC with nothing after it is the Esc key.
void TakeSequence() {
    unsigned char seq[kMaxKeySequence] = {static_cast<unsigned char>(kEsc)};
    std::size_t len = 1;
    for (;;) {
        int c = ReadByteWithin(kSequenceWaitMs);
        if (c < 0) {
            if (len == 1) {
                g_keys.push_back(kEsc);
            }
            return;  // a sequence broken off is dropped
        }
        seq[len++] = static_cast<unsigned char>(c);
        unsigned char scan = 0;
        KeySequence k = DecodeKeySequence(seq, len, scan);
        if (k == KeySequence::kKey) {
            g_keys.push_back(0);
            g_keys.push_back(scan);
            return;
        }
        if (k == KeySequence::kUnknown || len == kMaxKeySequence) {
            if (len == 2 && seq[1] != '[' && seq[1] != 'O') {
                g_keys.push_back(kEsc);  // ESC and then another key
                g_keys.push_back(seq[1]);
            }
            return;
        }
    }
}

// Reads what standard input has for the next key into g_keys; on a terminal
// that may be nothing (a sequence of no key). False at the end of the input.
bool ReadKeys() {
    int c = ReadByte();
    if (c < 0) {
        g_at_eof = true;
        return false;
    }
    if (g_terminal && c == kEsc) {
        TakeSequence();
    } else {
        g_keys.push_back(c);
    }
    return true;
}

}  // namespace

int kbhit() {
    EnsureSetup();
    // Programs poll the keyboard in a busy loop; as DOS multitaskers did, an
    // idle poll gives the processor away for a moment (1 ms) before answering.
    int wait_ms = 1;
    while (g_keys.empty() && !g_at_eof) {
        struct pollfd p = {STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) {
            return 0;
        }
        // Readable may mean a key, a sequence of no key, or the end of the input.
        ReadKeys();
        wait_ms = 0;
    }
    return 1;
}

int getch() {
    EnsureSetup();
    while (g_keys.empty()) {
        if (g_at_eof || !ReadKeys()) {
            return kEsc;
        }
    }
    int c = g_keys.front();
    g_keys.pop_front();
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

namespace {

// Bytes that would drive a terminal: the C0 controls but line feed,
// carriage return and tab, DEL, and the C1 controls.
bool IsTerminalControl(unsigned char c) {
    return (c < 0x20 && c != '\n' && c != '\r' && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

void cputdata(const char* bytes, unsigned len) {
    fputdata(stdout, bytes, len);
}

void fputdata(std::FILE* stream, const char* bytes, unsigned len) {
    if (isatty(fileno(stream)) == 0) {
        std::fwrite(bytes, 1, len, stream);
        std::fflush(stream);
        return;
    }
    for (unsigned i = 0; i < len; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        std::fputc(IsTerminalControl(c) ? '.' : c, stream);
    }
    std::fflush(stream);
}
