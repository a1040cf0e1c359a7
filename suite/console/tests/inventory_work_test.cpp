// The inventory's weekly work on both engines, on a small site: three
// workstations that share some files, one product recognised by a rule,
// and files no product is linked to. The unrecognised list is ordered by
// holders and shrinks as rules are made from it; a workstation's files and
// a file's holders read as the instances say; Find looks in every kind of
// name; deleting and renaming a workstation are each all or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "inventory/ops/dbfunc.h"
#include "inventory/ops/tests/store_fixture.h"
#include "inventory/store/fieldtext.h"
#include "suite/console/file_holders.h"
#include "suite/console/file_text.h"
#include "suite/console/holdings.h"
#include "suite/console/inventory_find.h"
#include "suite/console/rules_from_files.h"
#include "suite/console/tests/program_output.h"
#include "suite/console/unrecognised_files.h"
#include "suite/console/unrecognised_report.h"
#include "suite/console/workstation_changes.h"
#include "suite/console/workstation_files.h"
#include "suite/export/scan_record.h"
#include "suite/export/station_record.h"

namespace {

using opstest::Engine;

// Inserts a workstation and returns the ID its record holds after the insert, which the fixture
// keeps for later calls. The callers pass 1, 2 and 3 as keyByte, so the records differ in KEY as
// well as in NAME. A failed insert is reported with EXPECT, because ASSERT cannot be used in a
// function that returns a value.
DWORD AddStation(const char* name, BYTE keyByte) {
    STATION_CURSOR stations(USMGTCOMMHANDLE, STATION_KEY_ID);
    // Clearing the record first leaves the last byte of KEY as the only one that is not zero.
    stations.Rec() = {};
    stations.Rec().KEY[7] = keyByte;
    SETFIELDTEXT(stations.Rec().NAME, name);
    EXPECT_EQ(stations.Call(KV_INSERT), KV_OK) << name;
    return stations.Rec().ID;
}

// Walks the name key, so the names come back in name order and the tests compare them without
// sorting.
std::vector<std::string> StationNames() {
    std::vector<std::string> names;
    STATION_CURSOR stations(USMGTCOMMHANDLE, STATION_KEY_NAME);
    for (WORD s = stations.Call(KV_GETFIRST); s == KV_OK; s = stations.Call(KV_GETNEXT)) {
        names.emplace_back(FIELDTEXT(stations.Rec().NAME));
    }
    return names;
}

// Puts each file on one comparable line, as name/size:holders. README.TXT of 10 bytes on three
// workstations gives "README.TXT/10:3"; the size is what tells it from the README.TXT of 20 bytes.
std::vector<std::string> Names(const std::vector<UnrecognisedFile>& files) {
    std::vector<std::string> names;
    for (const UnrecognisedFile& u : files) {
        names.push_back(FileNameText(u.file) + "/" + std::to_string(DWORD{u.file.SIZE}) + ":" +
                        std::to_string(u.holders));
    }
    return names;
}

// Builds the site anew for each test and engine. The functions under test take comm_, while the
// cursors in this file's helpers use USMGTCOMMHANDLE; the tests mix the two and expect both to
// show the same data.
class WeeklyWork : public ::testing::TestWithParam<Engine> {
  protected:
    // ACCT-01, DEV-01 and LAB-01. QUILL.EXE (a rule makes it Quill's) on
    // ACCT-01 and DEV-01; README.TXT of 10 bytes on all three, one of 20
    // bytes on LAB-01; SETUP.EXE on DEV-01; LONE.DLL on LAB-01.
    void SetUp() override {
        std::string error;
        // SetUp runs after construction, so the virtual call reaches a derived fixture's settings.
        // If the store does not open, ASSERT ends SetUp here and the test body is not run.
        store_ = opstest::TestStore::OPEN(GetParam(), error, ServerSettings());
        ASSERT_TRUE(store_) << error;
        comm_ = store_->COMM();
        acct_ = AddStation("ACCT-01", 1);
        dev_ = AddStation("DEV-01", 2);
        lab_ = AddStation("LAB-01", 3);
        quill_ = opstest::ADDPRODUCT("Quill 5.1");
        docs_ = opstest::ADDPRODUCT("Readme Docs 1.0");
        // The path belongs to the instance, not to the file: QUILL.EXE of 100 bytes lies in two
        // different folders here and is still one file record with two holders.
        Add(acct_, "C:\\QUILL", "QUILL", "EXE", 100);
        Add(dev_, "D:\\APPS\\QUILL", "QUILL", "EXE", 100);
        for (DWORD ws : {acct_, dev_, lab_}) {
            Add(ws, "C:\\", "README", "TXT", 10);
        }
        // Another size makes another file record, even with the same name and extension. LAB-01
        // therefore ends up with three instances: two README.TXT and LONE.DLL.
        Add(lab_, "C:\\DOCS", "README", "TXT", 20);
        Add(dev_, "C:\\INSTALL", "SETUP", "EXE", 300);
        Add(lab_, "C:\\LIB", "LONE", "DLL", 400);
        // The rule comes after the files, so the tests depend on ADD_RULE linking files that are
        // already stored. FLAGS stays zero, which leaves size and date out of the rule.
        RULE_RECORD rule{};
        rule.PROD_ID = quill_;
        SETFIELDTEXT(rule.NAME, "QUILL");
        SETFIELDTEXT(rule.EXT, "EXE");
        ASSERT_EQ(ADD_RULE(rule), KV_OK);
    }

