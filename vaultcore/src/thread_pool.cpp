/*
 * Runs submitted jobs on a fixed set of threads: a job passes through one mutex-guarded queue to a
 * worker, which runs it outside the lock. An idle worker first polls two atomics that mirror the
 * guarded state, then parks on its own condition variable, where submit can wake it alone.
 * Stopping sets the flag under the lock, wakes the sleepers and joins the threads, so it must not
 * be called from a worker, which cannot join itself.
 */
#include "thread_pool.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vc {
namespace {

inline void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

unsigned ThreadPool::default_size() {
  const unsigned hw = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the count is unknown, which becomes 2; one core also gives
  // 2, and 16 give 4.
  return std::clamp(hw == 0 ? 2u : hw, 2u, 4u);
}

ThreadPool::ThreadPool(unsigned threads) {
  sleepers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) sleepers_.push_back(std::make_unique<Sleeper>());
  asleep_.reserve(threads);  // pushing a sleeper never allocates
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this, sleeper = sleepers_[i].get()] { worker(*sleeper); });
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::submit(std::unique_ptr<Job> &job) {
  std::unique_ptr<Job> dropped;  // destroyed outside the lock
  Sleeper *wake = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      dropped = std::move(job);  // its destructor releases what it owns
      return;
    }
    queue_.push_back(std::move(job));
    queued_.store(queue_.size(), std::memory_order_release);
    // Every spinning worker checks the queue under the lock before it sleeps,
    // so only the jobs beyond them need a sleeping worker woken.
    if (!asleep_.empty() && queue_.size() > spinning_) {
      // Taken off the list here, so a second submit before this worker wakes picks another.
      wake = asleep_.back();
      asleep_.pop_back();
      wake->woken = true;
    }
  }
  if (wake) wake->wake.notify_one();
}

void ThreadPool::stop() {
  std::deque<std::unique_ptr<Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_flag_.store(true, std::memory_order_release);
    dropped.swap(queue_);
    queued_.store(0, std::memory_order_release);
    asleep_.clear();
  }
  for (auto &sleeper : sleepers_) sleeper->wake.notify_one();
  dropped.clear();
  for (auto &t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
  idle_.notify_all();
}

void ThreadPool::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (queue_.empty() && running_ == 0) || stopping_; });
}

void ThreadPool::spin() const noexcept {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (unsigned i = 1;; ++i) {
    if (queued_.load(std::memory_order_acquire) != 0 || stop_flag_.load(std::memory_order_acquire)) return;
    cpu_relax();
    if (i % 64 == 0) {
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::yield();
    }
  }
}

void ThreadPool::worker(Sleeper &self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (!queue_.empty()) {
      std::unique_ptr<Job> job = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_release);
      ++running_;
      lock.unlock();
      job->run();
      // Destroyed before running_ drops, so wait_idle does not report idle while a job's
      // destructor is still at work.
      job.reset();
      lock.lock();
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
      continue;
    }
    ++spinning_;
    lock.unlock();
    spin();
    lock.lock();
    --spinning_;
    // Checked again under the lock: a job submitted after spin returned may have counted on this
    // worker and woken nobody.
    if (!queue_.empty() || stopping_) continue;
    self.woken = false;
    asleep_.push_back(&self);
    self.wake.wait(lock, [&] { return stopping_ || self.woken; });
  }
}

}  // namespace vc
