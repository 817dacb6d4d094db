// The one channel for warnings and errors: every message is a whole line on
// standard error.
//
// Messages are collected and written in large blocks (a noisy input prints a
// line per record), always cut at line ends so that no line is split between
// two writes. flush_messages() must run before the program exits.
#pragma once

#include <string>

namespace gvl2db {

// Formats one message line (printf conversions; the format ends with "\n")
// and queues it. A text that is not zero-terminated goes in as "%.*s" with
// its length.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes every queued line to standard error.
void flush_messages();

// Sends later messages to *sink instead of standard error (tests and the
// fuzzer); nullptr restores standard error. Gives the previous sink.
std::string* capture_messages(std::string* sink);

}  // namespace gvl2db
