// Speed and memory benchmark: gvl2db against `LC_ALL=C wc -w` on the same
// files.
//
//   gvl2db_bench GVL2DB_BINARY WORK_DIR [--quick]
//
// Generates its inputs deterministically (nothing large is committed), runs
// the real binary on each with its output and messages going to files, and
// prints wall time, throughput, peak resident memory and the wc ratio, then a
// verdict per target:
//   - realistic input: at most 0.62 times the time of wc -w;
//   - noisy input: at most 0.80 times it;
//   - the single-token adversarial inputs (colons, semicolons, comment
//     openings, one OPC token of colons) and a million attribute pairs: at
//     most the time of wc -w;
//   - a million minimal published variables of 36 names over and over
//     (million-variables, about 144 MB of database) at most 1.6 times it,
//     and as many of distinct names, each remembered for the check of names
//     used twice (million-names), at most 2.0 times it;
//   - linear growth: the full input takes at most 2.1 times its half;
//   - peak resident memory at most the input size plus 16 MiB, on every
//     input;
//   - the noisy input with --diagnostics=gcc (every message with its place):
//     at most 1.10 times the default run;
//   - the realistic input with --strict (the EPICS checks of every record):
//     at most 1.15 times the default run; and on its first 100 KB, --strict
//     at most 0.3 ms slower than the default run (what --strict costs a
//     small file), each the best of many runs taken in turns. A --strict
//     run that ends with status 2 (its checks warned) counts;
//   - a project of 2,000 published variables of a structure (structured-2000,
//     its types in a .TcDUT file): its member records at most 1.3 times the
//     time of the same records written from scalar declarations.
// Beside each time it prints the input's I/O floor, what reading the input
// and writing the run's database and messages cost by themselves (dd
// reading the input, and cat copying the database and messages to a file),
// and the run's time over it.
// Each time is the best of several runs, which keeps a busy machine from
// deciding the verdict.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr size_t kFull = 16 * kMiB;
constexpr size_t kSmall = 100 * 1024;

// ---- Inputs ----

const char* const kIecTypes[] = {"BOOL",  "SINT",  "INT",   "DINT",  "LINT", "USINT",
                                 "UINT",  "UDINT", "ULINT", "BYTE",  "WORD", "DWORD",
                                 "LWORD", "REAL",  "LREAL", "STRING"};
const char* const kSubsystems[] = {"VAC", "CRY", "TCS", "SUS", "PSL", "ISI"};
const char* const kWords[] = {"Pump", "Valve",  "Gauge",   "Temp", "Level", "Speed",
                              "Flow", "Heater", "Shutter", "Mode", "Power", "Status"};
const char* const kUnits[] = {"mbar", "K", "degC", "Hz", "W", "mm", "%", "V"};

// Appends declarations until `size` bytes; `noisy` makes every record warn
// and a tenth of them refused.
std::string declarations(size_t size, bool noisy, int* count) {
  std::mt19937 rng(12345);
  std::string s = "VAR_GLOBAL\n";
  int n = 0;
  char line[1024];
  while (s.size() < size) {
    const char* type = kIecTypes[rng() % 16];
    const char* sub = kSubsystems[rng() % 6];
    const char* word = kWords[rng() % 12];
    int access = (rng() % 2) ? 1 : 3;
    const char* unit = kUnits[rng() % 8];
    char name[64];
    if (noisy) {
      std::snprintf(name, sizeof name, "b%s%s%d", sub, word, n);  // no site prefix
    } else {
      std::snprintf(name, sizeof name, "X1%s_%s%d", sub, word, n);
    }
    // A project gives a unit and limits (EGU, HOPR, LOPR) to its numbers
    // only: a BOOL or STRING variable's bi, bo, stringin or stringout record
    // has no such fields. The noisy input gives them to every variable.
    const bool number = std::strcmp(type, "BOOL") != 0 && std::strcmp(type, "STRING") != 0;
    int len = 0;
    if (noisy || number) {
      len = std::snprintf(line, sizeof line,
                          "%s AT %%%s* : %s; (*~ (OPC : 1 : p)\n"
                          " (OPC_PROP[0005]:%d:r) (OPC_PROP[0100]:%s:u)\n"
                          " (OPC_PROP[0101]:%s %d:d)\n"
                          " (OPC_PROP[0102]:%s:h) (OPC_PROP[0103]:%s:l) *)\n",
                          name, access == 1 ? "I" : "Q", type, access, unit, word, n,
                          noisy ? "high" : "100", noisy ? "1,5" : "-10");
    } else {
      len = std::snprintf(line, sizeof line,
                          "%s AT %%%s* : %s; (*~ (OPC : 1 : p)\n"
                          " (OPC_PROP[0005]:%d:r)\n"
                          " (OPC_PROP[0101]:%s %d:d) *)\n",
                          name, access == 1 ? "I" : "Q", type, access, word, n);
    }
    s.append(line, static_cast<size_t>(len));
    if (noisy && n % 10 == 0) {
      s += " (*& DESC:\"a description far longer than twenty-eight characters\" *)\n";
    } else if (n % 5 == 0) {
      len = std::snprintf(line, sizeof line, " (*& PREC:%d %s:\"%s value\" HIHI:%d *)\n",
                          static_cast<int>(rng() % 5), noisy ? "FOO" : "ZRST", word,
                          static_cast<int>(rng() % 1000));
      s.append(line, static_cast<size_t>(len));
    }
    ++n;
  }
  s.resize(size);  // cut mid-declaration: harmless
  if (count != nullptr) *count = n;
  return s;
}