    // SetUp hands this text to the store when opening it; a derived fixture overrides it to run on
    // a server with other settings.
    virtual std::string ServerSettings() const { return ""; }

    // A failed ASSERT leaves only this helper, so SetUp goes on with its next line, but the fatal
    // failure still keeps the test body from running.
    void Add(DWORD ws, const char* path, const char* name, const char* ext, DWORD size) {
        ASSERT_EQ(ADD_INST(ws, opstest::MAKEPATH(path), opstest::MAKEFILE(name, ext, size)), KV_OK);
    }

    // Reads the list from the store at every call, so a test can call it before and after a change
    // and compare.
    std::vector<UnrecognisedFile> Unrecognised() {
        std::vector<UnrecognisedFile> files;
        EXPECT_EQ(ListUnrecognisedFiles(comm_, files), KV_OK);
        return files;
    }

    // The callback replaces the names and does not add to them, so the title should match one
    // product. The result stays empty when the callback is not called.
    std::vector<std::string> Holders(const std::string& title) {
        std::vector<std::string> names;
        EXPECT_EQ(FindProductHolders(comm_, title,
                                     [&](const ProductHolders& p) { names = p.workstations; }),
                  KV_OK);
        return names;
    }

    std::unique_ptr<opstest::TestStore> store_;
    HANDLE comm_ = 0;
    DWORD acct_ = 0, dev_ = 0, lab_ = 0, quill_ = 0, docs_ = 0;
};

TEST_P(WeeklyWork, TheUnrecognisedFilesComeMostHeldFirst) {
    // README.TXT of 10 bytes leads with three holders; the three files with one holder each follow
    // in name order. QUILL.EXE is absent because the rule links it to a product.
    EXPECT_EQ(Names(Unrecognised()),
              (std::vector<std::string>{"README.TXT/10:3", "LONE.DLL/400:1", "README.TXT/20:1",
                                        "SETUP.EXE/300:1"}));
    // The report says the same, line for line.
    std::FILE* out = std::tmpfile();
    ReportRequest request;
    request.made = 86400;  // 1970-01-02 00:00 UTC
    EXPECT_EQ(WriteUnrecognisedReport(comm_, request, out).status, 0);
    // The stream was just written, and C requires a repositioning before the same stream is read.
    std::rewind(out);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        text += static_cast<char>(c);
    }
    std::fclose(out);
    // The fixture's files take their date from MAKEFILE's default, so any file made that way
    // yields the date text expected in every row.
    std::string date = FileDateText(opstest::MAKEFILE("X", "", 0));
    EXPECT_EQ(text,
              "Report made,1970-01-02 00:00 UTC\r\nFile,Size,Date,Workstations\r\nREADME.TXT,10," +
                  date + ",3\r\nLONE.DLL,400," + date + ",1\r\nREADME.TXT,20," + date +
                  ",1\r\nSETUP.EXE,300," + date + ",1\r\n");
}

