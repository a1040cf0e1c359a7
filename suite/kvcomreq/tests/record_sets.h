// Record sets driven request by request, for the engine tests that need
// records without the inventory library: products, paths and vendors, each
// an ID followed by a text (the title, the path, the name).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "suite/kvcomreq/kvcomreq.h"

struct SetShape {
    WORD number;
    WORD blockLength;  // key number, record, key area
    int textWidth;     // of the text after the ID
};
constexpr SetShape kProducts = {3, 2 + 575 + 50, 50};
constexpr SetShape kPaths = {1, 2 + 85 + 80, 80};
constexpr SetShape kVendors = {4, 2 + 495 + 50, 50};

struct Block {
    explicit Block(int textWidth) : textWidth(textWidth) {}
    std::uint8_t bytes[700] = {};
    int textWidth;
    void Title(const std::string& title) {
        std::memset(bytes + 6, 0, textWidth);
        std::memcpy(bytes + 6, title.data(),
                    std::min<std::size_t>(title.size(), static_cast<std::size_t>(textWidth - 1)));
    }
    void Id(DWORD id) { std::memcpy(bytes + 2, &id, 4); }
};

// A set open on a connection.
class RecordSet {
  public:
    RecordSet(HANDLE comm, SetShape shape) : block(shape.textWidth), comm_(comm), shape_(shape) {
        HANDLE copy = comm;
        Request(KV_OPENCODE(shape.number), &copy, 2);
    }
    ~RecordSet() { Request(KV_CLOSECODE(shape_.number), nullptr, 0); }
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;
    WORD Call(WORD code) { return Request(code, block.bytes, shape_.blockLength); }
    // Inserts a new record with that text.
    WORD Insert(const std::string& text) {
        block.Id(0);
        block.Title(text);
        return Call(KV_INSERT);
    }
    Block block;

  private:
    WORD Request(WORD code, void* data, WORD length) {
        return QRTSOFTWAREINVENTORY(0, comm_, nullptr, code, &set_, nullptr, data, length);
    }
    HANDLE comm_;
    SetShape shape_;
    HANDLE set_ = 0;
};

class Products : public RecordSet {
  public:
    explicit Products(HANDLE comm) : RecordSet(comm, kProducts) {}
};
