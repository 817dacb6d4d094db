// Compiled, never linked, by the tests Report.CompileCheck.*: with
// GVL2DB_REFUSED undefined it must compile; with GVL2DB_REFUSED=N the
// call N below must stop the compile.
#include "base/messages.h"

namespace gvl2db {

void accepted(const char* text, char* buffer, long long length) {
  report("%s %s %c %d %i %lld 100%%\n", text, buffer, 'c', 1, -1, length);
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
#endif

}  // namespace gvl2db
