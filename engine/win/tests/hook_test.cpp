// The engine library for real under Wine: this test loads it as a controller does, starts a
// target application in another process and drives it with posted keyboard messages, which
// reach the engine's hook exactly as typed keys do.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nengine40.h"
#include "engine/win/tests/hook_test_support.h"

namespace nalvi::engine::test {
namespace {

TEST_F(HookTest, FirstHotKeyActivatesAndLaterOnesToggle) {
  TargetProcess target = TargetProcess::Start(TargetExe());
  ASSERT_TRUE(target.Ready());
  ::SetTamilEncodings(kEncodingTsc);
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(1));
  EXPECT_EQ(Notifications().back(), 1u) << "the first press switches Tamil on";
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(2));
  EXPECT_EQ(Notifications().back(), 0u);
  ::ToggleTamil();
  ASSERT_TRUE(WaitForNotifications(3));
  EXPECT_EQ(Notifications().back(), 1u);
  PressHotKey(target.edit());
  ASSERT_TRUE(WaitForNotifications(4));
  EXPECT_EQ(Notifications().back(), 0u);
}

TEST_F(HookTest, ComboBoxEditFieldIsLeftAlone) {
  TargetProcess target = TargetProcess::Start(TargetExe());
  ASSERT_TRUE(target.Ready());
  ASSERT_NE(target.comboEdit(), nullptr);
  PressHotKey(target.comboEdit());
  EXPECT_FALSE(WaitForNotifications(1, 1000)) << "not even the hot key counts in a combo box";
  PressHotKey(target.edit());
  EXPECT_TRUE(WaitForNotifications(1));
}

TEST_F(HookTest, SecondControllerIsRefused) {
  EXPECT_EQ(RunToExit(TargetExe(), "--load"), 0) << "LoadNalviEngine from another process";
}

} // namespace
} // namespace nalvi::engine::test
