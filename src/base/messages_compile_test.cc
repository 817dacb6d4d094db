// Compiled, never linked, by the tests Report.CompileCheck.*: with
// GVL2DB_REFUSED undefined it must compile; with GVL2DB_REFUSED=N the
// call N below must stop the compile (5: a check warning that is no
// warning; the rest: a format that does not fit its arguments).
#include "base/messages.h"

namespace gvl2db {

void accepted(const char* text, char* buffer, long long length) {
  report("%s %s %c %d %i %lld 100%%\n", text, buffer, 'c', 1, -1, length);
  report(refusal("ERROR: %s refused.\n"), text);
  report(refusal("WARNING: %s refused.\n"), text);
  report(check_warning("WARNING: %s " "warned.\n"), text);
}

#if GVL2DB_REFUSED == 1
void refused() {
  report("%u records, %s.\n", 5u, "done");
}
#elif GVL2DB_REFUSED == 2
void refused() {
  report("%5d\n", 5);
}
#elif GVL2DB_REFUSED == 3
void refused(const char* text) {
  report("%s %d\n", text);
}
#elif GVL2DB_REFUSED == 4
void refused(long long length) {
  report("%d\n", length);
}
#elif GVL2DB_REFUSED == 5
void refused() {
  report(check_warning("ERROR: a check warning is a warning.\n"));
}
#elif GVL2DB_REFUSED == 6
void refused(int n) {
  report(refusal("ERROR: %s refused.\n"), n);
}
#endif

}  // namespace gvl2db