// Rules from the two README.TXT files: by name alone one rule recognises
// both; with the size, one rule each. Either way the list shrinks and the
// product is held by every workstation with either file.
TEST_P(WeeklyWork, RulesMadeFromPickedFilesRecogniseThemEverywhere) {
    struct Case {
        RuleCriteria criteria;
        unsigned rules;
    };
    // The two picked files differ in size, 10 and 20 bytes. Without the size both give the same
    // rule, so one is made; with it there are two. The links number two in both cases, one for
    // each file.
    for (Case c : {Case{{false, false}, 1}, Case{{true, false}, 2}}) {
        SCOPED_TRACE(c.rules);
        std::vector<UnrecognisedFile> before = Unrecognised();
        std::vector<FILE_RECORD> picked;
        for (const UnrecognisedFile& u : before) {
            if (FileNameText(u.file) == "README.TXT") {
                picked.push_back(u.file);
            }
        }
        ASSERT_EQ(picked.size(), 2u);
        // Counted inside the loop, after the previous case was undone, so the fixture's own rule
        // is included and the difference is only what this case adds.
        size_t rulesBefore = opstest::ALLRULES().size();
        RulesMade made;
        ASSERT_EQ(MakeRulesFromFiles(comm_, docs_, picked, c.criteria, made), KV_OK);
        EXPECT_EQ(made.rules, c.rules);
        EXPECT_EQ(made.links, 2u);
        EXPECT_EQ(opstest::ALLRULES().size(), rulesBefore + c.rules);
        EXPECT_EQ(Names(Unrecognised()),
                  (std::vector<std::string>{"LONE.DLL/400:1", "SETUP.EXE/300:1"}));
        // LAB-01 holds both README.TXT files and is still named once.
        EXPECT_EQ(Holders("Readme Docs 1.0"),
                  (std::vector<std::string>{"ACCT-01", "DEV-01", "LAB-01"}));
        // Undone for the next case: the rules' links go with them.
        for (const RULE_RECORD& r : opstest::ALLRULES()) {
            // Only the rules of docs_ are removed, so Quill's rule stays. Without this step the
            // README.TXT files would still be recognised in the second case, and the check for two
            // picked files would fail.
            if (r.PROD_ID == docs_) {
                ASSERT_EQ(DEL_RULE(r.ID), KV_OK);
            }
        }
    }
    // The size and the date each go into the rule when asked for.
    FILE_RECORD file = opstest::MAKEFILE("A", "B", 7, 0, 1234);
    // The same file is given twice and yields one rule: duplicates are merged even when size and
    // date are both part of the rule.
    std::vector<RULE_RECORD> rules = RulesFor(docs_, {file, file}, {true, true});
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(WORD{rules[0].FLAGS}, RULEFLAG::SIZE_FROM | RULEFLAG::DATE_FROM);
    EXPECT_EQ(DWORD{rules[0].SIZE_FROM}, 7u);
    EXPECT_EQ(DWORD{rules[0].DATE_FROM}, 1234u);
}

TEST_P(WeeklyWork, AWorkstationsFilesAndAFilesHolders) {
    std::vector<WorkstationFile> files;
    ASSERT_EQ(ReadWorkstationFiles(comm_, dev_, files), KV_OK);
    std::vector<std::string> lines;
    for (const WorkstationFile& f : files) {
        lines.push_back(f.path + " " + FileNameText(f.file) + " " +
                        std::to_string(DWORD{f.file.SIZE}) + " " + ProductsText(f));
    }
    // The lines come in path order, and a file without a product reads "not recognised".
    EXPECT_EQ(lines, (std::vector<std::string>{"C:\\ README.TXT 10 not recognised",
                                               "C:\\INSTALL SETUP.EXE 300 not recognised",
                                               "D:\\APPS\\QUILL QUILL.EXE 100 Quill 5.1"}));

    // The indexes 2 here and 0 below rely on the order just checked: QUILL.EXE is last, README.TXT
    // of 10 bytes first.
    DWORD quillExe = files[2].file.ID;
    std::vector<FileHolder> holders;
    ASSERT_EQ(ReadFileHolders(comm_, quillExe, holders), KV_OK);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].name + " " + holders[0].path, "ACCT-01 C:\\QUILL");
    EXPECT_EQ(holders[1].name + " " + holders[1].path, "DEV-01 D:\\APPS\\QUILL");
    unsigned count = 0;
    EXPECT_EQ(CountFileHolders(comm_, files[0].file.ID, count), KV_OK);
    EXPECT_EQ(count, 3u);
}

