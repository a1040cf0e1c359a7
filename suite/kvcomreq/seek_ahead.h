// The values of one key that a walk said it will look up next with get
// equal (KVSEEKAHEAD), and the windows read ahead for them inside a
// transaction.
//
// A walk that looks up value after value (the holders of each file of a
// product) costs a query per value when each value has only a few rows.
// Told the values first, the engine reads the windows of many of them with
// one query, each exactly what the read window's first batch from that
// value would hold: the value's rows, up to the batch, then the one row
// past them. A get equal of such a value then starts from its window
// (ReadWindow::Preload) and the walk goes on through it as usual, so it
// answers what it answers without being told.
//
// Nothing read ahead outlives what it was read in: a write to the set drops
// the windows read (the values stay, to be read again when asked for), and
// the end of the transaction drops everything. Memory stays bounded: the
// values of one call, and the windows of one read ahead, about kRows rows.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "suite/kvcomreq/key_codec.h"
#include "suite/kvcomreq/read_window.h"
#include "suite/kvcomreq/set_catalog.h"

namespace kv {

class SeekAheadPlan {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kMostValues = 256;  // read ahead together
    static constexpr std::size_t kRows = 8192;       // that many may bring

    // The values the walk will look up on `key`, in the order it will; in
    // place of any told before. Values told twice count once.
    void Plan(int key, const KeyValue* values, std::size_t count);
    // Forgets the values and the windows read.
    void Clear();
    // Forgets the windows read; the values stay.
    void DropRead();

    // True the first time it is asked after the values were told: their
    // first look-up that no window covers goes by the window's own batch,
    // which covers the values after it where they lie close together (a
    // store that holds few of them) at a fraction of a read ahead's cost.
    bool FirstMiss();

    // The place of `value` among the values told for `key`, or kNone.
    std::size_t Find(int key, const KeyValue& value) const;
    bool IsRead(std::size_t at) const { return entries_[at].state == State::Read; }
    const KeyValue& Value(std::size_t at) const { return entries_[at].value; }

    // The values to read together, given that each may bring `perValue`
    // rows: the one at `at`, then those after it not read yet, as many as
    // kRows leaves room for.
    std::vector<std::size_t> Gather(std::size_t at, int perValue) const;
    // Keeps the window read for the value at `at`: its rows as `asked`.
    void Store(std::size_t at, std::vector<WindowRow>&& rows, const ReadWindow::Batch& asked);
    // Hands the window read for the value at `at` over, once.
    void Take(std::size_t at, std::vector<WindowRow>& rows, ReadWindow::Batch& asked);

  private:
    enum class State : std::uint8_t { Waiting, Read, Taken };
    struct Entry {
        KeyValue value;
        State state = State::Waiting;
        std::vector<WindowRow> rows;
        ReadWindow::Batch asked{};
    };

    int key_ = -1;
    bool firstMissed_ = false;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> places_;  // by the value's bytes
};

// The query that reads the windows of several values of `key` at once. Its
// parameters are the values (a bytea array) and the rows a value may bring
// (`count`); each row comes with the number of its value in the array (from
// 1), its row id, record and key value, in no promised order, and a value
// may bring one row more than `count`.
std::string SeekAheadSql(const SetDef& set, int key);

// One value's rows of that query as the window's first batch from the
// value holds them: in key order, at most `count`.
void SortAhead(std::vector<WindowRow>& rows, int count);

}  // namespace kv
