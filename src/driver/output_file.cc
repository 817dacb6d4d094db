// Writing the database through a temporary file beside the output.
#include "driver/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace gvl2db {
namespace {

// A file name may have 255 bytes; the temporary one adds 8 to the output's.
constexpr size_t kMaxTempBase = 200;
constexpr int kMaxLinks = 40;
// The letters mkstemp puts in place of "XXXXXX", and how many names are tried
// before a temporary file is given up.
constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameTries = 100;

// Signals whose default action does not end the program (or that cannot be
// caught); every other one, the real-time signals included, would end it
// with the temporary file left behind, so it removes the file first.
constexpr int kHarmlessSignals[] = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP,
                                    SIGTTIN, SIGTTOU, SIGURG,  SIGWINCH};

// The temporary files a signal removes, one slot for each output of the run
// that may be open at once (the database and the channel list), and
// whether a slot is held (its file may not have its name yet).
constexpr int kGuardSlots = 2;
std::atomic<const char*> pending_temps[kGuardSlots];
bool slot_held[kGuardSlots];
int slots_held = 0;
struct sigaction previous[NSIG];
bool caught[NSIG];

bool ends_the_program(int sig) {
  for (int harmless : kHarmlessSignals) {
    if (sig == harmless) return false;
  }
  return true;
}

extern "C" void remove_temp_and_die(int sig) {
  remove_guarded_temps();
  // SA_RESETHAND has restored the default action: the signal, raised again,
  // ends the program as it would have.
  raise(sig);
}

// Catches the fatal signals that are not ignored (a run started with
// `trap '' XFSZ` gets EFBIG from the write instead) and that the program
// does not catch itself (SIGBUS, once an input is mapped: its handler
// removes the files with remove_guarded_temps). Numbers the C library
// keeps for itself are refused by sigaction and stay as they are. Gives the
// slot that holds `temp` (null: a file that has no name yet), or -1 when
// every slot is held.
int guard_temp(const char* temp) {
  int slot = 0;
  while (slot < kGuardSlots && slot_held[slot]) ++slot;
  if (slot == kGuardSlots) return -1;
  slot_held[slot] = true;
  pending_temps[slot].store(temp);
  if (slots_held++ > 0) return slot;
  struct sigaction action {};
  action.sa_handler = remove_temp_and_die;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    caught[sig] = false;
    if (!ends_the_program(sig) || sigaction(sig, nullptr, &previous[sig]) != 0) continue;
    if (previous[sig].sa_handler != SIG_DFL) continue;
    caught[sig] = sigaction(sig, &action, nullptr) == 0;
  }
  return slot;
}

// Gives `slot` back (-1: none); the signals' own actions come back with
// the last slot.
void unguard_temp(int slot) {
  if (slot < 0) return;
  pending_temps[slot].store(nullptr);
  slot_held[slot] = false;
  if (--slots_held > 0) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (caught[sig]) sigaction(sig, &previous[sig], nullptr);
    caught[sig] = false;
  }
}

bool is_dash(const char* path) {
  return path[0] == '-' && path[1] == '\0';
}

bool identify(const char* path, int standard_fd, struct stat& st) {
  return is_dash(path) ? fstat(standard_fd, &st) == 0 : stat(path, &st) == 0;
}

// The text of the symbolic link `path`; false when it cannot be read.
bool read_link(const std::string& path, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return false;
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return true;
    }
    target.resize(target.size() * 2);
  }
}

// The path with every symbolic link in its last component followed: the
// file a write through `path` reaches, whether it exists yet or not.
std::string follow_links(const char* path) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string target;
    if (!read_link(p, target)) return p;
    size_t slash = p.rfind('/');
    p = target[0] == '/' || slash == std::string::npos ? target : p.substr(0, slash + 1) + target;
  }
  return p;
}

// Puts the names between the slashes of `text` on `todo`, the first last
// (todo's back is the next name to walk).
void push_names(std::string_view text, std::vector<std::string>& todo) {
  const size_t first = todo.size();
  while (!text.empty()) {
    const size_t slash = text.find('/');
    const std::string_view name = text.substr(0, slash);
    if (!name.empty()) todo.emplace_back(name);
    text.remove_prefix(slash == text.npos ? text.size() : slash + 1);
  }
  std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(first), todo.end());
}

