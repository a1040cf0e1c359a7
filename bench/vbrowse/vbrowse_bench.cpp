// Paging through "bordlg_VLISTBOX" over an owner of N generated items.
//
// The owner computes item i on demand (GeneratedOwner), so it holds no data
// either and what is measured is the control alone: the cost of one line
// or page step, the owner requests each step makes, and the memory the
// control keeps (its lines and the heap it grows), for N = 1,000 and
// N = 10,000,000. Each benchmark walks down and back up around the middle of
// the data, so it never meets an end and every step does full work.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/vbrowse/demo/generated_owner.h"
#include "controls/vbrowse/vbrowse.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/testing_seams.h"
#include "platform/user/user.h"

namespace {

constexpr int kListId = 101;

GeneratedOwner* g_owner = nullptr;

BOOL OwnerProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
    if (g_owner != nullptr && lParam != 0 && g_owner->Answer(msg, *VlbItemOf(lParam))) {
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// A 16-bit dialog template: one "bordlg_VLISTBOX" of 150x120 dialog units.
class TemplateWriter {
  public:
    void Byte(BYTE b) { bytes_.push_back(b); }
    void Word(WORD w) {
        Byte(LOBYTE(w));
        Byte(HIBYTE(w));
    }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const char* s) {
        while (*s != '\0') {
            Byte(static_cast<BYTE>(*s++));
        }
        Byte(0);
    }
    const std::vector<BYTE>& bytes() const { return bytes_; }

  private:
    std::vector<BYTE> bytes_;
};

std::vector<BYTE> BrowserTemplate() {
    TemplateWriter t;
    t.Dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
    t.Byte(1);
    for (int v : {10, 10, 160, 140}) {
        t.Word(static_cast<WORD>(v));
    }
    t.Text("");  // menu
    t.Text("");  // class
    t.Text("Browse");
    t.Word(8);
    t.Text("Helv");
    for (int v : {5, 5, 150, 120, kListId}) {
        t.Word(static_cast<WORD>(v));
    }
    t.Dword(WS_CHILD | WS_VISIBLE);
    t.Text(VLB_CLASSNAME);
    t.Text("");
    t.Byte(0);
    return t.bytes();
}

// One loaded module and one dialog for the whole run.
struct Browser {
    HINSTANCE module = 0;
    HWND dialog = 0;
    HWND list = 0;

    Browser() {
        module = LoadLibrary("VBROWSE.DLL");
        if (module < HINSTANCE_ERROR) {
            std::fprintf(stderr, "VBROWSE.DLL did not load (%u)\n", module);
            std::exit(1);
        }
        std::vector<BYTE> bytes = BrowserTemplate();
        dialog = CreateDialogIndirectParam(GetProgramInstance(), bytes.data(), 0, OwnerProc, 0);
        list = GetDlgItem(dialog, kListId);
        if (list == 0) {
            std::fprintf(stderr, "the browser dialog could not be made\n");
            std::exit(1);
        }
    }
};

Browser& TheBrowser() {
    static Browser browser;
    return browser;
}

// Puts the page at the middle of `owner`'s data.
void StartInMiddle(Browser& b, GeneratedOwner& owner) {
    g_owner = &owner;
    SendMessage(b.list, VLB_RESET, 0, 0);
    VLBITEM middle{};
    owner.Deliver(middle, owner.count / 2);
    SendMessage(b.list, VLB_FILLFROM, 0, reinterpret_cast<LPARAM>(&middle));
}

void ReportMemory(benchmark::State& state, Browser& b, size_t heapBefore, int blocksBefore) {
    HWND lines = GetDlgItem(b.list, VLB_IDLIST);
    state.counters["lines_held"] = static_cast<double>(SendMessage(lines, LB_GETCOUNT, 0, 0));
    state.counters["heap_growth_bytes"] =
        static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    state.counters["global_blocks_growth"] = GlobalBlocksInUse() - blocksBefore;
}

void Walk(benchmark::State& state, WPARAM down, WPARAM up, const char* perStep) {
    Browser& b = TheBrowser();
    GeneratedOwner owner;
    owner.count = static_cast<DWORD>(state.range(0));
    StartInMiddle(b, owner);
    size_t heapBefore = mallinfo2().uordblks;
    int blocksBefore = GlobalBlocksInUse();
    owner.requests = 0;
    long steps = 0;
    for (auto _ : state) {
        SendMessage(b.list, WM_VSCROLL, down, 0);
        SendMessage(b.list, WM_VSCROLL, up, 0);
        steps += 2;
    }
    state.SetItemsProcessed(steps);
    state.counters[perStep] = static_cast<double>(owner.requests) / static_cast<double>(steps);
    state.counters["page_lines"] =
        static_cast<double>(SendMessage(GetDlgItem(b.list, VLB_IDLIST), LB_GETCOUNT, 0, 0));
    ReportMemory(state, b, heapBefore, blocksBefore);
    g_owner = nullptr;
}

void BM_LineStep(benchmark::State& state) {
    Walk(state, SB_LINEDOWN, SB_LINEUP, "requests_per_line_step");
}

void BM_PageStep(benchmark::State& state) {
    Walk(state, SB_PAGEDOWN, SB_PAGEUP, "requests_per_page_step");
}

void BM_Search(benchmark::State& state) {
    Browser& b = TheBrowser();
    GeneratedOwner owner;
    owner.count = static_cast<DWORD>(state.range(0));
    StartInMiddle(b, owner);
    HWND edit = GetDlgItem(b.list, VLB_IDEDIT);
    char text[16];
    std::snprintf(text, sizeof text, "%010u", static_cast<unsigned>(owner.count / 3));
    owner.requests = 0;
    long searches = 0;
    for (auto _ : state) {
        SetWindowText(edit, text);  // EN_CHANGE: VLBN_FIND, then a page of GETNEXT
        ++searches;
    }
    state.SetItemsProcessed(searches);
    state.counters["requests_per_search"] =
        static_cast<double>(owner.requests) / static_cast<double>(searches);
    g_owner = nullptr;
}

BENCHMARK(BM_LineStep)->Arg(1000)->Arg(10'000'000);
BENCHMARK(BM_PageStep)->Arg(1000)->Arg(10'000'000);
BENCHMARK(BM_Search)->Arg(1000)->Arg(10'000'000);

}  // namespace

int main(int argc, char** argv) {
    // No screen is needed to measure the control; the module comes from this build.
    setenv("CORVANE_DISPLAY", "headless", 0);
    setenv("CORVANE_MODULE_DIR", CORVANE_BENCH_MODULE_DIR, 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