std::string repeated(size_t size, const std::string& unit) {
  std::string s;
  s.reserve(size);
  while (s.size() < size) s += unit;
  s.resize(size);
  return s;
}

std::string opc_colons(size_t size) {
  std::string head = "X1ABC_Var : REAL; (*~ (OPC_PROP[0101] ";
  std::string s = head + std::string(size - head.size() - 4, ':');
  return s + " *)\n";
}

std::string million_pairs(size_t size) {
  std::string s = "X1ABC_Var : REAL; (*~ (OPC : 1 : x) *) (*& ";
  std::string end = "*)\n";
  const std::string pair = "HOPR:1 ";
  s.reserve(size);
  while (s.size() + pair.size() + end.size() <= size) s += pair;
  return s + end;
}

std::string minimal_variables(size_t size) {
  // X1ABC_a:A;(*~*) repeated, 62 variable names (36 channel names once
  // upper-cased): a million fit in 15 MB.
  const char* names = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s;
  s.reserve(size);
  for (int i = 0; s.size() + 16 <= size; ++i) {
    s += "X1ABC_";
    s += names[i % 62];
    s += ":A;(*~*)";
  }
  return s;
}

std::string minimal_distinct_names(size_t size) {
  // X1ABC_D:A;(*~*) with ABC and D counting through letters and digits:
  // 36^4 channel names, each once; a million fit in 15 MB.
  const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s;
  s.reserve(size);
  for (int i = 0; s.size() + 15 <= size; ++i) {
    s += "X1";
    s += chars[i / (36 * 36 * 36) % 36];
    s += chars[i / (36 * 36) % 36];
    s += chars[i / 36 % 36];
    s += '_';
    s += chars[i % 36];
    s += ":A;(*~*)";
  }
  return s;
}

struct Input {
  std::string name;
  std::string kind;  // realistic, noisy, adversarial
  std::function<std::string(size_t)> make;
};

// ---- Running ----

struct Measure {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = -1;
};

// The program is started by a fresh copy of this benchmark in --measure
// mode: a forked child counts its parent's resident pages in its peak until
// it executes the program, and that parent should be small, not the process
// that holds the generated inputs.
std::string self_path;

Measure run(const std::vector<std::string>& argv, const std::string& out_path,
            const std::string& err_path, bool c_locale) {
  std::string report = out_path + ".measure";
  std::vector<std::string> helper = {self_path, "--measure", out_path, err_path,
                                     c_locale ? "C" : "-"};
  helper.insert(helper.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (std::string& a : helper) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, self_path.c_str(), &actions, nullptr, args.data(), environ) != 0) {
    std::fprintf(stderr, "cannot run %s\n", self_path.c_str());
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  Measure m;
  FILE* f = std::fopen(report.c_str(), "r");
  if (f == nullptr || std::fscanf(f, "%lf %ld %d", &m.seconds, &m.max_rss_kb, &m.status) != 3) {
    std::fprintf(stderr, "no measurement from %s\n", argv[0].c_str());
    std::exit(2);
  }
  std::fclose(f);
  return m;
}

// --measure OUT ERR LOCALE PROGRAM ARGS...: runs the program once with its
// output in OUT and messages in ERR, and prints seconds, peak KiB, status.
int measure(int argc, char** argv) {
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (std::strcmp(argv[4], "C") == 0) {
    setenv("LC_ALL", "C", 1);
  } else {
    unsetenv("LC_ALL");
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  (void)argc;
  return 0;
}

// Keeps the fastest run and the highest peak memory.
void keep_best(Measure& best, const Measure& m, bool first) {
  long rss = first ? m.max_rss_kb : std::max(best.max_rss_kb, m.max_rss_kb);
  if (first || m.seconds < best.seconds) best = m;
  best.max_rss_kb = rss;
}

void write_file(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(2);
  }
  std::fclose(f);
}

