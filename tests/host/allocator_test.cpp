// The heap warmer leaves the allocator as it found it: after start-up's use of
// it, blocks are served as in a process that never had it, and an allocator
// the environment configures is left alone.
#include "host/heap_warmer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(HeapWarmer, KnowsTheAllocatorsSettingsInTheEnvironment)
{
    struct Row {
        std::vector<const char*> environment;
        bool set;
    };
    const Row rows[] = {
        {{}, false},
        {{"PATH=/usr/bin", "HOME=/home/a", "LANG=C.UTF-8"}, false},
        {{"MALLOC_ARENA_MAX=2"}, true},
        {{"PATH=/usr/bin", "MALLOC_TOP_PAD_=0"}, true},
        {{"MALLOC_MMAP_THRESHOLD_=131072"}, true},
        {{"MALLOC_CHECK_=3"}, true},
        {{"MALLOC_"}, true},
        {{"GLIBC_TUNABLES=glibc.malloc.trim_threshold=0"}, true},
        {{"GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2:glibc.malloc.arena_max=1"}, true},
        {{"GLIBC_TUNABLES=glibc.pthread.rseq=0"}, false},
        {{"GLIBC_TUNABLES="}, false},
        {{"XMALLOC_ARENA_MAX=2", "TESTAVIA_MALLOC=1"}, false},
    };
    for (const Row& row : rows) {
        std::vector<const char*> environment = row.environment;
        std::string shown;
        for (const char* entry : environment)
            shown += std::string(entry) + " ";
        environment.push_back(nullptr);
        EXPECT_EQ(testavia::HeapWarmer::allocatorSetIn(environment.data()), row.set) << shown;
    }
    EXPECT_FALSE(testavia::HeapWarmer::allocatorSetIn(nullptr));
}

#if defined(__linux__) && defined(__GLIBC__)

// The probe's output run with `mode` and only `environment`.
std::string probe(const char* mode, std::vector<std::string> environment)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> env;
    for (std::string& entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);
    std::string program = TAV_HEAP_WARMER_PROBE;
    std::string modeText = mode;
    std::array<char*, 3> args{program.data(), modeText.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    if (spawned != 0)
        return "spawn failed";
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "probe failed: " + output;
    return output;
}

bool kernelMapsAhead()
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    const bool maps = madvise(memory, page, MADV_POPULATE_WRITE) == 0;
    munmap(memory, page);
    return maps;
}

// After the warmer has run and stopped, a block freed and asked for again is
// served as in a process that never had it (1 MiB: from its own mapping the
// first time, from the heap once the allocator has learned the size); with
// allocator settings in the environment, the warmer does nothing and the
// settings hold as they do without it (a threshold of 256 KiB keeps the
// 200 KiB block in the heap and the larger ones mapped, every time).
TEST(HeapWarmer, LeavesTheAllocatorAsAProcessWithoutItHasIt)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator replaces the C library's, whose thresholds this test reads";
#endif
    struct Row {
        std::vector<std::string> environment;
        bool warms;
        const char* expected; // the blocks' lines, where the environment fixes them
    };
    const bool warms = testavia::HeapWarmer::warmsThreadHeaps() && kernelMapsAhead();
    const Row rows[] = {
        {{}, warms, nullptr},
        {{"MALLOC_MMAP_THRESHOLD_=262144"}, false,
         "204800 first heap again heap\n1048576 first mapped again mapped\n25165824 first mapped again mapped\n"},
        {{"MALLOC_TOP_PAD_=0"}, false, nullptr},
        {{"MALLOC_ARENA_MAX=1"}, false, nullptr},
        {{"LANG=C", "GLIBC_TUNABLES=glibc.malloc.trim_threshold=1048576"}, false, nullptr},
    };
    for (const Row& row : rows) {
        std::string label;
        for (const std::string& entry : row.environment)
            label += entry + " ";
        const std::string without = probe("none", row.environment);
        const std::string with = probe("warm", row.environment);
        ASSERT_EQ(without.rfind("active 0\n", 0), 0u) << label << without;
        ASSERT_EQ(with.rfind(row.warms ? "active 1\n" : "active 0\n", 0), 0u) << label << with;
        const std::string blocksWithout = without.substr(without.find('\n') + 1);
        const std::string blocksWith = with.substr(with.find('\n') + 1);
        EXPECT_EQ(blocksWith, blocksWithout) << label;
        if (row.expected != nullptr) {
            EXPECT_EQ(blocksWith, row.expected) << label;
        }
    }
    // Without settings, glibc's own learning is alive after the warmer: the
    // second 1 MiB block comes from the heap, as it does in a process that
    // never had the warmer.
    const std::string with = probe("warm", {});
    EXPECT_NE(with.find("1048576 first mapped again heap\n"), std::string::npos) << with;
}

#endif

} // namespace
