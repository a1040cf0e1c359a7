// corvane-collect: scans a workstation's disk (a mounted DOS or Windows
// partition, or any directory tree) into a workstation data file for
// `corvane import`, or reads a FAT disk image directly.
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "suite/cli/command_line.h"
#include "suite/collect/fatimage/partition_table.h"
#include "suite/collect/image_scan.h"
#include "suite/collect/kvd_writer.h"
#include "suite/collect/scanner.h"

namespace {

// Length and digits are checked before anything is converted, so stoul cannot throw here and a
// refused text leaves key untouched. Each pair of digits makes one byte in reading order: a text
// starting "0A1B" gives key[0] = 0x0A and key[1] = 0x1B.
bool ParseKey(const std::string& hex, BYTE (&key)[8]) {
    if (hex.size() != 16 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        key[i] = static_cast<BYTE>(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
    }
    return true;
}

// The machine's own key: the first 8 bytes of its machine id, or, without
// one, two CRC-32s of its host name. Stable for one machine.
void MachineKey(const std::string& hostName, BYTE (&key)[8]) {
    std::ifstream id("/etc/machine-id");
    std::string text;
    // An id that is missing, too short or not hexadecimal falls through to the host name, with key
    // still as it was.
    if (id >> text && text.size() >= 16 && ParseKey(text.substr(0, 16), key)) {
        return;
    }
    const auto* bytes = reinterpret_cast<const Bytef*>(hostName.data());
    uLong a = crc32(0L, bytes, static_cast<uInt>(hostName.size()));
    // The second CRC goes on from the first over the same bytes, which makes it the CRC of the
    // name written twice. That gives the key's second half a value of its own from the same name.
    uLong b = crc32(a, bytes, static_cast<uInt>(hostName.size()));
    for (int i = 0; i < 4; ++i) {
        // Low byte first, by shifting, so the key does not depend on the machine's byte order:
        // 0x12345678 is stored as 78 56 34 12.
        key[i] = static_cast<BYTE>(a >> (8 * i));
        key[4 + i] = static_cast<BYTE>(b >> (8 * i));
    }
}

std::string HostName() {
    char name[256] = {};
    // The buffer starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even when it was cut.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "WORKSTATION";
    }
    return name;
}

// Draws the progress on a single terminal line by going back to its start with a carriage return.
// It stays silent when stderr is not a terminal, and redraws only when the whole percent changes,
// so it may be called for every chunk read.
class Bar {
  public:
    Bar() : shown_(isatty(STDERR_FILENO) != 0) {}
    void operator()(std::uint64_t done, std::uint64_t total) {
        if (!shown_) {
            return;
        }
        // A scan with no bytes to read counts as complete, which also keeps the division from a
        // zero total.
        int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        // A file that grew after it was listed can bring done above total. Without the cap, filled
        // would exceed kWidth and the padding width would turn negative.
        percent = percent > 100 ? 100 : percent;
        if (percent == last_) {
            return;
        }
        last_ = percent;
        constexpr int kWidth = 40;
        // At 37 percent, 37 * 40 / 100 gives 14 marks, and the other 26 columns are blanks.
        int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\rscanning [%.*s%*s] %3d%%", filled,
                     "########################################", kWidth - filled, "", percent);
        std::fflush(stderr);
    }
    void End() const {
        // The line is ended only if one was drawn, so that the next message starts on a line of
        // its own.
        if (shown_ && last_ >= 0) {
            std::fputc('\n', stderr);
        }
    }

  private:
    bool shown_;
    // No percent has this value, so the first call draws even at 0.
    int last_ = -1;
};

// A path as the terminal may show it: control bytes as ".", so that no
// file name can drive the terminal.
std::string Shown(const std::string& text, bool terminal) {
    std::string out = text;
    for (char& c : out) {
        auto b = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, which keeps UTF-8 names readable. Output to a file or a pipe
        // gets the name byte for byte.
        if (terminal && (b < 0x20 || b == 0x7F)) {
            c = '.';
        }
    }
    return out;
}

