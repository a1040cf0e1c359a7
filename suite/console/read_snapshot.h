// A read transaction around a walk of many records: the store serves the
// walk's next-record reads in batches instead of one query each, and the
// walk sees one moment of the store. A walk without one still works.
#pragma once

#include "suite/kvcomreq/kvcomreq.h"

class ReadSnapshot {
  public:
    explicit ReadSnapshot(HANDLE comm)
        : comm_(comm), open_(comm != 0 && KVBEGINTRANS(comm, KV_TRANS_READ, nullptr) == KV_OK) {}
    ~ReadSnapshot() {
        if (open_) {
            KVCOMMITTRANS(comm_);
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  private:
    HANDLE comm_;
    bool open_;
};
