#include "process/Process.h"

#include <QSignalSpy>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ErrorLog.h"
#include "platform/Dialogs.h"
#include "support/Fixture.h"

namespace {

using mvtest::waitFor;

class Probe : public mv::Process {
 public:
  Probe() : Process({"Done", "ID", "URL"}, 1) {}

  using Process::enableWorkTimer;
  using Process::errorCount_;
  using Process::logError;
  using Process::run;
  using Process::setCaption;
  using Process::setProgress;
  using Process::showError;
  using Process::yieldThen;

  std::function<void()> onTick = [] {};
  int ticks = 0;
  std::vector<std::string> failures;

 protected:
  void tick() override {
    ++ticks;
    onTick();
  }
  void transferEvent(int) override {}
  void failed(const std::exception& error) override { failures.push_back(error.what()); }
};

class ProcessTest : public mvtest::ProgramTest {
 protected:
  void showBox() { mv::showMessage(nullptr, "t", "box", mv::MessageIcon::None); }
  Probe process;
  QSignalSpy stopped{&process, &mv::Process::stopped};
};

TEST_F(ProcessTest, StoppedAtRestItSaysSoAtOnceAndOnlyOnce) {
  process.enableWorkTimer();
  process.tmrWaitForAWhile.start();
  process.requestStop();
  process.requestStop();
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_FALSE(process.tmrOKToDownload.isActive());
  EXPECT_FALSE(process.tmrWaitForAWhile.isActive());
  process.enableWorkTimer();
  EXPECT_FALSE(process.tmrOKToDownload.isActive());
  process.run([this] {
    process.onTick();
    FAIL() << "a stopped process works no more";
  });
}

TEST_F(ProcessTest, StoppedInsideAMessageBoxItSaysSoWhenTheOutermostProcedureHasReturned) {
  std::vector<std::string> order;
  QObject::connect(&process, &mv::Process::stopped, [&order] { order.push_back("stopped"); });
  dialogs.duringMessage = [this, &order] {
    process.run([&] { order.push_back("inner"); });
    process.requestStop();
    order.push_back("asked");
  };
  process.run([this, &order] {
    showBox();
    EXPECT_TRUE(process.isBusy());
    order.push_back("returned");
  });
  EXPECT_EQ(order, (std::vector<std::string>{"inner", "asked", "returned", "stopped"}));
  EXPECT_FALSE(process.isBusy());
}

TEST_F(ProcessTest, WorkThatYieldedIsDroppedByAStop) {
  bool went = false;
  process.run([this, &went] { process.yieldThen([&went] { went = true; }); });
  EXPECT_FALSE(went) << "pending events come first";
  QCoreApplication::processEvents();
  EXPECT_TRUE(went);
  went = false;
  process.yieldThen([&went] { went = true; });
  process.requestStop();
  QCoreApplication::processEvents();
  EXPECT_FALSE(went);
}

TEST_F(ProcessTest, AFailureEndsTheProcedureAndNotTheProcess) {
  process.onTick = [] { throw std::runtime_error("no such thing"); };
  process.enableWorkTimer();
  ASSERT_TRUE(waitFor([this] { return process.ticks >= 2; }));
  EXPECT_EQ(process.failures[0], "no such thing");
  EXPECT_FALSE(process.isBusy());
}

TEST_F(ProcessTest, NoSecondStepBeginsWhileABoxOfTheFirstStands) {
  int ticksDuringBox = -1;
  dialogs.duringMessage = [this, &ticksDuringBox] {
    waitFor([] { return false; }, 30);
    ticksDuringBox = process.ticks;
    process.requestStop();
  };
  process.onTick = [this] { showBox(); };
  process.enableWorkTimer();
  ASSERT_TRUE(waitFor([this] { return stopped.count() == 1; }));
  EXPECT_EQ(ticksDuringBox, 1);
}

TEST_F(ProcessTest, ThePauseEndsByItselfAndARunningTimerIsNotRestarted) {
  process.tmrOKToDownload.setTimerType(Qt::PreciseTimer);
  process.tmrOKToDownload.setInterval(60'000);
  process.tmrWaitForAWhile.start(1);
  ASSERT_TRUE(waitFor([this] { return process.tmrOKToDownload.isActive(); }));
  EXPECT_FALSE(process.tmrWaitForAWhile.isActive());
  waitFor([] { return false; }, 50);
  const int left = process.tmrOKToDownload.remainingTime();
  process.enableWorkTimer();
  EXPECT_LE(process.tmrOKToDownload.remainingTime(), left);
  EXPECT_LT(left, 60'000);
}

TEST_F(ProcessTest, ChangesOfOneEventAreToldOnce) {
  QSignalSpy changed(&process, &mv::Process::viewChanged);
  process.setCaption("Opening");
  process.setCaption("Scan: host");
  process.setProgress(1, 5);
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 1);
  process.setProgress(1, 5);
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 1) << "nothing changed";
}

TEST_F(ProcessTest, AnErrorRecordIsSixLinesWithoutPasswords) {
  process.errorCount_ = 3;
  process.showError("http://***@host/x", "Not Found", 404);
  EXPECT_EQ(process.errorPanel().reason, "Code: 404  -  Reason: Not Found");
  EXPECT_EQ(process.errorPanel().count, "Errors: 3");
  EXPECT_TRUE(process.errorPanel().time.starts_with("Time: "));
  process.logError(12, "http://user:secret@host/x\r\ny");
  EXPECT_EQ(mvtest::readFile(mv::errorLogPath()),
            "12\r\nhttp://***@host/x  y\r\nhttp://***@host/x\r\nCode: 404  -  Reason: Not Found\r\n" +
                process.errorPanel().time + "\r\n\r\n");
}

}  // namespace
