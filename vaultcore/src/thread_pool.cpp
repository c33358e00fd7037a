#include "thread_pool.h"

#include <algorithm>

namespace vc {

unsigned ThreadPool::default_size() {
  const unsigned hw = std::thread::hardware_concurrency();
  return std::clamp(hw == 0 ? 2u : hw, 2u, 4u);
}

ThreadPool::ThreadPool(unsigned threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { worker(); });
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::submit(std::unique_ptr<Job> &job) {
  std::unique_ptr<Job> dropped;  // destroyed outside the lock
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      dropped = std::move(job);  // its destructor releases what it owns
      return;
    }
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ThreadPool::stop() {
  std::deque<std::unique_ptr<Job>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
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

void ThreadPool::worker() {
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    job->run();
    job.reset();
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace vc