TEST_P(WeeklyWork, FindLooksInEveryKindOfNameInAnyCase) {
    // Turns a search into lines of kind and name, with a last line "more" when the result says
    // that the limit cut it short.
    auto found = [this](const std::string& text, size_t limit = kFindLimit) {
        FindResult r = FindInInventory(comm_, text, limit);
        EXPECT_EQ(r.status, KV_OK);
        std::vector<std::string> lines;
        for (const Found& f : r.found) {
            lines.push_back(std::string(FoundKindText(f.kind)) + " " + f.name);
        }
        if (r.more) {
            lines.emplace_back("more");
        }
        return lines;
    };
    // The text may stand anywhere in a name. The folders named QUILL give no line of their own,
    // and products come before files.
    EXPECT_EQ(found("quil"), (std::vector<std::string>{"Product Quill 5.1", "File QUILL.EXE"}));
    EXPECT_EQ(found("-0"), (std::vector<std::string>{"Workstation ACCT-01", "Workstation DEV-01",
                                                     "Workstation LAB-01"}));
    // Two file records share this name, so it is listed twice.
    EXPECT_EQ(found("ReadMe"), (std::vector<std::string>{"Product Readme Docs 1.0",
                                                         "File README.TXT", "File README.TXT"}));
    EXPECT_EQ(found(".dll"), (std::vector<std::string>{"File LONE.DLL"}));
    // Three workstations match and the limit is 2, so two are listed and "more" follows.
    EXPECT_EQ(found("-0", 2),
              (std::vector<std::string>{"Workstation ACCT-01", "Workstation DEV-01", "more"}));
    // An empty text finds nothing, although it is contained in every name.
    EXPECT_TRUE(found("").empty());
    EXPECT_TRUE(found("nothing like it").empty());
    // What is found carries its record's identifier, for opening it.
    FindResult quill = FindInInventory(comm_, "Quill 5");
    // "Quill 5" matches the product's title but not QUILL.EXE, so index 0 is certain to be the
    // product.
    ASSERT_EQ(quill.found.size(), 1u);
    EXPECT_EQ(quill.found[0].id, quill_);
}

// LAB-01 leaves: its instances go; its files stay unless asked, and then
// only those no other workstation holds go, with their links.
TEST_P(WeeklyWork, DeletingAWorkstationTakesItsInstancesAndOnlyTheFilesAskedFor) {
    // The record of each workstation's last scan, as an import leaves it.
    auto scans = [] {
        std::vector<DWORD> of;
        SCAN_CURSOR all(USMGTCOMMHANDLE, SCAN_KEY_WKST);
        for (WORD s = all.Call(KV_GETFIRST); s == KV_OK; s = all.Call(KV_GETNEXT)) {
            of.push_back(DWORD{all.Rec().WKST_ID});
        }
        return of;
    };
    // DEV-01 gets no scan record, so its deletion further down also covers a workstation that has
    // none.
    for (DWORD ws : {acct_, lab_}) {
        SCAN_CURSOR scan(USMGTCOMMHANDLE, SCAN_KEY_ID);
        scan.Rec() = {};
        scan.Rec().WKST_ID = ws;
        scan.Rec().COMPLETE = 1;
        ASSERT_EQ(scan.Call(KV_INSERT), KV_OK);
    }
    size_t files = opstest::ALLFILES().size();
    size_t instances = opstest::ALLINSTANCES().size();
    WorkstationRemoval removed;
    ASSERT_EQ(DeleteWorkstation(comm_, lab_, false, removed), KV_OK);
    EXPECT_EQ(removed.instances, 3u);
    EXPECT_EQ(removed.files, 0u);
    EXPECT_EQ(opstest::ALLINSTANCES().size(), instances - 3);
    EXPECT_EQ(opstest::ALLFILES().size(), files);
    EXPECT_EQ(StationNames(), (std::vector<std::string>{"ACCT-01", "DEV-01"}));
    EXPECT_EQ(scans(), (std::vector<DWORD>{acct_})) << "LAB-01's scan went with it";
    // A second deletion with the same identifier reports that the record is missing.
    EXPECT_EQ(DeleteWorkstation(comm_, lab_, false, removed), KV_NOTFOUND);

    // DEV-01 with its lone files: SETUP.EXE goes, QUILL.EXE and README.TXT
    // stay (ACCT-01 holds them), and so does Quill's link.
    size_t links = opstest::ALLLINKS().size();
    // DEV-01 holds QUILL.EXE, README.TXT of 10 bytes and SETUP.EXE, hence three instances and one
    // file removed.
    ASSERT_EQ(DeleteWorkstation(comm_, dev_, true, removed), KV_OK);
    EXPECT_EQ(removed.instances, 3u);
    EXPECT_EQ(removed.files, 1u);
    std::vector<std::string> left;
    for (const FILE_RECORD& f : opstest::ALLFILES()) {
        left.push_back(FileNameText(f) + "/" + std::to_string(DWORD{f.SIZE}));
    }
    // Sorted here so that the comparison does not depend on the order in which ALLFILES returns
    // the records.
    std::sort(left.begin(), left.end());
    // LONE.DLL and README.TXT of 20 bytes have had no holder since LAB-01 left, and they remain:
    // the removal looks only at files of the workstation being deleted.
    EXPECT_EQ(left, (std::vector<std::string>{"LONE.DLL/400", "QUILL.EXE/100", "README.TXT/10",
                                              "README.TXT/20"}));
    EXPECT_EQ(opstest::ALLLINKS().size(), links);
    EXPECT_EQ(Holders("Quill 5.1"), (std::vector<std::string>{"ACCT-01"}));
}

