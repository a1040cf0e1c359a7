// MS-DOS console services of the platform stand-in: keys one at a time
// without echo and without waiting for Enter, a test for a waiting key, and
// character output exactly as given. They work on a terminal (raw mode,
// restored on every way out of the program) and on a pipe, so programs can
// be scripted through their standard input.
#pragma once

// Reads one key from standard input without echo; waits until one arrives.
// At the end of the input (a closed pipe) it answers ESC (0x1B), so a
// scripted program leaves its loops instead of waiting forever.
int getch();

// Non-zero when a key is waiting (getch would not wait); the key stays unread.
// When none is waiting it first yields the processor for up to 1 ms, so a
// program polling in a loop does not spin a core.
// At the end of the input it is non-zero too, and getch then answers ESC.
int kbhit();

// Writes one character to standard output as it is (control characters and
// NUL included) and returns it.
int putch(int c);

// Writes LEN bytes to standard output as they are.
void cputbytes(const char* bytes, unsigned len);
