// The handle table and the thread pool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST(ThreadPool, SizeIsSmall) {
  EXPECT_GE(ThreadPool::default_size(), 2u);
  EXPECT_LE(ThreadPool::default_size(), 4u);
}

}  // namespace
}  // namespace vc
