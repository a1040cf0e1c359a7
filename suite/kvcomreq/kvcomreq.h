// KVCOMREQ, the transaction component: the one door to the inventory store.
//
// A program opens a connection with KVCONNECT and a connection text and gets
// a 16-bit communication handle; every request then goes through
// QRTSOFTWAREINVENTORY with that handle. KVDISCONNECT closes the connection
// and every record set still open on it.
//
// Connection texts
//   sqlite:PATH, or a plain file path
//       An embedded SQLite database file. It is created with its schema on
//       first use (not with KVCONNECTEX's KV_CONNECT_EXISTING; a folder that
//       does not exist is named in the message, "no such folder: DIR"). It
//       runs in WAL mode with a busy timeout (10 s), so several programs can
//       share one file, and programs opening a new file
//       at the same moment wait for one another. A file that holds tables of
//       another application is refused (91) before anything in it changes.
//       A file the program cannot write opens read-only: it can be browsed,
//       and every write answers 93. So does every write once the file at the
//       path is no longer the one opened (deleted, or replaced by another
//       file): what is open can still be read, KVLASTERROR names the file,
//       and nothing is written into a file that took its place.
//   postgresql://..., postgres://..., or keyword=value pairs ("host=... dbname=...")
//       A PostgreSQL server, reached through libpq. The tables are created
//       in the connection's first schema on first use. A password comes from
//       the text itself, from libpq's password file (~/.pgpass, PGPASSFILE)
//       or from PGPASSWORD; it is never printed, logged or stored, and a
//       text libpq cannot read is refused (90) without being quoted. A
//       request waits for a lock at most the connection's lock_timeout, 10 s
//       unless the text sets one, and then answers 2. It waits for the
//       server's answer at most answer_timeout=SECONDS of the text (30 s
//       unless set; 0 for no limit): then the statement is cancelled, the
//       connection dropped and the request answers 2; the next request
//       connects again. Programs starting together on a schema without
//       tables wait while one of them creates them.
//
// Waiting is local: a request that waits for the database holds up only
// the requests of its own connection, never those of other connections or
// stores in the same program.
//
// Readable views
//   Beside each set's table the store keeps a read-only view that decodes
//   its records for administrators: paths, files, products, vendors,
//   instances, links, rules, workstations and scans, with texts without their padding, numbers,
//   dates and times as ISO text (NULL where the stored value is none),
//   attribute letters ("A-H-") and link kinds ("file", "vendor"). They are
//   plain SQL, readable with the sqlite3 and psql clients; the packed
//   record stays the only copy of the data.
//
// Requests
//   QRTSOFTWAREINVENTORY(0, comm, &word, code, &set, &dword, data, length)
//   - Open a set: code = set number * 256 + 0xC0, data = the 16-bit
//     communication handle, length 2. The set handle is written to *set
//     (0 when the open fails).
//   - Close a set: code = set number * 256 + 0xD0, data null, length 0.
//     *set is set to 0.
//   - Record operations (high byte 7) on the open set *set. The data is the
//     transfer block (key number, record, key area) and the length is the
//     set's transfer block length; get position takes a 4-byte area and
//     length 4. Argument 3 receives the status and argument 6 the position of
//     the current record (0 without one); callers need not read either.
//
// Every request is atomic, and outside a transaction durable when it
// returns. A request that fails changes nothing in the store; a failed read
// leaves the record in the block as it was, and a failed positioning read
// leaves the set without a current record.
//
// Transactions
//   KVBEGINTRANS(comm, mode, &level) opens a transaction on the connection,
//   or, when one is open, a further level of it (level 1 is the outermost).
//   Every request of the connection until the matching KVCOMMITTRANS or
//   KVROLLBACKTRANS belongs to it. Leaving an inner level decides nothing;
//   the outermost KVCOMMITTRANS makes all of it durable with one commit, and
//   a crash or a lost connection before that leaves none of it. So code that
//   brackets its requests in a transaction can be called inside another's
//   and then simply joins it.
//   - A request that fails inside a transaction changes nothing, as outside
//     one; the requests before it stay in the transaction, and committing
//     keeps them. One exception: a write transaction sends a set's deletes,
//     and its inserts into sets without a unique key, past the first few
//     together, by its next statement on that set that needs them or its
//     commit (a round trip or a statement each would cost operations of
//     thousands of records many times the work of the records
//     themselves); such a write answers 0 at once, and should the database
//     refuse it later, a later request or the commit fails and the
//     transaction is lost whole (2). On SQLite that takes a failing disk,
//     or a record deleted twice in the transaction; an insert past the
//     last identifier is still refused at once (44).
//   - Inside a transaction a request sees the store as it was when the
//     transaction began, with the transaction's own changes; other
//     connections see none of them before the commit.
//   - A write transaction (KV_TRANS_WRITE) runs alone among the write
//     transactions of every program on the store: KVBEGINTRANS waits for
//     the one under way, at most the busy timeout, then answers 2 (or 81
//     when it may start if tried again). A read transaction (KV_TRANS_READ)
//     waits for nothing and takes no writes (93); a write level cannot be
//     opened inside it (93).
//   - 81 (KV_RETRY) means the engine ended the transaction for a collision
//     with another program's work (PostgreSQL deadlock or serialization
//     failure, or an identifier drawn for a held insert that another
//     program stored meanwhile as its chosen one; a SQLite file busy).
//     The transaction is rolled back: every
//     request answers 81 until its outermost level is left, and the
//     outermost caller may run it again from its start. kvtransaction.h
//     does that (bounded).
//   - KVROLLBACKTRANS at the outermost level rolls everything back. At an
//     inner level it rolls the whole transaction back at once; the outer
//     levels' requests then answer 82 and so does their KVCOMMITTRANS.
//   - A transaction lost altogether (the connection dropped, the database
//     gave it up) answers 2 to every request until it is left.
//   KVCOMMITTRANS and KVROLLBACKTRANS without an open level answer 1.
//   KVDISCONNECT rolls back a transaction left open.
//
// Ordering contract, the order of records under every key
//   - A key value is the sequence of its fields. Fields compare one after the
//     other; the first that differs decides.
//   - Numbers (identifiers, sizes, dates, times, checksums, attribute bytes,
//     tags) compare as unsigned numbers.
//   - Text fields compare by their characters up to the terminator, or up to
//     the field's width when the field holds no terminator; bytes after the
//     terminator never count. A shorter text that is the beginning of a
//     longer one comes first; characters compare as unsigned bytes.
//   - Product titles (product key 1) and vendor names (vendor key 1) compare
//     without regard to letter case (Windows ANSI letters, including the
//     accented ones); texts that differ only in case follow one another in
//     the order of their exact bytes. Get equal on those keys finds the
//     exact text only (a list that re-positions on a title it shows must
//     land on that title, not on a case variant before it); get greater or
//     equal lands on the first of the texts that differ only in case. Every other text key (file
//     names, extensions, paths, rule names) compares exact bytes.
//   - Records with the same key value follow one another in insertion order.
//     Key 0 of the sets with an ID field (paths, files, products,
//     vendors, rules, stations, scans) is unique, and so are keys 1 (the
//     8-byte key) and 2 (the name) of the station set 12 and key 1 (the
//     workstation) of the scan set 13; every other key accepts duplicates.
//     An insert or update that would repeat a unique value answers 5.
//   - So all records sharing a value of a key's leading fields are adjacent,
//     and get greater or equal with trailing number fields 0 and trailing
//     text fields empty lands on the first of them.
//
// Identifiers and positions
//   Inserting a record with ID 0 into a set with an ID field assigns the
//   next identifier and writes it back into the block's record. A non-zero
//   ID is stored as given when it is free (status 5 when it is taken).
//   Identifiers are never reused, not even after a delete, and never change:
//   an update that changes ID is refused. The position of a record (get
//   position, get direct) is a 32-bit number that never changes and is never
//   reused; for sets with an ID field it is the ID.
//
// Current record
//   Get first, last, equal, greater or equal and get direct make the record
//   found current and the block's key number the current key; insert makes
//   the new record current under the block's key number. Get next and get
//   previous move from the current record in the order of the current key,
//   whatever key number the block holds. After a delete, get next and get
//   previous continue from where the deleted record stood. Get next from the
//   last record and get previous from the first answer 9 and keep the
//   current record. Get first and get last on an empty set and get greater
//   or equal past the last value answer 9; get equal without a match answers
//   4. Update, delete and get position need a current record (8 without).
#pragma once