TEST_P(WeeklyWork, RenamingKeepsTheInstancesAndRefusesATakenName) {
    ASSERT_EQ(RenameWorkstation(comm_, lab_, "LAB-02"), KV_OK);
    DWORD found = 0;
    EXPECT_EQ(FindWorkstationByName(comm_, "LAB-02", found), KV_OK);
    EXPECT_EQ(found, lab_);
    EXPECT_EQ(FindWorkstationByName(comm_, "LAB-01", found), KV_NOTFOUND);
    std::vector<WorkstationFile> files;
    ASSERT_EQ(ReadWorkstationFiles(comm_, lab_, files), KV_OK);
    EXPECT_EQ(files.size(), 3u);

    // The status is kept because WorkstationChangeRefusal builds its explanation from it together
    // with the wanted name.
    WORD refused = RenameWorkstation(comm_, lab_, "DEV-01");
    EXPECT_NE(refused, KV_OK);
    EXPECT_NE(WorkstationChangeRefusal(comm_, refused, "DEV-01")
                  .find("another workstation is named DEV-01"),
              std::string::npos);
    EXPECT_EQ(StationNames(), (std::vector<std::string>{"ACCT-01", "DEV-01", "LAB-02"}));
    // NEW-01 is a free name, so the refusal can only come from the identifier, which belongs to no
    // workstation.
    EXPECT_EQ(RenameWorkstation(comm_, 999999, "NEW-01"), KV_NOTFOUND);

    struct NameCase {
        std::string name;
        bool good;
    };
    // The longest accepted name has 63 characters; 64 are refused, as are an empty name and one
    // with a tab. Spaces are allowed.
    const NameCase names[] = {
        {"", false},       {std::string(63, 'A'), true}, {std::string(64, 'A'), false},
        {"TAB\tS", false}, {"Sales 2nd floor", true},
    };
    // The check of the name and the renaming itself must agree on each case. Every good name
    // really renames ACCT-01's record, one after the other.
    for (const NameCase& n : names) {
        EXPECT_EQ(WorkstationNameProblem(n.name).empty(), n.good) << n.name;
        EXPECT_EQ(RenameWorkstation(comm_, acct_, n.name) == KV_OK, n.good) << n.name;
    }
}

