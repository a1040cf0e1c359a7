// The corvane program as a user starts it: its help, its refusal of unknown
// options, which stores it seeds, its report, a headless screenshot of the
// console, and a real window on an X server (Xvfb). Every run has its own
// data folder, so the user's own store is never touched.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/private_x.h"
#include "suite/console/tests/program_output.h"

namespace {

using consoletest::Execute;
using consoletest::Outcome;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned Pixel(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

bool ReadPng(const std::string& path, Image& img) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    img.width = static_cast<int>(image.width);
    img.height = static_cast<int>(image.height);
    img.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, img.rgb.data(), 0, nullptr) != 0;
}

std::string TempPng(const char* name) {
    return std::string("/tmp/corvane_console_") + name + "_" + std::to_string(getpid()) + ".png";
}

// A data folder of the test's own, as XDG_DATA_HOME of the program runs.
class DataHome {
  public:
    DataHome() {
        char folder[] = "/tmp/corvane_console_data_XXXXXX";
        if (mkdtemp(folder) != nullptr) {
            path_ = folder;
        }
    }
    ~DataHome() { std::filesystem::remove_all(path_); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const DataHome& TestDataHome() {
    static const DataHome home;
    return home;
}

const std::string kProgram =
    "env XDG_DATA_HOME=" + TestDataHome().path().string() + " " + std::string(CORVANE_PROGRAM);

// A headless screenshot run with `options`; the screenshot is thrown away.
Outcome Shoot(const std::string& env, const std::string& options) {
    std::string png = std::string("/tmp/corvane_console_run_") + std::to_string(getpid()) + ".png";
    Outcome r = Execute("CORVANE_DISPLAY=headless " + env + " " + std::string(CORVANE_PROGRAM) +
                        " " + options + " --screenshot " + png);
    std::remove(png.c_str());
    return r;
}

// A CSV report without its first line, which says when it was made (and
// must be there).
std::string Table(const std::string& csv) {
    std::size_t end = csv.find("\r\n");
    if (csv.rfind("Report made,", 0) != 0 || end == std::string::npos) {
        ADD_FAILURE() << "no date line: " << csv;
        return csv;
    }
    return csv.substr(end + 2);
}

// Whether `text` has the shape of `pattern`, where each 'd' is a digit.
bool LooksLikeTime(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

bool Seeded(const Outcome& r) {
    return r.out.find("added the sample inventory") != std::string::npos;
}

TEST(Console, HelpAndUnknownOptions) {
    Outcome help = Execute(kProgram + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("corvane report"), std::string::npos) << help.out;
    Outcome bad = Execute(kProgram + " --frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("--frobnicate"), std::string::npos) << bad.out;
}

// Who has what on the seeded default store, whose workstations are the
// sample tree's scans imported: one row per product in title order with the
// workstations that hold one of its files, as the rules recognised them
// (the two DOS versions' COMMAND.COM told apart by date).
TEST(Console, TheReportOfTheSampleInventory) {
    DataHome home;
    std::string env = "XDG_DATA_HOME=" + home.path().string() + " ";
    Outcome csv = Execute(env + CORVANE_PROGRAM + " report --format csv");
    ASSERT_EQ(csv.status, 0) << csv.out;
    const char* rows[] = {
        "Product,Workstations,Held by\r\n",
        "Brightslide Charts 3.0,1,SALES-01\r\n",
        "Ledgerline Home 6.0,1,ACCT-01\r\n",
        "Northgate DOS 5.0,2,ACCT-01; SALES-01\r\n",
        "Northgate DOS 6.2,2,DEV-01; OFFICE-01\r\n",
        "Northgate Windowing 3.1,4,ACCT-01; DEV-01; OFFICE-01; SALES-01\r\n",
        "Quadrant Spreadsheet 4.0,1,SALES-01\r\n",
    };
    size_t at = 0;
    for (const char* row : rows) {
        size_t found = csv.out.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << csv.out;
        at = found == std::string::npos ? at : found;
    }
    Outcome one = Execute(env + CORVANE_PROGRAM + " report --product 'Ledgerline Home 6.0'");
    EXPECT_EQ(Table(one.out), "Product,Workstations,Held by\r\nLedgerline Home 6.0,1,ACCT-01\r\n");
    Outcome station = Execute(env + CORVANE_PROGRAM + " report --workstation SALES-01");
    // The workstation's line ends in the time of its scan (made by the build).
    std::string table = Table(station.out);
    const std::string row =
        "Workstation,Files,Products,Has,Last scan (UTC)\r\nSALES-01,14,7,Brightslide Charts 3.0; "
        "Copperfield Toolkit 8.0; Dialtone Terminal 1.0; Northgate DOS 5.0; Northgate Windowing "
        "3.1; Quadrant Spreadsheet 4.0; Quill 5.1,";
    EXPECT_EQ(table.substr(0, row.size()), row);
    EXPECT_TRUE(
        LooksLikeTime(table.substr(std::min(row.size(), table.size())), "dddd-dd-dd dd:dd\r\n"))
        << table;
    Outcome none = Execute(env + CORVANE_PROGRAM + " report --product 'No Such Title'");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("there is no product \"No Such Title\""), std::string::npos);
    // A title is a title whatever its letter case; a near miss names what
    // it nearly matched.
    Outcome lower = Execute(env + CORVANE_PROGRAM + " report --product 'ledgerline HOME 6.0'");
    EXPECT_EQ(Table(lower.out),
              "Product,Workstations,Held by\r\nLedgerline Home 6.0,1,ACCT-01\r\n");
    Outcome near = Execute(env + CORVANE_PROGRAM + " report --product 'quill'");
    EXPECT_EQ(near.status, 1);
    EXPECT_NE(near.out.find("there is no product \"quill\" in the store; the closest titles: "
                            "\"Quill 5.1\", \"Quill for Windows 5.2\", "),
              std::string::npos)
        << near.out;

    // The HTML page renders in a real browser: its picture shows the table.
    std::string html = (home.path() / "report.html").string();
    ASSERT_EQ(Execute(env + CORVANE_PROGRAM + " report --format html -o " + html).status, 0);
    std::string chromium = Execute("command -v chromium || command -v chromium-browser").out;
    if (chromium.empty()) {
        GTEST_SKIP() << "no Chromium to render the page";
    }
    chromium.erase(chromium.find_last_not_of('\n') + 1);
    std::string png = TempPng("report");
    Execute(chromium +
            " --headless --no-sandbox --disable-gpu --window-size=1000,700 "
            "--screenshot=" +
            png + " file://" + html);
    Image img;
    ASSERT_TRUE(ReadPng(png, img));
    long header = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            header += img.Pixel(x, y) == 0x000080;
        }
    }
    EXPECT_GT(header, 2000) << "the navy header row of the table";
    std::remove(png.c_str());
}

// The default store is made and seeded by the first start only; a store
// named with --store is seeded only when --seed asks for it.
TEST(Console, SeedsANewDefaultStoreOnceAndANamedStoreOnRequest) {
    DataHome home;
    std::string env = "XDG_DATA_HOME=" + home.path().string();
    std::filesystem::path file = home.path() / "corvane" / "inventory.db";
    Outcome first = Shoot(env, "");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(Seeded(first)) << first.out;
    EXPECT_NE(first.out.find(file.string()), std::string::npos) << first.out;
    EXPECT_TRUE(std::filesystem::exists(file));
    Outcome second = Shoot(env, "");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_FALSE(Seeded(second)) << second.out;

    std::string named = (home.path() / "named.db").string();
    Outcome asked = Shoot(env, "--store sqlite:" + named + " --seed");
    ASSERT_EQ(asked.status, 0) << asked.out;
    EXPECT_TRUE(Seeded(asked)) << asked.out;
    Outcome plain = Shoot(env, "--store " + named);
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_FALSE(Seeded(plain)) << plain.out;
}

// A mistyped store name is an error that names it, never a new empty
// store: the report and the console only read. The import, which writes,
// says in words why a store cannot be made.
TEST(Console, ReadingCommandsNeverCreateAStore) {
    DataHome home;
    std::string env = "CORVANE_DISPLAY=headless XDG_DATA_HOME=" + home.path().string() + " ";
    std::string typo = (home.path() / "typo.db").string();
    const char* commands[] = {"report --store ", "report --format html --store sqlite:",
                              "--screenshot /dev/null --store "};
    for (const char* command : commands) {
        Outcome r = Execute(env + CORVANE_PROGRAM + " " + command + typo);
        SCOPED_TRACE(command);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("no such store: " + typo), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Product,"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(typo));
    }
    std::string nowhere = (home.path() / "no" / "where.db").string();
    Outcome import = Execute(env + CORVANE_PROGRAM + " import --store " + nowhere + " x.kvd");
    EXPECT_EQ(import.status, 1) << import.out;
    EXPECT_NE(import.out.find("no such folder: " + (home.path() / "no").string()),
              std::string::npos)
        << import.out;
}

// A screenshot run has nobody to answer a message box: the failure goes to
// the error output, without the connection text, and the windows are drawn.
TEST(Console, AStoreThatCannotBeOpenedStillGivesTheScreenshot) {
    DataHome home;
    Outcome r = Shoot("XDG_DATA_HOME=" + home.path().string(),
                      "--store 'postgresql://corvane:s3cret-word@127.0.0.1:1/inventory'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Cannot open the inventory store"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wrote"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << r.out;
}

// The console is drawn: the grey of its buttons across the top, with the
// active caption above them.
TEST(Console, HeadlessScreenshotOfTheConsole) {
    std::string png = TempPng("headless");
    Outcome r = Execute("CORVANE_DISPLAY=headless CORVANE_SCREEN=800x600 " + kProgram +
                        " --screenshot " + png);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("(headless display)"), std::string::npos) << r.out;
    Image img;
    ASSERT_TRUE(ReadPng(png, img));
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 600);
    long grey = 0, caption = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            unsigned p = img.Pixel(x, y);
            grey += p == 0xC0C0C0;
            caption += p == 0x000080;
        }
    }
    EXPECT_GT(grey, 8000) << "the grey buttons of the toolbar";
    EXPECT_GT(caption, 1000) << "the caption of the active window";
    std::remove(png.c_str());
}

