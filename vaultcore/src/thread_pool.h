// The core's own worker threads for asynchronous operations: a fixed-size
// pool with one FIFO queue, started on first use.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vc {

class Job {
 public:
  virtual ~Job() = default;
  virtual void run() noexcept = 0;
};

class ThreadPool {
 public:
  explicit ThreadPool(unsigned threads);
  ~ThreadPool();  // stop(): queued jobs are dropped, running ones finish
  ThreadPool(const ThreadPool &) = delete;
  ThreadPool &operator=(const ThreadPool &) = delete;

  // Takes the job when it is queued (or dropped because the pool stops); on
  // an exception it stays with the caller.
  void submit(std::unique_ptr<Job> &job);
  void submit(std::unique_ptr<Job> &&job) { submit(job); }
  // Stops taking jobs, drops the queued ones (their destructors run) and
  // joins the workers. A pool is not restarted.
  void stop();
  // Waits until the queue is empty and no job runs.
  void wait_idle();

  static unsigned default_size();

 private:
  void worker();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::unique_ptr<Job>> queue_;
  std::vector<std::thread> threads_;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace vc
