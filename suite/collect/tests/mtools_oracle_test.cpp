// The collector against the real tools: a host tree of long names is
// copied, in the collector's order, into FAT12, FAT16 and FAT32 images by
// mtools (with set dates and attributes), and both the scan of the tree and
// the scan of each image must give what mdir, mattrib and mtype say of the
// image: the same short names in the same folders, sizes, dates, times,
// attributes and CRC-32s.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "suite/collect/tests/kvd_reader.h"
#include "suite/collect/tests/program_output.h"

namespace {

namespace fs = std::filesystem;

struct Seen {
    std::uint32_t size = 0;
    std::string date;  // YYYY-MM-DD
    std::string time;  // H:MM, as mdir shows it
    BYTE attributes = 0;
    std::uint32_t crc = 0;
};

using collecttest::ProgramOutput;

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string Trim(const std::string& text) {
    std::size_t a = text.find_first_not_of(' ');
    std::size_t b = text.find_last_not_of(' ');
    return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string DateText(WORD date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31);
    return text;
}

std::string TimeText(WORD time) {
    return std::to_string(time >> 11) + ":" + (((time >> 5) & 63) < 10 ? "0" : "") +
           std::to_string((time >> 5) & 63);
}

// Everything mtools says of the files of the image `drive` ("disk.img" or
// "disk.img@@1M"), by DOS path.
std::map<std::string, Seen> WhatMtoolsSees(const std::string& drive) {
    std::map<std::string, Seen> seen;
    std::map<std::string, std::string> dosFolder{{"::/", "C:\\"}};  // mdir's path -> DOS path
    std::istringstream listing(ProgramOutput("mdir -/ -a -i " + Quoted(drive) + " ::/"));
    std::string line, folder;
    while (std::getline(listing, line)) {
        if (line.rfind("Directory for ", 0) == 0) {
            folder = line.substr(14);
            continue;
        }
        if (line.size() < 13 || line[0] == ' ' || line[8] != ' ' || line.rfind(".", 0) == 0) {
            continue;
        }
        std::string name = Upper(Trim(line.substr(0, 8)));
        std::string ext = Upper(Trim(line.substr(9, 3)));
        std::istringstream rest(line.substr(12));
        std::string size, date, time;
        rest >> size >> date >> time;
        std::string longName = Trim(line.substr(12 + static_cast<std::size_t>(rest.tellg())));
        std::string shortName = ext.empty() ? name : name + "." + ext;
        std::string parent = dosFolder[folder];
        std::string dosPath =
            parent.back() == '\\' ? parent + shortName : parent + "\\" + shortName;
        if (size == "<DIR>") {
            std::string shown = longName.empty() ? shortName : longName;
            dosFolder[(folder == "::/" ? folder : folder + "/") + shown] = dosPath;
            continue;
        }
        std::string mtoolsPath = "::/" + dosPath.substr(3);
        for (char& c : mtoolsPath) {
            c = c == '\\' ? '/' : c;
        }
        Seen s;
        s.size = static_cast<std::uint32_t>(std::stoul(size));
        s.date = date;
        s.time = time;
        std::string flags = ProgramOutput("mattrib -i " + Quoted(drive) + " " + Quoted(mtoolsPath));
        flags = flags.substr(0, flags.find("::/"));
        for (auto [letter, bit] : {std::pair{'A', 0x20}, {'S', 0x04}, {'H', 0x02}, {'R', 0x01}}) {
            s.attributes |= flags.find(letter) != std::string::npos ? bit : 0;
        }
        std::string contents =
            ProgramOutput("mtype -i " + Quoted(drive) + " " + Quoted(mtoolsPath));
        s.crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(contents.data()),
                                                 static_cast<uInt>(contents.size())));
        seen[dosPath] = s;
    }
    return seen;
}

struct TreeFile {
    const char* path;  // below the tree
    std::size_t size;
    const char* when;  // for touch -d, UTC
};