// A --strict run that went through: exit status 0, or 2 when the checks
// warned (the realistic input has warnings of the EPICS checks).
bool strict_finished(const Measure& m) {
  return m.status == 0 || m.status == 2;
}

// The first 100 KB of the realistic input with --strict and without, many
// times each in turns: the checks' fixed cost (their definitions read once)
// against a target of 0.3 ms. Gives the verdict line.
std::string strict_on_small_input(const std::string& binary, const std::string& dir,
                                  const std::string& text, bool quick, bool& all_ok) {
  const std::string path = dir + "/realistic-100k.gvl";
  write_file(path, text);
  const std::string out = dir + "/out-100k.db", stdout_file = dir + "/out-100k.db.stdout";
  Measure plain_m, strict_m;
  const int runs = quick ? 3 : 41;
  for (int i = 0; i < runs; ++i) {
    keep_best(plain_m, run({binary, path, out}, stdout_file, dir + "/messages-100k.txt", false),
              i == 0);
    keep_best(
        strict_m,
        run({binary, "--strict", path, out}, stdout_file, dir + "/messages-100k-strict.txt", false),
        i == 0);
  }
  const double extra_ms = (strict_m.seconds - plain_m.seconds) * 1000;
  const bool ok = plain_m.status == 0 && strict_finished(strict_m) && extra_ms <= 0.3;
  std::printf("%-18s %-11s %6.2f %9.4f (default) %9.4f (--strict)\n", "realistic-100k", "realistic",
              static_cast<double>(text.size()) / kMiB, plain_m.seconds, strict_m.seconds);
  char line[256];
  std::snprintf(line, sizeof line,
                "%s %-18s --strict %+.2f ms against the default run (target <= 0.30 ms)",
                ok ? "PASS" : "FAIL", "realistic-100k", extra_ms);
  all_ok = all_ok && ok;
  return line;
}

