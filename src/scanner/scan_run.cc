// What completing and fitting each record asks of the run.
#include "scanner/scan_run.h"

#include "dbwriter/db_writer.h"

namespace gvl2db {

std::string_view run_name_prefix(const ScanRun& run) {
  return run.options != nullptr ? run.options->name_prefix : std::string_view();
}

bool run_limits_from_definitions(const ScanRun& run) {
  // Tests the checks, not run.definitions, since the scan points that at the embedded definitions
  // when there are no checks.
  return run.options != nullptr && run.options->checks != nullptr;
}

void fit_instance(ScanRun& run, FieldTable& t, int type, bool cut_texts,
                  std::string_view variable) {
  if (run.definitions == nullptr) return;
  // The cache keeps the definitions it was made with, so run.definitions must not change once a
  // record has been fitted.
  if (run.fit_cache == nullptr) {
    run.fit_cache = std::make_unique<RecordFitCache>();
    run.fit_cache->definitions = run.definitions;
  }
  fit_record(t, *run.fit_cache, type, variable, cut_texts);
}

}  // namespace gvl2db