#include "platform/base/win16types.h"

// Operation codes of the record operations (high byte 7).
constexpr WORD KV_GETFIRST = 0x702;
constexpr WORD KV_GETNEXT = 0x703;
constexpr WORD KV_GETPREV = 0x704;
constexpr WORD KV_GETLAST = 0x705;
constexpr WORD KV_UPDATE = 0x706;
constexpr WORD KV_DELETE = 0x707;
constexpr WORD KV_INSERT = 0x708;
constexpr WORD KV_GETEQUAL = 0x709;
constexpr WORD KV_GETGE = 0x70A;
constexpr WORD KV_GETPOS = 0x710;
constexpr WORD KV_GETDIRECT = 0x711;

// Low bytes of the open and close codes; the high byte is the set number.
constexpr WORD KV_OPEN = 0xC0;
constexpr WORD KV_CLOSE = 0xD0;
constexpr WORD KV_OPENCODE(WORD setNumber) {
    return static_cast<WORD>(setNumber * 256 + KV_OPEN);
}
constexpr WORD KV_CLOSECODE(WORD setNumber) {
    return static_cast<WORD>(setNumber * 256 + KV_CLOSE);
}

// Statuses. 0, 4 and 9 are what the callers know; 4 and 9 end a scan.
constexpr WORD KV_OK = 0;
constexpr WORD KV_BADOPERATION = 1;   // unknown operation code or set number
constexpr WORD KV_DBERROR = 2;        // the database failed (I/O, server, lock timeout)
constexpr WORD KV_NOTOPEN = 3;        // the set handle is not open on this connection
constexpr WORD KV_NOTFOUND = 4;       // no record with that key value
constexpr WORD KV_DUPLICATE = 5;      // the value is taken on a unique key (ID)
constexpr WORD KV_BADKEY = 6;         // the set has no key of that number
constexpr WORD KV_NOCURRENT = 8;      // the operation needs a current record and there is none
constexpr WORD KV_EOF = 9;            // no further record in that direction
constexpr WORD KV_IDCHANGED = 10;     // an update tried to change the record's ID
constexpr WORD KV_NOCONNECTION = 20;  // the communication handle names no open connection
constexpr WORD KV_BADLENGTH = 22;     // data missing or of the wrong length for the operation
constexpr WORD KV_BADPOSITION = 43;   // get direct: no record at that position
constexpr WORD KV_IDSEXHAUSTED = 44;  // no 32-bit identifier or position is left
constexpr WORD KV_CONFLICT = 80;      // the current record was deleted by another connection
constexpr WORD KV_RETRY = 81;  // a collision ended the transaction; run it again from its start
constexpr WORD KV_ROLLEDBACK = 82;     // the transaction was rolled back at an inner level
constexpr WORD KV_BADCONNTEXT = 90;    // KVCONNECT: the connection text is empty or malformed
constexpr WORD KV_CANNOTCONNECT = 91;  // KVCONNECT: the database could not be opened
constexpr WORD KV_TOOMANY = 92;        // no free communication or set handle
constexpr WORD KV_READONLY = 93;       // the store, or a read transaction, takes no writes

