/*
 * Settles the worker count; hardware_concurrency() may report 0 when it cannot tell.
 */
#include "base/OrderedPool.h"

namespace Tovi {

unsigned WorkerCount(unsigned jobs) {
  if (jobs > 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace Tovi