// As one word of the shell, whatever it holds (a PostgreSQL connection text
// holds spaces and quotes).
std::string ShellWord(const std::string& text) {
    // Single quotes keep the shell from interpreting anything inside them. A quote in the text
    // closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. An empty
    // text becomes '', which is still a word.
    std::string word = "'";
    for (char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

// Runs the program on the fixture's own store. Only the store text is quoted here; the arguments
// go to the shell as they are, so each case writes its own quotes.
consoletest::Outcome Corvane(const std::string& store, const std::string& arguments) {
    return consoletest::Execute(std::string(CORVANE_PROGRAM) + " " + arguments + " --store " +
                                ShellWord(store));
}

// The same work from the shell: each command says what it did, or why not,
// with the exit code a script can test.
TEST_P(WeeklyWork, TheCommandLines) {
    const std::string& store = store_->CONNECTIONTEXT();
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    };
    // The cases run in order on one store and build on each other: LAB-02 exists only after the
    // rename and is gone after its deletion. Status 0 is work done, 1 a refusal by the store or
    // the name check, 2 a command line that is not understood or contradicts itself.
    const Case cases[] = {
        {"report --unrecognised", 0, "File,Size,Date,Workstations\r\nREADME.TXT,10,"},
        {"report --format html --unrecognised", 0, "<td>LONE.DLL</td>"},
        {"report --unrecognised --product 'Quill 5.1'", 2, "excludes"},
        {"workstation rename LAB-01 DEV-01", 1,
         "cannot rename LAB-01 to DEV-01: duplicate identifier (another workstation is named "
         "DEV-01)"},
        {"workstation rename LAB-01 ''", 1, "A workstation's name cannot be empty."},
        {"workstation rename NONE-01 NEW-01", 1, "there is no workstation \"NONE-01\""},
        {"workstation rename LAB-01 LAB-02", 0, "Renamed workstation LAB-01 to LAB-02\n"},
        {"workstation delete LAB-02 --remove-lone-files", 0,
         "Deleted workstation LAB-02: 3 file instances, 2 files no other workstation held\n"},
        {"workstation delete LAB-02", 1, "there is no workstation \"LAB-02\""},
        {"workstation delete DEV-01", 0, "Deleted workstation DEV-01: 3 file instances\n"},
        {"workstation frobnicate", 2, "A subcommand is required"},
        {"workstation", 2, "A subcommand is required"},
    };
    for (const Case& c : cases) {
        consoletest::Outcome r = Corvane(store, c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.arguments << "\n" << r.out;
    }
    // Read through the fixture's own connection, which shows that the changes made by the other
    // process were committed.
    EXPECT_EQ(StationNames(), (std::vector<std::string>{"ACCT-01"}));
    // DEV-01 was deleted without --remove-lone-files, so SETUP.EXE stays listed with no holder.
    // README.TXT of 10 bytes is left with ACCT-01 alone.
    EXPECT_EQ(Names(Unrecognised()),
              (std::vector<std::string>{"README.TXT/10:1", "SETUP.EXE/300:0"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, WeeklyWork, ::testing::Values(Engine::SQLITE, Engine::POSTGRESQL),
                         [](const auto& info) { return opstest::ENGINENAME(info.param); });

// A store that refuses a step half-way keeps all of the change out: a
// locked file table stops the deletion of a workstation's lone files, and
// a locked link table the links of new rules.
class RefusedWork : public WeeklyWork {
  protected:
    // This is the server's -c option joined to lock_timeout=150: a statement that waits longer
    // than 150 ms for a lock fails. Without it the calls below would wait for a lock that this
    // same test releases only after they return.
    std::string ServerSettings() const override { return "-clock_timeout=150"; }
};

// Takes the counts first, lets each operation run into a lock, then compares after both locks are
// gone.
TEST_P(RefusedWork, ARefusedStepLeavesTheWholeChangeUndone) {
    size_t instances = opstest::ALLINSTANCES().size();
    size_t rules = opstest::ALLRULES().size();
    std::vector<FILE_RECORD> picked;
    for (const UnrecognisedFile& u : Unrecognised()) {
        picked.push_back(u.file);
    }
    {
        // ACCESS EXCLUSIVE conflicts with every other lock mode, plain reads included, so the lock
        // lives in its own block and is released before the tables are read again.
        opstest::TableLock lock(*store_, "inv_file", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        WorkstationRemoval removed;
        WORD s = DeleteWorkstation(comm_, lab_, true, removed);
        EXPECT_NE(s, KV_OK);
        EXPECT_NE(WorkstationChangeRefusal(comm_, s), "");
        // The counts of a refused deletion must stay zero, even for steps that were taken before
        // the refusal.
        EXPECT_EQ(removed.instances, 0u);
    }
    {
        // Only the link table is locked, so the rules themselves can still be written before the
        // links fail. The unchanged rule count below shows that they were rolled back.
        opstest::TableLock lock(*store_, "inv_link", "ACCESS EXCLUSIVE");
        ASSERT_TRUE(lock.HELD()) << lock.ERROR();
        RulesMade made;
        EXPECT_NE(MakeRulesFromFiles(comm_, docs_, picked, {}, made), KV_OK);
        EXPECT_EQ(made.rules, 0u);
    }
    EXPECT_EQ(opstest::ALLINSTANCES().size(), instances);
    EXPECT_EQ(StationNames(), (std::vector<std::string>{"ACCT-01", "DEV-01", "LAB-01"}));
    EXPECT_EQ(opstest::ALLRULES().size(), rules);
    EXPECT_EQ(Unrecognised().size(), 4u);
}

// Only PostgreSQL is used, since the table lock mode and the timeout setting are that server's.
// The tests of WeeklyWork are not repeated for this fixture.
INSTANTIATE_TEST_SUITE_P(LockedPostgreSQL, RefusedWork, ::testing::Values(Engine::POSTGRESQL),
                         [](const auto& info) { return opstest::ENGINENAME(info.param); });

}  // namespace
