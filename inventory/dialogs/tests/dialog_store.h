// A fresh inventory store for the dialog tests, on SQLite or PostgreSQL
// (the operations' test store), with seeding in one bulk group and readers
// for what the dialogs stored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inventory/ops/tests/store_fixture.h"

namespace invtest {

using opstest::Engine;
using opstest::Link;

// Opens a store on `engine` (USMGTCOMMHANDLE of the test program points at
// it); fails the test when it cannot.
std::unique_ptr<opstest::TestStore> OpenStore(Engine engine, const std::string& pgSettings = "");

// Runs `seed` as one bulk group of the store, so that a thousand records
// cost one commit.
void Seed(const std::function<void()>& seed);

// Products and vendors with all their fields.
DWORD AddProduct(const char* title, const char* category = "", const char* contact = "");
DWORD AddVendor(const char* name, const char* contact = "");

PROD_RECORD ReadProduct(DWORD id);  // ID 0 when there is none
VEND_RECORD ReadVendor(DWORD id);
bool SameBytes(const PROD_RECORD& a, const PROD_RECORD& b);

// The identifiers of every product (vendor) in title (name) order, as the
// store's list key gives them.
std::vector<DWORD> ProductsInTitleOrder();

// A DOS date and time value of a file: 1994-03-15 and 14:30:08.
constexpr DWORD kFileDate = (14u << 9) | (3u << 5) | 15u;
constexpr DWORD kFileTime = (14u << 11) | (30u << 5) | 4u;
constexpr char kFileDateText[] = "1994-03-15";
constexpr char kFileTimeText[] = "14:30:08";

DWORD AddFile(const char* name, const char* ext, DWORD size, BYTE attr = 0x20);

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);

}  // namespace invtest
