// Damaged FAT images: a chain that loops, leaves the volume, meets a free
// cluster or ends before the file does, a folder that names its own
// cluster, an image cut short. Each is a damaged entry in the summary, the
// rest of the volume is read, and nothing hangs or reads past the image.
// Images that hold no FAT volume are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "suite/collect/skip_reason.h"
#include "suite/collect/tests/kvd_reader.h"
#include "suite/collect/tests/program_output.h"

namespace {

namespace fs = std::filesystem;

// A FAT16 volume made by mkfs.fat with 512-byte clusters, holding
// BIG.DAT (three clusters), OK.TXT and SUB\IN.TXT, and the places of its
// areas and entries for the damage done to it.
class Fat16Image {
  public:
    explicit Fat16Image(const fs::path& folder) : path_((folder / "vol.img").string()) {
        std::string p = "'" + path_ + "'";
        // mkfs.fat -C refuses a file that exists, and the damage cases build their volumes one
        // after another in the same folder.
        fs::remove(path_);
        std::ofstream(folder / "big") << std::string(1500, 'b');
        std::ofstream(folder / "ok") << "fine";
        // -s 1 makes a cluster one sector, so the 1500 bytes of BIG.DAT take three. 4096 is in
        // KiB, thus 8192 sectors, enough clusters for FAT16. Through the && chain one failed tool
        // fails the whole script.
        std::string script = "export MTOOLS_SKIP_CHECK=1; mkfs.fat -F 16 -s 1 -C " + p +
                             " 4096 >/dev/null && mcopy -i " + p + " '" +
                             (folder / "big").string() + "' ::/BIG.DAT && mcopy -i " + p + " '" +
                             (folder / "ok").string() + "' ::/OK.TXT && mmd -i " + p +
                             " ::/SUB && mcopy -i " + p + " '" + (folder / "ok").string() +
                             "' ::/SUB/IN.TXT";
        made_ = std::system(script.c_str()) == 0;
        std::ifstream in(path_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }
    // To be asked before any offset is worked out, as the offsets come from boot sector fields
    // read without a check.
    bool Made() const { return made_ && bytes_.size() > 512; }

    // The areas follow one another as the boot sector gives them: reserved sectors (count at 14),
    // the FAT copies (how many at 16, sectors of one at 22), the root folder's 32-byte entries
    // (count at 17), then the data, whose first cluster has the number 2.
    std::size_t FatOffset() const { return Word(14) * 512; }
    std::size_t RootOffset() const { return FatOffset() + bytes_[16] * Word(22) * 512; }
    std::size_t DataOffset() const { return RootOffset() + Word(17) * 32; }
    std::size_t ClusterOffset(std::uint16_t c) const { return DataOffset() + (c - 2) * 512; }
    // The offset of the entry named `name` (11 characters) in the folder at `folder`.
    std::size_t Entry(std::size_t folder, const char* name) const {
        // The walk runs to the end of the image, not of the folder, so ask for names the folder
        // holds; 0, where the boot sector lies, means not found.
        for (std::size_t at = folder; at + 32 <= bytes_.size(); at += 32) {
            if (std::memcmp(bytes_.data() + at, name, 11) == 0) {
                return at;
            }
        }
        return 0;
    }
    std::uint16_t FirstCluster(std::size_t entry) const { return Word(entry + 26); }
    // Copied in the host's byte order, which must be little-endian as FAT is.
    void SetWord(std::size_t at, std::uint16_t value) { std::memcpy(&bytes_[at], &value, 2); }
    void SetFat(std::uint16_t cluster, std::uint16_t value) {
        // FAT16 has 2 bytes per cluster; this changes the first table, and further copies stay as
        // made.
        SetWord(FatOffset() + 2 * cluster, value);
    }
    std::string& Bytes() { return bytes_; }
    const std::string& Path() const { return path_; }
    // Opening truncates, so a shortened bytes_ gives a shorter file; the stream closes with the
    // statement, before the collector runs.
    void Save() const { std::ofstream(path_, std::ios::binary) << bytes_; }

  private:
    std::size_t Word(std::size_t at) const {
        std::uint16_t v;
        std::memcpy(&v, bytes_.data() + at, 2);
        return v;
    }
    std::string path_;
    std::string bytes_;
    bool made_ = false;
};

class ImageDamage : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("damage_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    int Collect(const std::string& image, std::string& text) {
        std::string command = std::string(CORVANE_COLLECT) + " --key 0000000000000001 -o '" +
                              (folder_ / "x.kvd").string() + "' --image '" + image + "' 2>&1";
        int code = -1;
        text = collecttest::ProgramOutput(command, &code);
        return code;
    }

