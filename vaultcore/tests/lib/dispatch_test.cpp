// The operation table at the library level: errors, panics and malformed
// arguments for every operation, without buffers or threads.
#include <gtest/gtest.h>

#include "dispatch.h"
#include "handles.h"
#include "master_secret.h"
#include "vaultcore/vaultcore.h"

namespace vc {
namespace {

using dispatch::Mode;

const int kAllOps[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 19,
                       21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 41};

Bytes le32(std::int32_t v) {
  Bytes b(4);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  return b;
}

TEST(Dispatch, TheTableHasEveryOperationWithItsModeAndErrorType) {
  for (int op : kAllOps) {
    const auto *info = dispatch::find(op);
    ASSERT_NE(info, nullptr) << op;
    const bool sync = op == 3 || op == 8 || op == 11 || op == 33;
    EXPECT_EQ(info->mode == Mode::sync, sync) << op;
    const bool none = op == 3 || op == 8 || op == 11 || op == 24 || op == 25 || op == 33 || op == 38;
    const bool text = op == 14 || op == 19;
    EXPECT_EQ(info->error == dispatch::ErrorType::none, none) << op;
    EXPECT_EQ(info->error == dispatch::ErrorType::text, text) << op;
  }
  for (int op : {0, 18, 20, 23, 36, 37, 40, 42, -1}) EXPECT_EQ(dispatch::find(op), nullptr) << op;
}

// Every operation with a truncated buffer: CryptoError.badInput where the
// operation has that error type, a panic otherwise; never action 1 for an
// operation without an error type.
TEST(Dispatch, ShortBuffersAreBadInputOrPanic) {
  const Bytes three_bytes{1, 2, 3};
  for (int op : kAllOps) {
    const auto *info = dispatch::find(op);
    const Bytes a = dispatch::run(op, three_bytes, info->mode);
    ASSERT_FALSE(a.empty());
    if (info->error == dispatch::ErrorType::crypto) {
      EXPECT_EQ(a, (Bytes{1, 0, 0, 0, 0})) << op;
    } else {
      EXPECT_EQ(a[0], VAULTCORE_ACTION_PANIC) << op;
    }
  }
}

TEST(Dispatch, LengthsPastTheEndAndTrailingBytesAreRefused) {
  Bytes past = le32(100);
  past.push_back(0);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_ENVELOPE_PARSE, past, Mode::async), (Bytes{1, 0, 0, 0, 0}));
  Bytes negative = le32(-5);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_ENVELOPE_PARSE, negative, Mode::async), (Bytes{1, 0, 0, 0, 0}));
  // updaterAppRun takes nothing: a byte more is malformed (and it has no
  // error type, so a panic).
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_UPDATER_APP_RUN, Bytes{0}, Mode::async)[0], VAULTCORE_ACTION_PANIC);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_UPDATER_APP_RUN, {}, Mode::async), (Bytes{0}));
}

TEST(Dispatch, UnknownOperationsAndWrongModesPanic) {
  EXPECT_EQ(dispatch::run(18, {}, Mode::async)[0], VAULTCORE_ACTION_PANIC);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_SLIP39_WORDLIST, {}, Mode::async)[0], VAULTCORE_ACTION_PANIC);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_UPDATER_APP_RUN, {}, Mode::sync)[0], VAULTCORE_ACTION_PANIC);
}

TEST(Dispatch, WrongKeySizesAreBadInput) {
  Bytes args = le32(31);
  args.resize(args.size() + 31, 1);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_X25519_PUBLIC_KEY_FROM_SEED, args, Mode::async), (Bytes{1, 0, 0, 0, 0}));
  Bytes seed = le32(63);
  seed.resize(seed.size() + 63, 1);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_KEM_PUBLIC_KEY_FROM_SEED, seed, Mode::async), (Bytes{1, 0, 0, 0, 0}));
}

TEST(Dispatch, DeadOrMistypedHandlesAreRefused) {
  auto &t = HandleTable::instance();
  const std::uint64_t a = t.adopt(MasterSecret::from_secret(Bytes(32, 1)));
  Bytes args(8);
  for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(a >> (8 * i));
  // A master secret where a sealer is expected: a panic (noncePrefix has no error type).
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_NONCE_PREFIX, args, Mode::sync)[0], VAULTCORE_ACTION_PANIC);
  // Lent correctly: the call succeeds and gives the lent reference back.
  t.retain(a, HandleKind::masterSecret);
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_DERIVE_IDENTITY, args, Mode::async)[0], VAULTCORE_ACTION_SUCCESS);
  EXPECT_TRUE(t.find<MasterSecret>(a));
  t.release(a, HandleKind::masterSecret);  // the owner's reference
  EXPECT_FALSE(t.find<MasterSecret>(a));
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_DERIVE_IDENTITY, args, Mode::async), (Bytes{1, 0, 0, 0, 0}));
}

TEST(Dispatch, ARejectedBufferGivesBackTheLentHandle) {
  auto &t = HandleTable::instance();
  const std::uint64_t a = t.adopt(MasterSecret::from_secret(Bytes(32, 1)));
  Bytes args(8);
  for (int i = 0; i < 8; ++i) args[i] = static_cast<std::uint8_t>(a >> (8 * i));
  t.retain(a, HandleKind::masterSecret);  // lent for the call
  EXPECT_EQ(to_bytes(dispatch::reject(VAULTCORE_OP_DERIVE_IDENTITY, "test", args).bytes()), (Bytes{1, 0, 0, 0, 0}));
  t.release(a, HandleKind::masterSecret);  // the owner's reference
  EXPECT_FALSE(t.find<MasterSecret>(a));
}

TEST(Dispatch, UpdatesAreNotSupported) {
  Bytes feed = le32(5);
  for (char c : std::string("https")) feed.push_back(static_cast<std::uint8_t>(c));
  const Bytes a = dispatch::run(VAULTCORE_OP_CHECK_FOR_UPDATES, feed, Mode::async);
  EXPECT_EQ(a, (Bytes{0, 3, 0, 0, 0, 0}));
  const Bytes empty = dispatch::run(VAULTCORE_OP_CHECK_FOR_UPDATES, le32(0), Mode::async);
  EXPECT_EQ(empty, (Bytes{0, 2, 0, 0, 0, 0}));
  const Bytes apply = dispatch::run(VAULTCORE_OP_APPLY_UPDATES_AND_RESTART, feed, Mode::async);
  EXPECT_EQ(apply[0], VAULTCORE_ACTION_ERROR);
  EXPECT_GT(apply.size(), 5u);
}

TEST(Dispatch, InitAppRunsItsSelfTest) {
  EXPECT_EQ(dispatch::run(VAULTCORE_OP_INIT_APP, {}, Mode::async), (Bytes{0}));
}

}  // namespace
}  // namespace vc
