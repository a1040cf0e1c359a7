// MS-DOS console services of the platform stand-in: keys one at a time
// without echo and without waiting for Enter, a test for a waiting key, and
// character output exactly as given. They work on a terminal (raw mode,
// restored on every way out of the program) and on a pipe, so programs can
// be scripted through their standard input.
#pragma once

#include <cstdio>

// Reads one key from standard input without echo; waits until one arrives.
// At the end of the input (a closed pipe) it answers ESC (0x1B), so a
// scripted program leaves its loops instead of waiting forever.
// On a terminal, keys that the terminal sends as escape sequences (cursor
// keys, Home, End, Page Up/Down, Insert, Delete, function keys) come as DOS
// reports them: 0, then the key's scan code at the next call. The Esc key
// alone is 0x1B, told apart from a sequence's start by a short wait
// (25 ms); a sequence of no known key is dropped. From a pipe every byte
// comes as it is.
int getch();

// Non-zero when a key is waiting (getch would not wait); the key stays unread.
// Both bytes of a DOS key count as waiting keys.
// When none is waiting it first yields the processor for up to 1 ms, so a
// program polling in a loop does not spin a core.
// At the end of the input it is non-zero too, and getch then answers ESC.
int kbhit();

// Writes one character to standard output as it is (control characters and
// NUL included) and returns it.
int putch(int c);

// Writes LEN bytes to standard output as they are.
void cputbytes(const char* bytes, unsigned len);

// Writes LEN bytes that came from elsewhere (the network, a file): into a
// pipe or file as they are; on a terminal, bytes that would control it (the
// C0 controls except line feed, carriage return and tab; DEL; the C1
// controls 0x80-0x9F) are shown as ".", so that no sender can drive it.
void cputdata(const char* bytes, unsigned len);

// As cputdata, to a stream of the program's (standard output or error),
// judged by whether that stream is a terminal.
void fputdata(std::FILE* stream, const char* bytes, unsigned len);