TEST(Console, OpensARealWindowUnderXvfb) {
    if (Execute("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    if (Execute("xvfb-run -a true").status != 0) {
        GTEST_SKIP() << "no X server can be started here";
    }
    std::string png = TempPng("xvfb");
    // The X and D-Bus client libraries that SDL loads keep a few blocks to the
    // end; leak checking of our own code is done by the headless runs.
    Outcome r = Execute("CORVANE_DISPLAY=sdl ASAN_OPTIONS=detect_leaks=0 xvfb-run -a " + kProgram +
                        " --screenshot " + png);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("(sdl display)"), std::string::npos) << r.out;
    Image img;
    EXPECT_TRUE(ReadPng(png, img));
    std::remove(png.c_str());
}

// An X server of the test's own (Xvfb), which the test can stop.
class PrivateX {
  public:
    PrivateX() {
        wintest::StartedX x = wintest::StartPrivateX();
        pid_ = x.pid;
        display_ = x.display;
    }
    ~PrivateX() { Stop(); }
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    const std::string& display() const { return display_; }  // empty: no server
    // Whether a window named `name` is on the server now (xwininfo lists
    // the server's windows).
    bool ShowsWindow(const std::string& name) const {
        return Execute("xwininfo -display " + display_ + " -root -tree 2>&1 | grep -qF '\"" + name +
                       "\"'")
                   .status == 0;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Starts `command` (through sh) with its output into `log`; its process id.
pid_t Spawn(const std::string& command, const std::string& log) {
    pid_t pid = fork();
    if (pid == 0) {
        std::string line = "exec " + command + " >" + log + " 2>&1";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits up to `seconds` for the process to end; its wait status, or -1 when
// it is still running (it is then killed).
int EndedWithin(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string FileText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
            text += static_cast<char>(c);
        }
        std::fclose(f);
    }
    return text;
}

// Waits up to a minute for the console `pid` to show its window on `x`; a
// console that ends first or never shows one is a failure that says why,
// and is not left running.
testing::AssertionResult WindowCame(const PrivateX& x, pid_t pid, const std::string& log) {
    for (int i = 0; i < 600; ++i) {
        if (x.ShowsWindow("Corvane")) {
            return testing::AssertionSuccess();
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return testing::AssertionFailure()
                   << "the console ended (status " << status << ") before its window came\n"
                   << FileText(log);
        }
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return testing::AssertionFailure()
           << "no window came on " << x.display() << " within a minute; the server has:\n"
           << Execute("xwininfo -display " + x.display() + " -root -tree").out << FileText(log);
}

// A console on a real X server: when the server goes away the console ends
// with a message and exit code 1 (it used to spin at full speed on the dead
// connection); SIGTERM and SIGINT end it at once, even while a message box
// waits for an answer.
TEST(Console, EndsWhenItsDisplayIsLostOrItIsSignalled) {
    if (Execute("command -v Xvfb").status != 0) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    DataHome home;
    std::string log = (home.path() / "console.log").string();
    // The unopenable store keeps a message box up: a modal loop is running.
    // The console's window is waited for on its server (a sanitizer build on
    // a loaded machine starts slowly), then it is given time to reach the box.
    std::string console = "env CORVANE_DISPLAY=sdl ASAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME=" +
                          home.path().string() + " " + CORVANE_PROGRAM +
                          " --store postgresql://nobody@127.0.0.1:1/none";
    {
        PrivateX x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        pid_t pid = Spawn("env DISPLAY=" + x.display() + " " + console, log);
        ASSERT_TRUE(WindowCame(x, pid, log));
        sleep(2);
        x.Stop();
        int status = EndedWithin(pid, 10);
        ASSERT_NE(status, -1) << "still running after its display went away\n" << FileText(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_NE(FileText(log).find("the display was lost"), std::string::npos) << FileText(log);
    }
    for (int signal : {SIGTERM, SIGINT}) {
        PrivateX x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        pid_t pid = Spawn("env DISPLAY=" + x.display() + " " + console, log);
        ASSERT_TRUE(WindowCame(x, pid, log));
        sleep(2);
        kill(pid, signal);
        int status = EndedWithin(pid, 5);
        ASSERT_NE(status, -1) << "signal " << signal << " did not end it\n" << FileText(log);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    }
}

// Every program of the suite: an option that takes a value refuses another
// option in its place, with exit code 2 and the reason, and nothing named
// after the option is made.
struct CommandLineCase {
    const char* program;
    const char* arguments;
};

const CommandLineCase kCommandLineCases[] = {
    {CORVANE_PROGRAM, "--store --seed"},
    {CORVANE_PROGRAM, "--store=--seed"},
    {CORVANE_PROGRAM, "--screenshot --store x"},
    {CORVANE_PROGRAM, "report --store --format"},
    {CORVANE_PROGRAM, "report --product --workstation x"},
    {CORVANE_PROGRAM, "report -o --by-workstation"},
    {CORVANE_PROGRAM, "import --store --x a.kvd"},
    {CORVANE_PROGRAM, "import --store=-x a.kvd"},
    {SEED_PROGRAM, "--store --help"},
    {COLLECT_PROGRAM, "-o --name x ."},
    {COLLECT_PROGRAM, "--name --key 0011223344556677 -o a.kvd ."},
    {COLLECT_PROGRAM, "--key -o a.kvd ."},
    {COLLECT_PROGRAM, "--drive -D -o a.kvd ."},
    {MIBVIEW_PROGRAM, "--mib --open 1"},
    {MIBVIEW_PROGRAM, "--smi -x --root y"},
    {MIBVIEW_PROGRAM, "--smi x --root -y"},
    {MIBVIEW_PROGRAM, "--open -1"},
    {MIBVIEW_PROGRAM, "--screenshot --mib x"},
};

TEST(CommandLine, AnOptionIsNeverTakenForAValue) {
    char folder[] = "/tmp/corvane_command_line_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path work = folder;
    const std::filesystem::path data = work / "data";
    const std::filesystem::path cwd = work / "cwd";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(cwd);
    for (const CommandLineCase& c : kCommandLineCases) {
        std::string command = "cd " + cwd.string() + " && XDG_DATA_HOME=" + data.string() +
                              " CORVANE_DISPLAY=headless " + c.program + " " + c.arguments;
        SCOPED_TRACE(command);
        Outcome r = Execute(command);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find("wants a value, not the option '-"), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(cwd));
        EXPECT_TRUE(std::filesystem::is_empty(data));
    }
    std::filesystem::remove_all(work);
}

// A value that only begins like an option is still taken once written as a
// path: the refusal says how, and that way works.
TEST(CommandLine, APathThatBeginsWithADashIsWrittenWithDotSlash) {
    char folder[] = "/tmp/corvane_command_line_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path work = folder;
    std::filesystem::create_directories(work / "tree");
    std::string collect =
        "cd " + work.string() + " && " + COLLECT_PROGRAM + " --name WS --key 0011223344556677 -o ";
    Outcome refused = Execute(collect + "-out.kvd tree");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find("written ./-out.kvd"), std::string::npos) << refused.out;
    Outcome taken = Execute(collect + "./-out.kvd tree");
    EXPECT_EQ(taken.status, 0) << taken.out;
    EXPECT_TRUE(std::filesystem::exists(work / "-out.kvd"));
    std::filesystem::remove_all(work);
}

}  // namespace
