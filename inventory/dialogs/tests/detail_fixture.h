// The detail pages and the file association dialog as the console reaches
// them: INVMAINT.DLL loaded by name, the entry points found with
// GetProcAddress, a fresh store on SQLite or PostgreSQL, and the user's
// steps scripted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inventory/dialogs/detail_entries.h"
#include "inventory/ops/tests/store_fixture.h"
#include "platform/testing/harness.h"
#include "platform/windows.h"

namespace detailtest {

// One test's library and store.
class DetailTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings of the PostgreSQL session ("-clock_timeout=150"); a test
    // class that returns POSTGRESQL from engine() can set them.
    virtual opstest::Engine engine() const { return opstest::Engine::SQLITE; }
    virtual std::string pgSettings() const { return ""; }

    // Runs entry point `name` ("DETAILPROD", ...) for `id` with the script.
    int Open(const char* name, DWORD id, wintest::Script script);
    int OpenProduct(DWORD id, wintest::Script script) {
        return Open("DETAILPROD", id, std::move(script));
    }

    HANDLE comm() const { return store_->COMM(); }
    opstest::TestStore& store() { return *store_; }
    const wintest::UiRecord& ui() const { return *ui_; }

  private:
    HINSTANCE lib_ = 0;
    std::unique_ptr<opstest::TestStore> store_;
    std::unique_ptr<wintest::UiRecord> ui_;
};

// The active dialog's controls, read inside a Check step.
std::string TextOf(int id);
bool IsEnabled(int id);
std::string Caption();  // of the active dialog

// Steps: give the field the focus with its text selected and type over it.
void TypeOver(wintest::Script& script, int id, const std::string& text);

// A box as a test expects it: text and style (caption "Software Inventory").
struct Box {
    std::string text;
    UINT style;
};
// The boxes shown, compared with the expected ones in order.
testing::AssertionResult BoxesAre(const wintest::UiRecord& ui, const std::vector<Box>& expected);

}  // namespace detailtest