struct Options {
    std::string name = HostName();
    std::string keyText;
    std::string output;
    std::string drive = "C";
    std::vector<std::string> roots;
    std::string image;
    // 0 means that no partition was asked for; the option's range starts at 1, so it cannot be
    // given by hand.
    int partition = 0;
    bool listSkipped = false;
};

// -1 to go on, or the exit code (0 after --help, 2 for bad arguments).
int Parse(int argc, char** argv, Options& o) {
    CLI::App app{
        "Scans directory trees (a mounted DOS or Windows partition is the usual case), or a FAT\n"
        "disk image, into a workstation data file for `corvane import`. Every regular file\n"
        "becomes a file found block under the short name DOS sees for it (DOS date and time,\n"
        "size, attributes, CRC-32): the name a FAT disk stores, the DOS name ntfs-3g keeps, or\n"
        "else the alias Windows makes of a long name. What is not taken is noted in the file\n"
        "and counted under its reason in the summary.",
        "corvane-collect"};
    app.add_option("--name", o.name,
                   "the workstation's name, at most 63 characters (default: host name)")
        ->check(NotAnOption());
    app.add_option("--key", o.keyText,
                   "the workstation's key, 16 hexadecimal digits (default: from /etc/machine-id; "
                   "give one when scanning another machine's disk)")
        ->check(NotAnOption());
    app.add_option("--drive", o.drive, "the drive letter the trees are the root of (default: C)")
        ->check(NotAnOption());
    app.add_option("-o,--output", o.output, "the data file to write (FILE.kvd)")
        ->required()
        ->check(NotAnOption());
    CLI::Option* image =
        app.add_option("--image", o.image,
                       "a FAT12/16/32 disk image to read instead of trees (a floppy image, or a "
                       "hard disk's with an MBR partition table); no mount needed")
            ->option_text("FILE.img")
            ->check(CLI::ExistingFile)
            ->check(NotAnOption());
    app.add_option("--partition", o.partition,
                   "the partition of the image to read: 1 to 4 primary, 5 on logical (default: "
                   "the image itself when it is one volume, else its first FAT partition)")
        ->needs(image)
        ->check(CLI::Range(1, 255));
    app.add_flag("--list-skipped", o.listSkipped,
                 "print every entry not taken, with its reason, before the summary");
    app.add_option("DIR", o.roots, "the directory trees to scan")
        ->check(CLI::ExistingDirectory)
        ->excludes(image);
    app.footer(
        "Exit code: 0 when the data file was written (entries DOS has no place for, such as\n"
        "symbolic links, are counted but are no failure), 3 when it was written but an\n"
        "unreadable folder or file or a damaged one was left out, 1 when it could not be\n"
        "written or the image could not be read, 2 for bad arguments.");
    if (int code = ParseCommandLine(app, argc, argv); code >= 0) {
        return code;
    }
    // DIR and --image exclude each other, but neither is marked as required, so having neither is
    // caught here.
    if (o.roots.empty() && o.image.empty()) {
        std::fprintf(stderr, "corvane-collect: give the directory trees to scan, or --image\n");
        return 2;
    }
    // The default goes through this test too, so a machine whose host name is longer than 63
    // characters needs --name.
    if (o.name.empty() || o.name.size() > 63) {
        std::fprintf(stderr, "corvane-collect: the name must have 1 to 63 characters\n");
        return 2;
    }
    if (o.drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(o.drive[0]))) {
        std::fprintf(stderr, "corvane-collect: --drive wants one letter\n");
        return 2;
    }
    return -1;
}

void PrintSummary(const Options& o, const ScanTotals& totals) {
    std::printf("%s: workstation %s, %lu files (%llu bytes), %lu not taken", o.output.c_str(),
                o.name.c_str(), static_cast<unsigned long>(totals.files),
                static_cast<unsigned long long>(totals.bytes),
                static_cast<unsigned long>(totals.NotTaken()));
    // The first reason printed opens the parenthesis; after it the separator becomes a comma.
    const char* separator = " (";
    for (int r = 1; r < kSkipReasons; ++r) {
        if (totals.skipped[r] != 0) {
            std::printf("%s%s: %lu", separator, SkipReasonText(static_cast<BYTE>(r)),
                        totals.skipped[r]);
            separator = ", ";
        }
    }
    std::printf("%s\n", totals.NotTaken() != 0 ? ")" : "");
}

