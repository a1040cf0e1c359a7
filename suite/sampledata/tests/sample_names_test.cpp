// Every name of the sample inventory, listed: they are all invented, and a
// change to them shows here for a reviewer to check that it stays so.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "suite/sampledata/sample_tables.h"

namespace {

using namespace sampledata;

// Names are compared by index, so reordering a table fails here just as renaming an entry does.
TEST(SampleNames, EveryVendorAndProductNameIsOneOfTheInventedOnes) {
    const std::vector<std::string> vendors = {
        "Larkspur Software",  "Northgate Systems",     "Meshwell Networks",
        "Keelhaul Utilities", "Quillmark Corporation", "Tamarind Development",
        "Galleypress Inc.",   "Copperfield Software",  "Brightslide Publishing",
        "Ledgerline",         "Dialtone Devices",      "Faxhollow Technology"};
    const std::vector<std::string> products = {
        "Larkspur C++ 3.1",         "Larkspur Pascal 7.0",
        "Quadrant Spreadsheet 4.0", "Tabletop Database 4.0",
        "Northgate Windowing 3.1",  "Northgate DOS 5.0",
        "Northgate DOS 6.2",        "Northgate Write 2.0",
        "Northgate Calc 4.0",       "Northgate Basic 3.0",
        "Meshwell Client 1.1",      "Keelhaul Disk Tools 7.0",
        "Keelhaul VirusGuard 3.0",  "Quill 5.1",
        "Quill for Windows 5.2",    "Tamarind Sheets 2.4",
        "Tamarind Writer 3.0",      "Galley Layout 4.0",
        "Copperfield Toolkit 8.0",  "Brightslide Charts 3.0",
        "Ledgerline Home 6.0",      "Dialtone Terminal 1.0",
        "Faxhollow Desk 3.0"};
    // These must stop the test rather than just record a failure: the loops run to the tables'
    // counts and would index past the end of a shorter list here.
    ASSERT_EQ(vendors.size(), static_cast<size_t>(VENDOR_COUNT));
    ASSERT_EQ(products.size(), static_cast<size_t>(PRODUCT_COUNT));
    for (int v = 0; v < VENDOR_COUNT; ++v) {
        EXPECT_EQ(VENDORS[v].name, vendors[static_cast<size_t>(v)]);
    }
    for (int p = 0; p < PRODUCT_COUNT; ++p) {
        EXPECT_EQ(PRODUCTS[p].title, products[static_cast<size_t>(p)]);
    }
}

// The sample's files are those of the sample tree, which the workstations'
// scans bring into the store.
TEST(SampleNames, EveryFileAndWorkstationNameIsOneOfTheInventedOnes) {
    // A set keeps a name once however many folders hold it, so COMMAND.COM is listed once even if
    // several workstations or versions have it.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVANE_SAMPLE_TREE)) {
        // Only the last path component is compared, so a dates.txt is passed over at whatever
        // depth it lies.
        if (entry.is_regular_file() && entry.path().filename() != "dates.txt") {
            files.insert(entry.path().filename().string());
        }
    }
    // Set equality works both ways: a file added to the tree fails the test until it is listed,
    // and so does a listed name that no longer occurs in the tree.
    EXPECT_EQ(files,
              (std::set<std::string>{
                  "BCHART.EXE",   "CFBACKUP.EXE", "CFSHELL.EXE", "COMMAND.COM",  "DEFRAG.EXE",
                  "DIALTERM.EXE", "EDIT.COM",     "FAXDESK.EXE", "GALLEY.EXE",   "KDD.EXE",
                  "KEEL.EXE",     "KGUARD.EXE",   "KSPEED.EXE",  "LC.EXE",       "LCC.EXE",
                  "LLINK.EXE",    "LPAS.EXE",     "LPC.EXE",     "MEM.EXE",      "MESHLSL.COM",
                  "MESHNET.EXE",  "MESHODI.COM",  "NGB.EXE",     "NGBRUN30.DLL", "NGCALC.EXE",
                  "NGGDI.EXE",    "NGKRNL.EXE",   "NGSHELL.EXE", "NGUSER.EXE",   "NGW.COM",
                  "NGWRITE.EXE",  "Q.EXE",        "QUILL.EXE",   "QUILLWIN.EXE", "TABLETOP.EXE",
                  "TSHEET.EXE",   "TWRITER.EXE"}));
    std::set<std::string> stations;
    // Not recursive, unlike the walk above: only the folders directly under the sample tree count
    // as workstations. Folders inside them are left out, and so are plain files at the top.
    for (const auto& entry : std::filesystem::directory_iterator(CORVANE_SAMPLE_TREE)) {
        if (entry.is_directory()) {
            stations.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(stations, (std::set<std::string>{"ACCT-01", "DEV-01", "OFFICE-01", "SALES-01"}));
}

}  // namespace