// The kernel's rule for links in sticky folders (fs.protected_symlinks), kept
// whatever the system's setting: a link standing in a folder with the sticky
// and others-write bits (the system's temporary folder) is followed only when
// the effective user or the folder's owner owns it. False when a link met
// on `path`, in any of its components, breaks the rule. The walk ends where
// a name is not there (the output is made there) or a link cannot be read
// (a descriptor's magic link to a pipe): nothing further is followed.
bool links_may_be_followed(const char* path) {
  std::string walked = path[0] == '/' ? "/" : "";  // no link in it
  std::vector<std::string> todo;
  push_names(path, todo);
  int links = 0;
  while (!todo.empty() && links <= kMaxLinks) {
    const std::string at = walked + todo.back();
    todo.pop_back();
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) return true;
    if (!S_ISLNK(st.st_mode)) {
      walked = at + "/";
      continue;
    }
    ++links;
    struct stat folder;
    if (stat(walked.empty() ? "." : walked.c_str(), &folder) != 0) return true;
    if ((folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0 &&
        st.st_uid != geteuid() && st.st_uid != folder.st_uid) {
      return false;
    }
    std::string target;
    if (!read_link(at, target)) return true;
    if (target[0] == '/') walked = "/";
    push_names(target, todo);
  }
  return true;
}

// "/proc/self/fd/N": the file of descriptor N, even one without a name.
std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// A file without a name in the folder `dir` (O_TMPFILE), which
// link_unnamed names once it is complete: a kill while it is written leaves
// nothing behind. -1 where the file system or the kernel makes none, or no
// name could be given to it.
int open_unnamed(const std::string& dir, mode_t mode) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  if (access(descriptor_path(fd).c_str(), F_OK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// New letters in place of the last six of `name`, as mkstemp chooses them.
void choose_letters(std::string& name) {
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    static unsigned long turn = 0;
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (++turn * 2654435761UL) ^
                        (static_cast<unsigned long>(getpid()) << 20);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
      b ^= static_cast<unsigned char>(mix >> 56);
    }
  }
  for (size_t i = 0; i < sizeof bytes; ++i) {
    name[name.size() - sizeof bytes + i] = kNameLetters[bytes[i] % (sizeof kNameLetters - 1)];
  }
}

// Gives the unnamed file of descriptor `fd` the name `temp`, its "XXXXXX"
// chosen here; false when no name could be given.
bool link_unnamed(int fd, std::string& temp) {
  const std::string from = descriptor_path(fd);
  for (int turn = 0; turn < kNameTries; ++turn) {
    choose_letters(temp);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::FILE* open_directly(const char* path, OutputFile& out) {
  out.file = std::fopen(path, "w");
  return out.file;
}

// N for a path "/dev/fd/N" or "/proc/self/fd/N", else -1.
int descriptor_named(const char* path) {
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(path, prefix, n) != 0) continue;
    int fd = 0;
    const char* digit = path + n;
    for (; *digit >= '0' && *digit <= '9' && fd < 100000; ++digit) fd = fd * 10 + (*digit - '0');
    return digit != path + n && *digit == '\0' ? fd : -1;
  }
  return -1;
}

// The descriptor that already writes to the file `st` that `path` names:
// the standard output or error (in that order), or the descriptor N of
// /dev/fd/N. -1 when there is none.
int stream_on(const char* path, const struct stat& st) {
  for (int fd : {STDOUT_FILENO, STDERR_FILENO, descriptor_named(path)}) {
    struct stat s;
    if (fd >= 0 && fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino) {
      return fd;
    }
  }
  return -1;
}

// Writes through a copy of the descriptor `fd`: at its offset, or at the end
// when it appends, as a write to the standard output would; nothing is
// truncated.
std::FILE* open_on_stream(int fd, OutputFile& out) {
  const int copy = dup(fd);
  if (copy < 0) return nullptr;
  out.file = fdopen(copy, "w");
  if (out.file == nullptr) close(copy);
  return out.file;
}

// Gives the new file the owner and group of the one it replaces, as far as
// the process may: both (root), the group alone (a group of the user), or
// neither.
void keep_owner(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither may be set: the new file is the user's own.
  }
}

}  // namespace