    fs::path folder_;
};

TEST_F(ImageDamage, ADamagedEntryIsReportedAndTheRestOfTheVolumeRead) {
    using Damage = std::function<void(Fat16Image&)>;
    struct Case {
        const char* what;
        Damage damage;
        const char* note;  // the entry reported damaged
        BYTE reason;
        std::vector<std::string> taken;
        std::size_t notes = 1;
    };
    auto big = [](Fat16Image& im) {
        return im.FirstCluster(im.Entry(im.RootOffset(), "BIG     DAT"));
    };
    auto sub = [](Fat16Image& im) {
        return im.FirstCluster(im.Entry(im.RootOffset(), "SUB        "));
    };
    std::vector<std::string> others{"C:\\OK.TXT", "C:\\SUB\\IN.TXT"};
    // BIG.DAT's clusters are taken to lie in a row: c, c+1, c+2. Pointing c+1 back at c makes the
    // loop. 0xFFF0 lies past a volume of under 8192 clusters but below the end marks from 0xFFF8,
    // so it is a link and not an end; 0 marks a free cluster. The cut image loses BIG.DAT, OK.TXT
    // and SUB, which makes its 3 notes, SUB's first.
    Case cases[] = {
        {"a chain that loops back", [&](Fat16Image& im) { im.SetFat(big(im) + 1, big(im)); },
         "C:\\BIG.DAT", KVD_NOT_DAMAGED, others},
        {"a chain that leaves the volume", [&](Fat16Image& im) { im.SetFat(big(im) + 1, 0xFFF0); },
         "C:\\BIG.DAT", KVD_NOT_DAMAGED, others},
        {"a chain that meets a free cluster", [&](Fat16Image& im) { im.SetFat(big(im), 0); },
         "C:\\BIG.DAT", KVD_NOT_DAMAGED, others},
        {"a size beyond the chain",
         [&](Fat16Image& im) {
             // The high word of the size at 28: 1500 becomes 67036, while the chain holds 1536
             // bytes.
             im.SetWord(im.Entry(im.RootOffset(), "BIG     DAT") + 30, 1);  // 65536 more bytes
         },
         "C:\\BIG.DAT", KVD_NOT_DAMAGED, others},
        {"a folder that names its own cluster",
         [&](Fat16Image& im) {
             // The slot behind IN.TXT is free. 11 name characters and the folder attribute 0x10
             // make the 12 bytes; with SUB's own cluster as its start, following LOOP would list
             // SUB again without end.
             std::size_t at = im.Entry(im.ClusterOffset(sub(im)), "IN      TXT") + 32;
             std::memcpy(&im.Bytes()[at], "LOOP       \x10", 12);
             im.SetWord(at + 26, sub(im));
         },
         "C:\\SUB\\LOOP",
         KVD_NOT_DAMAGEDDIR,
         {"C:\\BIG.DAT", "C:\\OK.TXT", "C:\\SUB\\IN.TXT"}},
        {"a folder that starts past the volume",
         [&](Fat16Image& im) { im.SetWord(im.Entry(im.RootOffset(), "SUB        ") + 26, 0xFFF0); },
         "C:\\SUB",
         KVD_NOT_DAMAGEDDIR,
         {"C:\\BIG.DAT", "C:\\OK.TXT"}},
        {"an image cut inside a file: what follows is lost too",
         [&](Fat16Image& im) { im.Bytes().resize(im.ClusterOffset(big(im) + 1) + 100); },
         "C:\\SUB",
         KVD_NOT_DAMAGEDDIR,
         {},
         3},
        {"an image that ends after its boot sector",
         [](Fat16Image& im) { im.Bytes().resize(512); },
         "C:\\",
         KVD_NOT_DAMAGEDDIR,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fat16Image im(folder_);
        ASSERT_TRUE(im.Made());
        c.damage(im);
        im.Save();
        std::string text;
        // Both damage reasons are failures to SkipIsFailure, hence 3; the data file must still be
        // complete.
        EXPECT_EQ(Collect(im.Path(), text), 3) << text;
        EXPECT_NE(text.find(std::to_string(c.notes) + " not taken ("), std::string::npos) << text;
        collecttest::KvdContents kvd = collecttest::ReadKvd((folder_ / "x.kvd").string());
        ASSERT_TRUE(kvd.valid);
        // Stops before notes[0] is read from an empty list; of several notes the first is
        // compared.
        ASSERT_EQ(kvd.notes.size(), c.notes);
        EXPECT_EQ(kvd.notes[0].path, c.note);
        EXPECT_EQ(kvd.notes[0].reason, c.reason);
        std::vector<std::string> taken;
        for (const KVD_FILEFOUND& f : kvd.files) {
            taken.push_back(collecttest::FullPath(f));
        }
        EXPECT_EQ(taken, c.taken);
    }
}

TEST_F(ImageDamage, AnImageWithoutAFatVolumeIsRefusedAndLeavesNoFile) {
    Fat16Image good(folder_);
    ASSERT_TRUE(good.Made());
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"zeros", std::string(1 << 16, '\0'), "neither a FAT boot sector nor a partition table"},
        {"no sectors per cluster", good.Bytes(), "no FAT boot sector"},
        {"an empty file", "", "the image ends before the boot sector"},
    };
    // Byte 13 is the sectors per cluster, where 0 is impossible; the rest stays as mkfs.fat wrote
    // it. This is a copy, so good is unchanged.
    cases[1].bytes[13] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left from before would fail the check that this run leaves none.
        fs::remove(folder_ / "x.kvd");
        std::string path = (folder_ / "bad.img").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::string text;
        // 1 is a refused image, apart from 2 for arguments and 3 for entries that could not be
        // read.
        EXPECT_EQ(Collect(path, text), 1);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(folder_ / "x.kvd"));
    }
}

}  // namespace
