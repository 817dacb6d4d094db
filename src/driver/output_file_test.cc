// The output file's life: opened beside the old file, then committed or
// abandoned; the directory is listed after each, so that a temporary file
// left behind is seen.
#include "driver/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
int write_through(const std::string& path, const std::string& text, bool commit,
                  TempFile form = TempFile::kUnnamed) {
  OutputFile out;
  std::FILE* f = open_output_file(path.c_str(), out, form);
  if (f == nullptr) return -1;
  std::fputs(text.c_str(), f);
  if (commit) return commit_output_file(out) ? 1 : 0;
  abandon_output_file(out);
  return 0;
}

// Both ways of making the temporary file; where the file system gives no
// unnamed file, kUnnamed makes a named one.
constexpr TempFile kForms[] = {TempFile::kUnnamed, TempFile::kNamed};

// Whether the file system of the tests' folder makes unnamed files
// (O_TMPFILE) that can be given a name: then kUnnamed must make one.
bool unnamed_files_made() {
  Dir d;
  const int fd = open(d.path.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  const std::string from = "/proc/self/fd/" + std::to_string(fd);
  const bool linked =
      linkat(AT_FDCWD, from.c_str(), AT_FDCWD, d.at("probe").c_str(), AT_SYMLINK_FOLLOW) == 0;
  close(fd);
  return linked;
}

TEST(OutputFile, CommitReplacesTheFileAndKeepsItsPermissions) {
  for (TempFile form : kForms) {
    const bool unnamed = form == TempFile::kUnnamed && unnamed_files_made();
    Dir d;
    put(d.at("out.db"), "old\n", 0604);
    {
      OutputFile out;
      std::FILE* f = open_output_file(d.at("out.db").c_str(), out, form);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(out.unnamed, unnamed);
      std::fputs("new\n", f);
      std::fflush(f);
      // Until the commit the old file is untouched and the new text is
      // elsewhere: in a file without a name, or in the temporary file.
      EXPECT_EQ(contents(d.at("out.db")), "old\n");
      EXPECT_EQ(d.names().size(), unnamed ? 1u : 2u);
      EXPECT_EQ(fs::path(out.temp_path).parent_path(), d.path);
      ASSERT_TRUE(commit_output_file(out));
    }
    EXPECT_EQ(contents(d.at("out.db")), "new\n");
    EXPECT_EQ(mode_of(d.at("out.db")), 0604u);
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
  }
}

// A rename that fails (the output became a folder meanwhile) leaves the
// folder as it was: no temporary file, named or linked at the commit.
TEST(OutputFile, AFailedRenameLeavesNoTemporaryFile) {
  for (TempFile form : kForms) {
    Dir d;
    OutputFile out;
    std::FILE* f = open_output_file(d.at("out.db").c_str(), out, form);
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    fs::create_directory(d.path / "out.db");
    fs::create_directory(d.path / "out.db" / "inside");
    EXPECT_FALSE(commit_output_file(out));
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
    EXPECT_TRUE(fs::is_directory(d.path / "out.db"));
  }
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
  for (TempFile form : kForms) {
    Dir d;
    put(d.at("out.db"), "old\n", 0640);
    ASSERT_EQ(write_through(d.at("out.db"), std::string(100000, 'x'), false, form), 0);
    EXPECT_EQ(contents(d.at("out.db")), "old\n");
    EXPECT_EQ(mode_of(d.at("out.db")), 0640u);
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
    // Abandoning a new output leaves nothing at all.
    ASSERT_EQ(write_through(d.at("new.db"), "text\n", false, form), 0);
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"});
  }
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

// Sends each of `signals` to a child that has the output open and written,
// its temporary file made as `form` says, and sees that each ends the child
// as it would have (same signal), leaving the old file as it was with no
// temporary file beside it. `unnamed`: the temporary file has no name, so
// that only the old file is in the folder while it is written.
// With `two`, a second output (the channel list beside the database) is
// open and written too, and both temporary files must go.
void expect_no_file_left(TempFile form, bool unnamed, const std::vector<int>& signals,
                         bool two = false) {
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
      // The C library will not touch 32 and 33, which the run may have been
      // started with ignored: the kernel's own call gives them their
      // default action (a handler of 0, no flags, no mask).
      for (int s = 32; s < SIGRTMIN; ++s) {
        unsigned long default_action[4] = {};
        syscall(SYS_rt_sigaction, s, default_action, nullptr, sizeof(unsigned long));
      }
      OutputFile out;
      std::FILE* f = open_output_file((d.path / "out.db").c_str(), out, form);
      if (f == nullptr || std::fputs("new\n", f) < 0 || std::fflush(f) != 0) _exit(3);
      OutputFile list;
      if (two) {
        std::FILE* g = open_output_file((d.path / "out.db").c_str(), list, form);
        if (g == nullptr || std::fputs("list\n", g) < 0 || std::fflush(g) != 0) _exit(3);
      }
      if (write(ready[1], "r", 1) != 1) _exit(4);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1) << "signal " << sig;
    close(ready[0]);
    EXPECT_EQ(d.names().size(), unnamed ? 1u : two ? 3u : 2u)
        << "signal " << sig << ": the temporary file is there, or has no name";
    kill(child, sig);
    // A child the signal did not end is ended after a while: the test fails
    // and goes on.
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 500 && ended == 0; ++wait) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) usleep(10000);
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      ended = waitpid(child, &status, 0);
      ADD_FAILURE() << "signal " << sig << " did not end the program";
    }
    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    EXPECT_EQ(d.names(), std::set<std::string>{"out.db"}) << "signal " << sig;
    EXPECT_EQ(contents(d.at("out.db")), "old\n") << "signal " << sig;
  }
}

