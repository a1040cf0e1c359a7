// The product and vendor lists opened through the library's exports, as the
// console opens them, over a store of a thousand products.
#pragma once

#include <memory>
#include <string>

#include "inventory/dialogs/tests/browser_probe.h"
#include "inventory/dialogs/tests/dialog_store.h"
#include "platform/testing/harness.h"

namespace invtest {

using MAINTPROC = INT16 (*)(HWND, HANDLE);

// A thousand products: 966 numbered ones, a run of 30 identical titles and
// four titles that differ only in case, inserted in shuffled order so that
// identifiers do not follow titles; and some vendors.
struct Inventory {
    std::vector<DWORD> identical;  // the 30 "Identical Title" products
    DWORD zephyr = 0;              // "Zephyr Graphics", linked to a file and a vendor
    DWORD zephyrFile = 0;
    DWORD vendor = 0;  // "Northwind Supply", the first vendor by name
};
Inventory SeedThousandProducts();

class MaintFixture {
  public:
    // Opens the store and INVMAINT.DLL; false (with a test failure) when
    // either cannot be had.
    bool Open(Engine engine, const std::string& pgSettings = "");
    void Close();

    // Runs MAINTPROD or MAINTVEND with the script; answers its result.
    int RunProducts(wintest::Script script) const { return Run(products_, std::move(script)); }
    int RunVendors(wintest::Script script) const { return Run(vendors_, std::move(script)); }

    opstest::TestStore& store() const { return *store_; }

  private:
    int Run(MAINTPROC proc, wintest::Script script) const;

    std::unique_ptr<opstest::TestStore> store_;
    HINSTANCE library_ = 0;
    MAINTPROC products_ = nullptr;
    MAINTPROC vendors_ = nullptr;
};

// The list's browser in the active dialog and the text of a control there.
HWND MaintList();
std::string TextOf(int id);

}  // namespace invtest
