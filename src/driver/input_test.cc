// Mapped inputs: the text and the zero byte after it whatever the size, the
// file left as it was when the text is written to, and a file truncated
// under the run, which ends it with its message, the old database kept.
#include "driver/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "driver/output_file.h"
#include "temp_dir.h"

namespace gvl2db {
namespace {

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> names(const std::filesystem::path& dir) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    n.insert(e.path().filename().string());
  }
  return n;
}

std::string text_of(size_t size) {
  std::string text;
  while (text.size() < size) text.append("X").append(std::to_string(text.size())).append(" : BOOL;\n");
  text.resize(size);
  return text;
}

// A page's worth of text and one byte either side, a page multiple among
// them: the text whole, a zero byte right after it, and writes into the
// text (as the XML blanking makes) never reach the file.
TEST(Input, AMappedTextEndsInAZeroByteAndLeavesTheFileAsItWas) {
  TempDir d;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t size : {size_t{1}, page - 1, page, page + 1, 3 * page}) {
    const std::string text = text_of(size);
    d.write("in.gvl", text);
    LoadedInput input;
    ASSERT_EQ(load_input((d.path / "in.gvl").c_str(), input), LoadResult::kOk) << size;
    ASSERT_EQ(input.length, size);
    EXPECT_EQ(std::string(input.text.get(), input.length), text) << size;
    EXPECT_EQ(input.text[size], '\0') << size;
    std::memset(input.text.get(), ' ', size);
    input.text.reset();
    EXPECT_EQ(contents(d.path / "in.gvl"), text) << size;
  }
}

// A child that maps `in.gvl`, opens the database `out.db` with a named
// temporary file beside it, queues a warning, truncates the input, and
// reads the lost part of it in the middle of its next message line
// (`raise_it`: raises SIGBUS instead). Gives its wait status; its
// standard error goes to `err.txt`.
int run_child(const TempDir& d, DiagnosticsForm form, bool raise_it) {
  flush_messages();  // nothing of this process's own goes to the child's
  const pid_t child = fork();
  if (child == 0) {
    struct rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    const int err = open((d.path / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(3);
    set_message_form(form);
    const std::string in = (d.path / "in.gvl").string();
    LoadedInput input;
    if (load_input(in.c_str(), input) != LoadResult::kOk) _exit(4);
    OutputFile out;
    std::FILE* f = open_output_file((d.path / "out.db").c_str(), out, TempFile::kNamed);
    if (f == nullptr || std::fputs("new\n", f) < 0 || std::fflush(f) != 0) _exit(5);
    report("WARNING: Queued before.\n");
    if (raise_it) raise(SIGBUS);
    if (truncate(in.c_str(), 0) != 0) _exit(6);
    report("WARNING: Never %s.\n", RawText{std::string_view(input.text.get() + 8192, 100)});
    _exit(7);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Input, AFileTruncatedWhileItIsReadEndsTheRunAndKeepsTheOldDatabase) {
  const struct {
    DiagnosticsForm form;
    const char* said;
  } cases[] = {
      {DiagnosticsForm::kText,
       "WARNING: Queued before.\n"
       "ERROR: TwinCAT global variables file @/in.gvl changed while it was read. Aborting.\n"},
      {DiagnosticsForm::kGcc,
       "WARNING: Queued before.\n"
       "ERROR: TwinCAT global variables file @/in.gvl changed while it was read. Aborting.\n"},
      {DiagnosticsForm::kJson,
       "{\"file\": null, \"line\": null, \"column\": null, \"severity\": \"warning\", "
       "\"message\": \"Queued before.\", \"record\": null}\n"
       "{\"file\": null, \"line\": null, \"column\": null, \"severity\": \"error\", "
       "\"message\": \"TwinCAT global variables file @/in.gvl changed while it was read. "
       "Aborting.\", \"record\": null}\n"},
  };
  for (const auto& c : cases) {
    TempDir d;
    d.write("out.db", "old\n");
    d.write("in.gvl", text_of(3 * 4096 + 100));
    const int status = run_child(d, c.form, false);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string said = c.said;
    said.replace(said.find('@'), 1, d.path.string());
    EXPECT_EQ(contents(d.path / "err.txt"), said);
    EXPECT_EQ(contents(d.path / "out.db"), "old\n");
    EXPECT_EQ(names(d.path), (std::set<std::string>{"err.txt", "in.gvl", "out.db"}));
  }
}

// A SIGBUS that is no page of an input does what it always did: it ends the
// program as that signal, the temporary file removed and no message said.
TEST(Input, AnotherSigbusStillEndsTheProgramAsItWould) {
  TempDir d;
  d.write("out.db", "old\n");
  d.write("in.gvl", text_of(100));
  const int status = run_child(d, DiagnosticsForm::kText, true);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGBUS);
  EXPECT_EQ(contents(d.path / "err.txt"), "");
  EXPECT_EQ(contents(d.path / "out.db"), "old\n");
  EXPECT_EQ(names(d.path), (std::set<std::string>{"err.txt", "in.gvl", "out.db"}));
}

}  // namespace
}  // namespace gvl2db