// Every signal whose default action ends a process, sent while the
// temporary file exists, removes it first (a named one) or takes it along
// (an unnamed one).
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
  expect_no_file_left(TempFile::kNamed, false, signals);
  // The database and the channel list written at once: a signal removes
  // both temporary files.
  expect_no_file_left(TempFile::kNamed, false, {SIGTERM, SIGINT, SIGHUP}, true);
  // No handler can remove a named file at these: the C library keeps the
  // numbers below SIGRTMIN for itself (32 and 33), and SIGKILL (the
  // out-of-memory killer's) is never caught. An unnamed file goes with the
  // process.
  if (!unnamed_files_made())
    GTEST_SKIP() << "the temporary folder's file system makes no O_TMPFILE files";
  for (int sig = 32; sig < SIGRTMIN; ++sig) signals.push_back(sig);
  signals.push_back(SIGKILL);
  expect_no_file_left(TempFile::kUnnamed, true, signals);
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

// The kernel's rule for links in sticky folders, whatever fs.protected_symlinks
// says: in a folder with the sticky and others-write bits (as /tmp), a link
// is followed only when it is the effective user's or the folder's owner's.
// Root makes the links of another user with lchown.
TEST(OutputFile, ALinkInAStickyFolderIsFollowedOnlyForItsOwnersOrTheFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "not root: a link cannot be given another owner";
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    const char* output;  // in the folder "shared" (the links' folder)
    bool followed;
  } cases[] = {
      {"another user's link", 01777, 0, kOther, "x.db", false},
      {"another user's link to a folder on the way", 01777, 0, kOther, "sub/x.db", false},
      {"another user's link reached through a link of one's own", 01777, 0, kOther, "mine.db",
       false},
      {"another user's link to a file not there yet", 01777, 0, kOther, "new.db", false},
      {"one's own link", 01777, 0, 0, "x.db", true},
      {"one's own link in another user's folder", 01777, kOther, 0, "x.db", true},
      {"the folder owner's link", 01777, kOther, kOther, "x.db", true},
      {"a folder without the sticky bit", 0777, 0, kOther, "x.db", true},
      {"a folder others may not write", 01775, 0, kOther, "x.db", true},
  };
  for (const Case& c : cases) {
    Dir d;
    fs::create_directory(d.path / "real");
    put(d.at("real/x.db"), "old\n", 0644);
    const std::string shared = d.at("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    // The links: x.db and new.db to files, sub to a folder, mine.db (always
    // one's own) to x.db.
    const std::pair<const char*, const char*> links[] = {
        {"x.db", "../real/x.db"}, {"new.db", "../real/new.db"}, {"sub", "../real"}};
    for (const auto& [name, target] : links) {
      const std::string at = shared + "/" + name;
      ASSERT_EQ(symlink(target, at.c_str()), 0);
      ASSERT_EQ(lchown(at.c_str(), c.link_owner, c.link_owner), 0);
    }
    ASSERT_EQ(symlink("x.db", (shared + "/mine.db").c_str()), 0);
    ASSERT_EQ(chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    const std::string output = shared + "/" + c.output;
    const int result = write_through(output, "new\n", true);
    const std::string written = std::string(c.output) == "new.db" ? "real/new.db" : "real/x.db";
    if (c.followed) {
      EXPECT_EQ(result, 1) << c.what;
      EXPECT_EQ(contents(d.at(written.c_str())), "new\n") << c.what;
    } else {
      EXPECT_EQ(result, -1) << c.what;
      EXPECT_EQ(contents(d.at("real/x.db")), "old\n") << c.what;
      EXPECT_FALSE(fs::exists(d.path / "real" / "new.db")) << c.what;
    }
    std::set<std::string> in_real;
    for (const auto& e : fs::directory_iterator(d.path / "real")) {
      in_real.insert(e.path().filename().string());
    }
    EXPECT_EQ(in_real, std::set<std::string>{"x.db"}) << c.what;
    EXPECT_EQ(d.names(), (std::set<std::string>{"real", "shared"})) << c.what;
  }
}

}  // namespace
}  // namespace gvl2db