void remove_guarded_temps() {
  for (const std::atomic<const char*>& pending : pending_temps) {
    if (const char* temp = pending.load()) unlink(temp);
  }
}

bool same_file(const char* input_path, const char* output_path) {
  struct stat in, out;
  if (!identify(input_path, STDIN_FILENO, in) || !identify(output_path, STDOUT_FILENO, out)) {
    return false;
  }
  return S_ISREG(in.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

std::FILE* open_output_file(const char* path, OutputFile& out, TempFile form) {
  out = OutputFile{};
  if (is_dash(path)) {
    out.standard_output = true;
    out.file = stdout;
    return out.file;
  }
  if (!links_may_be_followed(path)) {
    out.link_refused = true;
    return nullptr;
  }
  struct stat st;
  const bool exists = stat(path, &st) == 0;
  // The file a descriptor already writes to: replacing it would lose what
  // was written to it before, and truncating it too.
  if (int fd = exists ? stream_on(path, st) : -1; fd >= 0) return open_on_stream(fd, out);
  if (exists ? !S_ISREG(st.st_mode) : errno != ENOENT) return open_directly(path, out);
  // A file the user may not write is not replaced behind its back.
  if (exists && faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return nullptr;
  std::string target = follow_links(path);
  if (exists) {
    // A path that reaches the file by a way its links do not show (a
    // descriptor's magic link to a deleted file): written directly.
    struct stat t;
    if (stat(target.c_str(), &t) != 0 || t.st_dev != st.st_dev || t.st_ino != st.st_ino) {
      return open_directly(path, out);
    }
  }
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(dir.size());
  if (base.empty()) return open_directly(path, out);

  mode_t mode;
  if (exists) {
    mode = st.st_mode & 0777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  out.final_path = target;
  out.temp_path = dir + "." + base.substr(0, kMaxTempBase) + ".XXXXXX";
  int fd = form == TempFile::kUnnamed ? open_unnamed(dir, mode) : -1;
  out.unnamed = fd >= 0;
  if (!out.unnamed) {
    out.guard = guard_temp(out.temp_path.c_str());
    fd = mkstemp(out.temp_path.data());
    if (fd < 0) {
      unguard_temp(out.guard);
      out = OutputFile{};
      return nullptr;
    }
  }
  if (exists) keep_owner(fd, st);
  if (fchmod(fd, mode) != 0 || (out.file = fdopen(fd, "w")) == nullptr) {
    close(fd);
    if (!out.unnamed) unlink(out.temp_path.c_str());
    unguard_temp(out.guard);
    out = OutputFile{};
    return nullptr;
  }
  return out.file;
}

bool commit_output_file(OutputFile& out) {
  if (out.file == nullptr) return false;
  if (out.standard_output) {
    out.file = nullptr;
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
  }
  bool ok = !std::ferror(out.file);
  // An unnamed file gets its name once every byte is in it, with the
  // signals that end the program set to remove that name until the rename.
  bool named = !out.unnamed;
  if (out.unnamed) {
    ok = std::fflush(out.file) == 0 && ok;
    out.guard = guard_temp(nullptr);
    named = ok && link_unnamed(fileno(out.file), out.temp_path);
    if (named && out.guard >= 0) pending_temps[out.guard].store(out.temp_path.c_str());
    ok = named;
  }
  ok = std::fclose(out.file) == 0 && ok;
  out.file = nullptr;
  if (out.temp_path.empty()) return ok;
  ok = ok && std::rename(out.temp_path.c_str(), out.final_path.c_str()) == 0;
  if (!ok && named) unlink(out.temp_path.c_str());
  unguard_temp(out.guard);
  out.guard = -1;
  out.temp_path.clear();
  return ok;
}

void abandon_output_file(OutputFile& out) {
  if (out.file == nullptr) return;
  if (!out.standard_output) std::fclose(out.file);
  out.file = nullptr;
  if (out.temp_path.empty()) return;
  if (!out.unnamed) unlink(out.temp_path.c_str());
  unguard_temp(out.guard);
  out.guard = -1;
  out.temp_path.clear();
}

}  // namespace gvl2db
