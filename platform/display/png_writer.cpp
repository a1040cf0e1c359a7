/*
 * Encodes a surface as an 8-bit RGB PNG, converting and writing one row at a time. The path and
 * size are checked before the file is opened, and each later failure releases what was acquired
 * and leaves a reason in the error string.
 */
#include "platform/display/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace display {

bool WritePng(const Surface& surface, const char* path, std::string& error) {
    if (path == nullptr || surface.width <= 0 || surface.height <= 0) {
        error = "nothing to write";
        return false;
    }
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        // Either pointer may still be null here; libpng accepts that.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "out of memory";
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
    // With no error callbacks given, libpng reports a failure by jumping back here. The row buffer
    // is built before this point, so the jump skips no constructor and the return still frees it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "libpng failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
                 static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* src = surface.row(y);
        for (int x = 0; x < surface.width; ++x) {
            // Pixel 0x123456 becomes the bytes 12 34 56; the top byte is dropped.
            row[3 * static_cast<size_t>(x)] = static_cast<png_byte>(src[x] >> 16);
            row[3 * static_cast<size_t>(x) + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * static_cast<size_t>(x) + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may be written only at the close, so a full disk can first show up here.
    if (std::fclose(file) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace display