// Invented names: long, mixed case, blanks, several dots, characters a
// short name cannot hold, eleven aliases of one basis, long folder names.
const TreeFile kTree[] = {
    {"CONFIG.SYS", 120, "1994-03-15 14:30:08"},
    {"ReadMe.txt", 900, "1999-12-31 23:59:58"},
    {"Quarterly Report 1994.doc", 5000, "1995-06-01 08:00:00"},
    {"budget.final.xls", 3, "2003-07-04 09:05:00"},
    {"a+b=c.txt", 17, "1980-01-01 00:00:00"},
    {".hidden_rc", 40, "2001-02-03 04:05:06"},
    {"empty file", 0, "1996-05-05 05:05:04"},
    {"x.html", 10, "1997-01-01 12:00:00"},
    {"longfilename.txt", 1, "1998-01-01 01:01:02"},
    {"longfilename1.txt", 2, "1998-01-01 01:01:02"},
    {"longfilename10.txt", 3, "1998-01-01 01:01:02"},
    {"longfilename2.txt", 4, "1998-01-01 01:01:02"},
    {"longfilename3.txt", 5, "1998-01-01 01:01:02"},
    {"longfilename4.txt", 6, "1998-01-01 01:01:02"},
    {"longfilename5.txt", 7, "1998-01-01 01:01:02"},
    {"longfilename6.txt", 8, "1998-01-01 01:01:02"},
    {"longfilename7.txt", 9, "1998-01-01 01:01:02"},
    {"longfilename8.txt", 10, "1998-01-01 01:01:02"},
    {"longfilename9.txt", 11, "1998-01-01 01:01:02"},
    {"Notes/todo list.txt", 70, "2000-02-29 10:10:10"},
    {"Program Files/Quill Writer/quillwin.exe", 70000, "1993-11-11 11:11:10"},
    {"Program Files/Quill Writer/user guide.hlp", 2100, "1993-11-11 11:11:12"},
};

// Attributes set on the image (mattrib's own words) and the file they go to.
const std::pair<const char*, const char*> kAttributes[] = {
    {"+r", "::/CONFIG.SYS"},
    {"+h +s", "::/HIDDEN~1"},
    {"-a", "::/README.TXT"},
};

