/*
 * Fills a store with products and runs INVMAINT.DLL's exported lists over it. Open has to succeed
 * before Run, which calls an export with no owner window and the store's own handle while the
 * script drives the dialogs. Close takes everything down in reverse.
 */
#include "inventory/dialogs/tests/maint_fixture.h"

#include <algorithm>
#include <random>

#include "inventory/dialogs/maint_ids.h"

namespace invtest {

// The shuffled titles number 966 + 30 + 4 = 1000; "Zephyr Graphics" is added after them, so the
// store holds 1001 products.
Inventory SeedThousandProducts() {
    std::vector<std::string> titles;
    for (int i = 1; i <= 966; ++i) {
        char title[20];
        std::snprintf(title, sizeof title, "Product %04d", i);
        titles.emplace_back(title);
    }
    titles.insert(titles.end(), 30, "Identical Title");
    for (const char* variant : {"alpha", "Alpha", "ALPHA", "alphA"}) {
        titles.emplace_back(variant);
    }
    // A fixed seed repeats the same insertion order from run to run.
    std::mt19937 shuffle(1994);
    std::shuffle(titles.begin(), titles.end(), shuffle);
    Inventory inventory;
    Seed([&] {
        for (const std::string& title : titles) {
            DWORD id = AddProduct(title.c_str());
            if (title == "Identical Title") {
                inventory.identical.push_back(id);
            }
        }
        inventory.zephyr = AddProduct("Zephyr Graphics", "Graphics", "Dana Kell");
        inventory.zephyrFile = AddFile("ZEPHYR", "EXE", 4096);
        inventory.vendor = AddVendor("Northwind Supply", "Lee Park");
        AddVendor("Orchard Systems");
        opstest::ADDLINK('f', inventory.zephyrFile, inventory.zephyr);
        opstest::ADDLINK('v', inventory.vendor, inventory.zephyr);
        // The second link gives this vendor two products, while the product "Zephyr Graphics" has
        // one file and one vendor.
        opstest::ADDLINK('v', inventory.vendor, inventory.identical[0]);
    });
    return inventory;
}

bool MaintFixture::Open(Engine engine, const std::string& pgSettings) {
    store_ = OpenStore(engine, pgSettings);
    library_ = LoadLibrary("INVMAINT.DLL");
    EXPECT_GE(library_, HINSTANCE_ERROR);
    if (store_ == nullptr || library_ < HINSTANCE_ERROR) {
        return false;
    }
    // As the console finds them.
    products_ = reinterpret_cast<MAINTPROC>(GetProcAddress(library_, "MAINTPROD"));
    vendors_ = reinterpret_cast<MAINTPROC>(GetProcAddress(library_, "MAINTVEND"));
    EXPECT_NE(products_, nullptr);
    EXPECT_NE(vendors_, nullptr);
    return products_ != nullptr && vendors_ != nullptr;
}

void MaintFixture::Close() {
    // Windows go first, because their dialog code lives in the library that is unloaded next.
    wintest::DestroyAllWindows();
    if (library_ >= HINSTANCE_ERROR) {
        FreeLibrary(library_);
    }
    // Zero is below HINSTANCE_ERROR, so a second Close does not free the library again.
    library_ = 0;
    store_.reset();
}

int MaintFixture::Run(MAINTPROC proc, wintest::Script script) const {
    return wintest::RunScript(std::move(script), [&] { return proc(0, store_->COMM()); });
}

HWND MaintList() {
    return BrowserOf(IDC_MAINT_LIST);
}

std::string TextOf(int id) {
    char text[256] = "";
    GetWindowText(wintest::Control(id), text, sizeof text);
    return text;
}

}  // namespace invtest
