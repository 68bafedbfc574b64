// The single-instance guard between real processes: this test program runs
// itself again as the second copy, on the same lock folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <iostream>

#include "ApplicationRig.h"
#include "app/system/SingleInstance.h"

namespace app_test {
namespace {

constexpr const char* kChildRole = "VEXO_SINGLE_INSTANCE_CHILD";
constexpr const char* kChildFolder = "VEXO_SINGLE_INSTANCE_FOLDER";
constexpr const char* kInstanceName = "QZ Gas program";

std::string ChildRole() {
  const char* role = std::getenv(kChildRole);
  return role ? role : "";
}

// Runs one of the child cases below in a new process of this program; its
// standard output.
std::string RunChild(const std::string& role, const std::string& folder, int& exitCode) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildRole, QString::fromStdString(role));
  environment.insert(kChildFolder, QString::fromStdString(folder));
  // The child runs the one case its filter names, whichever part of this
  // program's cases the parent was given to run.
  environment.remove("GTEST_TOTAL_SHARDS");
  environment.remove("GTEST_SHARD_INDEX");
  child.setProcessEnvironment(environment);
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({"--gtest_filter=SingleInstanceChild.*"});
  child.start();
  EXPECT_TRUE(child.waitForFinished(120000));
  exitCode = child.exitCode();
  return child.readAllStandardOutput().toStdString();
}

// The second copy of the program: starts against the lock folder and tells
// how its start ended.
TEST(SingleInstanceChild, SecondCopy) {
  if (ChildRole() != "second") GTEST_SKIP() << "runs only as the second copy";
  ApplicationRig rig;
  rig.singleInstance = std::make_unique<vexo::LockFileSingleInstance>(std::getenv(kChildFolder));
  rig.Build();
  const bool quit = rig.application->StartAplikacji() == TKontrolerAplikacji::StartResult::kQuit;
  std::string box = rig.brand->boxes.boxes().empty() ? "" : rig.brand->boxes.last().text;
  std::cout << "SECOND-COPY start=" << (quit ? "quit" : "run") << " box=" << box << std::endl;
}

// A copy that takes the lock and dies without letting it go.
TEST(SingleInstanceChild, HoldAndDie) {
  if (ChildRole() != "die") GTEST_SKIP() << "runs only as the dying copy";
  vexo::LockFileSingleInstance guard(std::getenv(kChildFolder));
  std::cout << (guard.Acquire(kInstanceName) ? "HELD" : "REFUSED") << std::endl;
  std::_Exit(0);
}

TEST(SingleInstance, ASecondProcessIsRefusedAndTheFirstKeepsRunning) {
  testing_support::TempDir folder;
  ApplicationRig rig;
  auto guard = std::make_unique<vexo::LockFileSingleInstance>(folder.path().string());
  vexo::LockFileSingleInstance* first = guard.get();
  rig.singleInstance = std::move(guard);
  rig.Start();
  EXPECT_EQ(first->GetLockPath(), (folder.path() / "QZ Gas program.lock").string());

  int exitCode = -1;
  const std::string output = RunChild("second", folder.path().string(), exitCode);
  // The child test program ran its case to the end (the refused start is
  // what it printed; the program's exit code is the entry's, tested with it).
  EXPECT_EQ(exitCode, 0);
  EXPECT_THAT(output, ::testing::HasSubstr("SECOND-COPY start=quit box=840\n"));

  // The first copy still holds its lock and runs on.
  vexo::LockFileSingleInstance another(folder.path().string());
  EXPECT_FALSE(another.Acquire(kInstanceName));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());
}

TEST(SingleInstance, ALockLeftByAProcessThatDiedIsTakenOver) {
  testing_support::TempDir folder;
  int exitCode = -1;
  const std::string output = RunChild("die", folder.path().string(), exitCode);
  ASSERT_THAT(output, ::testing::HasSubstr("HELD"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "QZ Gas program.lock"));

  vexo::LockFileSingleInstance guard(folder.path().string());
  EXPECT_TRUE(guard.Acquire(kInstanceName));
}

TEST(SingleInstance, AFolderThatCannotHoldTheLockCountsAsAlreadyRunning) {
  vexo::LockFileSingleInstance guard("/nonexistent/folder");
  EXPECT_FALSE(guard.Acquire(kInstanceName));
}

}  // namespace
}  // namespace app_test