// Scans what the options name into `sink`; false, with `error`, when the
// image cannot be read or a block cannot be written.
bool Scan(const Options& o, ScanSink& sink, const ScanProgress& progress, std::string& error) {
    if (o.image.empty()) {
        return ScanTrees(o.roots, o.drive[0], sink, progress);
    }
    // Each step runs only if the one before it gave a value, so error holds the message of the
    // step that failed. The volume is opened on *image, which is declared before it and therefore
    // destroyed after it.
    std::unique_ptr<FileImage> image = FileImage::Open(o.image, error);
    std::optional<std::uint64_t> offset;
    std::optional<FatVolume> volume;
    if (image) {
        offset = VolumeOffset(*image, o.partition, error);
    }
    if (offset) {
        volume = FatVolume::Open(*image, *offset, error);
    }
    if (!volume) {
        error = o.image + ": " + error;
        return false;
    }
    return ScanImage(*volume, o.drive[0], sink, progress);
}

// Ties the run together: options, key, data file, scan, summary. The file's steps form one &&
// chain in the order the blocks must have, so the first failure skips the rest, and the writer
// removes its temporary file instead of putting it in place.
int Collect(int argc, char** argv) {
    Options o;
    if (int code = Parse(argc, argv, o); code >= 0) {
        return code;
    }
    BYTE key[8] = {};
    // Both arms answer whether the key is bad. MachineKey cannot fail, so the comma runs it and
    // then yields false. It is given o.name, so on a machine without a usable id another --name
    // also means another key.
    if (!o.keyText.empty() ? !ParseKey(o.keyText, key) : (MachineKey(o.name, key), false)) {
        std::fprintf(stderr, "corvane-collect: --key wants 16 hexadecimal digits\n");
        return 2;
    }
    KvdWriter out;
    KVD_SCANSTART start{static_cast<DWORD>(std::time(nullptr))};
    ScanTotals totals;
    // Gathered during the scan and printed after the bar has ended, so that the list and the bar
    // do not mix on one terminal.
    std::vector<std::pair<BYTE, std::string>> skipped;
    ScanSink sink(out, totals, [&](BYTE reason, const std::string& where) {
        if (o.listSkipped) {
            skipped.emplace_back(reason, where);
        }
    });
    Bar bar;
    std::string error;
    bool ok = out.Open(o.output) && out.WriteHeader(key, o.name) &&
              out.Write(KVD_OID_SCANSTART, start) &&
              Scan(
                  o, sink, [&bar](std::uint64_t done, std::uint64_t total) { bar(done, total); },
                  error) &&
              out.Finish();
    bar.End();
    if (!ok) {
        // An empty error means that writing failed, since Scan fills it when the image cannot be
        // opened.
        std::fprintf(stderr, "corvane-collect: %s\n",
                     !error.empty() ? error.c_str() : ("cannot write " + o.output).c_str());
        return 1;
    }
    bool terminal = isatty(STDOUT_FILENO) != 0;
    for (const auto& [reason, where] : skipped) {
        std::printf("%s: %s\n", SkipReasonText(reason), Shown(where, terminal).c_str());
    }
    PrintSummary(o, totals);
    // The data file is already in place here; the exit code only tells the caller that it is
    // incomplete.
    if (totals.AnyFailure()) {
        std::fprintf(stderr, "corvane-collect: some files could not be read; see the summary\n");
        return 3;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Catching here makes sure the stack is unwound, so the writer's destructor removes an
    // unfinished data file before the program exits with 1.
    try {
        return Collect(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-collect: %s\n", e.what());
        return 1;
    }
}
