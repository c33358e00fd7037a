// The core's own worker threads for asynchronous operations: a fixed-size
// pool with one FIFO queue, started on first use.
//
// A worker that runs out of jobs spins for a short while (kSpin, enough for
// a client to copy in a megabyte) before it sleeps, so a client that
// dispatches its next call promptly (a stream, one piece after the other)
// hands it over without a wake-up, to the worker that ran the previous one.
// Submitting wakes a sleeping worker only when no spinning one is there to
// take the job, and then the one that went to sleep last: after a pause too,
// a stream's calls keep running on one thread, whose caches still hold the
// client's answer buffer and the core's argument buffers. Spinning yields
// the CPU every few microseconds, so a thread sharing it (the client, on a
// busy machine) is not held up.
#pragma once

#include <atomic>
#include <chrono>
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
  static constexpr std::chrono::microseconds kSpin{200};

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
  // A worker's wake-up call, guarded by mutex_.
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;
  };

  void worker(Sleeper &self);
  // Spins until a job is queued, the pool stops or kSpin has passed.
  void spin() const noexcept;

  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::unique_ptr<Sleeper>> sleepers_;  // one per thread
  std::vector<Sleeper *> asleep_;                   // the sleeping ones, the last to sleep at the back
  std::deque<std::unique_ptr<Job>> queue_;
  std::vector<std::thread> threads_;
  std::size_t running_ = 0;
  std::size_t spinning_ = 0;  // workers spinning for a job (counted under the lock)
  bool stopping_ = false;
  std::atomic<std::size_t> queued_{0};  // queue_.size(), for the spinning workers
  std::atomic<bool> stop_flag_{false};  // stopping_, for the spinning workers
};

}  // namespace vc
