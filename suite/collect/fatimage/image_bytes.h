// The bytes of a disk image, read at any offset and never past its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ImageBytes {
  public:
    virtual ~ImageBytes() = default;
    std::uint64_t Size() const { return size_; }
    // Reads `length` bytes at `offset`; false (nothing read) when they do
    // not all lie within the image or the read fails.
    bool Read(std::uint64_t offset, std::size_t length, void* into) const;

  protected:
    explicit ImageBytes(std::uint64_t size) : size_(size) {}
    virtual bool ReadWithin(std::uint64_t offset, std::size_t length, void* into) const = 0;

  private:
    std::uint64_t size_;
};

// An image file, read as it is asked for.
class FileImage : public ImageBytes {
  public:
    // Opens `path`; `error` says why it could not be.
    static std::unique_ptr<FileImage> Open(const std::string& path, std::string& error);
    ~FileImage() override;

  private:
    FileImage(int fd, std::uint64_t size) : ImageBytes(size), fd_(fd) {}
    bool ReadWithin(std::uint64_t offset, std::size_t length, void* into) const override;
    int fd_;
};

// An image in memory (the fuzzer's and the tests' own bytes).
class MemoryImage : public ImageBytes {
  public:
    MemoryImage(const std::uint8_t* data, std::size_t size) : ImageBytes(size), data_(data) {}

  private:
    bool ReadWithin(std::uint64_t offset, std::size_t length, void* into) const override;
    const std::uint8_t* data_;
};