// A hard disk image: an MBR whose partition 1 is not FAT (type 0x07) and
// whose partition 2, from sector 2048, is the volume; or, `logical`, whose
// partition 2 is an extended one from sector 2048 with the volume as its
// first logical partition (5), 2048 sectors further on.
void WritePartitionedDisk(const std::string& volume, const std::string& disk, bool logical) {
    std::ifstream in(volume, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto sectors = static_cast<std::uint32_t>(bytes.size() / 512);
    std::string head((logical ? 4096 : 2048) * 512, '\0');
    auto entry = [&head](std::size_t table, int i, std::uint8_t type, std::uint32_t first,
                         std::uint32_t count) {
        char* e = head.data() + table + 446 + 16 * i;
        e[4] = static_cast<char>(type);
        std::memcpy(e + 8, &first, 4);
        std::memcpy(e + 12, &count, 4);
        head[table + 510] = '\x55';
        head[table + 511] = '\xAA';
    };
    entry(0, 0, 0x07, 1, 2047);
    if (logical) {
        entry(0, 1, 0x05, 2048, 2048 + sectors);
        entry(2048 * 512, 0, 0x06, 2048, sectors);
    } else {
        entry(0, 1, 0x06, 2048, sectors);
    }
    std::ofstream(disk, std::ios::binary) << head << bytes;
}

class MtoolsOracle : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("mtools_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "tree");
        setenv("TZ", "UTC", 1);
        setenv("MTOOLS_SKIP_CHECK", "1", 1);
        std::string bytes;
        for (int i = 0; i < 70000; ++i) {
            bytes += static_cast<char>((i * 7919) >> 3);
        }
        for (const TreeFile& f : kTree) {
            fs::path p = folder_ / "tree" / f.path;
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << bytes.substr(f.size % 13, f.size);
            ASSERT_EQ(std::system(("touch -d " + Quoted(f.when) + " " + Quoted(p)).c_str()), 0);
        }
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Copies the tree into the image, folder by folder in the collector's
    // order (names in byte order, depth first), with each file's date.
    void CopyTree(const std::string& image, const fs::path& host, const std::string& target) {
        std::vector<fs::path> entries;
        for (const fs::directory_entry& e : fs::directory_iterator(host)) {
            entries.push_back(e.path());
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) {
            std::string into = target + "/" + p.filename().string();
            if (fs::is_directory(p)) {
                ASSERT_EQ(std::system(("mmd -i " + Quoted(image) + " " + Quoted(into)).c_str()), 0);
                CopyTree(image, p, into);
            } else {
                ASSERT_EQ(std::system(("mcopy -m -i " + Quoted(image) + " " + Quoted(p.string()) +
                                       " " + Quoted(into))
                                          .c_str()),
                          0);
            }
        }
    }

    std::map<std::string, KVD_FILEFOUND> Collect(const std::string& what) {
        std::string out = (folder_ / "scan.kvd").string();
        int code = -1;
        std::string text =
            ProgramOutput(std::string(CORVANE_COLLECT) + " --name LAB-01 --key " +
                              "00000000000000AB -o " + Quoted(out) + " " + what + " 2>&1",
                          &code);
        EXPECT_EQ(code, 0) << text;
        EXPECT_NE(text.find(", 0 not taken\n"), std::string::npos) << text;
        std::map<std::string, KVD_FILEFOUND> files;
        for (const KVD_FILEFOUND& f : collecttest::ReadKvd(out).files) {
            files[collecttest::FullPath(f)] = f;
        }
        return files;
    }

    fs::path folder_;
};

TEST_F(MtoolsOracle, TreeAndImageScansGiveWhatMdirMattribAndMtypeSay) {
    std::map<std::string, KVD_FILEFOUND> host = Collect(Quoted((folder_ / "tree").string()));
    ASSERT_EQ(host.size(), std::size(kTree));
    struct Image {
        const char* mkfs;    // mkfs.fat options and size in KiB
        const char* layout;  // "" a volume alone; "primary" or "logical": a disk's
    } images[] = {
        {"-F 12 -n OLDDISK -C %s 1440", ""}, {"-F 16 -s 2 -C %s 8192", ""},
        {"-F 32 -C %s 40000", ""},           {"-F 16 -s 2 -C %s 8192", "primary"},
        {"-F 12 -C %s 1440", "logical"},
    };
    for (const Image& im : images) {
        SCOPED_TRACE(std::string(im.mkfs) + " " + im.layout);
        std::string volume = (folder_ / "volume.img").string();
        fs::remove(volume);
        char command[256];
        std::snprintf(command, sizeof command, (std::string("mkfs.fat ") + im.mkfs).c_str(),
                      Quoted(volume).c_str());
        ASSERT_EQ(std::system((std::string(command) + " >/dev/null").c_str()), 0);
        CopyTree(volume, folder_ / "tree", "::");
        // A deleted file (long-name and short entries marked free) is no file.
        std::string gone = "mcopy -i " + Quoted(volume) + " " +
                           Quoted((folder_ / "tree" / "CONFIG.SYS").string()) +
                           " '::/deleted long name.txt' && mdel -i " + Quoted(volume) +
                           " '::/deleted long name.txt'";
        ASSERT_EQ(std::system(gone.c_str()), 0);
        for (auto [change, file] : kAttributes) {
            std::string c = "mattrib -i " + Quoted(volume) + " " + change + " " + file;
            ASSERT_EQ(std::system(c.c_str()), 0) << c;
        }
        std::string image = volume, drive = volume, options;
        if (*im.layout != '\0') {
            bool logical = std::string(im.layout) == "logical";
            image = (folder_ / "disk.img").string();
            drive = image + (logical ? "@@2M" : "@@1M");
            options = logical ? " --partition 5" : "";
            WritePartitionedDisk(volume, image, logical);
        }
        std::map<std::string, Seen> oracle = WhatMtoolsSees(drive);
        std::map<std::string, KVD_FILEFOUND> scanned =
            Collect("--image " + Quoted(image) + options);
        ASSERT_EQ(oracle.size(), std::size(kTree));
        for (const auto& [path, s] : oracle) {
            SCOPED_TRACE(path);
            ASSERT_EQ(host.count(path), 1U);
            ASSERT_EQ(scanned.count(path), 1U);
            for (const KVD_FILEFOUND* f : {&host[path], &scanned[path]}) {
                DWORD size = f->SIZE, crc = f->CHECKSUM;  // copies: the fields are packed
                EXPECT_EQ(size, s.size);
                EXPECT_EQ(DateText(f->DATE), s.date);
                EXPECT_EQ(TimeText(f->TIME), s.time);
                EXPECT_EQ(crc, s.crc);
            }
            WORD hostTime = host[path].TIME, imageTime = scanned[path].TIME;
            EXPECT_EQ(hostTime, imageTime);  // to the two seconds
            BYTE attributes = scanned[path].ATTR;
            EXPECT_EQ(attributes, s.attributes);
        }
    }
}

}  // namespace
