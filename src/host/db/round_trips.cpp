#include "db/round_trips.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kmp27::dk71 {
namespace {

struct Counts {
  std::atomic<std::int64_t> round_trips{0};
  std::atomic<std::int64_t> statements{0};

  // A benchmark's own figure: a file that cannot be written leaves it missing, which the
  // benchmark reports.
  ~Counts() {
    const char* path = std::getenv("KMP27_COUNT_ROUND_TRIPS");
    if (path == nullptr || *path == '\0') return;
    if (std::FILE* file = std::fopen(path, "w")) {
      std::fprintf(file, "round_trips %lld\nstatements %lld\n", static_cast<long long>(round_trips.load()),
                   static_cast<long long>(statements.load()));
      std::fclose(file);
    }
  }
};
Counts counts;

}  // namespace

void count_round_trip(int statements) {
  counts.round_trips.fetch_add(1, std::memory_order_relaxed);
  counts.statements.fetch_add(statements, std::memory_order_relaxed);
}

}  // namespace kmp27::dk71
