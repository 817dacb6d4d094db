// The output file's life: opened beside the old file, then committed or
// abandoned; the directory is listed after each, so that a temporary file
// left behind is seen.
#include "driver/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gvl2db {
namespace {

namespace fs = std::filesystem;

struct Dir {
  fs::path path;
  Dir() {
    std::string tmpl = (fs::temp_directory_path() / "gvl2db-out-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~Dir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string at(const char* name) const { return (path / name).string(); }
  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(path)) n.insert(e.path().filename().string());
    return n;
  }
};

std::string contents(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& p, const std::string& text, mode_t mode) {
  std::ofstream(p, std::ios::binary) << text;
  chmod(p.c_str(), mode);
}

mode_t mode_of(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Opens `path`, writes `text`, and commits or abandons.
int write_through(const std::string& path, const std::string& text, bool commit) {
  OutputFile out;
  std::FILE* f = open_output_file(path.c_str(), out);
  if (f == nullptr) return -1;
  std::fputs(text.c_str(), f);
  if (commit) return commit_output_file(out) ? 1 : 0;
  abandon_output_file(out);
  return 0;
}

TEST(OutputFile, CommitReplacesTheFileAndKeepsItsPermissions) {
  Dir d;
  put(d.at("out.db"), "old\n", 0604);
  {
    OutputFile out;
    std::FILE* f = open_output_file(d.at("out.db").c_str(), out);
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    std::fflush(f);
    // Until the commit the old file is untouched and the new text is elsewhere.
    EXPECT_EQ(contents(d.at("out.db")), "old\n");
    EXPECT_EQ(d.names().size(), 2u);
    EXPECT_EQ(fs::path(out.temp_path).parent_path(), d.path);
    ASSERT_TRUE(commit_output_file(out));
  }
  EXPECT_EQ(contents(d.at("out.db")), "new\n");
  EXPECT_EQ(mode_of(d.at("out.db")), 0604u);
  EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
}

// The temporary file's name adds to the output's: for a name of the
// longest length a directory allows, it is cut.
TEST(OutputFile, TheLongestFileNameIsReplacedToo) {
  Dir d;
  const std::string name(255, 'o');
  ASSERT_EQ(write_through(d.at(name.c_str()), "new\n", true), 1);
  EXPECT_EQ(contents(d.at(name.c_str())), "new\n");
  ASSERT_EQ(write_through(d.at(name.c_str()), "newer\n", true), 1);
  EXPECT_EQ(contents(d.at(name.c_str())), "newer\n");
  EXPECT_EQ(d.names(), std::set<std::string>{name});
}

TEST(OutputFile, AbandonLeavesTheOldFileAndNoTemporaryFile) {
  Dir d;
  put(d.at("out.db"), "old\n", 0640);
  ASSERT_EQ(write_through(d.at("out.db"), std::string(100000, 'x'), false), 0);
  EXPECT_EQ(contents(d.at("out.db")), "old\n");
  EXPECT_EQ(mode_of(d.at("out.db")), 0640u);
  EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
  // Abandoning a new output leaves nothing at all.
  ASSERT_EQ(write_through(d.at("new.db"), "text\n", false), 0);
  EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
}

TEST(OutputFile, NewFileGetsTheUmasksPermissions) {
  Dir d;
  for (mode_t mask : {022, 077, 002}) {
    mode_t old = umask(mask);
    const std::string p = d.at(("new" + std::to_string(mask) + ".db").c_str());
    int result = write_through(p, "x\n", true);
    umask(old);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(mode_of(p), 0666u & ~mask) << mask;
  }
}

TEST(OutputFile, SymbolicLinksKeepPointingAtTheReplacedFile) {
  Dir d;
  fs::create_directory(d.path / "sub");
  put(d.at("sub/real.db"), "old\n", 0644);
  fs::create_symlink("sub/real.db", d.path / "link.db");
  fs::create_symlink("link.db", d.path / "chain.db");
  ASSERT_EQ(write_through(d.at("chain.db"), "new\n", true), 1);
  EXPECT_TRUE(fs::is_symlink(d.path / "chain.db"));
  EXPECT_TRUE(fs::is_symlink(d.path / "link.db"));
  EXPECT_EQ(contents(d.at("sub/real.db")), "new\n");
  EXPECT_EQ(d.names(), (std::set<std::string>{"chain.db", "link.db", "sub"}));
  EXPECT_EQ(fs::directory_iterator(d.path / "sub")->path().filename(), "real.db");
  // Through the relative links, an abandoned output leaves the file as it was.
  ASSERT_EQ(write_through(d.at("chain.db"), "lost\n", false), 0);
  EXPECT_EQ(contents(d.at("sub/real.db")), "new\n");
  EXPECT_EQ(d.names(), (std::set<std::string>{"chain.db", "link.db", "sub"}));
  EXPECT_EQ(fs::directory_iterator(d.path / "sub")->path().filename(), "real.db");
  // A link to a file not there yet creates that file.
  fs::create_symlink(d.at("sub/made.db"), d.path / "dangling.db");
  ASSERT_EQ(write_through(d.at("dangling.db"), "made\n", true), 1);
  EXPECT_TRUE(fs::is_symlink(d.path / "dangling.db"));
  EXPECT_EQ(contents(d.at("sub/made.db")), "made\n");
}

TEST(OutputFile, OtherOutputsAreWrittenDirectly) {
  Dir d;
  OutputFile out;
  // A FIFO, its reader opened first so that the writer does not wait.
  ASSERT_EQ(mkfifo(d.at("fifo").c_str(), 0644), 0);
  const int reader = open(d.at("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_NE(open_output_file(d.at("fifo").c_str(), out), nullptr);
  EXPECT_TRUE(out.temp_path.empty());
  EXPECT_FALSE(out.standard_output);
  ASSERT_GE(std::fputs("through\n", out.file), 0);
  EXPECT_TRUE(commit_output_file(out));
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 8);
  EXPECT_STREQ(got, "through\n");
  close(reader);
  std::filesystem::remove(d.path / "fifo");
  ASSERT_EQ(open_output_file("-", out), stdout);
  EXPECT_TRUE(out.standard_output);
  EXPECT_TRUE(commit_output_file(out));
  // A directory that is not there, or a directory as the file: nothing made.
  EXPECT_EQ(open_output_file(d.at("none/out.db").c_str(), out), nullptr);
  EXPECT_EQ(open_output_file(d.path.string().c_str(), out), nullptr);
  EXPECT_TRUE(d.names().empty());
}

TEST(OutputFile, SameFileByDeviceAndInode) {
  Dir d;
  put(d.at("in.gvl"), "x", 0644);
  put(d.at("other.db"), "x", 0644);
  fs::create_hard_link(d.path / "in.gvl", d.path / "hard.db");
  fs::create_symlink("in.gvl", d.path / "soft.db");
  fs::create_directory(d.path / "sub");
  const std::string in = d.at("in.gvl");
  struct Case {
    std::string output;
    bool same;
  } cases[] = {
      {in, true},
      {d.at("sub/../in.gvl"), true},
      {d.at("hard.db"), true},
      {d.at("soft.db"), true},
      {d.at("other.db"), false},
      {d.at("missing.db"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(same_file(in.c_str(), c.output.c_str()), c.same) << c.output;
  // FIFOs (and devices) are no files to lose.
  ASSERT_EQ(mkfifo(d.at("fifo").c_str(), 0644), 0);
  EXPECT_FALSE(same_file(d.at("fifo").c_str(), d.at("fifo").c_str()));
  EXPECT_FALSE(same_file(d.at("missing.gvl").c_str(), d.at("missing.gvl").c_str()));
}

// Every signal whose default action ends a process, sent while the
// temporary file exists, ends the program as it would have (same signal)
// and leaves the old file as it was, with no temporary file beside it.
TEST(OutputFile, EverySignalThatEndsTheProgramRemovesTheTemporaryFile) {
  std::vector<int> signals = {
      SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
      SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
#ifdef SIGPWR
      SIGPWR,
#endif
  };
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  Dir d;
  put(d.at("out.db"), "old\n", 0644);
  for (int sig : signals) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit no_core {};
      setrlimit(RLIMIT_CORE, &no_core);
      sigset_t all;
      sigemptyset(&all);
      sigprocmask(SIG_SETMASK, &all, nullptr);
      for (int s : signals) std::signal(s, SIG_DFL);
      OutputFile out;
      std::FILE* f = open_output_file((d.path / "out.db").c_str(), out);
      if (f == nullptr || std::fputs("new\n", f) < 0 || std::fflush(f) != 0) _exit(3);
      if (write(ready[1], "r", 1) != 1) _exit(4);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "signal " << sig;
    close(ready[0]);
    EXPECT_EQ(d.names().size(), 2u) << "signal " << sig << ": the temporary file is there";
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"}) << "signal " << sig;
    EXPECT_EQ(contents(d.at("out.db")), "old\n") << "signal " << sig;
  }
}

// The replaced file keeps its owner and group where the process may set
// them (root may set any).
TEST(OutputFile, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: another owner cannot be given to a file";
  Dir d;
  put(d.at("out.db"), "old\n", 0640);
  ASSERT_EQ(chown(d.at("out.db").c_str(), 65534, 65533), 0);
  ASSERT_EQ(write_through(d.at("out.db"), "new\n", true), 1);
  struct stat st;
  ASSERT_EQ(stat(d.at("out.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65533u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(contents(d.at("out.db")), "new\n");
}

// A file its user may not write (0444) is refused, not replaced, though the
// folder would let a new file be put in its place. Root may write any file:
// a child process then runs as nobody.
TEST(OutputFile, AFileTheUserMayNotWriteIsRefused) {
  Dir d;
  put(d.at("out.db"), "old\n", 0444);
  put(d.at("open.db"), "old\n", 0644);
  chmod(d.path.c_str(), 0777);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(d.at("out.db").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(d.at("open.db").c_str(), 65534, 65534), 0);
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    OutputFile out;
    if (open_output_file(d.at("out.db").c_str(), out) != nullptr) _exit(4);
    _exit(write_through(d.at("open.db"), "new\n", true) == 1 ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(contents(d.at("out.db")), "old\n");
  EXPECT_EQ(mode_of(d.at("out.db")), 0444u);
  EXPECT_EQ(contents(d.at("open.db")), "new\n");
  EXPECT_EQ(d.names(), (std::set<std::string>{"open.db", "out.db"}));
}

}  // namespace
}  // namespace gvl2db
