#pragma once
// Many items worked on at once, their results taken in the items' own order:
// what the whole-database commands use to read several blocks on several
// threads and still print exactly what one thread prints.
//
// Workers start the items in a chosen order (the disk's, say) while the
// calling thread takes the results in the items' order. A bounded number of
// items is started and not yet taken, so memory grows with the workers, not
// with the items: when that window is full, the item the taker waits for
// jumps the queue.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace Tovi {

// The workers `jobs` asks for: 0 is one per core of the machine; at least one.
unsigned WorkerCount(unsigned jobs);

// Results waiting or being made at once, for `workers` workers.
inline std::size_t WindowFor(unsigned workers) { return 2 * static_cast<std::size_t>(workers) + 2; }

// Runs work(i) for every i in [0, count) on WorkerCount(jobs) threads and
// hands each result to take(i, result) on the calling thread, i in order. take
// returns false to stop: no item is started after that, and what the workers
// are making is dropped. work must be safe to run on several threads at once
// (each call opens its own files); take and everything it touches stays on
// the calling thread. An exception of work(i) is thrown again where its
// result would have been taken. `order`, when not empty, holds every index
// once: the order in which the items are started. With one worker (or at most
// one item) each item is made and taken in turn on the calling thread.
template <class Work, class Take>
void RunOrdered(std::size_t count, unsigned jobs, Work&& work, Take&& take, std::span<const std::size_t> order = {}) {
  using Result = decltype(work(std::size_t{}));
  const unsigned workers = WorkerCount(jobs);
  if (workers <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      if (!take(i, work(i))) return;
    return;
  }
  struct Outcome {
    std::optional<Result> result;
    std::exception_ptr fault;
  };
  const std::size_t window = WindowFor(workers);
  std::mutex lock;
  std::condition_variable wake;  // a worker may start one more; the taker may take
  std::vector<bool> started(count, false);
  std::size_t nextStart = 0;  // into order (or the indices): the next one to look at
  std::size_t startedCount = 0;
  std::size_t open = 0;    // started and not yet taken
  std::size_t needed = 0;  // the index the taker waits for
  bool stop = false;
  std::map<std::size_t, Outcome> made;

  auto at = [&](std::size_t k) { return order.empty() ? k : order[k]; };
  // Under the lock: the next index to start, or none for now.
  auto pick = [&]() -> std::optional<std::size_t> {
    if (open < window) {
      while (nextStart < count && started[at(nextStart)]) ++nextStart;
      if (nextStart < count) return at(nextStart);
    } else if (needed < count && !started[needed]) {
      return needed;
    }
    return std::nullopt;
  };
  auto run = [&] {
    std::unique_lock hold(lock);
    for (;;) {
      if (stop || startedCount == count) return;
      const std::optional<std::size_t> i = pick();
      if (!i) {
        wake.wait(hold);
        continue;
      }
      started[*i] = true;
      ++startedCount;
      ++open;
      hold.unlock();
      Outcome outcome;
      try {
        outcome.result.emplace(work(*i));
      } catch (...) {
        outcome.fault = std::current_exception();
      }
      hold.lock();
      made.emplace(*i, std::move(outcome));
      wake.notify_all();
    }
  };

  std::vector<std::thread> threads;
  // Stops and joins the workers however the taking ends.
  struct Joiner {
    std::mutex& lock;
    std::condition_variable& wake;
    bool& stop;
    std::vector<std::thread>& threads;
    ~Joiner() {
      {
        std::lock_guard hold(lock);
        stop = true;
      }
      wake.notify_all();
      for (std::thread& t : threads) t.join();
    }
  } joiner{lock, wake, stop, threads};
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) threads.emplace_back(run);

  for (std::size_t i = 0; i < count; ++i) {
    Outcome outcome;
    {
      std::unique_lock hold(lock);
      wake.wait(hold, [&] { return made.count(i) > 0; });
      auto node = made.extract(i);
      outcome = std::move(node.mapped());
    }
    if (outcome.fault) std::rethrow_exception(outcome.fault);
    const bool more = take(i, std::move(*outcome.result));
    {
      std::lock_guard hold(lock);
      --open;
      needed = i + 1;
      if (!more) stop = true;
    }
    wake.notify_all();
    if (!more) return;
  }
}

}  // namespace Tovi
