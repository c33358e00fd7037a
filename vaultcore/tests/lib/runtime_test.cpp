// The handle table and the thread pool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "handles.h"
#include "master_secret.h"
#include "stream.h"
#include "thread_pool.h"

namespace vc {
namespace {

TEST(HandleTable, CountsReferencesPerKind) {
  auto &t = HandleTable::instance();
  const std::size_t before = t.live_count();
  std::weak_ptr<MasterSecret> weak;
  std::uint64_t a = 0;
  {
    auto ms = MasterSecret::from_secret(Bytes(32, 1));
    weak = ms;
    a = t.adopt(ms);
  }
  EXPECT_EQ(t.live_count(), before + 1);
  EXPECT_TRUE(t.find<MasterSecret>(a));
  EXPECT_FALSE(t.find<stream::Sealer>(a));  // wrong kind

  t.retain(a, HandleKind::masterSecret);
  t.release(a, HandleKind::masterSecret);
  EXPECT_FALSE(weak.expired());
  t.release(a, HandleKind::streamOpener);  // wrong kind: ignored
  EXPECT_FALSE(weak.expired());
  t.release(a, HandleKind::masterSecret);
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(t.find<MasterSecret>(a));
  EXPECT_EQ(t.live_count(), before);
  t.release(a, HandleKind::masterSecret);  // a dead address: ignored
  t.retain(a, HandleKind::masterSecret);
  EXPECT_EQ(t.live_count(), before);
}

TEST(HandleTable, AFoundObjectOutlivesItsRelease) {
  auto &t = HandleTable::instance();
  const std::uint64_t a = t.adopt(MasterSecret::from_secret(Bytes(32, 2)));
  auto held = t.find<MasterSecret>(a);
  t.release(a, HandleKind::masterSecret);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->read().bytes()[0], 2);
}

class CountingJob : public Job {
 public:
  CountingJob(std::atomic<int> &runs, std::atomic<int> &destroyed) : runs_(runs), destroyed_(destroyed) {}
  ~CountingJob() override { ++destroyed_; }
  void run() noexcept override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++runs_;
  }

 private:
  std::atomic<int> &runs_;
  std::atomic<int> &destroyed_;
};

TEST(ThreadPool, RunsEveryJobOnce) {
  std::atomic<int> runs{0}, destroyed{0};
  ThreadPool pool(3);
  for (int i = 0; i < 50; ++i) pool.submit(std::make_unique<CountingJob>(runs, destroyed));
  pool.wait_idle();
  EXPECT_EQ(runs.load(), 50);
  EXPECT_EQ(destroyed.load(), 50);
}

TEST(ThreadPool, StopDropsQueuedJobsAndDestroysThem) {
  std::atomic<int> runs{0}, destroyed{0};
  {
    ThreadPool pool(1);
    for (int i = 0; i < 200; ++i) pool.submit(std::make_unique<CountingJob>(runs, destroyed));
    pool.stop();
    pool.submit(std::make_unique<CountingJob>(runs, destroyed));  // after stop: dropped
  }
  EXPECT_EQ(destroyed.load(), 201);
  EXPECT_LT(runs.load(), 200);
}

class SignallingJob : public Job {
 public:
  explicit SignallingJob(std::atomic<int> &runs) : runs_(runs) {}
  void run() noexcept override {
    ++runs_;
  }

 private:
  std::atomic<int> &runs_;
};

bool wait_for(const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return true;
}

// One job at a time, the next submitted while the workers still spin for work
// or after they went to sleep: each one runs.
TEST(ThreadPool, HandsOverToSpinningAndSleepingWorkers) {
  std::atomic<int> runs{0};
  ThreadPool pool(2);
  for (int i = 0; i < 40; ++i) {
    const auto pause = (i % 2) ? ThreadPool::kSpin * 4 : ThreadPool::kSpin / 8;
    std::this_thread::sleep_for(pause);
    pool.submit(std::make_unique<SignallingJob>(runs));
    ASSERT_TRUE(wait_for([&] { return runs.load() == i + 1; })) << "job " << i << " never ran";
  }
}

// Calls one after the other, promptly or after the workers went to sleep,
// run on the thread that ran the previous one. Some hand-overs are allowed: a
// worker may be preempted right when the next job comes, which a loaded
// machine does often. Without the affinity, two of three calls would move
// (about 15 of the 23), so a third of that still tells the two apart.
class RecordingJob : public Job {
 public:
  RecordingJob(std::atomic<int> &runs, std::thread::id &ran_on) : runs_(runs), ran_on_(ran_on) {}
  void run() noexcept override {
    ran_on_ = std::this_thread::get_id();
    ++runs_;
  }

 private:
  std::atomic<int> &runs_;
  std::thread::id &ran_on_;
};

TEST(ThreadPool, KeepsSuccessiveJobsOnTheLastWorker) {
  std::atomic<int> runs{0};
  ThreadPool pool(3);
  std::thread::id ran_on, before;
  int moves = 0;
  for (int i = 0; i < 24; ++i) {
    std::this_thread::sleep_for((i % 2) ? ThreadPool::kSpin * 4 : ThreadPool::kSpin / 8);
    pool.submit(std::make_unique<RecordingJob>(runs, ran_on));
    ASSERT_TRUE(wait_for([&] { return runs.load() == i + 1; })) << "job " << i << " never ran";
    if (i > 0 && ran_on != before) ++moves;
    before = ran_on;
  }
  EXPECT_LE(moves, 8);
}

// Jobs that can only finish together: a worker spinning for work must not
// keep the others asleep while more jobs wait than spinners can take.
class RendezvousJob : public Job {
 public:
  RendezvousJob(std::atomic<int> &arrived, int expected, std::atomic<int> &met)
      : arrived_(arrived), expected_(expected), met_(met) {}
  void run() noexcept override {
    ++arrived_;
    if (wait_for([&] { return arrived_.load() >= expected_; })) ++met_;
  }

 private:
  std::atomic<int> &arrived_;
  int expected_;
  std::atomic<int> &met_;
};

// The workers asleep, one of them woken for a quick job and spinning after
// it: more jobs than that one worker can take must wake the others.
TEST(ThreadPool, WakesWorkersForJobsBeyondTheSpinningOnes) {
  ThreadPool pool(3);
  for (int round = 0; round < 10; ++round) {
    std::this_thread::sleep_for(ThreadPool::kSpin * 4);
    std::atomic<int> quick{0}, arrived{0}, met{0};
    pool.submit(std::make_unique<SignallingJob>(quick));
    while (quick.load() == 0) {
    }
    for (int i = 0; i < 3; ++i) pool.submit(std::make_unique<RendezvousJob>(arrived, 3, met));
    pool.wait_idle();
    ASSERT_EQ(met.load(), 3) << "round " << round;
  }
}

TEST(ThreadPool, SizeIsSmall) {
  EXPECT_GE(ThreadPool::default_size(), 2u);
  EXPECT_LE(ThreadPool::default_size(), 4u);
}

}  // namespace
}  // namespace vc