// A project of 2,000 published variables of a structure (six member records
// each: nested arrays, a string, an alias) against the same records written
// from scalar declarations, many times each in turns: the member records may
// cost at most 1.3 times the scalar ones. Gives the verdict line.
std::string structured_project(const std::string& binary, const std::string& dir, bool quick,
                               bool& all_ok) {
  constexpr int kVariables = 2000;
  const std::string types = dir + "/ST_Bench.TcDUT", structured = dir + "/GVL_Structured.gvl",
                    scalar = dir + "/GVL_Scalar.gvl";
  write_file(types,
             "TYPE T_Pressure : REAL; END_TYPE\n"
             "TYPE ST_Limits : STRUCT aHigh : ARRAY[1..2] OF T_Pressure; END_STRUCT END_TYPE\n"
             "TYPE ST_Gauge : STRUCT\n"
             "    fPressure : T_Pressure; (*~ (OPC_PROP[0100] : mbar : unit) *)\n"
             "    bOk : BOOL;\n    nState : INT;\n    sName : STRING(20);\n"
             "    stLimits : ST_Limits;\n"
             "END_STRUCT END_TYPE\n");
  std::string s = "(*& _DEFOPC:PLC1 **)\nVAR_GLOBAL\n";
  std::string c = s;
  const char* members[][2] = {{"fPressure", "REAL"}, {"bOk", "BOOL"},     {"nState", "INT"},
                              {"sName", "STRING"},   {"aHigh_1", "REAL"}, {"aHigh_2", "REAL"}};
  for (int i = 0; i < kVariables; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "K1VAC_G%04d", i);
    s += std::string("    ") + name +
         " : ST_Gauge; (*~ (OPC : 1 : published) (OPC_PROP[0005] : 3 : read write) *)\n";
    for (const auto& m : members) {
      c += std::string("    ") + name + "_" + m[0] + " : " + m[1] +
           "; (*~ (OPC : 1 : published) (OPC_PROP[0005] : 3 : read write)" +
           (m[0][0] == 'f' ? " (OPC_PROP[0100] : mbar : unit)" : "") + " *)\n";
    }
  }
  s += "END_VAR\n";
  c += "END_VAR\n";
  write_file(structured, s);
  write_file(scalar, c);
  const std::string out = dir + "/out-structured.db", stdout_file = out + ".stdout";
  Measure structured_m, scalar_m;
  const int runs = quick ? 3 : 21;
  for (int i = 0; i < runs; ++i) {
    keep_best(structured_m,
              run({binary, "-o", out, types, structured}, stdout_file,
                  dir + "/messages-structured.txt", false),
              i == 0);
    keep_best(scalar_m,
              run({binary, "-o", out, scalar}, stdout_file, dir + "/messages-scalar.txt", false),
              i == 0);
  }
  const double ratio = structured_m.seconds / scalar_m.seconds;
  const bool ok = structured_m.status == 0 && scalar_m.status == 0 && ratio <= 1.3;
  std::printf("%-18s %-11s %6s %9.4f (members) %9.4f (scalars)\n", "structured-2000", "realistic",
              "", structured_m.seconds, scalar_m.seconds);
  char line[256];
  std::snprintf(line, sizeof line,
                "%s %-18s member records %.2f x the same records from scalars (target <= 1.30)",
                ok ? "PASS" : "FAIL", "structured-2000", ratio);
  all_ok = all_ok && ok;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 5 && std::strcmp(argv[1], "--measure") == 0) return measure(argc, argv);
  self_path = "/proc/self/exe";
  {
    char resolved[4096];
    ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (n > 0) self_path.assign(resolved, static_cast<size_t>(n));
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: gvl2db_bench GVL2DB_BINARY WORK_DIR [--quick]\n");
    return 2;
  }
  const std::string binary = argv[1];
  const std::string dir = argv[2];
  const bool quick = argc > 3 && std::strcmp(argv[3], "--quick") == 0;
  const int runs = quick ? 1 : 7;
  mkdir(dir.c_str(), 0755);

  int realistic_count = 0;
  std::vector<Input> inputs = {
      {"realistic", "realistic",
       [&](size_t n) { return declarations(n, false, n == kFull ? &realistic_count : nullptr); }},
      {"noisy", "noisy", [](size_t n) { return declarations(n, true, nullptr); }},
      {"colons", "adversarial", [](size_t n) { return std::string(n, ':'); }},
      {"semicolons", "adversarial", [](size_t n) { return std::string(n, ';'); }},
      {"comment-openings", "adversarial", [](size_t n) { return repeated(n, "(*"); }},
      {"opc-colon-token", "adversarial", opc_colons},
      {"million-pairs", "adversarial", million_pairs},
      {"million-variables", "adversarial", minimal_variables},
      {"million-names", "adversarial", minimal_distinct_names},
  };

  std::printf("%-18s %-11s %6s %9s %7s %8s %8s %6s %6s %8s %7s\n", "input", "kind", "MiB",
              "gvl2db s", "MB/s", "peak MiB", "wc -w s", "ratio", "x2 grw", "floor s", "x floor");
  bool all_ok = true;
  std::vector<std::string> verdicts;
  for (const Input& in : inputs) {
    const std::string half_path = dir + "/" + in.name + "-half.gvl";
    const std::string path = dir + "/" + in.name + ".gvl";
    write_file(half_path, in.make(kFull / 2));
    size_t full_size = 0;
    {
      std::string text = in.make(kFull);
      full_size = text.size();
      write_file(path, text);
    }
    // The three runs take turns, so that a slow spell of the machine does
    // not fall on one of them only.
    // `copy` is cat writing the database and messages of the full run to a
    // file: the output's own cost, which no generator can go below.
    Measure half_m, full_m, wc_m, copy_m, read_m, gcc_m, strict_m;
    // On the noisy input, where every record warns, the messages' places
    // (--diagnostics=gcc) against the default run; on the realistic one,
    // --strict against it.
    const bool with_places = in.name == "noisy";
    const bool with_strict = in.kind == "realistic";
    for (int i = 0; i < runs; ++i) {
      const std::string out = dir + "/out.db", stdout_file = dir + "/out.db.stdout";
      keep_best(half_m, run({binary, half_path, out}, stdout_file, dir + "/messages.txt", false),
                i == 0);
      keep_best(full_m, run({binary, path, out}, stdout_file, dir + "/messages.txt", false),
                i == 0);
      keep_best(
          copy_m,
          run({"cat", out, dir + "/messages.txt"}, dir + "/copy.out", dir + "/copy.err", true),
          i == 0);
      keep_best(read_m,
                run({"dd", "if=" + path, "of=/dev/null", "bs=1M"}, dir + "/dd.out", dir + "/dd.err",
                    true),
                i == 0);
      keep_best(wc_m, run({"wc", "-w", path}, dir + "/wc.out", dir + "/wc.err", true), i == 0);
      if (with_places) {
        keep_best(gcc_m,
                  run({binary, "--diagnostics=gcc", path, out}, stdout_file,
                      dir + "/messages-gcc.txt", false),
                  i == 0);
      }
      if (with_strict) {
        keep_best(
            strict_m,
            run({binary, "--strict", path, out}, stdout_file, dir + "/messages-strict.txt", false),
            i == 0);
      }
    }
    if (full_m.status != 0 || half_m.status != 0) {
      std::fprintf(stderr, "%s: gvl2db exited with %d\n", in.name.c_str(), full_m.status);
      all_ok = false;
    }
    double ratio = full_m.seconds / wc_m.seconds;
    double floor_seconds = read_m.seconds + copy_m.seconds;
    double floor_ratio = full_m.seconds / floor_seconds;
    double growth = full_m.seconds / half_m.seconds;
    double mib = static_cast<double>(full_size) / kMiB;
    double peak = full_m.max_rss_kb / 1024.0;
    std::printf("%-18s %-11s %6.2f %9.4f %7.1f %8.1f %8.4f %6.2f %6.2f %8.4f %7.2f\n",
                in.name.c_str(), in.kind.c_str(), mib, full_m.seconds,
                full_size / 1e6 / full_m.seconds, peak, wc_m.seconds, ratio, growth, floor_seconds,
                floor_ratio);

    double limit = in.kind == "realistic"           ? 0.62
                   : in.kind == "noisy"             ? 0.80
                   : in.name == "million-variables" ? 1.6
                   : in.name == "million-names"     ? 2.0
                                                    : 1.0;
    char line[256];
    bool speed_ok = ratio <= limit;
    std::snprintf(
        line, sizeof line, "%s %-18s time %.2f x wc -w (target <= %.2f; the I/O floor alone: %.2f)",
        speed_ok ? "PASS" : "FAIL", in.name.c_str(), ratio, limit, floor_seconds / wc_m.seconds);
    verdicts.push_back(line);
    // Half an input against a whole one; below 20 ms process start-up blurs
    // the comparison, so such inputs only need to stay that fast.
    bool linear_ok = growth <= 2.1 || full_m.seconds < 0.02;
    std::snprintf(line, sizeof line, "%s %-18s growth %.2f x for twice the input (target <= 2.1)",
                  linear_ok ? "PASS" : "FAIL", in.name.c_str(), growth);
    verdicts.push_back(line);
    bool memory_ok = peak <= mib + 16.0;
    std::snprintf(line, sizeof line, "%s %-18s peak memory %.1f MiB (target <= %.1f MiB)",
                  memory_ok ? "PASS" : "FAIL", in.name.c_str(), peak, mib + 16.0);
    verdicts.push_back(line);
    all_ok = all_ok && speed_ok && linear_ok && memory_ok;
    if (with_places) {
      const double places_ratio = gcc_m.seconds / full_m.seconds;
      const bool places_ok = gcc_m.status == full_m.status && places_ratio <= 1.1;
      std::printf("%-18s %-11s %6.2f %9.4f (--diagnostics=gcc)\n", in.name.c_str(), in.kind.c_str(),
                  mib, gcc_m.seconds);
      std::snprintf(line, sizeof line,
                    "%s %-18s --diagnostics=gcc %.2f x the default run (target <= 1.10)",
                    places_ok ? "PASS" : "FAIL", in.name.c_str(), places_ratio);
      verdicts.push_back(line);
      all_ok = all_ok && places_ok;
    }
    if (with_strict) {
      const double strict_ratio = strict_m.seconds / full_m.seconds;
      const bool strict_ok = strict_finished(strict_m) && strict_ratio <= 1.15;
      std::printf("%-18s %-11s %6.2f %9.4f (--strict)\n", in.name.c_str(), in.kind.c_str(), mib,
                  strict_m.seconds);
      std::snprintf(line, sizeof line, "%s %-18s --strict %.2f x the default run (target <= 1.15)",
                    strict_ok ? "PASS" : "FAIL", in.name.c_str(), strict_ratio);
      verdicts.push_back(line);
      all_ok = all_ok && strict_ok;
      verdicts.push_back(strict_on_small_input(binary, dir, in.make(kSmall), quick, all_ok));
    }
  }
  verdicts.push_back(structured_project(binary, dir, quick, all_ok));
  std::printf("\nrealistic input: %d published variables\n\n", realistic_count);
  for (const std::string& v : verdicts) std::printf("%s\n", v.c_str());
  std::printf("\n%s\n", all_ok ? "all targets met" : "some targets missed");
  return all_ok ? 0 : 1;
}
