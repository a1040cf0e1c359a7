// BitBlt SRCCOPY and text drawing beside a plain memcpy of the same pixels,
// the floor any blit is measured against; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/ratio_reporter.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

namespace {

// Each benchmark does its GDI setup before the timed loop and its cleanup after it, so only the
// copy or drawing call is measured. Canvas supplies the memory DCs, and main hands the registered
// names to the ratio reporter in pairs.
constexpr int kSide = 256;

// Owns a memory DC with a bitmap selected into it. Copying is deleted because two copies would
// free the same handles.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    explicit Canvas(int w, int h) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(w, h, 1, 24, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        // The first bitmap goes back in before anything is freed, since GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

void BM_MemcpyPixels(benchmark::State& state) {
    const size_t pixels = static_cast<size_t>(kSide) * kSide;
    // Constructing both vectors writes all their elements, so first-touch page faults fall outside
    // the loop.
    std::vector<uint32_t> src(pixels, 0x123456), dst(pixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        // Together with the clobber below, this keeps the compiler from dropping a copy whose
        // result is never read.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

void BM_BitBltSrcCopy(benchmark::State& state) {
    Canvas src(kSide, kSide), dst(kSide, kSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

// The toolbar's mask operation, computed from its truth table.
void BM_BitBltTernaryRop(benchmark::State& state) {
    Canvas src(kSide, kSide), dst(kSide, kSide);
    HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
    // BitBlt takes its pattern from the brush in the destination DC, so the brush is selected into
    // dst, not src.
    HGDIOBJ old = SelectObject(dst.dc, brush);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, 0x00B8074A);
        benchmark::ClobberMemory();
    }
    // The brush must be out of the DC before DeleteObject; dst itself is freed later, when the
    // function returns.
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

const char kLine[] = "Software Inventory: Products, Vendors, Files";

void BM_TextOut(benchmark::State& state) {
    Canvas dst(kSide * 2, 32);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(dst.dc, font);
    // Leaves out the terminating NUL: 45 bytes of array give 44 characters.
    int n = static_cast<int>(sizeof(kLine) - 1);
    for (auto _ : state) {
        TextOut(dst.dc, 0, 0, kLine, n);
        benchmark::ClobberMemory();
    }
    SelectObject(dst.dc, old);
    DeleteObject(font);
}

// memcpy of the pixels TextOut covers (the line's cell), for the text ratio.
void BM_MemcpyTextCell(benchmark::State& state) {
    Canvas probe(1, 1);
    // Must stay the same font as in BM_TextOut, or the measured cell no longer matches the text
    // drawn there.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(probe.dc, font);
    DWORD extent = GetTextExtent(probe.dc, kLine, static_cast<int>(sizeof(kLine) - 1));
    SelectObject(probe.dc, old);
    DeleteObject(font);
    // The extent packs width in the low word and height in the high word: 200 by 13 would give
    // 2,600 pixels, 10,400 bytes copied.
    size_t pixels = static_cast<size_t>(LOWORD(extent)) * HIWORD(extent);
    std::vector<uint32_t> src(pixels, 1), dst(pixels);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), pixels * sizeof(uint32_t));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_MemcpyPixels);
BENCHMARK(BM_BitBltSrcCopy);
BENCHMARK(BM_BitBltTernaryRop);
BENCHMARK(BM_MemcpyTextCell);
BENCHMARK(BM_TextOut);

int main(int argc, char** argv) {
    // In each pair the measured benchmark comes first and its memcpy floor second; the strings
    // must match the names registered above.
    return bench::RunWithRatios(argc, argv, "Ratios to a plain memcpy of the same pixels",
                                {{"BM_BitBltSrcCopy", "BM_MemcpyPixels"},
                                 {"BM_BitBltTernaryRop", "BM_MemcpyPixels"},
                                 {"BM_TextOut", "BM_MemcpyTextCell"}});
}