// Transaction modes of KVBEGINTRANS.
constexpr WORD KV_TRANS_READ = 0;
constexpr WORD KV_TRANS_WRITE = 1;

extern "C" {

// The transaction entry point (ordinal 29 of KVCOMREQ). See above.
WORD QRTSOFTWAREINVENTORY(WORD reserved, HANDLE commHandle, WORD* statusOut, WORD operation,
                          HANDLE* setHandle, DWORD* positionOut, LPVOID data, WORD dataLength);

// Opens a connection by its connection text and writes its handle (never 0)
// to *commHandle. On failure *commHandle is 0 and, when errorText is given,
// a message of at most errorTextLength - 1 characters (never containing a
// password) explains why.
WORD KVCONNECT(LPCSTR connectionText, HANDLE* commHandle, LPSTR errorText, WORD errorTextLength);

// KVCONNECT with flags. KV_CONNECT_EXISTING opens only a store that exists:
// a SQLite file that is missing, or holds no store yet, is refused (91) and
// left as it is, with a message that names it ("no such store: PATH"). For
// programs that only read, so that a mistyped name never becomes a new store.
constexpr WORD KV_CONNECT_EXISTING = 1;
WORD KVCONNECTEX(LPCSTR connectionText, WORD flags, HANDLE* commHandle, LPSTR errorText,
                 WORD errorTextLength);

// Closes the connection and every set still open on it.
WORD KVDISCONNECT(HANDLE commHandle);

// A number that changes whenever a change to the store is committed, by this
// program or any other (it may also change without one: compare it, never
// count with it). For a program that shows the store and looks now and then
// whether to read it again: it reads no table. 0, or 2 with KVLASTERROR.
WORD KVCHANGECOUNT(HANDLE commHandle, DWORD* count);

// The number of records of the set with that number into *count, as cheap
// at a billion records as at ten: the store keeps every set's count in the
// same statement as each insert and delete (by triggers in the database,
// so any writer's changes count, and a rolled-back one's do not), and
// reads it instead of the set. Inside a transaction the count is of its
// snapshot with its own changes, so counts read in one read transaction
// agree with each other and with a walk in it. 0; 1 for a set number the
// store does not know; 22 without `count`; 2 (with KVLASTERROR) when the
// database fails; in a transaction that is over, its status (81, 82, 2).
// An older store gets its counts, taken once, when it is first opened by a
// program that can write it; a read-only one without them is counted the
// slow way, by the database.
WORD KVRECORDCOUNT(HANDLE commHandle, WORD setNumber, DWORD* count);

// Tells the store the values of key `keyNumber` that get equal will look up
// next on the open set `setHandle`, in the order it will: each in the key
// fields of one of `count` records (of the set's record length, given as
// `recordLength`), as a get equal takes it from the block's record. Inside
// a transaction on PostgreSQL the store then reads the rows of many of them
// with one query instead of a query each, so a walk that looks up value
// after value, each with a few rows, costs about what one query of them all
// costs; get equal and get next answer exactly what they answer without it.
// The values of one call are kept until the next call on the set or the end
// of the transaction (a program that tells of very many values tells them a
// part at a time); a write to the set drops what was read of them. Outside
// a transaction, on a row-id key, and on SQLite, which has no round trips to
// save, it does nothing. 0; 20 for no connection, 3 when the set is not
// open, 6 for a key the set lacks, 22 when `records` is missing or
// `recordLength` is not the set's; in a transaction that is over, its
// status (81, 82, 2).
WORD KVSEEKAHEAD(HANDLE commHandle, HANDLE setHandle, WORD keyNumber, LPCVOID records, WORD count,
                 WORD recordLength);

// The message of the last database failure (status 2) or refused write
// (status 93) on a connection, at most textLength - 1 characters; empty
// when there was none.
WORD KVLASTERROR(HANDLE commHandle, LPSTR text, WORD textLength);

// Transactions, see above. *level (when given) receives the level the call
// opened, or would have opened when it fails.
WORD KVBEGINTRANS(HANDLE commHandle, WORD mode, WORD* level);
WORD KVCOMMITTRANS(HANDLE commHandle);
WORD KVROLLBACKTRANS(HANDLE commHandle);

// Groups the following requests on a connection into one write transaction
// until KVENDBULK, for loading many records at once: stored whole or not at
// all. Requests in between are not durable until KVENDBULK returns 0. When
// an insert, update or delete of the group fails (or the database fails),
// KVENDBULK rolls the whole group back and answers 2. KVBEGINBULK inside a
// group or a transaction, and KVENDBULK outside a group, answer 1; levels of
// KVBEGINTRANS inside a group join it. Closing the connection inside a
// group rolls it back.
WORD KVBEGINBULK(HANDLE commHandle);
WORD KVENDBULK(HANDLE commHandle);

// Watches requests: after every QRTSOFTWAREINVENTORY call the procedure
// gets the communication handle, operation code, set handle (as it was
// passed in, or as filled by an open) and status. Null stops watching.
// Records and keys are not passed on.
using KVTRACEPROC = void (*)(HANDLE commHandle, WORD operation, HANDLE setHandle, WORD status);
void KVSETTRACE(KVTRACEPROC proc);

// A short English text for a status ("no such record"), never null.
LPCSTR KVSTATUSTEXT(WORD status);
}
