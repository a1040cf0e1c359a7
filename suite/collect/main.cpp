// corvane-collect: scans a workstation's disk (a mounted DOS or Windows
// partition, or any directory tree) into a workstation data file for
// `corvane import`.
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "suite/cli/command_line.h"
#include "suite/collect/kvd_writer.h"
#include "suite/collect/scanner.h"

namespace {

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
    if (id >> text && text.size() >= 16 && ParseKey(text.substr(0, 16), key)) {
        return;
    }
    const auto* bytes = reinterpret_cast<const Bytef*>(hostName.data());
    uLong a = crc32(0L, bytes, static_cast<uInt>(hostName.size()));
    uLong b = crc32(a, bytes, static_cast<uInt>(hostName.size()));
    for (int i = 0; i < 4; ++i) {
        key[i] = static_cast<BYTE>(a >> (8 * i));
        key[4 + i] = static_cast<BYTE>(b >> (8 * i));
    }
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "WORKSTATION";
    }
    return name;
}

class Bar {
  public:
    Bar() : shown_(isatty(STDERR_FILENO) != 0) {}
    void operator()(std::uint64_t done, std::uint64_t total) {
        if (!shown_) {
            return;
        }
        int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        percent = percent > 100 ? 100 : percent;
        if (percent == last_) {
            return;
        }
        last_ = percent;
        constexpr int kWidth = 40;
        int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\rscanning [%.*s%*s] %3d%%", filled,
                     "########################################", kWidth - filled, "", percent);
        std::fflush(stderr);
    }
    void End() const {
        if (shown_ && last_ >= 0) {
            std::fputc('\n', stderr);
        }
    }

  private:
    bool shown_;
    int last_ = -1;
};

int Collect(int argc, char** argv) {
    CLI::App app{
        "Scans directory trees (a mounted DOS or Windows partition is the usual case) into a "
        "workstation data file for `corvane import`. Every file with a DOS 8.3 name in "
        "directories with 8.3 names becomes a file found block (DOS date and time, size, "
        "attributes, CRC-32); the others are noted in the file and counted in the summary.",
        "corvane-collect"};
    std::string name = HostName();
    std::string keyText;
    std::string output;
    std::string drive = "C";
    std::vector<std::string> roots;
    app.add_option("--name", name,
                   "the workstation's name, at most 63 characters (default: host name)")
        ->check(NotAnOption());
    app.add_option("--key", keyText,
                   "the workstation's key, 16 hexadecimal digits (default: from /etc/machine-id; "
                   "give one when scanning another machine's disk)")
        ->check(NotAnOption());
    app.add_option("--drive", drive, "the drive letter the trees are the root of (default: C)")
        ->check(NotAnOption());
    app.add_option("-o,--output", output, "the data file to write (FILE.kvd)")
        ->required()
        ->check(NotAnOption());
    app.add_option("DIR", roots, "the directory trees to scan")
        ->required()
        ->check(CLI::ExistingDirectory);
    if (int code = ParseCommandLine(app, argc, argv); code >= 0) {
        return code;
    }

    if (name.empty() || name.size() > 63) {
        std::fprintf(stderr, "corvane-collect: the name must have 1 to 63 characters\n");
        return 2;
    }
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) {
        std::fprintf(stderr, "corvane-collect: --drive wants one letter\n");
        return 2;
    }
    BYTE key[8] = {};
    if (!keyText.empty() ? !ParseKey(keyText, key) : (MachineKey(name, key), false)) {
        std::fprintf(stderr, "corvane-collect: --key wants 16 hexadecimal digits\n");
        return 2;
    }
    KvdWriter out;
    KVD_SCANSTART start{static_cast<DWORD>(std::time(nullptr))};
    ScanTotals totals;
    Bar bar;
    bool ok = out.Open(output) && out.WriteHeader(key, name) &&
              out.Write(KVD_OID_SCANSTART, start) &&
              ScanTrees(roots, drive[0], out, totals,
                        [&bar](std::uint64_t done, std::uint64_t total) { bar(done, total); }) &&
              out.Finish();
    bar.End();
    if (!ok) {
        std::fprintf(stderr, "corvane-collect: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s: workstation %s, %lu files (%llu bytes)", output.c_str(), name.c_str(),
                static_cast<unsigned long>(totals.files),
                static_cast<unsigned long long>(totals.bytes));
    std::printf(
        "; not taken: %lu names not 8.3, %lu paths too long, %lu unreadable, %lu too large\n",
        static_cast<unsigned long>(totals.not83), static_cast<unsigned long>(totals.longPath),
        static_cast<unsigned long>(totals.unreadable), static_cast<unsigned long>(totals.tooLarge));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Collect(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-collect: %s\n", e.what());
        return 1;
    }
}
